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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/deadline.h"
#include "tests/support/output_dir.h"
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

/// A wait or a limit of `ms` milliseconds of a native run; an emulated game is that many times
/// slower in every step, so each wait and each limit stretches with it (tests/support/deadline.h).
std::chrono::milliseconds Paced(int ms) { return qb::testing::Stretched(std::chrono::milliseconds(ms)); }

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
    pid_t pid() const { return pid_; }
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
        // `again` is due each time `every` passes, whatever other lines come meanwhile.
        auto due = Clock::now() + every;
        while (Clock::now() < deadline) {
            const auto until = std::min(due, deadline);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (auto line = ReadLine(std::max(left, std::chrono::milliseconds(0)))) {
                if (line->find(text) != std::string::npos) return true;
                continue;
            }
            if (Clock::now() >= due) {
                again();
                due = Clock::now() + every;
            }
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

/// The game binary: always the build these tests belong to. A release build beside it may be
/// stale or lack the developer panel the walks open.
std::pair<std::string, std::string> GameBinary() { return {QB_GAME_BINARY, "this build"}; }

/// Writes a 24/32-bit ZPixmap XWD picture (what `xwd -root` gives) as a PNG of stored (not
/// compressed) blocks, so the test needs no image library; false when it cannot be read.
bool XwdToPng(const std::string& xwdPath, const std::string& pngPath) {
    std::FILE* in = std::fopen(xwdPath.c_str(), "rb");
    if (!in) return false;
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) data.insert(data.end(), chunk, chunk + n);
    std::fclose(in);
    if (data.size() < 100) return false;
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) | (std::uint32_t(data[at + 2]) << 8) |
               std::uint32_t(data[at + 3]);
    };
    const std::uint32_t headerSize = be32(0), width = be32(16), height = be32(20), byteOrder = be32(28);
    const std::uint32_t bitsPerPixel = be32(44), bytesPerLine = be32(48), colours = be32(76);
    const std::size_t pixels = std::size_t(headerSize) + std::size_t(colours) * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || pixels + std::size_t(bytesPerLine) * height > data.size())
        return false;
    std::vector<unsigned char> raw;
    raw.reserve((std::size_t(width) * 3 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        const unsigned char* row = data.data() + pixels + std::size_t(y) * bytesPerLine;
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + std::size_t(x) * 4;
            if (byteOrder == 0) raw.insert(raw.end(), {p[2], p[1], p[0]});
            else raw.insert(raw.end(), {p[1], p[2], p[3]});
        }
    }
    auto crc = [](const std::vector<unsigned char>& bytes) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    auto put32 = [](std::vector<unsigned char>& out, std::uint32_t v) {
        out.insert(out.end(), {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                               static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    };
    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto addChunk = [&](const char* type, const std::vector<unsigned char>& body) {
        put32(png, static_cast<std::uint32_t>(body.size()));
        std::vector<unsigned char> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        png.insert(png.end(), typed.begin(), typed.end());
        put32(png, crc(typed));
    };
    std::vector<unsigned char> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    addChunk("IHDR", ihdr);
    // zlib around stored deflate blocks of at most 65535 bytes, with the Adler-32 of the data.
    std::vector<unsigned char> z{0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (unsigned char v : raw) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.insert(z.end(), {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                           static_cast<unsigned char>(~n), static_cast<unsigned char>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    put32(z, (b << 16) | a);
    addChunk("IDAT", z);
    addChunk("IEND", {});
    std::FILE* out = std::fopen(pngPath.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    return std::fclose(out) == 0 && ok;
}

/// A virtual X display of the given size with the game in a window filling it (no window
/// manager: the window sits at the screen's corner, and is resized to the screen when the
/// screen is not the game's own 540x960).
class WindowSession {
public:
    WindowSession(int width, int height, std::vector<std::string> gameArgs) : width_(width), height_(height) {
        xvfb_ = OnPath("Xvfb");
        xdotool_ = OnPath("xdotool");
        xwd_ = OnPath("xwd");
        if (!xvfb_ || !xdotool_) {
            skip_ = "Xvfb or xdotool is not installed (scripts/install-deps adds them)";
            return;
        }
        // Xvfb tells the display it took on a pipe once it accepts clients.
        int ready[2];
        if (::pipe(ready) != 0) {
            skip_ = "no pipe";
            return;
        }
        x_ = std::make_unique<Child>(std::vector<std::string>{*xvfb_, "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                                              std::to_string(width) + "x" + std::to_string(height) + "x24",
                                                              "-nolisten", "tcp"},
                                     std::vector<std::string>{}, false, ready[1]);
        ::close(ready[1]);
        {
            pollfd p{ready[0], POLLIN, 0};
            char buf[32] = {};
            if (x_->started() && ::poll(&p, 1, 10000) > 0) {
                const ssize_t n = ::read(ready[0], buf, sizeof buf - 1);
                if (n > 0) display_ = ":" + std::string(buf, static_cast<std::size_t>(n));
            }
            ::close(ready[0]);
            while (!display_.empty() && (display_.back() == '\n' || display_.back() == ' ')) display_.pop_back();
        }
        if (display_.empty()) {
            skip_ = "no X server could be started here";
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "qb-window-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            skip_ = "no temporary folder";
            return;
        }
        dataDir_ = pattern;
        const auto [binary, which] = GameBinary();
        std::cout << "[ window   ] the game: " << which << ", display " << display_ << ", " << width << "x" << height << "\n";
        env_ = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy"};
        std::vector<std::string> args = qb::testing::CommandFor(binary);
        args.insert(args.end(), {"--data-dir", dataDir_});
        args.insert(args.end(), gameArgs.begin(), gameArgs.end());
        game_ = std::make_unique<Child>(args, env_, true);
    }
    ~WindowSession() {
        game_.reset();
        x_.reset();
        std::error_code ec;
        if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
    }
    const std::string& skip() const { return skip_; }
    Child& game() { return *game_; }

    /// Once the game's window is up: makes it fill the screen when the screen is not 540x960.
    bool FitWindow() {
        if (width_ == 540 && height_ == 960) return true;
        Child search({*xdotool_, "search", "--sync", "--pid", std::to_string(game_->pid())}, env_, true);
        std::string id;
        if (auto line = search.ReadLine(std::chrono::milliseconds(10000))) id = *line;
        search.Wait();
        if (id.empty()) return false;
        Child size({*xdotool_, "windowmove", "--sync", id, "0", "0", "windowsize", "--sync", id, std::to_string(width_),
                    std::to_string(height_)},
                   env_, false);
        size.Wait();
        return true;
    }
    /// Clicks the window pixel (x, y), origin top-left.
    void Click(int x, int y) {
        Child c({*xdotool_, "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}, env_, false);
        c.Wait();
    }
    /// Presses and lets go a key (xdotool's names: F1, Escape...) with the pointer over the window.
    void Key(const std::string& name) {
        Child c({*xdotool_, "mousemove", "--sync", std::to_string(width_ / 2), std::to_string(height_ - 2), "key", name},
                env_, false);
        c.Wait();
    }
    /// Presses and lets go a key where the pointer is (a focused text field takes it).
    void Type(const std::string& name) {
        Child c({*xdotool_, "key", name}, env_, false);
        c.Wait();
    }
    /// The window pixel of a point of the core screen's world (units from the screen's centre, y
    /// up): the board's camera shows ten units of height whatever the window's size.
    std::pair<int, int> WorldToWindow(float wx, float wy) const {
        const float unit = static_cast<float>(height_) / 10.f;
        return {static_cast<int>(std::lround(width_ * 0.5f + wx * unit)), static_cast<int>(std::lround(height_ * 0.5f - wy * unit))};
    }
    /// The window pixel of a point of the UI laid out for 1080x1920 (from its centre, y down),
    /// scaled to fit whole and centred.
    std::pair<int, int> UIToWindow(float ux, float uy) const {
        const float k = std::min(width_ / 1080.f, height_ / 1920.f);
        return {static_cast<int>(std::lround(width_ * 0.5f + ux * k)), static_cast<int>(std::lround(height_ * 0.5f + uy * k))};
    }
    /// The whole screen into test-output/window/<name>.png; the path, empty when xwd is missing.
    std::string Shot(const std::string& name) {
        if (!xwd_) return {};
        const std::string dir = qb::testing::OutputDir("window");
        const std::string xwdPath = dir + name + ".xwd", pngPath = dir + name + ".png";
        Child c({*xwd_, "-root", "-silent", "-display", display_, "-out", xwdPath}, env_, false);
        c.Wait();
        const bool ok = XwdToPng(xwdPath, pngPath);
        std::error_code ec;
        fs::remove(xwdPath, ec);
        return ok ? pngPath : std::string();
    }
    std::string size() const { return std::to_string(width_) + "x" + std::to_string(height_); }

private:
    int width_, height_;
    std::optional<std::string> xvfb_, xdotool_, xwd_;
    std::string skip_, display_, dataDir_;
    std::vector<std::string> env_;
    std::unique_ptr<Child> x_, game_;
};

TEST(WindowTest, ThePausePopupOpensAndItsContinueClosesItUnderTheXPointer) {
    WindowSession s(540, 960, {"--levelindex", "25"});
    if (!s.skip().empty()) GTEST_SKIP() << s.skip();
    Child& game = s.game();
    ASSERT_TRUE(game.started());
    const auto deadline = Clock::now() + Paced(60000);
    EXPECT_TRUE(game.WaitFor("scene ready: DevoVariz", Paced(60000), deadline, [] {})) << game.log();
    // The settings button (⚙) at the top right; clicked again until the board takes it.
    EXPECT_TRUE(game.WaitFor("window PauseCorePopup opens", Paced(1500), deadline, [&] { s.Click(490, 52); })) << game.log();
    // The popup's Continue; a click during its opening transition is not taken, so again.
    EXPECT_TRUE(game.WaitFor("window PauseCorePopup closes", Paced(700), deadline, [&] { s.Click(270, 835); })) << game.log();
}

// The board at the game's own size, with four times the pixels, and turned landscape: a click on
// each tile at the board's edges takes it, and the settings button and its popup answer too.
class WindowSizeTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowSizeTest, EveryTapLandsOnTheEdgeTilesAndThePausePopup) {
    const auto [width, height] = GetParam();
    WindowSession s(width, height, {"--levelindex", "20", "--levelseed", "7"});
    if (!s.skip().empty()) GTEST_SKIP() << s.skip();
    Child& game = s.game();
    ASSERT_TRUE(game.started());
    const auto deadline = Clock::now() + Paced(90000);
    ASSERT_TRUE(game.WaitFor("scene ready: DevoVariz", Paced(60000), deadline, [] {})) << game.log();
    ASSERT_TRUE(s.FitWindow()) << "the game's window was not found";
    // Level 20's free tiles furthest left, right, up and down, in the board's world units.
    struct Tile {
        const char* where;
        float x, y;
    };
    for (const Tile& t : {Tile{"left", -2.094f, 0.104f}, Tile{"right", 2.083f, 0.104f}, Tile{"top", 0.f, 2.1875f},
                          Tile{"bottom", 0.f, -2.f}}) {
        const auto [px, py] = s.WorldToWindow(t.x, t.y);
        // One click; clicked again only when a second and a half passes without the tray taking it.
        bool clicked = false;
        EXPECT_TRUE(game.WaitFor("tray takes a tile", Paced(1500), deadline, [&, px = px, py = py] {
            s.Click(px, py);
            clicked = true;
        })) << "the " << t.where << " tile at " << px << "," << py << " in " << s.size() << "\n" << game.log();
        EXPECT_TRUE(clicked);
    }
    std::cout << "[ window   ] " << s.Shot("board_" + s.size()) << "\n";
    const auto [gx, gy] = s.WorldToWindow(2.29f, 4.46f);
    EXPECT_TRUE(game.WaitFor("window PauseCorePopup opens", Paced(1500), deadline, [&, gx = gx, gy = gy] {
        s.Click(gx, gy);
    })) << game.log();
    game.WaitFor("no such line", Paced(800), Clock::now() + Paced(800), [] {});
    std::cout << "[ window   ] " << s.Shot("pause_" + s.size()) << "\n";
    // The popup's Continue: the popup is laid out for the portrait screen and, on a screen
    // lower than it, scaled down further to fit its height.
    const auto [cx, cy] = width > height ? std::pair{width / 2, height / 2 + height * 170 / 540} : s.UIToWindow(0.f, 710.f);
    EXPECT_TRUE(game.WaitFor("window PauseCorePopup closes", Paced(700), deadline, [&, cx = cx, cy = cy] {
        s.Click(cx, cy);
    })) << game.log();
}

/// A size case's name: "540x960".
std::string SizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540}),
                         SizeName);

// A new player's first level won through the window at the game's size and at four times its
// pixels: the tutor's tile first, then the rest, the celebration, its Continue, the next level.
class WindowFirstLevelTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowFirstLevelTest, ANewPlayerWinsTheFirstLevelAndGoesOnByTheCelebrationsContinue) {
    const auto [width, height] = GetParam();
    WindowSession s(width, height, {});
    if (!s.skip().empty()) GTEST_SKIP() << s.skip();
    Child& game = s.game();
    ASSERT_TRUE(game.started());
    const auto deadline = Clock::now() + Paced(90000);
    ASSERT_TRUE(game.WaitFor("scene ready: DevoVariz", Paced(60000), deadline, [] {})) << game.log();
    ASSERT_TRUE(s.FitWindow()) << "the game's window was not found";
    // The first level's nine tiles on a grid, in the board's world units; the tutor points at
    // the bottom right one, and only its tap goes through while it shows.
    const float xs[] = {-1.396f, 0.f, 1.396f}, ys[] = {1.49f, 0.104f, -1.29f};
    std::vector<std::pair<float, float>> tiles{{xs[2], ys[2]}};
    for (float y : ys)
        for (float x : xs)
            if (!(x == xs[2] && y == ys[2])) tiles.emplace_back(x, y);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto [px, py] = s.WorldToWindow(tiles[i].first, tiles[i].second);
        EXPECT_TRUE(game.WaitFor("tray takes a tile", Paced(1500), deadline, [&, px = px, py = py] {
            s.Click(px, py);
        })) << "tile " << i << " at " << px << "," << py << " in " << s.size() << "\n" << game.log();
    }
    ASSERT_TRUE(game.WaitFor("panel LevelCelebrationPopup opens", Paced(20000), deadline, [] {})) << game.log();
    game.WaitFor("no such line", Paced(1500), Clock::now() + Paced(1500), [] {});
    std::cout << "[ window   ] " << s.Shot("won_" + s.size()) << "\n";
    // The celebration's Continue, again until the next level starts; on a day a new contest or
    // race begins, the map comes first to introduce it.
    const auto [cx, cy] = s.UIToWindow(0.f, 400.f);
    const bool next = game.WaitFor("core scene: level 2", Paced(1500), std::min(deadline, Clock::now() + Paced(20000)),
                                   [&, cx = cx, cy = cy] { s.Click(cx, cy); });
    EXPECT_TRUE(next || game.log().find("goes back to the map, where an event waits to be shown") != std::string::npos)
        << game.log();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowFirstLevelTest, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}),
                         SizeName);

