#pragma once
// One logger for the whole game: stderr plus an optional log file; tests can capture lines.
// The file's lines carry a local time stamp; past its size limit the file moves to `<path>.1`
// (one old copy) and a new one starts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

    static void Write(LogLevel level, std::string_view tag, std::string_view message);
    static void Debug(std::string_view tag, std::string_view message) { Write(LogLevel::Debug, tag, message); }
    static void Info(std::string_view tag, std::string_view message) { Write(LogLevel::Info, tag, message); }
    static void Warning(std::string_view tag, std::string_view message) { Write(LogLevel::Warning, tag, message); }
    static void Error(std::string_view tag, std::string_view message) { Write(LogLevel::Error, tag, message); }

    /// Lines below this level are dropped (default Info; QB_LOG_LEVEL=debug lowers it).
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    /// Also append every line to this file (empty path closes it). A file already over the
    /// limit is rotated first.
    static void SetFile(const std::string& path);
    /// The log file's size limit in bytes (default kDefaultFileLimit).
    static void SetFileLimit(std::uint64_t bytes);
    static constexpr std::uint64_t kDefaultFileLimit = 4u << 20;
    /// Replaces stderr output; pass nullptr to restore it. Returns the previous sink.
    static Sink SetSink(Sink sink);
    /// Silences stderr (the file and the sink still get lines).
    static void SetQuiet(bool quiet);
};

/// Moves `path` to `<path>.1` (replacing the older copy) when it holds at least `maxBytes`;
/// true when it did.
bool RotateFile(const std::string& path, std::uint64_t maxBytes);

/// The local time of `localTicks` (.NET ticks) as "YYYY-MM-DD hh:mm:ss.mmm".
std::string FormatLogTime(std::int64_t localTicks);

/// Collects log lines while alive; restores the previous sink when destroyed.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string message;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;

private:
    std::vector<Line> lines_;
    Log::Sink previous_;
};

}  // namespace qb
