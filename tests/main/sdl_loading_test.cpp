// SDL, SDL_ttf and SDL_image are opened on the game's first call into them: a headless run never
// loads them, a run that draws does, and a machine without them still plays headless.
#include <fstream>
#include <regex>

#include "tests/main/main_fixture.h"

namespace qb::testing {
namespace {

using SdlLoadingTest = MainFixture;

/// Everything the dynamic linker wrote about the run's libraries (LD_DEBUG=libs).
std::string LinkerLog(const std::filesystem::path& folder) {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

TEST_F(SdlLoadingTest, OnlyARunThatDrawsLoadsSdlAndAMissingSdlLeavesTheGameHeadless) {
    // A folder whose libSDL2 is no library: the dynamic linker finds it first and refuses it.
    const auto broken = dir / "broken-sdl";
    std::filesystem::create_directories(broken);
    std::ofstream(broken / "libSDL2-2.0.so.0") << "not a library";
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        bool sdlLoaded;
        int status;
        std::string message;
    } cases[] = {
        {"headless", {"--headless", "--frames", "1"}, {}, false, 0, "run ended"},
        {"screenshot", {"--frames", "2", "--screenshot", (dir / "shot.png").string()}, {}, true, 0, "run ended"},
        {"a display but no SDL",
         {"--frames", "2"},
         {{"DISPLAY", ":0"}, {"LD_LIBRARY_PATH", broken.string()}},
         false,
         0,
         "no display (libSDL2-2.0.so.0 could not be loaded:"},
        {"a screenshot but no SDL",
         {"--frames", "2", "--screenshot", (dir / "none.png").string()},
         {{"LD_LIBRARY_PATH", broken.string()}},
         false,
         1,
         "libSDL2-2.0.so.0 could not be loaded:"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ld = dir / ("ld-" + std::to_string(&c - cases));
        std::filesystem::create_directories(ld);
        c.env["LD_DEBUG"] = "libs";
        c.env["LD_DEBUG_OUTPUT"] = (ld / "ld").string();
        const GameRun run = Run(c.args, c.env);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        const std::string libs = LinkerLog(ld);
        ASSERT_NE(libs.find("libc.so"), std::string::npos) << "no dynamic linker output";
        EXPECT_EQ(std::regex_search(libs, std::regex(R"(calling init: \S*/libSDL2-2\.0\.so\.0\n)")), c.sdlLoaded)
            << libs.substr(0, 2000);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

}  // namespace
}  // namespace qb::testing
