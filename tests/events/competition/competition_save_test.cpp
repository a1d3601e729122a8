// A running competition keeps the variant it started with through a save and a load.
#include <gtest/gtest.h>

#include "app/persistence/save_file.h"
#include "core/base/log.h"
#include "events/competition/competition.h"
#include "events/competition/competition_install.h"
#include "events/competition/competition_settings.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Sends one competition component through serialization and back, then compares the copy with what
// was put in. The settings get distinct values, so a field left at its default or swapped with
// another shows up. The record types are registered before anything is written.
TEST(CompetitionSaveTest, TheVariantIsWrittenAndReadBackWithItsChests) {
    RegisterCompetitionSaveRecords();
    Contexts contexts;
    auto variant = std::make_shared<CompetitionSettings>();
    variant->_settingId = 31;
    variant->_itemType = eCompetitionItemType::Tiles;
    variant->_levelsPerTimeUnitInit = 6;
    variant->_levelsPerTimeUnitMin = 2;
    variant->_levelsPerTimeUnitMax = 40;
    variant->_stepPercent = 0.25f;
    variant->_averageShiftPercent = 1.5f;
    variant->_rewards[PresentType::Chest_2] = {{WithGoodsItem(WithGoodsItem::GoodsItemType::CoinsComponent, 120)},
                                               {WithGoodsItem(WithGoodsItem::GoodsItemType::PowerupHintComponent, 2)}};
    ProfileEntity* e = contexts.profile().CreateEntity();
    e->AddCompetition(variant, eCompetitionType::Short, 0, 0);
    // The seed isn't passed in above, so it is taken from the live component to compare with the
    // copy.
    const int seed = e->competition().RandomSeed;

    // Capture starts after the setup, so the error count covers the round trip alone.
    LogCapture log;
    auto recordOf = [](ProfileEntity* entity) {
        // The pointer shares ownership with an empty one and so owns nothing: the component stays
        // the entity's, and the record must not outlive it.
        return EntityRecord{std::shared_ptr<ecs::IComponent>(std::shared_ptr<ecs::IComponent>(),
                                                             entity->GetComponent(ProfileComponentsLookup::Competition))};
    };
    DroppedItems dropped;
    const EntityRecords back = DeserializeEntityRecords(SerializeEntityRecords({recordOf(e)}), &dropped);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "written for real, not as null";
    EXPECT_TRUE(dropped.empty());
    ASSERT_EQ(back.size(), 1u);
    // The cast is unchecked; it holds because the single record written carries one component, the
    // competition.
    const auto& read = static_cast<const CompetitionComponent&>(*back[0][0]);
    ASSERT_NE(read.config, nullptr);
    EXPECT_EQ(read.RandomSeed, seed);
    EXPECT_EQ(read.Type, eCompetitionType::Short);
    const ICompetitionSettings& c = *read.config;
    EXPECT_EQ(c.SettingId(), 31);
    EXPECT_EQ(c.ItemType(), eCompetitionItemType::Tiles);
    EXPECT_EQ(c.LevelsPerTimeUnitMax(), 40);
    EXPECT_FLOAT_EQ(c.StepPercent(), 0.25f);
    EXPECT_FLOAT_EQ(c.AverageShiftPercent(), 1.5f);
    // Checked first because `at` throws on a missing key.
    ASSERT_EQ(c.Rewards().count(PresentType::Chest_2), 1u);
    const auto& sets = c.Rewards().at(PresentType::Chest_2);
    ASSERT_EQ(sets.size(), 2u);
    // Order matters: the 120 coins stay in the first set and the hint in the second.
    EXPECT_EQ(sets[0][0].Amount(), 120);
    EXPECT_EQ(sets[1][0].priceType(), WithGoodsItem::GoodsItemType::PowerupHintComponent);
}

}  // namespace
}  // namespace qb
