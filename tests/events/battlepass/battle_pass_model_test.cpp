// The season's stage and bank arithmetic, the settings asset and its start time, and the saved
// layout of a running season.
#include <gtest/gtest.h>

#include "app/persistence/save_systems.h"
#include "events/battlepass/battle_pass.h"
#include "events/battlepass/battle_pass_save.h"
#include "events/battlepass/battle_pass_settings.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "tests/app/persistence/persistence_fixture.h"
#include "tests/events/battlepass/battle_pass_fixture.h"

namespace qb {
namespace {

// Thresholds are tried from both sides: a stage is reached at exactly its total, so 9 keys give
// stage 0 and 10 give stage 1, while -1 keys give stage -1. The bank counts only what lies past
// 25.
TEST(BattlePassLadderTest, StagesAndTheBankAtTheirKeyBorders) {
    auto layout = SmallLayout();  // stages at 0, 10, 25; bank 3 x 5 keys
    BattlePassLadder ladder(layout.get());
    struct Case {
        int keys, stage, bankKeys, bankStage;
        bool stageMax, bankMax;
    };
    // For 33 keys the bank holds 33 - 25 = 8, and 8 / 5 rounds down to one full bank stage. For
    // 400 it would hold 375, but the limit of 3 x 5 keeps it at 15 and bank stage 3.
    const Case cases[] = {
        {-1, -1, 0, 0, false, false}, {0, 0, 0, 0, false, false},  {9, 0, 0, 0, false, false},
        {10, 1, 0, 0, false, false},  {24, 1, 0, 0, false, false}, {25, 2, 0, 0, true, false},
        {29, 2, 4, 0, true, false},   {30, 2, 5, 1, true, false},  {33, 2, 8, 1, true, false},
        {39, 2, 14, 2, true, false},  {40, 2, 15, 3, true, true},  {400, 2, 15, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(ladder.GetStageByKeys(c.keys), c.stage);
        EXPECT_EQ(ladder.GetBankKeys(c.keys), c.bankKeys);
        EXPECT_EQ(ladder.GetBankStage(c.keys), c.bankStage);
        EXPECT_EQ(ladder.IsStageMax(c.keys), c.stageMax);
        EXPECT_EQ(ladder.IsBankMax(c.keys), c.bankMax);
    }
    EXPECT_EQ(ladder.KeysToStartBank(), 25);
    EXPECT_TRUE(ladder.IsStageCompleted(1, 10));
    EXPECT_FALSE(ladder.IsStageCompleted(2, 24));
    EXPECT_FALSE(ladder.IsStageCompleted(3, 1000)) << "no such stage";
}

// With 0 keys per stage the bank stage can't come from a division. Though 100 keys are far past
// the last stage, the expected bank stage is 0, or the negative count itself. That makes counts of
// -1 and 0 full at once (-1 >= -1, 0 >= 0), while 3 is never reached.
TEST(BattlePassLadderTest, ABankWithoutKeysPerStageIsFullOnlyWithoutStages) {
    for (int bankStages : {-1, 0, 3}) {
        SCOPED_TRACE(bankStages);
        auto layout = SmallLayout();
        layout->bankKeysPerStage = 0;
        layout->bankStages = bankStages;
        BattlePassLadder ladder(layout.get());
        EXPECT_EQ(ladder.GetBankStage(100), bankStages < 0 ? bankStages : 0);
        EXPECT_EQ(ladder.IsBankMax(100), bankStages <= 0);
    }
}

TEST(BattlePassSettingsTest, ReadsTheStartTimeExactly) {
    EXPECT_EQ(ParseBattlePassStart("01.03.2024-10:00"), DateTime(2024, 3, 1, 10, 0, 0));
    EXPECT_EQ(ParseBattlePassStart("29.02.2024-23:59"), DateTime(2024, 2, 29, 23, 59, 0));
    // The strings break the width of a field, a separator, the calendar (2023 is no leap year), a
    // range (month 13, hour 24, minute 60), the digits, or the end, where one trailing space is
    // enough. A refusal is an empty optional, not a default date.
    for (const char* bad : {"", "1.03.2024-10:00", "01.03.2024 10:00", "01.03.24-10:00", "29.02.2023-10:00",
                            "01.13.2024-10:00", "01.03.2024-24:00", "01.03.2024-10:60", "aa.03.2024-10:00",
                            "01.03.2024-10:00 "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseBattlePassStart(bad).has_value());
    }
}

TEST(BattlePassSettingsTest, TheShippedSeasonReadsAndABrokenLayoutIsDroppedInItsPlace) {
    // Reads the real asset from the source tree, so an edit to that file can fail this test: it
    // needs exactly one layout with at least five stages, a readable start time and a product id.
    auto shipped = BattlePassSettingsSO::Load(std::string(QB_SOURCE_DIR) + "/assets/settings/events/battlepass_settings.json");
    ASSERT_NE(shipped, nullptr);
    ASSERT_EQ(shipped->_settings.size(), 1u);
    ASSERT_NE(shipped->_settings[0], nullptr);
    EXPECT_GE(shipped->_settings[0]->StageCount(), 5);
    EXPECT_EQ(shipped->_settings[0]->Stage(0).TotalKeys(), 0) << "a season starts on stage 0";
    EXPECT_TRUE(ParseBattlePassStart(shipped->_startTime).has_value());
    EXPECT_FALSE(shipped->_productId.empty());

    // The first layout names a goods kind that is not known, the second has the total 5 twice. The
    // third must still load after both are refused.
    const auto json = nlohmann::json::parse(R"({
        "goldExtraHearts": 2, "minLevelToStart": "five", "startTime": "01.03.2024-10:00", "lengthInDays": 14,
        "settings": [
          {"bankStages": 1, "bankDiamondsPerStage": 5, "bankKeysPerStage": 5, "stages": [
            {"totalKeys": 0, "nextStageKeys": 5, "common": {"chestType": 0, "reward": [{"_priceType": "Nothing", "_priceAmount": 1}]},
             "gold": {"chestType": 0, "reward": []}}]},
          {"bankStages": 1, "bankDiamondsPerStage": 5, "bankKeysPerStage": 5, "stages": [
            {"totalKeys": 5, "nextStageKeys": 5, "common": {"chestType": 0, "reward": []}, "gold": {"chestType": 0, "reward": []}},
            {"totalKeys": 5, "nextStageKeys": 0, "common": {"chestType": 0, "reward": []}, "gold": {"chestType": 0, "reward": []}}]},
          {"bankStages": 2, "bankDiamondsPerStage": 5, "bankKeysPerStage": 5, "stages": [
            {"totalKeys": 0, "nextStageKeys": 0, "common": {"chestType": 8, "reward": [{"_priceType": "CoinsComponent", "_priceAmount": 7}]},
             "gold": {"chestType": 0, "reward": []}}]}
        ]})");
    auto so = BattlePassSettingsSO::FromJson(json, "test");
    EXPECT_EQ(so->_minLevelToStart, 0) << "a malformed value keeps its zero";
    // A dropped layout leaves a null in its slot, so the third stays at index 2; code that walks
    // _settings has to check for null.
    ASSERT_EQ(so->_settings.size(), 3u);
    EXPECT_EQ(so->_settings[0], nullptr) << "an unknown goods kind";
    EXPECT_EQ(so->_settings[1], nullptr) << "thresholds that do not climb";
    ASSERT_NE(so->_settings[2], nullptr);
    EXPECT_EQ(so->_settings[2]->BankDiamonds(), 10);
    // chestType in the JSON is the enum's value, not the number in its name: 8 reads as Chest_7.
    EXPECT_EQ(so->_settings[2]->Stage(0).Common().ChestType(), PresentType::Chest_7);
    EXPECT_EQ(so->_settings[2]->Stage(0).Common().Reward()[0].Amount(), 7);
}

class BattlePassSaveTest : public testing::PersistenceTest {};

TEST_F(BattlePassSaveTest, ARunningSeasonKeepsItsLayoutAcrossARestart) {
    RegisterBattlePassSaveRecord();
    std::shared_ptr<const IBattlePassSettings> layout = SmallLayout();
    {
        // This world lives only inside the block, so whatever b shows below has come through the
        // save.
        auto a = MakeWorld();
        ProfileEntity* season = a->profile().CreateEntity();
        season->AddCompetitionState(CompetitionStateComponent::eState::Active);
        season->AddBattlePass(layout);
        // Prepares the collected flags for all three stages before one is set; in the next call
        // true picks the gold reward, where false would be the free one.
        season->battlePass().InitCollectedStates(layout->StageCount());
        season->battlePass().SetCollected(1, true);
        SaveSystem<ProfileEntity>(*a->contexts, "profile", ProfileComponentsLookup::componentTypes()).Save(true);
    }
    auto b = MakeWorld();
    LoadSystem<ProfileEntity>(*b->contexts, "profile").Initialize();
    ProfileEntity* season = BattlePass::Entity(b->profile());
    ASSERT_NE(season, nullptr);
    const auto& read = season->battlePass().config;
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(season->battlePass().IsCollected(1, true));
    // Asserted, not just expected, because the loop below reads stages 0 to 2 of the loaded
    // layout.
    ASSERT_EQ(read->StageCount(), 3);
    EXPECT_EQ(read->BankStages(), 3);
    EXPECT_EQ(read->BankKeysPerStage(), 5);
    EXPECT_EQ(read->BankDiamondsPerStage(), 10);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->Stage(i).TotalKeys(), layout->Stage(i).TotalKeys());
        EXPECT_EQ(read->Stage(i).NextStageKeys(), layout->Stage(i).NextStageKeys());
    }
    // Every reward with its kind, amount and chest.
    EXPECT_EQ(BattlePassLayoutToJson(*read), BattlePassLayoutToJson(*layout));
}

}  // namespace
}  // namespace qb
