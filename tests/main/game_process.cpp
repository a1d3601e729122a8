/*
 * Starts child processes through one fork-and-exec helper and reads their output over pipes. One
 * path collects stdout and stderr to their ends and then reaps the child. The other leaves the
 * child running, takes its stderr line by line and reaps it on request or on destruction.
 */
#include "tests/main/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tests/support/program_command.h"

extern char** environ;

namespace qb::testing {
namespace {

// The pointers lead into the strings' own buffers, so the vector must outlive them unchanged;
// execve needs the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A child killed by SIGTERM (15) gives 128 + 15 = 143.
int StatusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

/// Forks and execs, a program of a cross build under its emulator; the child's stdout and
/// stderr go to the given pipe ends (-1: /dev/null).
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const std::string& cwd, int outFd, int errFd) {
    std::vector<std::string> argv = CommandFor(program);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envCopy = env;
    auto argp = Pointers(argv);
    auto envp = Pointers(envCopy);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // 126 marks a folder that could not be entered, 127 below a program that could not be
        // executed.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(outFd >= 0 ? outFd : null, 1);
        ::dup2(errFd >= 0 ? errFd : null, 2);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

}  // namespace

std::vector<std::string> Environment(const std::map<std::string, std::string>& set) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Entries that `set` names are dropped here, so a new value never stands beside the old
        // one and an empty one leaves the variable absent.
        if (!set.count(name)) out.push_back(entry);
    }
    for (const auto& [name, value] : set)
        if (!value.empty()) out.push_back(name + "=" + value);
    return out;
}

GameRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, const std::string& cwd) {
    int out[2], err[2];
    GameRun run;
    if (::pipe(out) != 0) return run;
    if (::pipe(err) != 0) return run;
    // The parent must close its write ends after this, or the reads below would never see the
    // stream end. After a failed fork both pipes end at once and status stays -1.
    const pid_t pid = Spawn(program, args, env, cwd, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    // Both pipes drained together, so a child filling one never blocks.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe can report POLLHUP without POLLIN; the read then returns 0 and the
            // slot's fd becomes -1, which poll ignores.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, std::size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int raw = 0;
    if (pid > 0 && ::waitpid(pid, &raw, 0) == pid) run.status = StatusOf(raw);
    return run;
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env) {
    int err[2];
    if (::pipe(err) != 0) return;
    pid_ = Spawn(program, args, env, {}, -1, err[1]);
    ::close(err[1]);
    errFd_ = err[0];
}

RunningProgram::~RunningProgram() {
    // An empty status_ means the child has not been reaped; Wait() after the kill leaves no
    // zombie.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    if (errFd_ >= 0) ::close(errFd_);
}

// Lines move from pending_ to err_ as they are examined, and a match leaves later ones for the
// next call. The read blocks without a time limit.
bool RunningProgram::WaitForLine(const std::string& text) {
    for (;;) {
        for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, nl + 1);
            pending_.erase(0, nl + 1);
            err_ += line;
            if (line.find(text) != std::string::npos) return true;
        }
        char buffer[4096];
        const ssize_t n = errFd_ >= 0 ? ::read(errFd_, buffer, sizeof buffer) : 0;
        if (n <= 0) {
            // An unterminated last line is kept in err_ but not searched for `text`.
            err_ += pending_;
            pending_.clear();
            return false;
        }
        pending_.append(buffer, std::size_t(n));
    }
}

void RunningProgram::Signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

int RunningProgram::Wait() {
    // A child can be reaped only once, so later calls return the stored status.
    if (status_) return *status_;
    // Drain stderr first: the child may block on a full pipe before it can end.
    while (WaitForLine("\x01")) {
    }
    int raw = 0;
    status_ = pid_ > 0 && ::waitpid(pid_, &raw, 0) == pid_ ? StatusOf(raw) : -1;
    return *status_;
}

}  // namespace qb::testing