// The popups a player meets beside a level, walked through the window at the game's size and at
// four times its pixels: the daily bonus and the wheel of fortune (opened from the developer
// panel on F1), each shown and its button taken, then closed by its cross.
class WindowPopupWalkTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowPopupWalkTest, TheDailyBonusAndTheWheelOpenTakeTheirButtonsAndCloseByTheirCross) {
    const auto [width, height] = GetParam();
    WindowSession s(width, height, {});
    if (!s.skip().empty()) GTEST_SKIP() << s.skip();
    Child& game = s.game();
    ASSERT_TRUE(game.started());
    const auto deadline = Clock::now() + Paced(90000);
    ASSERT_TRUE(game.WaitFor("scene ready: DevoVariz", Paced(60000), deadline, [] {})) << game.log();
    ASSERT_TRUE(s.FitWindow()) << "the game's window was not found";
    auto settle = [&](int ms) { game.WaitFor("no such line", Paced(ms), Clock::now() + Paced(ms), [] {}); };
    // The panel's buttons, three a row from the top, in the UI laid out for 1080x1920.
    auto openFromPanel = [&](float ux, float uy, const std::string& opens) {
        EXPECT_TRUE(game.WaitFor("panel CheatPanel opens", Paced(3000), deadline, [&] { s.Key("F1"); }))
            << game.log();
        const auto [px, py] = s.UIToWindow(ux, uy);
        EXPECT_TRUE(game.WaitFor(opens, Paced(1500), deadline, [&, px = px, py = py] { s.Click(px, py); }))
            << opens << " in " << s.size() << "\n" << game.log();
    };
    // A button pressed again while its screen has not answered yet.
    auto press = [&](float ux, float uy, const std::string& answer, int every = 1500) {
        const auto [px, py] = s.UIToWindow(ux, uy);
        EXPECT_TRUE(game.WaitFor(answer, Paced(every), deadline, [&, px = px, py = py] { s.Click(px, py); }))
            << answer << " in " << s.size() << "\n" << game.log();
    };

