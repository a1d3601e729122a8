// The whole game headless: a new player's first level, won by a scripted player, saved and
// loaded again by a second run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/application/application_service.h"
#include "game/game.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "tests/app/app_fixture.h"
#include "tests/game/scripted_player.h"

namespace qb::testing {
namespace {

class GameRun {
public:
    explicit GameRun(const std::string& dataDir) : engine(Settings(dataDir)) {
        ResetFrame({"--levelseed", "12345"}, dataDir);
        Game::Install(engine.engine(), {"--levelseed", "12345"});
    }
    ~GameRun() {
        if (RootController::HasInstance()) RootController::Instance().TearDown();
        engine.Shutdown();
        RootController::Destroy();
        Game::Reset();
        ResetFrame();
    }
    static engine::EngineSettings Settings(const std::string& dataDir) {
        engine::EngineSettings s;
        s.headless = true;
        s.dataDir = dataDir;
        return s;
    }
    std::string Scene() {
        IApplicationService* app = ServicesInstance::Application();
        return app ? app->CurrentScene() : std::string();
    }
    ProfileEntity* Current() {
        return RootController::HasInstance() ? Contexts::sharedInstance().profile().currentEntity() : nullptr;
    }
    int Level() {
        ProfileEntity* c = Current();
        return c && c->hasPermLevel() ? c->permLevel().value : -1;
    }
    int Hearts() {
        ProfileEntity* c = Current();
        return c && c->hasHearts() ? c->hearts().amount : -1;
    }
    /// Steps until done() or the frame budget runs out; answers done().
    template <class F>
    bool StepUntil(F done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) engine.Step();
        return done();
    }

    engine::HeadlessFixture engine;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(std::getenv("QB_LOG") == nullptr);
        char pattern[] = "/tmp/qb_game_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Log::SetQuiet(false);
    }
    std::string dataDir;
};

TEST_F(GameTest, ANewPlayerWinsTheFirstLevelGoesOnAndComesBackToTheMapNextRun) {
    int startHearts = -1;
    int saved = -1;
    {
        GameRun run(dataDir);
        // Preloader, then the level start of a new player: a heart is taken and the core scene plays level 1.
        ASSERT_TRUE(run.StepUntil([&] { return run.Scene() == "DevoVariz" && CoreFieldLevel() == 1; }, 600));
        run.engine.Step(5);
        startHearts = run.Hearts();
        EXPECT_EQ(startHearts, 4) << "five hearts to start with, one taken by the level start";
        const int coinsAndStars = run.Current()->hasStars() ? run.Current()->stars().amount : 0;
        // A won level moves the profile on: to 1 from below, else by one.
        const int before = run.Level();
        const int after = before < 1 ? 1 : before + 1;

        // The scripted player: always the first available tile.
        ASSERT_TRUE(run.StepUntil([&] {
            TapFirstAvailable();
            return CoreFieldWon();
        }, 4000));
        // The win: the level moves on, the heart comes back, the next level starts in the core scene.
        ASSERT_TRUE(run.StepUntil([&] { return run.Level() == after; }, 300)) << "level " << run.Level();
        ASSERT_TRUE(run.StepUntil([&] { return !CoreFieldWon() && CoreFieldLevel() == after; }, 600))
            << "the next level starts in the core scene";
        EXPECT_EQ(run.Scene(), "DevoVariz");
        EXPECT_GE(run.Current()->hasStars() ? run.Current()->stars().amount : 0, coinsAndStars);
        run.engine.Step(5);
        EXPECT_EQ(run.Hearts(), startHearts) << "the win gives the heart back; the next level takes one again";
        run.engine.Step(10);
        EXPECT_TRUE(std::filesystem::exists(dataDir + "/profile.dat"));
        EXPECT_TRUE(std::filesystem::exists(dataDir + "/liveops.dat"));
        saved = run.Level();
    }
    {
        GameRun run(dataDir);
        // A returning player goes to the map with the saved level.
        ASSERT_TRUE(run.StepUntil([&] { return !run.Scene().empty() && run.Scene() != "Preloader"; }, 600));
        EXPECT_NE(run.Scene(), "DevoVariz");
        EXPECT_EQ(run.Level(), saved);
        EXPECT_GT(saved, 0);
        EXPECT_GE(run.Hearts(), 0);
    }
}

}  // namespace
}  // namespace qb::testing
