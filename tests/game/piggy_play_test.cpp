// The piggy bank in the whole game: past its start level a won level shows the fill window
// after the celebration, the tutorial dialogue is read first, the win's diamonds go into the
// piggy and the queue goes on; the piggy's savings are saved with the profile.
#include <gtest/gtest.h>

#include <string>

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "monetization/piggy/piggy_systems.h"
#include "monetization/piggy/piggy_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

class PiggyPlayTest : public GameDataTest {
protected:
    PiggyPlayTest() : GameDataTest("qb_piggy_play") {}
};

TEST_F(PiggyPlayTest, AWonLevelFillsThePiggyAfterItsTutorialAndTheSavingsOutliveARestart) {
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.PlaysLevel(1)) << "window '" << run.Window() << "'";
        run.Current()->ReplacePermLevel(15);  // a player at the piggy's start level
        ASSERT_TRUE(run.WinLevel(true));
        ASSERT_TRUE(run.StepUntil([&] { return run.Window() == UIPiggyWindowController::kId; }, 1500))
            << "window '" << run.Window() << "'";
        ProfileContext& profile = Contexts::sharedInstance().profile();
        ASSERT_TRUE(run.StepUntil([&] { return PiggyAmount(profile) == 100; }, 1500));
        EXPECT_TRUE(ProfileFlags::IsSet(profile, ProfileFlags::TutorialPiggy()));
        ASSERT_TRUE(run.StepUntil([&] { return run.Window() != UIPiggyWindowController::kId; }, 600));
        run.engine.Step(60);
    }
    GameRun again(dataDir);
    ASSERT_TRUE(again.StepUntil([&] { return again.Current() != nullptr; }, 600));
    again.engine.Step(10);
    EXPECT_EQ(PiggyAmount(Contexts::sharedInstance().profile()), 100);
    ProfileEntity* piggy = Contexts::sharedInstance().profile().GetEntityWithOffer(OfferID("offers.piggy"));
    ASSERT_NE(piggy, nullptr);
    EXPECT_EQ(piggy->product().id, ProductID("piggy_1"));
}

}  // namespace
}  // namespace qb::testing