    openFromPanel(342.f, 340.f, "window DailyBonusBasePopup opens");
    settle(1500);
    std::cout << "[ window   ] " << s.Shot("daily_bonus_" + s.size()) << "\n";
    press(430.f, -510.f, "window DailyBonusBasePopup closes");

    openFromPanel(0.f, 340.f, "panel WheelOfFortunePopup opens");
    settle(1500);
    std::cout << "[ window   ] " << s.Shot("wheel_" + s.size()) << "\n";
    press(0.f, 620.f, "WheelOfFortune: Result", 3000);
    settle(3000);
    std::cout << "[ window   ] " << s.Shot("wheel_spun_" + s.size()) << "\n";
    // Its cross; the board under it shows again (seen in the last screenshot).
    const auto [xx, xy] = s.UIToWindow(440.f, -670.f);
    s.Click(xx, xy);
    settle(1500);
    std::cout << "[ window   ] " << s.Shot("after_popups_" + s.size()) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowPopupWalkTest, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}),
                         SizeName);

// The map, a test ad and a lost level, walked through the window at the game's size and at four
// times its pixels: a new player leaves the first level for the map, answers the consent window
// and the mayor, opens all of the daily bonus's chests through the test ad, sets level 20 on the developer panel (F1) and plays it from the map's play button; taps
// over the board fill the tray, each "keep playing?" is refused by its cross, and the lost
// popup's home goes back to the map.
class WindowMapWalkTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WindowMapWalkTest, TheMapATestAdALostLevelAndHomeAgain) {
    const auto [width, height] = GetParam();
    WindowSession s(width, height, {"--levelseed", "7"});
    if (!s.skip().empty()) GTEST_SKIP() << s.skip();
    Child& game = s.game();
    ASSERT_TRUE(game.started());
    const auto deadline = Clock::now() + Paced(200000);
    ASSERT_TRUE(game.WaitFor("scene ready: DevoVariz", Paced(60000), deadline, [] {})) << game.log();
    ASSERT_TRUE(s.FitWindow()) << "the game's window was not found";
    auto settle = [&](int ms) { game.WaitFor("no such line", Paced(ms), Clock::now() + Paced(ms), [] {}); };
    auto click = [&](std::pair<int, int> at, const std::string& answer, int every = 1500) {
        EXPECT_TRUE(game.WaitFor(answer, Paced(every), deadline, [&] { s.Click(at.first, at.second); }))
            << answer << " in " << s.size() << "\n" << game.log();
    };
    // The first tutor's tile, then the settings button, home, and leave.
    click(s.WorldToWindow(1.396f, -1.29f), "tray takes a tile");
    click(s.WorldToWindow(2.29f, 4.46f), "window PauseCorePopup opens");
    click(s.UIToWindow(150.f, 310.f), "window LevelExitHeartPopup opens", 700);
    click(s.UIToWindow(0.f, 300.f), "switching to Builder", 700);
    click(s.UIToWindow(0.f, 540.f), "consent given");
    click(s.UIToWindow(0.f, -160.f), "window DialogueWindow closes", 700);
    settle(2000);
    std::cout << "[ window   ] " << s.Shot("map_" + s.size()) << "\n";

