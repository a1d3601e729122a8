// The executable at run time: no display falls back to headless, signals end the run through the
// game's quit, level-design mode plays the level asked for, the log file is stamped, and a headless
// run draws the same frames every time.
#include <csignal>
#include <regex>

#include "tests/main/main_fixture.h"

namespace qb::testing {
namespace {

using RunTest = MainFixture;

TEST_F(RunTest, WithoutADisplayTheGameRunsHeadlessAndSaysSo) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string message;
    } cases[] = {
        {{}, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless"},
        {{{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "offscreen"}},
         "no display (SDL_VIDEODRIVER is 'offscreen'): running headless"},
        {{{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "dummy"}},
         "no display (SDL_VIDEODRIVER is 'dummy'): running headless"},
        // A display named but not there: SDL either fails or picks its invisible driver.
        {{{"DISPLAY", ":4711"}}, "no window could open: running headless"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const GameRun run = Run({"--frames", "3"}, c.env);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("run ended"), std::string::npos) << run.err;
    }
}

TEST_F(RunTest, SigintAndSigtermEndTheRunThroughTheQuitSave) {
    struct Case {
        int sig;
        std::string name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(DataDir());
        // No frame limit: only the signal ends it.
        RunningProgram game(QB_GAME_EXE, {"--headless"}, Env());
        ASSERT_TRUE(game.WaitForLine("scene ready: DevoVariz")) << game.err();
        game.Signal(c.sig);
        EXPECT_EQ(game.Wait(), 128 + c.sig) << game.err();
        EXPECT_NE(game.err().find("(" + c.name + "): quitting"), std::string::npos) << game.err();
        EXPECT_NE(game.err().find("run ended"), std::string::npos) << game.err();
        EXPECT_TRUE(std::filesystem::exists(DataDir() + "/profile.dat"));
    }
}

TEST_F(RunTest, LevelDesignModePlaysTheLevelAskedForWhateverTheSaveHolds) {
    // A returning player: the first run saves a profile.
    ASSERT_EQ(Run({"--headless", "--frames", "150"}).status, 0);
    ASSERT_TRUE(std::filesystem::exists(DataDir() + "/profile.dat"));
    const GameRun again = Run({"--headless", "--frames", "150"});
    ASSERT_NE(again.err.find("returning player"), std::string::npos) << again.err;

    const GameRun design = Run({"--headless", "--frames", "150", "--levelindex", "7"});
    EXPECT_EQ(design.status, 0) << design.err;
    EXPECT_EQ(design.err.find("returning player"), std::string::npos) << design.err;
    EXPECT_NE(design.err.find("level-design mode: level 7"), std::string::npos) << design.err;
    EXPECT_NE(design.err.find("core scene: level 7"), std::string::npos) << design.err;
    EXPECT_NE(design.err.find("Level 007"), std::string::npos) << design.err;
}

TEST_F(RunTest, TheLogFileStampsEveryLineAndMarksEachStart) {
    ASSERT_EQ(Run({"--headless", "--frames", "2"}).status, 0);
    ASSERT_EQ(Run({"--headless", "--frames", "2"}).status, 0);
    std::istringstream log(ReadFile(DataDir() + "/quillbay.log"));
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(debug|info|warning|error)\] .*)");
    int starts = 0, lines = 0;
    for (std::string line; std::getline(log, line); ++lines) {
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;
        if (line.find("] main: quillbay ") != std::string::npos &&
            line.find(" starting with --headless --frames 2;") != std::string::npos)
            ++starts;
    }
    EXPECT_GT(lines, 4);
    EXPECT_EQ(starts, 2);
}

TEST_F(RunTest, TheSameHeadlessCommandLineDrawsTheSameFrameInEveryRun) {
    // Each run in its own new data folder: the deal, the effects and the tutor of a new player
    // come from the run's seeds, a level-design level from its level seed too.
    struct Case {
        std::string name;
        std::vector<std::string> args;
    } cases[] = {
        {"new_player_lesson", {"--frames", "240"}},
        {"new_player_later", {"--frames", "900"}},
        {"level_20", {"--frames", "300", "--levelindex", "20", "--levelseed", "20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shots[2];
        for (int round = 0; round < 2; ++round) {
            const std::filesystem::path run = dir / (c.name + "_" + std::to_string(round));
            std::vector<std::string> args{"--headless", "--data-dir", (run / "data").string(), "--screenshot",
                                          (run / "shot.png").string()};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const GameRun game = Run(args);
            ASSERT_EQ(game.status, 0) << game.err;
            shots[round] = ReadFile(run / "shot.png");
        }
        ASSERT_GT(shots[0].size(), 1000u);
        EXPECT_TRUE(shots[0] == shots[1]) << "two runs drew different pictures";
    }
}

}  // namespace
}  // namespace qb::testing
