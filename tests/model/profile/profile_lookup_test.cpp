// The profile context's component table is part of the save format: indices order the
// components of a stored entity and class names bind stored records. Pin all of it.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/profile/ProfileComponentsLookup.h"
#include "foundation/ecs/types.h"

namespace qb {
namespace {

using L = ProfileComponentsLookup;

// One expected slot of the component table. The position in kIndexTable is itself the expected
// value, so there is no column for it: a row inserted, dropped or moved shifts what the later rows
// demand.
struct IndexRow {
    // Taken from the lookup's own constant and not typed as a number, so the test compares the
    // constant with the row's position.
    int index;
    // The component name, which for most rows is the class name without its "Component" ending;
    // the first test adds that ending back where it applies.
    const char* name;
};

// Row i holds the constant that must equal i and the name at i.
const IndexRow kIndexTable[] = {
    {L::Active, "Active"},
    {L::ActiveListener, "ActiveListener"},
    {L::ActiveRemovedListener, "ActiveRemovedListener"},
    {L::AnyActiveListener, "AnyActiveListener"},
    {L::AnyActiveRemovedListener, "AnyActiveRemovedListener"},
    {L::AnyBattlePassKeyListener, "AnyBattlePassKeyListener"},
    {L::AnyCoinsListener, "AnyCoinsListener"},
    {L::AnyCompetitionStateListener, "AnyCompetitionStateListener"},
    {L::AnyDiamondsListener, "AnyDiamondsListener"},
    {L::AnyEndTimeListener, "AnyEndTimeListener"},
    {L::AnyExtraMaxHeartsListener, "AnyExtraMaxHeartsListener"},
    {L::AnyExtraMaxHeartsRemovedListener, "AnyExtraMaxHeartsRemovedListener"},
    {L::AnyFlagListener, "AnyFlagListener"},
    {L::AnyHeartsListener, "AnyHeartsListener"},
    {L::AnyImmortalityListener, "AnyImmortalityListener"},
    {L::AnyNoInterstitialsListener, "AnyNoInterstitialsListener"},
    {L::AnyOfferListener, "AnyOfferListener"},
    {L::AnyPermUpgradeListener, "AnyPermUpgradeListener"},
    {L::AnyPiggyListener, "AnyPiggyListener"},
    {L::AnyPowerupDrop3Listener, "AnyPowerupDrop3Listener"},
    {L::AnyPowerupHintListener, "AnyPowerupHintListener"},
    {L::AnyPowerupRandListener, "AnyPowerupRandListener"},
    {L::AnyPowerupSlotListener, "AnyPowerupSlotListener"},
    {L::AnyPowerupUndoListener, "AnyPowerupUndoListener"},
    {L::AnyProfileReadyListener, "AnyProfileReadyListener"},
    {L::AnySettingsLanguageListener, "AnySettingsLanguageListener"},
    {L::AnySettingsMusicListener, "AnySettingsMusicListener"},
    {L::AnySettingsSoundListener, "AnySettingsSoundListener"},
    {L::AnySettingsVibrationListener, "AnySettingsVibrationListener"},
    {L::AnyTaskListener, "AnyTaskListener"},
    {L::AnyTaskRemovedListener, "AnyTaskRemovedListener"},
    {L::AnyUIPreloadIntentListener, "AnyUIPreloadIntentListener"},
    {L::AvgStreak, "AvgStreak"},
    {L::BattlePass, "BattlePass"},
    {L::BattlePassKey, "BattlePassKey"},
    {L::BattlePassKeyListener, "BattlePassKeyListener"},
    {L::BattlePassTicket, "BattlePassTicket"},
    {L::BattlePassTicketListener, "BattlePassTicketListener"},
    {L::BattlePassTicketRemovedListener, "BattlePassTicketRemovedListener"},
    {L::BotScoreTimestamps, "BotScoreTimestamps"},
    {L::BoughtCount, "BoughtCount"},
    {L::BoughtCountListener, "BoughtCountListener"},
    {L::BuildingAnimation, "BuildingAnimation"},
    {L::BuildingAnimationListener, "BuildingAnimationListener"},
    {L::Callback, "Callback"},
    {L::CleanupPolicy, "CleanupPolicy"},
    {L::Coins, "Coins"},
    {L::CoinsListener, "CoinsListener"},
    {L::CollectedTile, "CollectedTile"},
    {L::CompetitionCollectedOnLevel, "CompetitionCollectedOnLevel"},
    {L::Competition, "Competition"},
    {L::CompetitionId, "CompetitionId"},
    {L::CompetitionLastLevelsPlayed, "CompetitionLastLevelsPlayed"},
    {L::CompetitionShowItems, "CompetitionShowItems"},
    {L::CompetitionState, "CompetitionState"},
    {L::CompetitionStateListener, "CompetitionStateListener"},
    {L::CompetitionType, "CompetitionType"},
    {L::Current, "Current"},
    {L::CurrentMetaScene, "CurrentMetaScene"},
    {L::DailyBonusDate, "DailyBonusDate"},
    {L::DialogueTrigger, "DialogueTrigger"},
    {L::Diamonds, "Diamonds"},
    {L::DiamondsListener, "DiamondsListener"},
    {L::EndTime, "EndTime"},
    {L::ExtraMaxHearts, "ExtraMaxHearts"},
    {L::Flag, "Flag"},
    {L::FxGoodsItemOwner, "FxGoodsItemOwner"},
    {L::FxOrigin, "FxOrigin"},
    {L::HeartsBorrow, "HeartsBorrow"},
    {L::Hearts, "Hearts"},
    {L::HeartsListener, "HeartsListener"},
    {L::HeartsSpendTimestamp, "HeartsSpendTimestamp"},
    {L::Immortality, "Immortality"},
    {L::ImmortalityUntil, "ImmortalityUntil"},
    {L::ImmortalityUntilListener, "ImmortalityUntilListener"},
    {L::ImmortalityUntilRemovedListener, "ImmortalityUntilRemovedListener"},
    {L::Insufficient, "Insufficient"},
    {L::LevelInProgress, "LevelInProgress"},
    {L::LevelReward, "LevelReward"},
    {L::LevelsInDay, "LevelsInDay"},
    {L::LooseStreak, "LooseStreak"},
    {L::LooseStreakListener, "LooseStreakListener"},
    {L::LooseStreakRemovedListener, "LooseStreakRemovedListener"},
    {L::MetaSceneCompleted, "MetaSceneCompleted"},
    {L::MetaScenePresentGranted, "MetaScenePresentGranted"},
    {L::MoveCounter, "MoveCounter"},
    {L::NeedResetCamera, "NeedResetCamera"},
    {L::NoInterstitials, "NoInterstitials"},
    {L::NoInterstitialsListener, "NoInterstitialsListener"},
    {L::NotAFirstStart, "NotAFirstStart"},
    {L::NotificationChannel, "NotificationChannel"},
    {L::OfferChain, "OfferChain"},
    {L::Offer, "Offer"},
    {L::OfferID, "OfferID"},
    {L::PermCamera, "PermCamera"},
    {L::PermLevelB, "PermLevelB"},
    {L::PermLevelBListener, "PermLevelBListener"},
    {L::PermLevel, "PermLevel"},
    {L::PermLevelListener, "PermLevelListener"},
    {L::PermLevelPack, "PermLevelPack"},
    {L::PermLevelPackListener, "PermLevelPackListener"},
    {L::PermProperty, "PermProperty"},
    {L::PermPropertyListener, "PermPropertyListener"},
    {L::PermUpgrade, "PermUpgrade"},
    {L::PermUpgradeListener, "PermUpgradeListener"},
    {L::Piggy, "Piggy"},
    {L::PiggyListener, "PiggyListener"},
    {L::Player, "Player"},
    {L::PlayerGroupId, "PlayerGroupId"},
    {L::PlayerInfo, "PlayerInfo"},
    {L::PlayerPrevRank, "PlayerPrevRank"},
    {L::PlayerRank, "PlayerRank"},
    {L::PlayerRankListener, "PlayerRankListener"},
    {L::PlayerScore, "PlayerScore"},
    {L::PlayerScoreListener, "PlayerScoreListener"},
    {L::PlayTime, "PlayTime"},
    {L::PowerupDrop3, "PowerupDrop3"},
    {L::PowerupDrop3Listener, "PowerupDrop3Listener"},
    {L::PowerupHint, "PowerupHint"},
    {L::PowerupHintListener, "PowerupHintListener"},
    {L::PowerupRand, "PowerupRand"},
    {L::PowerupRandListener, "PowerupRandListener"},
    {L::PowerupSlot, "PowerupSlot"},
    {L::PowerupSlotListener, "PowerupSlotListener"},
    {L::PowerupUndo, "PowerupUndo"},
    {L::PowerupUndoListener, "PowerupUndoListener"},
    {L::Product, "Product"},
    {L::ProfileAnyStarsListener, "ProfileAnyStarsListener"},
    {L::ProfileReady, "ProfileReady"},
    {L::ProfileStarsListener, "ProfileStarsListener"},
    {L::ProfileVersion, "ProfileVersion"},
    {L::RewardAdSource, "RewardAdSource"},
    {L::RewardAwarded, "RewardAwarded"},
    {L::Reward, "Reward"},
    {L::RewardedAd, "RewardedAd"},
    {L::RewardSource, "RewardSource"},
    {L::SettingsLanguage, "SettingsLanguage"},
    {L::SettingsMusic, "SettingsMusic"},
    {L::SettingsSound, "SettingsSound"},
    {L::SettingsVibration, "SettingsVibration"},
    {L::SpendIntentCompleted, "SpendIntentCompleted"},
    {L::SpendIntent, "SpendIntent"},
    {L::SpendSource, "SpendSource"},
    {L::Stars, "Stars"},
    {L::Task, "Task"},
    {L::TaskFinishIntent, "TaskFinishIntent"},
    {L::TileType, "TileType"},
    {L::Timestamp, "Timestamp"},
    {L::Transform, "Transform"},
    {L::Translation, "Translation"},
    {L::UIAutoshowID, "UIAutoshowID"},
    {L::UIAutoshowNeedPreload, "UIAutoshowNeedPreload"},
    {L::UIAutoshowPanel, "UIAutoshowPanel"},
    {L::UIAutoshowPopup, "UIAutoshowPopup"},
    {L::UIPreloadIntent, "UIPreloadIntent"},
    {L::UpgradeSkinIntent, "UpgradeSkinIntent"},
    {L::UpgradeTrigger, "UpgradeTrigger"},
    {L::WinStreak, "WinStreak"},
    {L::WinStreakListener, "WinStreakListener"},
    {L::WinStreakRemovedListener, "WinStreakRemovedListener"},
};

// Component names, not class names, because the serialization test looks them up with the text
// from componentNames(). A name listed twice would collapse in the set and show up as a wrong
// size, while a misspelt one would leave the real component without its entry and fail on that
// component.
const std::set<std::string> kSaved = {
    "Active", "AvgStreak", "BattlePass", "BattlePassKey", "BattlePassTicket", "BotScoreTimestamps",
    "BoughtCount", "CleanupPolicy", "Coins", "Competition", "CompetitionId",
    "CompetitionLastLevelsPlayed", "CompetitionState", "CompetitionType", "Current",
    "CurrentMetaScene", "DailyBonusDate", "DialogueTrigger", "Diamonds", "EndTime", "ExtraMaxHearts",
    "Flag", "HeartsBorrow", "Hearts", "HeartsSpendTimestamp", "Immortality", "ImmortalityUntil",
    "LevelInProgress", "LevelReward", "LevelsInDay", "LooseStreak", "MetaSceneCompleted",
    "MetaScenePresentGranted", "MoveCounter", "NeedResetCamera", "NoInterstitials", "NotAFirstStart",
    "NotificationChannel", "OfferChain", "Offer", "OfferID", "PermCamera", "PermLevelB", "PermLevel",
    "PermLevelPack", "PermProperty", "PermUpgrade", "Piggy", "Player", "PlayerGroupId", "PlayerInfo",
    "PlayerPrevRank", "PlayerRank", "PlayerScore", "PlayTime", "PowerupDrop3", "PowerupHint",
    "PowerupRand", "PowerupSlot", "PowerupUndo", "Product", "ProfileVersion", "RewardAdSource",
    "Reward", "RewardedAd", "RewardSource", "SettingsLanguage", "SettingsMusic", "SettingsSound",
    "SettingsVibration", "SpendSource", "Stars", "Task", "TileType", "Timestamp", "Translation",
    "UIAutoshowNeedPreload", "UpgradeTrigger", "WinStreak",
};

// Classes whose names lack the "Component" ending.
const std::set<std::string> kWithoutSuffix = {"CompetitionCollectedOnLevel", "Flag", "SettingsLanguage", "SettingsVibration", "TaskFinishIntent", "UIPreloadIntent", "UpgradeSkinIntent"};

// Walks the expected table and the lookup's parallel lists in step. At each position the constant,
// the component name and the class behind the type must all agree, so position 46 has to give
// L::Coins, "Coins" and "CoinsComponent" together.
TEST(ProfileComponentsLookupTest, IndicesNamesAndTypesFollowTheTable) {
    // The four size checks are ASSERTs because the loop below uses one index for all the lists.
    // With a shorter list it would read past the end, so the test has to stop here instead of
    // going on.
    ASSERT_EQ(L::TotalComponents, 160);
    ASSERT_EQ(std::size(kIndexTable), 160u);
    ASSERT_EQ(L::componentNames().size(), 160u);
    ASSERT_EQ(L::componentTypes().size(), 160u);
    for (int i = 0; i < L::TotalComponents; ++i) {
        const IndexRow& row = kIndexTable[i];
        // Adds the component name to a failure message inside this pass, which would otherwise
        // show little more than two differing values.
        SCOPED_TRACE(row.name);
        // Example: AvgStreak is the first row after the 32 rows for Active and its listeners, at
        // positions 0 to 31, so its constant must be 32.
        EXPECT_EQ(row.index, i);
        EXPECT_EQ(L::componentNames()[i], row.name);
        const ecs::Type type = L::componentTypes()[i];
        // Must end the test on null, since the next checks call name() through this pointer.
        ASSERT_NE(type, nullptr);
        // Names in kWithoutSuffix are expected unchanged, the others with the ending added: "Flag"
        // stays "Flag", while "Coins" becomes "CoinsComponent". A new class without the ending
        // needs an entry in that set, or this expectation fails for it.
        const std::string expectedClass = kWithoutSuffix.count(row.name) ? row.name : std::string(row.name) + "Component";
        EXPECT_EQ(type->name(), expectedClass);
    }
}

// Checks the rule that produces the order, where the table test only checks the result. It helps
// to find the right slot for a new component: sort by full class name in lower case, and the
// indices follow.
TEST(ProfileComponentsLookupTest, SortsClassNamesIgnoringCase) {
    // Class names, not component names, decide: CompetitionCollectedOnLevel < CompetitionComponent,
    // HeartsBorrowComponent < HeartsComponent, PermLevelBComponent < PermLevelComponent; case is
    // ignored: PlayerScoreListener < PlayTime, RewardedAd < RewardSource.
    std::vector<std::string> classes;
    // Collected in table order and deliberately left unsorted, because the order is what is being
    // tested.
    for (ecs::Type type : L::componentTypes()) classes.push_back(type->name());
    // Takes its argument by value, so the collected names keep their case and only the copy is
    // changed.
    auto lower = [](std::string s) {
        // The parameter is unsigned char because std::tolower has undefined behaviour for negative
        // values other than EOF, which a plain char may hold.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    // Starts at 1 since each name is compared with the one before it. Checking neighbours is
    // enough to prove the whole order, and the strict comparison also rules out two class names
    // that differ only in case. The streamed i is the position of the later name of a failing
    // pair.
    for (std::size_t i = 1; i < classes.size(); ++i) EXPECT_LT(lower(classes[i - 1]), lower(classes[i])) << i;
    // The loop above looks only at the type list; these five lines check the constants too, on the
    // pairs where another sorting rule would give another order. Here the class names first differ
    // after "competitionco", where "l" comes before "m".
    EXPECT_LT(L::CompetitionCollectedOnLevel, L::Competition);
    // By component name "Hearts" would come first, being a prefix of "HeartsBorrow". With the
    // class endings the seventh letters decide, and "b" comes before "c".
    EXPECT_LT(L::HeartsBorrow, L::Hearts);
    EXPECT_LT(L::PermLevelB, L::PermLevel);
    // Case decides this pair: in lower case "e" comes before "t", but in plain ASCII order the
    // capital "T" of PlayTime would come before the "e" of PlayerScoreListener.
    EXPECT_LT(L::PlayerScoreListener, L::PlayTime);
    EXPECT_LT(L::RewardedAd, L::RewardSource);
}

// Compares the serializable flag with kSaved in both directions, so a class that starts being
// saved fails as surely as one that stops. The totals at the end then divide the table into saved
// components, listeners and the rest.
TEST(ProfileComponentsLookupTest, ExactlyTheSavedClassesAreSerializable) {
    // Checks the expected list itself before it is used, so a lost or repeated entry is reported
    // as such and not as a wrong component.
    ASSERT_EQ(kSaved.size(), 79u);
    int saved = 0, listeners = 0;
    for (int i = 0; i < L::TotalComponents; ++i) {
        const std::string& name = L::componentNames()[i];
        SCOPED_TRACE(name);
        // The length test must come first. For "Active", with 6 letters, size() - 8 would wrap
        // round to a huge unsigned position and compare() would throw. "ActiveListener" has 14
        // letters, so its last 8 are compared from position 6.
        const bool isListener = name.size() > 8 && name.compare(name.size() - 8, 8, "Listener") == 0;
        const bool serializable = L::componentTypes()[i]->serializable();
        // Equality, not implication: a component missing from kSaved must report false, and one
        // listed there must report true.
        EXPECT_EQ(serializable, kSaved.count(name) == 1);
        // Holds independently of kSaved. If a listener were added to that set and also made
        // serializable, the check above would pass and only this one would fail.
        if (isListener) {
            EXPECT_FALSE(serializable);
        }
        // The bools count as 0 or 1, so both sums are plain tallies.
        saved += serializable;
        listeners += isListener;
    }
    EXPECT_EQ(saved, 79);
    EXPECT_EQ(listeners, 62);
    // The remainder is neither stored nor a listener, for example Callback or Transform: 160 - 79
    // - 62 = 19. The subtraction counts nothing twice because the loop has checked that no
    // listener is serializable.
    EXPECT_EQ(L::TotalComponents - saved - listeners, 19);
}

// Checks the field names a type reports, for a selection of classes. Names and their order both
// count; the types of the fields are not compared here.
TEST(ProfileComponentsLookupTest, SavedClassesDescribeTheirStoredFields) {
    // Local to this test: a component constant with the field names expected for it, in the order
    // in which fields() lists them.
    struct FieldRow {
        int index;
        // An empty list is an expectation too: Active must report no fields, so its stored record
        // carries nothing beyond its presence.
        std::vector<std::string> fields;
    };
    // Names the save file binds, including the inherited amount of the power-ups and the
    // private fields of the battle pass.
    const FieldRow rows[] = {
        {L::Coins, {"amount"}},
        {L::PowerupSlot, {"amount"}},
        {L::LevelsInDay, {"date", "levelsCount"}},
        {L::PlayTime, {"timeSpan", "measuredAt", "timeCounterHash"}},
        {L::PermUpgrade, {"skinId", "boughtSkins"}},
        {L::Competition, {"config", "Type", "PrevLevels", "PrevScore", "RandomSeed"}},
        {L::BattlePass, {"config", "_baseCollected", "_goldCollected", "_x2Started", "_bankCollected", "_keysShown",
                         "_firstScrollShown"}},
        {L::OfferChain, {"Slots", "BoughtSlotsCount"}},
        {L::SettingsLanguage, {"code"}},
        {L::Flag, {"id"}},
        {L::Active, {}},
    };
    // Reaches each type through its constant, which relies on the constants matching the positions
    // in the type list.
    for (const auto& row : rows) {
        const ecs::Type type = L::componentTypes()[row.index];
        SCOPED_TRACE(type->name());
        std::vector<std::string> names;
        // Only the names are copied, which lets the run-time ones be removed below without
        // touching the type's own description.
        for (const auto& field : type->fields()) names.push_back(field.name);
        // Run-time caches are no stored fields.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& n) { return n == "_competitionEntity" || n == "_player"; }),
                    names.end());
        // Vector equality needs the same names, spelling and order. For LevelsInDay, "levelsCount"
        // before "date" would fail, as would one extra field. The removal above keeps the
        // remaining names in their order, so it cannot hide a reordering.
        EXPECT_EQ(names, row.fields);
    }
}

}  // namespace
}  // namespace qb
