// The whole game headless: a new player's first levels, won by a scripted player, saved and
// loaded again by a second run; a long run of levels; a run cut short mid-level; the splash
// panel of the scene switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core_game/popups/level_popups.h"
#include "game/game.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "services/service_interfaces.h"
#include "tests/app/app_fixture.h"
#include "tests/game/game_run.h"
#include "tests/support/manual_clock.h"
#include "tests/game/scripted_player.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

/// Hears every level-lost intent.
class LostIntentSpy final : public IAnyLevelLostIntentListener {
public:
    void OnAnyLevelLostIntent(ManageEntity*) override { ++heard; }
    int heard = 0;
};

class GameTest : public GameDataTest {};

TEST_F(GameTest, ANewPlayerWinsTheFirstLevelGoesOnAndComesBackToTheMapNextRun) {
    int startHearts = -1;
    int saved = -1;
    {
        LogCapture log;
        GameRun run(dataDir);
        // Preloader, then the level start of a new player: a heart is taken and the core scene plays level 1.
        ASSERT_TRUE(run.StepUntil([&] { return run.Scene() == "DevoVariz" && CoreFieldLevel() == 1; }, 600));
        for (const auto& line : log.lines())
            EXPECT_LT(line.level, LogLevel::Warning) << "a clean start warns of nothing: " << line.tag << ": " << line.message;
        run.engine.Step(5);
        startHearts = run.Hearts();
        EXPECT_EQ(startHearts, 4) << "five hearts to start with, one taken by the level start";
        const int coinsAndStars = run.Current()->hasStars() ? run.Current()->stars().amount : 0;
        // The profile's level is the level being played: a win moves it on to the next one.
        ASSERT_EQ(run.Level(), 1) << "a new player's first level is level 1";
        const int after = 2;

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
        // Level 1 is below the first star level: the win pays no stars yet.
        EXPECT_EQ(run.Current()->hasStars() ? run.Current()->stars().amount : 0, coinsAndStars);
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
        EXPECT_EQ(saved, 2);
    }
}

TEST_F(GameTest, BackOnTheMapFromALevelThePlayButtonStartsTheLevelAgain) {
    GameRun run(dataDir);
    ASSERT_TRUE(run.PlaysLevel(1));
    run.engine.Step(5);
    ASSERT_TRUE(Contexts::sharedInstance().manage().isLevelStartIntent()) << "pending while its level is played";
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ASSERT_TRUE(profile.hasCurrentMetaScene());
    const std::string map = profile.currentMetaScene().sceneName;
    // Leaving for the map as the pause popup's home does.
    ServicesInstance::Application()->SwitchScene(map);
    ASSERT_TRUE(run.StepUntil([&] { return run.Scene() == map && engine::GameObject::Find("Play"); }, 600));
    run.engine.Step(5);
    EXPECT_FALSE(Contexts::sharedInstance().manage().isLevelStartIntent()) << "the map ends the pending start";

    engine::GameObject::Find("Play")->GetComponent<engine::Button>()->onClick().Invoke();
    EXPECT_TRUE(run.PlaysLevel(1)) << "scene '" << run.Scene() << "', window '" << run.Window() << "'";
}

// Twenty levels by the careful scripted player, each start through the before-level chain: from
// the fourth level on (three wins in a row) the win-streak gift notice asks first and its start
// button starts the level.
TEST_F(GameTest, TwentyLevelsInARowAreEachWonOnceInOrderAndTheLevelIsSaved) {
    constexpr int kLevels = 20;
    // About 28 minutes of game time at 60 frames a second: far above what the levels take.
    constexpr int kFrameBudget = 100000;
    std::vector<int> won;
    int refills = 0;
    int giftStarts = 0;
    {
        GameRun run(dataDir);
        for (int level = 1; level <= kLevels; ++level) {
            ASSERT_TRUE(run.PlaysLevelPressingGiftStart(level, giftStarts)) << "level " << level << " does not start (field level "
                                               << CoreFieldLevel() << ", profile " << run.Level() << ", window '"
                                               << run.Window() << "')";
            EXPECT_EQ(run.Level(), level) << "the profile's level is the level played";
            ASSERT_TRUE(run.WinLevel(true)) << "level " << level << " not won by the scripted player (field state "
                                      << CoreFieldState() << ", window '" << run.Window() << "')";
            won.push_back(CoreFieldLevel());
            ASSERT_TRUE(run.StepUntil([&] { return run.Level() == level + 1; }, 300)) << "after level " << level;
            // The next start takes a heart: top them up through the profile before it can run dry.
            if (run.Hearts() < 2) {
                run.Current()->ReplaceHearts(5);
                ++refills;
            }
            ASSERT_LT(run.steps, kFrameBudget) << "the run is too slow in frames by level " << level;
        }
        ASSERT_TRUE(run.PlaysLevelPressingGiftStart(kLevels + 1, giftStarts)) << "the level after the run starts";
        run.engine.Step(10);
    }
    EXPECT_GE(giftStarts, kLevels + 1 - 3) << "every start after three wins in a row went through the gift notice";
    std::vector<int> expected;
    for (int level = 1; level <= kLevels; ++level) expected.push_back(level);
    EXPECT_EQ(won, expected);
    {
        // The next start reads the level the run saved, and goes to the map with it.
        GameRun run(dataDir);
        ASSERT_TRUE(run.StepUntil([&] { return !run.Scene().empty() && run.Scene() != "Preloader"; }, 600));
        EXPECT_NE(run.Scene(), "DevoVariz");
        EXPECT_EQ(run.Level(), kLevels + 1);
    }
}