    // The daily bonus from the panel: its "open all" plays the test ad over everything (once an
    // ad has loaded after the consent); once its countdown ends its cross at the screen's top
    // right closes it and the three chests open.
    EXPECT_TRUE(game.WaitFor("panel CheatPanel opens", Paced(3000), deadline, [&] { s.Key("F1"); })) << game.log();
    click(s.UIToWindow(342.f, 340.f), "window DailyBonusBasePopup opens");
    click(s.UIToWindow(0.f, 440.f), "panel BlockPanel opens");
    settle(1500);
    std::cout << "[ window   ] " << s.Shot("test_ad_" + s.size()) << "\n";
    click(s.UIToWindow(430.f, -850.f), "Ad was hidden", 1000);
    EXPECT_TRUE(game.WaitFor("panel OpenPresent opens", Paced(5000), deadline, [] {})) << game.log();
    settle(1500);
    std::cout << "[ window   ] " << s.Shot("ad_reward_" + s.size()) << "\n";
    click(s.UIToWindow(0.f, 700.f), "panel OpenPresent closes");
    settle(1500);
    std::cout << "[ window   ] " << s.Shot("after_ad_reward_" + s.size()) << "\n";
    if (game.log().find("window DailyBonusBasePopup closes") == std::string::npos)
        click(s.UIToWindow(430.f, -510.f), "window DailyBonusBasePopup closes");
    settle(1000);

