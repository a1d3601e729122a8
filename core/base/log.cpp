#include "core/base/log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>

namespace qb {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel minLevel = LogLevel::Info;
    bool quiet = false;
    std::ofstream file;
    Log::Sink sink;
    LogState() {
        if (const char* env = std::getenv("QB_LOG_LEVEL")) {
            std::string v = env;
            if (v == "debug") minLevel = LogLevel::Debug;
            else if (v == "warning") minLevel = LogLevel::Warning;
            else if (v == "error") minLevel = LogLevel::Error;
        }
    }
};

LogState& State() {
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

}  // namespace

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    auto& s = State();
    Sink sink;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minLevel && !s.sink) return;
        if (s.file.is_open() && level >= s.minLevel) {
            s.file << '[' << LevelName(level) << "] " << tag << ": " << message << '\n';
            s.file.flush();
        }
        sink = s.sink;
        if (!sink && !s.quiet && level >= s.minLevel) {
            std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(tag.size()), tag.data(),
                         static_cast<int>(message.size()), message.data());
        }
    }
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
    std::lock_guard lock(State().mutex);
    auto& s = State();
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    auto previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view tag, std::string_view message) {
        lines_.push_back({level, std::string(tag), std::string(message)});
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& line : lines_)
        if (line.level == level) ++n;
    return n;
}

}  // namespace qb