TEST_F(GameTest, ARunCutShortMidLevelCountsThatLevelAsLostAtTheNextStart) {
    // The files a run had written mid-level, as a killed app leaves them.
    const std::string killedDir = dataDir + "/killed";
    int heartsInLevel = -1;
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.PlaysLevel(1));
        ASSERT_TRUE(run.WinLevel());
        ASSERT_TRUE(run.PlaysLevel(2));
        run.engine.Step(5);
        // A few moves into level 2, then the saves of the frames after them.
        int taps = 0;
        ASSERT_TRUE(run.StepUntil([&] {
            if (TapFirstAvailable()) ++taps;
            return taps >= 3;
        }, 600));
        run.engine.Step(30);
        ASSERT_FALSE(CoreFieldWon());
        ASSERT_TRUE(Contexts::sharedInstance().profile().isLevelInProgress()) << "the field's start wrote the record";
        ASSERT_GT(Contexts::sharedInstance().profile().levelInProgressEntity()->moveCounter().value, 0);
        ASSERT_TRUE(run.Current()->hasWinStreak()) << "level 1 was won";
        heartsInLevel = run.Hearts();
        ASSERT_EQ(heartsInLevel, 4) << "the heart of level 1 came back; level 2 took one";
        // The saves handed to the writer thread are on disk before the files are taken.
        if (IIOService* io = ServicesInstance::IO()) io->Flush();
        std::filesystem::create_directories(killedDir);
        for (const auto& entry : std::filesystem::directory_iterator(dataDir))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), killedDir / entry.path().filename());
        ASSERT_TRUE(std::filesystem::exists(killedDir + "/profile.dat"));
    }
    {
        GameRun run(killedDir);
        LostIntentSpy spy;
        Contexts::sharedInstance().manage().CreateEntity()->AddAnyLevelLostIntentListener({&spy});
        ASSERT_TRUE(run.StepUntil([&] { return !run.Scene().empty() && run.Scene() != "Preloader"; }, 600));
        run.engine.Step(5);
        EXPECT_EQ(spy.heard, 1) << "the level left unfinished is lost once";
        EXPECT_EQ(run.Level(), 2) << "the lost level is played again";
        EXPECT_FALSE(Contexts::sharedInstance().profile().isLevelInProgress()) << "the loss ends the record";
        EXPECT_EQ(run.Hearts(), heartsInLevel) << "moves were made: the heart is not given back";
        ASSERT_TRUE(run.Current()->hasLooseStreak());
        EXPECT_EQ(run.Current()->looseStreak().count, 1);
        EXPECT_FALSE(run.Current()->hasWinStreak()) << "the loss ends the win streak";
    }
    {
        // The loss is saved: a further start finds nothing to recover.
        GameRun run(killedDir);
        LostIntentSpy spy;
        Contexts::sharedInstance().manage().CreateEntity()->AddAnyLevelLostIntentListener({&spy});
        ASSERT_TRUE(run.StepUntil([&] { return !run.Scene().empty() && run.Scene() != "Preloader"; }, 600));
        run.engine.Step(5);
        EXPECT_EQ(spy.heard, 0);
        EXPECT_EQ(run.Hearts(), heartsInLevel);
        ASSERT_TRUE(run.Current()->hasLooseStreak());
        EXPECT_EQ(run.Current()->looseStreak().count, 1);
    }
}