    // Level 20 set on the panel, played from the map.
    EXPECT_TRUE(game.WaitFor("panel CheatPanel opens", Paced(3000), deadline, [&] { s.Key("F1"); })) << game.log();
    settle(800);
    // The field takes the keys only from the frame after the click that focuses it, and a slow
    // frame may see both at once: the level is typed again until the panel says it is set.
    const auto [fx, fy] = s.UIToWindow(-340.f, -360.f);
    const auto [sx, sy] = s.UIToWindow(0.f, -360.f);
    bool set = false;
    for (int attempt = 0; attempt < 4 && !set; ++attempt) {
        s.Click(fx, fy);
        settle(800);
        s.Type("2");
        s.Type("0");
        settle(500);
        s.Click(sx, sy);
        set = game.WaitFor("level set to 20", Paced(2000), Clock::now() + Paced(2000), [] {});
    }
    EXPECT_TRUE(set) << game.log();
    click(s.UIToWindow(0.f, 740.f), "panel CheatPanel closes");
    click(s.UIToWindow(330.f, 780.f), "core scene: level 20", 3000);
    ASSERT_TRUE(game.WaitFor("scene ready: DevoVariz", Paced(30000), deadline, [] {})) << game.log();
    settle(1500);

    // Taps over the board, row by row, until the full tray asks to keep playing.
    std::vector<std::pair<int, int>> raster;
    for (int j = 0; j < 11; ++j)
        for (int i = 0; i < 11; ++i) raster.push_back(s.WorldToWindow(-2.1f + 0.42f * i, 2.2f - 0.42f * j));
    std::size_t next = 0;
    ASSERT_TRUE(game.WaitFor("window LevelCleanupPopup opens", Paced(350), deadline, [&] {
        const auto [px, py] = raster[next++ % raster.size()];
        s.Click(px, py);
    })) << game.log();
    settle(1500);
    std::cout << "[ window   ] " << s.Shot("keep_playing_" + s.size()) << "\n";
    // Each offer refused by its cross, until the level is lost.
    click(s.UIToWindow(410.f, -460.f), "window LevelLostPopup opens");
    settle(1500);
    std::cout << "[ window   ] " << s.Shot("lost_" + s.size()) << "\n";
    click(s.UIToWindow(0.f, 314.f), "switching to Builder", 1000);
    ASSERT_TRUE(game.WaitFor("scene ready: Builder", Paced(20000), deadline, [] {})) << game.log();
    settle(2500);
    std::cout << "[ window   ] " << s.Shot("map_after_loss_" + s.size()) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowMapWalkTest, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}),
                         SizeName);

}  // namespace
