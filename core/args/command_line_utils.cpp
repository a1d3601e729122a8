/*
 * Builds the launch-argument table on the first look-up and answers later look-ups from it. The
 * raw list comes from the argument file followed by the process's arguments, is trimmed, and is
 * then paired by position. Setup has to come before that first look-up, because the finished table
 * is not rebuilt until Reset drops it. All state sits in one static object without a lock. Reading
 * the list consumes the file, so the table is the only place its arguments survive.
 */
#include "core/args/command_line_utils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/base/errors.h"
#include "core/base/log.h"

namespace qb {
namespace {

struct State {
    std::vector<std::string> commandLine;
    std::string dataPath;
    // Null until the first look-up; an empty table is still a built one, so a run without
    // arguments does not build again.
    std::unique_ptr<std::unordered_map<std::string, std::string>> arguments;
};

State& S() {
    static State state;
    return state;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Steps through the list two at a time: "a", "1", "b" gives a=1 and b=b. Assigning through
// operator[] lets a later pair replace an earlier one, so the command line, which comes after the
// file's lines, overrides the file.
void Build() {
    auto table = std::make_unique<std::unordered_map<std::string, std::string>>();
    std::vector<std::string> raw = CommandLineUtils::ParseCommandLine();
    for (auto& a : raw) a = Trim(a);
    for (std::size_t i = 0; i < raw.size(); i += 2) {
        const std::string& key = raw[i];
        (*table)[key] = i + 1 < raw.size() ? raw[i + 1] : key;
    }
    S().arguments = std::move(table);
}

}  // namespace

// Leaves `value` untouched on failure. A sign with no digits, inner blanks and an empty text are
// all refused.
bool TryParseInt32(const std::string& text, std::int32_t& value) {
    std::string t = Trim(text);
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    if (i >= t.size()) return false;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
        // Stops at one past INT32_MAX, the magnitude INT32_MIN needs, so the 64-bit sum cannot
        // overflow however long the text is. "-2147483648" passes here and below; "2147483648"
        // passes here and is refused by the range check after the sign is applied.
        if (v > 2147483648LL) return false;
    }
    if (neg) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

void CommandLineUtils::Setup(std::vector<std::string> commandLine, std::string persistentDataPath) {
    S().commandLine = std::move(commandLine);
    S().dataPath = std::move(persistentDataPath);
}

void CommandLineUtils::Reset() {
    S().commandLine.clear();
    S().dataPath.clear();
    S().arguments.reset();
}

const std::unordered_map<std::string, std::string>& CommandLineUtils::Arguments() {
    if (!S().arguments) Build();
    return *S().arguments;
}

bool CommandLineUtils::Argument(const std::string& key, std::string& value) {
    const auto& table = Arguments();
    auto it = table.find(key);
    if (it == table.end()) return false;
    value = it->second;
    return true;
}

std::optional<std::string> CommandLineUtils::Argument(const std::string& key) {
    std::string value;
    if (!Argument(key, value)) return std::nullopt;
    return value;
}

std::optional<std::int32_t> CommandLineUtils::IntArgument(const std::string& key) {
    std::string text;
    if (!Argument(key, text)) return std::nullopt;
    std::int32_t value;
    if (TryParseInt32(text, value)) return value;
    // A malformed value throws instead of returning nullopt, so a caller can tell it from an
    // absent key.
    throw FormatException("The launch argument " + key + " '" + text + "' was not in a correct format.");
}

// Each call deletes the argument file, so a second call returns the command line alone. Calling
// this before the first look-up would keep the file's arguments out of the table.
std::vector<std::string> CommandLineUtils::ParseCommandLine() {
    // The file is read before it is deleted: its arguments go first.
    std::vector<std::string> raw = ReadConfig();
    DeleteConfig();
    if (raw.size() % 2 != 0) {
        // A lone last key would take the first command-line argument as its value and shift
        // every pair after it: it stands alone, as its own value.
        Log::Warning("CommandLine", ConfigPath() + " has an odd number of lines (" + std::to_string(raw.size()) +
                                        "); its last line '" + Trim(raw.back()) + "' is taken as a key without a value");
        // With the file lines x, 1, y and the command line k, 2 the list becomes x, 1, y, y, k, 2,
        // and k keeps its value 2.
        raw.push_back(raw.back());
    }
    raw.insert(raw.end(), S().commandLine.begin(), S().commandLine.end());
    return raw;
}

std::vector<std::string> CommandLineUtils::ReadConfig() {
    std::vector<std::string> lines;
    if (ConfigPath().empty()) return lines;
    std::error_code ec;
    const auto size = std::filesystem::file_size(ConfigPath(), ec);
    // A file that does not exist ends here too, quietly: it is the ordinary case of a start
    // without one.
    if (ec) return lines;
    if (size > kConfigLimit) {
        Log::Error("CommandLine", ConfigPath() + " is " + std::to_string(size) + " bytes, over the limit of " +
                                      std::to_string(kConfigLimit) + "; its arguments are ignored");
        return lines;
    }
    std::ifstream in(ConfigPath());
    if (!in) return lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A blank line must not count, or it would take a place in the pairing and shift every key
        // after it.
        if (Trim(line).empty()) continue;
        lines.push_back(line);
    }
    return lines;
}

void CommandLineUtils::DeleteConfig() {
    if (!ConfigPath().empty()) std::remove(ConfigPath().c_str());
}

void CommandLineUtils::WriteConfig(const std::vector<std::string>& args) {
    if (ConfigPath().empty()) {
        Log::Error("CommandLine", "no data folder: the argument file is not written");
        return;
    }
    // Truncating drops arguments still waiting from an earlier write; nothing is merged.
    std::ofstream out(ConfigPath(), std::ios::trunc);
    if (!out) {
        Log::Error("CommandLine", "cannot write " + ConfigPath());
        return;
    }
    for (const auto& a : args) {
        std::istringstream pieces(a);
        std::string piece;
        while (std::getline(pieces, piece, ' '))
            if (!piece.empty()) out << piece << '\n';
    }
}

std::string CommandLineUtils::ConfigPath() {
    const std::string& dir = S().dataPath;
    // Without a data folder there is no argument file: never one in the working folder.
    if (dir.empty()) return {};
    if (dir.back() == '/') return dir + "arguments.list";
    return dir + "/arguments.list";
}

}  // namespace qb