TEST_F(GameTest, HeartsKeepRegeneratingAcrossARestartFromTheSavedTimestamp) {
    ManualClock wall;
    wall.SetLocalNow(DateTime(2026, 3, 1, 10, 0, 0, DateTimeKind::Local));
    ScopedClock useWall(wall);
    const std::string killedDir = dataDir + "/killed";
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.PlaysLevel(1));
        ASSERT_TRUE(run.StepUntil([] { return TapFirstAvailable(); }, 600));
        run.engine.Step(30);
        ASSERT_EQ(run.Hearts(), 4) << "the level borrowed a heart";
        ASSERT_TRUE(run.Current()->hasHeartsSpendTimestamp()) << "regeneration runs below the maximum";
        // The saves handed to the writer thread are on disk before the files are taken.
        if (IIOService* io = ServicesInstance::IO()) io->Flush();
        std::filesystem::create_directories(killedDir);
        for (const auto& entry : std::filesystem::directory_iterator(dataDir))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), killedDir / entry.path().filename());
    }
    // Later than one regeneration interval of the shipped settings (30 minutes): the heart the
    // lost level kept has come back while the game was closed.
    wall.AdvanceWall(TimeSpan::FromMinutes(31));
    {
        GameRun run(killedDir);
        ASSERT_TRUE(run.StepUntil([&] { return !run.Scene().empty() && run.Scene() != "Preloader"; }, 600));
        run.engine.Step(5);
        EXPECT_EQ(run.Hearts(), 5);
        EXPECT_FALSE(run.Current()->hasHeartsSpendTimestamp()) << "full hearts need no timestamp";
    }
}

TEST_F(GameTest, EachSceneSwitchShowsAndHidesTheSplashPanelWithItsScenes) {
    LogCapture log;
    GameRun run(dataDir);
    struct Seen {
        std::string prev, next;
        bool visible = false;
    };
    std::vector<Seen> seen;
    std::vector<std::string> ready;
    IApplicationService* app = nullptr;
    ASSERT_TRUE(run.StepUntil([&] { return (app = ServicesInstance::Application()) != nullptr; }, 60));
    app->sceneReady().Subscribe([&](const std::string& scene) {
        ready.push_back(scene);
        // By the scene-ready the panel has gone.
        EXPECT_EQ(engine::GameObject::FindObjectOfType<UISplashPanel>(), nullptr) << "still shown at " << scene;
    });
    auto watch = [&] {
        auto* panel = engine::GameObject::FindObjectOfType<UISplashPanel>();
        if (!panel) return;
        auto props = panel->Props();
        if (!props) return;
        if (seen.empty() || seen.back().next != props->splash.sceneName || seen.back().prev != props->splash.prevSceneName)
            seen.push_back({props->splash.prevSceneName, props->splash.sceneName, false});
        if (panel->IsVisible()) seen.back().visible = true;
        EXPECT_GE(panel->progress(), 0.f);
        EXPECT_LE(panel->progress(), 1.f);
    };
    // Preloader to the core scene, then the core scene again for level 2.
    ASSERT_TRUE(run.StepUntil([&] {
        watch();
        return run.Scene() == "DevoVariz" && CoreFieldLevel() == 1 && !ready.empty();
    }, 600));
    ASSERT_TRUE(run.StepUntil([&] {
        watch();
        TapFirstAvailable();
        return CoreFieldWon();
    }, 4000));
    ASSERT_TRUE(run.StepUntil([&] {
        watch();
        return ready.size() >= 2 && CoreFieldLevel() == 2;
    }, 600));

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].prev, "Preloader");
    EXPECT_EQ(seen[0].next, "DevoVariz");
    EXPECT_EQ(seen[1].prev, "DevoVariz");
    EXPECT_EQ(seen[1].next, "DevoVariz");
    for (const Seen& s : seen) EXPECT_TRUE(s.visible) << s.prev << " -> " << s.next;
    EXPECT_EQ(ready, (std::vector<std::string>{"DevoVariz", "DevoVariz"}));
    EXPECT_FALSE(log.Contains("unknown type")) << "the splash panel's properties are taken";
    EXPECT_FALSE(log.Contains("no splash panel"));
}

}  // namespace
}  // namespace qb::testing
