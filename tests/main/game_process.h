#pragma once
// Runs the game's executable as a child process with a chosen environment and collects what it
// prints, for tests of the program as a user starts it. A cross build's game runs under the
// build's emulator (tests/support/program_command.h).
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qb::testing {

struct GameRun {
    int status = -1;  ///< exit status, or 128 + signal when killed
    std::string out;  ///< stdout
    std::string err;  ///< stderr
};

/// The environment of this process with `set` applied (an empty value unsets the variable).
std::vector<std::string> Environment(const std::map<std::string, std::string>& set);

/// Runs `program args...` in `cwd` (empty: this process's) to its end.
GameRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, const std::string& cwd = {});

/// A child left running, its stderr readable line by line.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    /// Reads stderr until a line holds `text` (true) or the stream ends (false).
    bool WaitForLine(const std::string& text);
    void Signal(int sig);
    /// Waits for the end; the rest of stderr is appended to err().
    int Wait();
    const std::string& err() const { return err_; }

private:
    pid_t pid_ = -1;
    int errFd_ = -1;
    std::string err_;
    std::string pending_;
    std::optional<int> status_;
};

}  // namespace qb::testing
