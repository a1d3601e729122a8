// What follows a won level and what the next one is dealt for, in the whole game: a weekly contest
// that has not been shown yet sends the player back to the map after a win, and with the emitter
// switch on a level is dealt for eight slots when the player brings the extra slot into it.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace qb::testing
