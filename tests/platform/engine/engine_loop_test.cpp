// The frame loop: arguments, frame limits, the clock seam, links and reachability.
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

// Tests how settings are read from arguments and how the engine runs frames, quits, installs its
// clock and handles links. Most tests build a HeadlessFixture, which steps fixed frames of 1/60 s,
// and then read the engine's or the clock's state. Settings have to be filled in before the
// fixture is constructed from them.
TEST(EngineSettings, ReadsItsOwnArgumentsAndLeavesTheGamesOnes) {
    const char* argv[] = {"quillbay", "--headless", "--levelindex", "5", "--frames", "12", "--data-dir", "/tmp/q", "--autosave_disable"};
    std::vector<std::string> rest;
    EngineSettings s = EngineSettings::FromArgs(9, argv, &rest);
    EXPECT_TRUE(s.headless);
    EXPECT_EQ(s.maxFrames, 12);
    EXPECT_EQ(s.dataDir, "/tmp/q");
    // The program name is dropped, and an unknown flag's value stays beside it in the original
    // order.
    EXPECT_EQ(rest, (std::vector<std::string>{"--levelindex", "5", "--autosave_disable"}));

    LogCapture capture;
    const char* bad[] = {"quillbay", "--frames", "ten"};
    // A value that isn't a number leaves the frame limit at -1 and logs the flag's name.
    EXPECT_EQ(EngineSettings::FromArgs(3, bad).maxFrames, -1);
    EXPECT_TRUE(capture.Contains("--frames"));
}

TEST(EngineLoop, RunEndsCleanlyAfterNFramesWithQuitMessages) {
    struct Counter : Behaviour {
        int* updates;
        bool* quit;
        void Update() override { ++*updates; }
        void OnApplicationQuit() override { *quit = true; }
    };
    int updates = 0;
    bool quit = false;
    EngineSettings s;
    s.maxFrames = 5;
    HeadlessFixture fx(s);
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    // The pointers have no initial value, so they must be set before Run makes the first Update.
    c->updates = &updates;
    c->quit = &quit;
    EXPECT_EQ(fx.engine().Run(), 0);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(fx.clock().frameCount(), 5);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(fx.engine().Step());
}

TEST(EngineLoop, InstallsItsClockWhileAliveAndStepsAFixedFrame) {
    IClock* before = &Clock();
    {
        HeadlessFixture fx;
        EXPECT_EQ(&Clock(), &fx.clock());
        fx.Step(60);
        EXPECT_EQ(Clock().frameCount(), 60);
        EXPECT_NEAR(Clock().time(), 1.f, 1e-4f);
        EXPECT_NEAR(Clock().deltaTime(), 1.f / 60.f, 1e-6f);
        // With time scaled to zero, the 61st frame adds only unscaled time. The fixed steps
        // therefore stay at 1 / 0.02 = 50.
        fx.clock().timeScale(0.f);
        fx.Step();
        EXPECT_EQ(Clock().deltaTime(), 0.f);
        EXPECT_NEAR(Clock().unscaledTime(), 61.f / 60.f, 1e-4f);
        EXPECT_EQ(fx.clock().fixedStepCount(), 50) << "0.02 s fixed steps over one second";
        EXPECT_GT(Clock().UtcNowTicks(), 0);
    }
    // Destroying the fixture puts back the clock that was installed before it, hence the inner
    // scope.
    EXPECT_EQ(&Clock(), before);
}

TEST(EngineLoop, QuitFromABehaviourEndsAfterThatFrame) {
    struct Quitter : Behaviour {
        void Update() override {
            // Quit is called during frame 3; that frame completes, no fourth begins, and Run
            // returns the code 7.
            if (Clock().frameCount() == 3) Engine::Current()->Quit(7);
        }
    };
    HeadlessFixture fx;
    GameObject::Create("q")->AddComponent<Quitter>();
    EXPECT_EQ(fx.engine().Run(), 7);
    EXPECT_EQ(fx.clock().frameCount(), 3);
}

TEST(EngineLoop, LinksOpenOnlyWhenAllowedAndReachabilityFollowsTheSetting) {
    std::vector<std::string> opened;
    {
        HeadlessFixture fx;
        fx.engine().urlOpener([&](const std::string& u) {
            opened.push_back(u);
            return true;
        });
        fx.engine().OpenURL("https://example.org/privacy");
        EXPECT_TRUE(opened.empty());
        // A link that isn't allowed is still recorded, but the opener isn't called.
        EXPECT_EQ(fx.engine().openedUrls().size(), 1u);
        EXPECT_EQ(fx.engine().internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    EngineSettings s;
    s.allowOpenUrl = true;
    s.online = false;
    HeadlessFixture fx(s);
    fx.engine().urlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    fx.engine().OpenURL("https://example.org/terms");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms"}));
    EXPECT_EQ(fx.engine().internetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace qb::engine
