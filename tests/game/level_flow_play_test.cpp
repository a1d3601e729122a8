// What follows a won level and what the next one is dealt for, in the whole game: a weekly contest
// that has not been shown yet sends the player back to the map after a win, and with the emitter
// switch on a level is dealt for eight slots when the player brings the extra slot into it; and
// how a level is left from its pause popup.
#include <gtest/gtest.h>

#include <string>

#include "core_game/popups/core_popups.h"
#include "core_game/scene/devovariz_scene.h"
#include "events/competition/competition.h"
#include "model/manage/cvar.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/manual_clock.h"

namespace qb::testing {
namespace {

class LevelFlowPlayTest : public GameDataTest {
protected:
    LevelFlowPlayTest() : GameDataTest("qb_level_flow") {}
    static DevoVarizBehaviour* Core() { return engine::GameObject::FindObjectOfType<DevoVarizBehaviour>(); }
    /// The screen of type C when it is up and has come in (it takes presses), else null.
    template <class C>
    static C* Up() {
        C* c = engine::GameObject::FindObjectOfType<C>();
        return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
    }
    /// Presses `path` on the screen C once it has come in, and waits until it has gone.
    template <class C>
    static bool Press(GameRun& run, const std::string& path) {
        C* c = nullptr;
        return run.StepUntil([&] { return (c = Up<C>()) != nullptr; }, 900) && run.ClickUI(c, path) &&
               run.StepUntil([&] { return !c->IsVisible(); }, 600);
    }
};

TEST_F(LevelFlowPlayTest, AWonLevelGoesBackToTheMapWhileANewContestWaitsToBeShown) {
    struct Case {
        const char* what;
        DateTime now;
        bool contestWaits;
    };
    const Case cases[] = {
        {"a Tuesday: the week's contest starts and waits for the map", DateTime(2026, 1, 6, 10, 0, 0, DateTimeKind::Local), true},
        {"a Sunday: no contest", DateTime(2026, 1, 4, 10, 0, 0, DateTimeKind::Local), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ManualClock wall;
        wall.SetLocalNow(c.now);
        ScopedClock useWall(wall);
        GameRun run(dataDir);
        ASSERT_TRUE(run.PlaysLevel(1));
        ProfileContext& profile = Contexts::sharedInstance().profile();
        ProfileEntity* contest = Competition::LongCompetitionEntity(profile);
        const bool waits = contest && contest->hasCompetitionState() && contest->competitionState().NeedShowFirst();
        ASSERT_EQ(waits, c.contestWaits);
        ASSERT_TRUE(run.WinLevel(true));
        ASSERT_TRUE(run.StepUntil([&] { return run.Scene().rfind("Builder", 0) == 0 || CoreFieldLevel() == 2; }, 1500));
        if (c.contestWaits) {
            EXPECT_EQ(run.Scene().rfind("Builder", 0), 0u) << "the map introduces the contest";
        }
    }
}

TEST_F(LevelFlowPlayTest, ALevelIsDealtForTheEighthSlotThePlayerBringsWhenTheEmitterSwitchIsOn) {
    struct Case {
        const char* what;
        const char* emitter;  // the console variable's value; null: left unset
        int slotsBrought;
        int dealtFor;
        int trayAfterASecond;
    };
    const Case cases[] = {
        {"switch on, a slot brought", "true", 1, 8, 8},
        {"switch on, none brought", "true", 0, 7, 7},
        {"switch off, a slot brought: the tray still opens it", nullptr, 1, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        GameRun run(dataDir);
        // Before the first level is dealt: the profile is there a frame or two before the core scene.
        ASSERT_TRUE(run.StepUntil([&] { return run.Current() != nullptr; }, 60));
        ASSERT_EQ(Core(), nullptr);
        if (c.emitter) CVar::Declare("quillbay_emitter_extraslot").SetValue(c.emitter);
        run.Current()->ReplacePowerupSlot(c.slotsBrought);
        ASSERT_TRUE(run.PlaysLevel(1));
        ASSERT_NE(Core(), nullptr);
        Field& f = *Core()->field();
        ASSERT_NE(f.CurrentBalance(), nullptr);
        EXPECT_EQ(f.CurrentBalance()->slotsCount, c.dealtFor);
        // The brought slot opens by itself 1.2 s into the level and is used up.
        run.StepUntil([] { return false; }, 90);
        EXPECT_EQ(f.Tray().NumActiveTiles(), c.trayAfterASecond);
        ProfileEntity* current = run.Current();
        EXPECT_EQ(current->hasPowerupSlot() ? current->powerupSlot().amount : 0, 0);
    }
}

// Leaving a level after its first move, with a win streak running: the settings button, Leave,
// then one warning that names both the heart and the streak; its Leave brings the map with
// nothing asked after it.
TEST_F(LevelFlowPlayTest, LeavingALevelAsksOnceForTheHeartAndTheStreakThenTheMapComes) {
    GameRun run(dataDir);
    int giftStarts = 0;
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(1, giftStarts));
    ASSERT_TRUE(run.WinLevel(true));
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(2, giftStarts)) << "window '" << run.Window() << "'";
    run.Current()->ReplaceWinStreak(1);  // the streak the leave would end
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    float x = 0.f, y = 0.f;
    ASSERT_TRUE(TilePoint(CarefulTile(), x, y));
    run.engine.Click(x, y);
    ASSERT_TRUE(run.StepUntil([] { return Core()->field()->IsFirstMoveDone() && CarefulTile() >= 0; }, 600));

    ASSERT_TRUE(SettingsButtonPoint(x, y));
    run.engine.Click(x, y);
    ASSERT_TRUE(Press<UIPauseCorePopupController>(run, "Frame/HomeButton")) << "window '" << run.Window() << "'";
    UILevelExitHeartPopupController* ask = nullptr;
    ASSERT_TRUE(run.StepUntil([&] { return (ask = Up<UILevelExitHeartPopupController>()) != nullptr; }, 300));
    EXPECT_EQ(run.Window(), "LevelExitHeartPopup");
    EXPECT_TRUE(ask->showsWinStreak()) << "the streak is named with the heart";
    ASSERT_TRUE(Press<UILevelExitHeartPopupController>(run, "Frame/ExitButton"));
    int asks = 0;
    bool wasUp = false;
    ASSERT_TRUE(run.StepUntil([&] {
        const bool up = Up<UILevelExitHeartPopupController>() != nullptr;
        if (up && !wasUp) ++asks;
        wasUp = up;
        return run.Scene().rfind("Builder", 0) == 0;
    }, 900)) << "the map (window '" << run.Window() << "')";
    EXPECT_EQ(asks, 0) << "asked again after the one warning";
    EXPECT_FALSE(run.Current()->hasWinStreak()) << "the streak has gone";
}

}  // namespace
}  // namespace qb::testing
