#pragma once
// The launch arguments as a key-to-value table: the lines of "arguments.list" in the data folder
// (read, then deleted, at the first look-up), then the process's arguments, paired by position
// (0 with 1, 2 with 3, ...; a lone last argument is its own value; so is the file's lone last
// line, so that the command line's pairs stay whole). Built once.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qb {

class CommandLineUtils {
public:
    /// The process's arguments without the program path, and the persistent data folder. Call
    /// before the first look-up; a later call takes effect after Reset.
    static void Setup(std::vector<std::string> commandLine, std::string persistentDataPath);
    /// Forgets the table and the setup (tests).
    static void Reset();

    /// True with the value when the key is present.
    static bool Argument(const std::string& key, std::string& value);
    /// The value, or nullopt when absent.
    static std::optional<std::string> Argument(const std::string& key);
    /// The value as a 32-bit integer (int.Parse rules); nullopt when absent. FormatException when
    /// it is not a 32-bit integer: the caller decides what the run does without it.
    static std::optional<std::int32_t> IntArgument(const std::string& key);
    /// The whole table; a key given twice keeps its later pair.
    static const std::unordered_map<std::string, std::string>& Arguments();

    /// The raw list: the argument file's lines, then the command line; deletes the file.
    static std::vector<std::string> ParseCommandLine();
    /// The argument file's lines (none when there is no file, and none, logged, when it is
    /// larger than kConfigLimit). An odd number of lines is logged by ParseCommandLine, which
    /// lets the lone last key stand as its own value.
    static std::vector<std::string> ReadConfig();
    static constexpr std::uintmax_t kConfigLimit = 64u << 10;
    static void DeleteConfig();
    /// Replaces the argument file: every string split at spaces, one piece per line.
    static void WriteConfig(const std::vector<std::string>& args);
    /// The data folder joined with "arguments.list"; empty without a data folder (no file is
    /// read, deleted or written then).
    static std::string ConfigPath();
};

/// int.Parse of invariant text: white space, an optional sign, decimal digits, 32-bit range.
bool TryParseInt32(const std::string& text, std::int32_t& value);

}  // namespace qb
