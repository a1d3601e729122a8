/*
 * Sends log lines to a file, to stderr or to an installed sink. Everything goes through one
 * process-wide LogState whose mutex is held by Log::Write and by the setters, and that mutex is
 * not recursive, so nothing may log while holding it. LogCapture builds on SetSink: it collects
 * lines while it lives and puts the former sink back when destroyed.
 */
#include "core/base/log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/base/data_file.h"
#include "core/time/clock.h"

namespace qb {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel minLevel = LogLevel::Info;
    // Silences only the stderr copy; the file and the sink still get their lines.
    bool quiet = false;
    AppendFile file;
    std::string filePath;
    // Read when a file is opened, so a new limit counts from the next SetFile.
    std::uint64_t fileLimit = Log::kDefaultFileLimit;
    Log::Sink sink;
    LogState() {
        // An unset or unrecognised value leaves the level at Info.
        if (const char* env = std::getenv("QB_LOG_LEVEL")) {
            std::string v = env;
            if (v == "debug") minLevel = LogLevel::Debug;
            else if (v == "warning") minLevel = LogLevel::Warning;
            else if (v == "error") minLevel = LogLevel::Error;
        }
    }
};

LogState& State() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

/// The log cannot log its own trouble: it goes to stderr.
void SayOnStderr(const std::string& text) { std::fprintf(stderr, "[error] log: %s\n", text.c_str()); }

/// Opens the log file; what was moved aside on the way comes back as `note`.
void OpenFile(LogState& s, std::string& note) {
    std::string error;
    if (!s.file.Open(s.filePath, s.fileLimit, error, note)) SayOnStderr(error + "; the log goes to stderr only");
}

// .NET ticks of 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

}  // namespace

std::string FormatLogTime(std::int64_t localTicks) {
    using namespace std::chrono;
    const std::int64_t sinceEpoch = localTicks - kUnixEpochTicks;
    std::int64_t seconds = sinceEpoch / kTicksPerSecond;
    std::int64_t rest = sinceEpoch % kTicksPerSecond;
    // Division truncates toward zero, so times before 1970 need a borrow. One tick before the
    // epoch gives 0 seconds and rest -1, corrected to -1 second and 9999999 ticks, which prints as
    // 23:59:59.999 of 1969-12-31.
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    const sys_seconds at{std::chrono::seconds(seconds)};
    const sys_days day = floor<days>(at);
    const year_month_day ymd(day);
    const hh_mm_ss<std::chrono::seconds> time(at - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld.%03lld", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), static_cast<long long>(time.hours().count()),
                  static_cast<long long>(time.minutes().count()), static_cast<long long>(time.seconds().count()),
                  static_cast<long long>(rest / 10000));
    return text;
}

bool RotateFile(const std::string& path, std::uint64_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty()) return false;
    const auto size = fs::file_size(path, ec);
    // A missing file sets ec and counts as nothing to rotate; a size equal to maxBytes does
    // rotate.
    if (ec || size < maxBytes) return false;
    // Replaces an earlier ".1", so one old file is kept at most.
    fs::rename(path, path + ".1", ec);
    return !ec;
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    auto& s = State();
    Sink sink;
    {
        std::lock_guard lock(s.mutex);
        // A sink sees every level, so a line below the minimum is dropped here only when none is
        // installed. File and stderr test the level again for themselves.
        if (level < s.minLevel && !s.sink) return;
        if (s.file.open() && level >= s.minLevel) {
            std::string line = FormatLogTime(Clock().LocalNowTicks());
            line += " [";
            line += LevelName(level);
            line += "] ";
            line += tag;
            line += ": ";
            line += message;
            line += '\n';
            std::string error;
            bool recovered = false;
            if (!s.file.AppendSayingOnce(line, error, &recovered) && !error.empty())
                SayOnStderr(error + "; lines are missing from the file until a write works again");
            if (recovered) SayOnStderr("writing " + s.filePath + " works again");
        }
        sink = s.sink;
        // A sink takes the place of stderr but not of the file.
        if (!sink && !s.quiet && level >= s.minLevel) {
            // The views need not end in a null character, so their lengths are passed along.
            std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(tag.size()), tag.data(),
                         static_cast<int>(message.size()), message.data());
        }
    }
    // Called on a copy after the lock is released, so a sink may itself log or change the log's
    // settings without deadlock.
    if (sink) sink(level, tag, message);
}

void Log::SetMinLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minLevel = level;
}

LogLevel Log::MinLevel() {
    std::lock_guard lock(State().mutex);
    return State().minLevel;
}

void Log::SetFile(const std::string& path) {
    std::string note;
    {
        std::lock_guard lock(State().mutex);
        auto& s = State();
        // The old file is closed first, so an empty path simply ends file logging.
        s.file.Close();
        s.filePath = path;
        if (!path.empty()) OpenFile(s, note);
    }
    // Warning takes the same mutex, so it has to wait until the block above has released it.
    if (!note.empty()) Warning("log", note + "; a new log file is started");
}

void Log::SetFileLimit(std::uint64_t bytes) {
    std::lock_guard lock(State().mutex);
    State().fileLimit = bytes;
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    auto previous = std::move(State().sink);
    State().sink = std::move(sink);
    // Handed back so that the caller can reinstall it later, as LogCapture does.
    return previous;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the capture must stay in place until its destructor
    // removes it. Tag and message are copied because the views need not outlive the call.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view tag, std::string_view message) {
        lines_.push_back({level, std::string(tag), std::string(message)});
    });
}

// Nested captures must end in reverse order of creation, as scopes do, or an outdated sink is put
// back.
LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

// Searches messages only, not tags.
bool LogCapture::Contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

// Counts exactly this level, not the more severe ones.
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.level == level) ++n;
    return n;
}

}  // namespace qb
