// The game as a player meets it: a real SDL window on a virtual X display (Xvfb), clicked with
// the X pointer (xdotool). The test follows the game's log line by line as it is written and
// clicks again while a click has not been taken yet, so it never sleeps. Skipped, saying why,
// where Xvfb or xdotool is missing or no X server starts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/program_command.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::optional<std::string> OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / tool;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

/// A child process; its stdout and stderr come back through one pipe when `readOutput`.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env, bool readOutput, int extraFd = -1) {
        int out[2] = {-1, -1};
        if (readOutput && ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (readOutput) {
            posix_spawn_file_actions_adddup2(&actions, out[1], 1);
            posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        }
        if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, extraFd);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (readOutput) {
            ::close(out[1]);
            out_ = out[0];
        }
    }
    ~Child() {
        Stop();
        if (out_ >= 0) ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    /// Ends it (SIGTERM) and reaps it; answers its exit status (-1 when not started).
    int Stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        return Wait();
    }
    int Wait() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return status;
    }
    /// The next line of its output within `timeout`; nullopt on timeout or end of output.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        while (true) {
            const std::size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                log_ += line + "\n";
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || out_ < 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    /// Reads lines until one contains `text`, doing `again` each time `every` passes without it;
    /// false when `deadline` passes first.
    template <class F>
    bool WaitFor(const std::string& text, std::chrono::milliseconds every, Clock::time_point deadline, F again) {
        while (Clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (auto line = ReadLine(std::min(every, left))) {
                if (line->find(text) != std::string::npos) return true;
                continue;
            }
            again();
        }
        return false;
    }
    const std::string& log() const { return log_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string log_;
};

/// The game binary: the release build when it is built for this machine (a cross build's tests
/// play their own game), else the build these tests belong to.
std::pair<std::string, std::string> GameBinary() {
    const fs::path release = fs::path(QB_SOURCE_DIR) / "build/release/main/quillbay";
    if (::access(release.c_str(), X_OK) == 0 && qb::testing::BuiltForThisMachine(release.string()))
        return {release.string(), "release"};
    return {QB_GAME_BINARY, "this build (the release build is not built for this machine)"};
}

TEST(WindowTest, ThePausePopupOpensAndItsContinueClosesItUnderTheXPointer) {
    const auto xvfb = OnPath("Xvfb");
    const auto xdotool = OnPath("xdotool");
    if (!xvfb || !xdotool) GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps adds them)";

    // Xvfb tells the display it took on a pipe once it accepts clients.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    Child x({*xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", "540x960x24", "-nolisten", "tcp"}, {}, false, ready[1]);
    ::close(ready[1]);
    std::string display;
    {
        pollfd p{ready[0], POLLIN, 0};
        char buf[32] = {};
        if (x.started() && ::poll(&p, 1, 10000) > 0) {
            const ssize_t n = ::read(ready[0], buf, sizeof buf - 1);
            if (n > 0) display = ":" + std::string(buf, static_cast<std::size_t>(n));
        }
        ::close(ready[0]);
        while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
    }
    if (display.empty()) GTEST_SKIP() << "no X server could be started here";

    std::string pattern = (fs::temp_directory_path() / "qb-window-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string dataDir = pattern;
    const auto [binary, which] = GameBinary();
    std::cout << "[ window   ] the game: " << which << ", display " << display << "\n";
    const std::vector<std::string> env{"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> command = qb::testing::CommandFor(binary);
    command.insert(command.end(), {"--data-dir", dataDir, "--levelindex", "25"});
    Child game(command, env, true);
    ASSERT_TRUE(game.started());
    // Window pixels of a 540x960 window at the screen's corner (no window manager).
    auto click = [&](int px, int py) {
        Child c({*xdotool, "mousemove", "--sync", std::to_string(px), std::to_string(py), "click", "1"}, env, false);
        c.Wait();
    };
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    using std::chrono::milliseconds;
    EXPECT_TRUE(game.WaitFor("scene ready: DevoVariz", milliseconds(60000), deadline, [] {})) << game.log();
    // The settings button (⚙) at the top right; clicked again until the board takes it.
    EXPECT_TRUE(game.WaitFor("window PauseCorePopup opens", milliseconds(1500), deadline, [&] { click(490, 52); })) << game.log();
    // The popup's Continue; a click during its opening transition is not taken, so again.
    EXPECT_TRUE(game.WaitFor("window PauseCorePopup closes", milliseconds(700), deadline, [&] { click(270, 835); })) << game.log();
    game.Stop();
    x.Stop();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}

}  // namespace
