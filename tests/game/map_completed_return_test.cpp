// A map scene completed while the player was away (every skin owned, its bonus levels won) moves
// on when the player comes back to the map from a level: the trigger queue's first step on the
// way back raises the move, whose dialogue and present come before the next scene.
#include <gtest/gtest.h>

#include <string>

#include "meta/data/builder_data.h"
#include "meta/systems/map_systems.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "model/manage/services.h"
#include "platform/engine/game_object.h"
#include "tests/game/game_run.h"
#include "tests/support/bonus_levels.h"
#include "ui/goods/open_present.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";

class MapCompletedReturnTest : public GameRunTest {
protected:
    MapCompletedReturnTest() : GameRunTest("qb_map_return") {}
};

TEST_F(MapCompletedReturnTest, BackFromALevelOnACompletedSceneThePlayerMovesOnToTheNextOne) {
    int level = 1;
    for (; level <= 10 && run->Scene() != kMap; ++level) {
        ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ASSERT_TRUE(run->StepUntil(
        [&] { return run->Scene() == kMap && ProfileFlags::IsSet(profile, ProfileFlags::GdprAccepted()) && run->Window().empty(); },
        900));
    int giftStarts = 0;
    ASSERT_TRUE(run->PlaysLevelPressingGiftStart(level, giftStarts)) << "scene '" << run->Scene() << "'";

    // Meanwhile every skin of the scene became the player's and the bonus levels were won.
    const auto& properties = *MetaBuilderSettings::Current()->getPropertiesCache(kMap);
    OwnEverySkin(profile, properties);
    ASSERT_GE(RecordOwnedBonusLevels(profile, properties), 1);
    profile.isMetaSceneCompleted(true);

    ServicesInstance::Application()->SwitchScene(kMap);
    UIOpenPresentWindow* present = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
        return present && present->IsVisible() && present->_tapButton->interactable();
    }, 1500)) << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
    ASSERT_TRUE(run->ClickUI(present, "Hint"));
    EXPECT_TRUE(run->StepUntil([&] { return run->Scene() == "Builder-Map_02"; }, 900)) << "scene '" << run->Scene() << "'";
    EXPECT_EQ(profile.currentMetaScene().sceneName, "Builder-Map_02");
    EXPECT_FALSE(profile.isMetaSceneCompleted());
}

}  // namespace
}  // namespace qb::testing
