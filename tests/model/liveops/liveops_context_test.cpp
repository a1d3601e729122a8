// The liveops context: its table and stored field names, the play-time rule and the clean-up
// policy of the level statistics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/LiveopsMatcher.h"
#include "core/systems/cleanup_policy_system.h"
#include "model/liveops/liveops_rules.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Class and field names bind the stored file "liveops.dat".
struct Row {
    int index;
    const char* name;
    const char* className;
    // Compared as a whole list, so the order of the fields counts as well as their names.
    std::vector<std::string> fields;
    // Expected value of serializable(). Where it is false, as for LevelOrderListener, the field
    // list of the row is not compared.
    bool saved;
};

const Row kLiveops[] = {
    {0, "Analytics", "AnalyticsComponent", {}, true},
    {1, "AnalyticsScene", "AnalyticsSceneComponent", {"name"}, true},
    {2, "AnalyticsScreen", "AnalyticsScreenComponent", {"name"}, true},
    {3, "AutoshowShown", "AutoshowShownComponent", {"autoshowId", "timestamp", "levelIndexSum"}, true},
    {4, "CleanupPolicy", "CleanupPolicyComponent", {}, true},
    {5, "LevelInfo", "LevelInfoComponent", {"levelPack", "levelIndex", "levelName", "levelBalance"}, true},
    {6, "LevelOrder", "LevelOrderComponent", {"value"}, true},
    {7, "LevelOrderListener", "LevelOrderListenerComponent", {"value"}, false},
    {8, "LevelStarted", "LevelStartedComponent", {}, true},
    {9, "LevelStats", "LevelStatsComponent", {}, true},
    {10, "LevelStopped", "LevelStoppedComponent", {}, true},
    {11, "LevelTryCount", "LevelTryCountComponent", {"value"}, true},
    {12, "LevelUsages", "LevelUsagesComponent",
     {"movesDone", "matchesDone", "starsCollected", "cleanupCount", "diamondsSpend", "specialTilesCollected",
      "powerupUsed", "slotAdded"},
     true},
    {13, "OfferSelectionIndex", "OfferSelectionIndexComponent", {"value"}, true},
    {14, "OfferShown", "OfferShownComponent", {"offerId", "timestamp", "levelIndexSum"}, true},
    {15, "Payer", "PayerComponent", {}, true},
    {16, "PlayTime", "PlayTimeComponent", {"timeSpan", "measuredAt", "timeCounterHash"}, true},
    {17, "PurchaseHistory", "PurchaseHistoryComponent", {"productId", "offerId", "timestamp", "price"}, true},
    {18, "RFMFrequency", "RFMFrequencyComponent", {"value"}, true},
    {19, "RFMMonetary", "RFMMonetaryComponent", {"value"}, true},
    {20, "RFMRecency", "RFMRecencyComponent", {"value"}, true},
    {21, "RFMResults", "RFMResultsComponent", {}, true},
};

TEST(LiveopsLookupTest, EveryIndexNamesTheStoredClassWithItsFields) {
    // Fatal, like the size check on the names below, because the loop indexes both tables by the
    // numbers in the rows.
    ASSERT_EQ(LiveopsComponentsLookup::TotalComponents, 22);
    const auto& names = LiveopsComponentsLookup::componentNames();
    const auto& types = LiveopsComponentsLookup::componentTypes();
    ASSERT_EQ(names.size(), std::size(kLiveops));
    for (const Row& row : kLiveops) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(names[row.index], row.name);
        const ecs::TypeInfo& type = *types[row.index];
        EXPECT_EQ(type.name(), row.className);
        EXPECT_EQ(type.serializable(), row.saved);
        // Names are collected in the order the type reports them, which is the order the row has
        // to match.
        std::vector<std::string> fields;
        for (const ecs::FieldInfo& f : type.fields()) fields.push_back(f.name);
        if (row.saved) {
            EXPECT_EQ(fields, row.fields);
        }
    }
    // Names alone would not notice a changed field type, so the price and the time span have their
    // types pinned too.
    EXPECT_TRUE(types[LiveopsComponentsLookup::PurchaseHistory]->FindField("price")->Is<Decimal>());
    EXPECT_TRUE(types[LiveopsComponentsLookup::PlayTime]->FindField("timeSpan")->Is<TimeSpan>());
}

TEST(LiveopsContextTest, UniqueFlagsMakeOneEntityAndRFMResultsReadsAsHas) {
    LiveopsContext liveops;
    liveops.isPayer(true);
    // Setting a flag that is already set must not make a second entity; the group below still
    // counts one.
    liveops.isPayer(true);
    EXPECT_EQ(liveops.GetGroup(LiveopsMatcher::Payer()).count(), 1);
    // Despite its name this overload is a setter: it takes the new state, and the entity's call
    // without an argument reads it back.
    liveops.hasRFMResults(true);
    EXPECT_TRUE(liveops.rFMResultsEntity()->hasRFMResults());
}

TEST(PlayTimeTest, TimeCountsOnlyWhileStampedInThisRun) {
    const DateTime stamped(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc);
    const DateTime later = stamped + TimeSpan(0, 3, 0);
    PlayTimeComponent current;
    current.timeSpan = TimeSpan(0, 10, 0);
    current.measuredAt = stamped;
    current.timeCounterHash = PlayTimeComponent::CounterHash();
    // The hash matches this run, so the three minutes since the stamp are added to the stored ten.
    EXPECT_EQ(current.PlayTimeAt(later), TimeSpan(0, 13, 0));

    PlayTimeComponent restored = current;  // stamped by an earlier run
    // Flipping one bit guarantees a hash different from this run's, whatever value was drawn.
    restored.timeCounterHash = PlayTimeComponent::CounterHash() ^ 1;
    // With a foreign hash the three minutes are left out and the stored ten are returned as they
    // are.
    EXPECT_EQ(restored.PlayTimeAt(later), TimeSpan(0, 10, 0));
    EXPECT_EQ(PlayTimeComponent::CounterHash(), current.timeCounterHash) << "drawn once per run";
}

TEST(PlayTimeTest, AFoldOfARestoredRecordKeepsItsSpanAndRestampsIt) {
    LiveopsContext liveops;
    LiveopsEntity* stats = liveops.CreateEntity();
    const DateTime lastRun(2024, 1, 10, 8, 0, 0, DateTimeKind::Utc);
    // Stands for a record loaded from an earlier run: ten minutes played, stamped five days before
    // now.
    stats->AddPlayTime(TimeSpan(0, 10, 0), lastRun, PlayTimeComponent::CounterHash() ^ 1);
    const DateTime now(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc);

    // The days between the runs must not become play time. The fold leaves the span alone and
    // moves the stamp to now.
    FoldPlayTime(*stats, now);
    EXPECT_EQ(stats->playTime().timeSpan, TimeSpan(0, 10, 0));
    EXPECT_EQ(stats->playTime().measuredAt, now);

    // Counting these two minutes, from 10 to 12, also shows that the first fold replaced the
    // foreign hash; with the old one they would have been dropped.
    FoldPlayTime(*stats, now + TimeSpan(0, 2, 0));  // stamped in this run: the time counts
    EXPECT_EQ(stats->playTime().timeSpan, TimeSpan(0, 12, 0));

    // One hour after now. Restamping moves the start of measuring without folding first, so the
    // time since the last fold is lost on purpose.
    RestampPlayTime(*stats, now + TimeSpan(1, 0, 0));  // resumed after a pause: nothing added
    EXPECT_EQ(stats->playTime().timeSpan, TimeSpan(0, 12, 0));
    EXPECT_EQ(stats->playTime().measuredAt, now + TimeSpan(1, 0, 0));
}

TEST(CleanupLevelUsagesPolicyTest, StatisticsMoreThanTenLevelsBehindAreDestroyedWhenAFlagIsAdded) {
    struct Case {
        int permLevel;
        bool destroyed;
    };
    // The old record belongs to level 5. At level 15 it is 10 behind and stays, at 16 it is 11
    // behind and goes, and at 0 the difference is negative and it stays.
    for (const Case c : {Case{15, false}, Case{16, true}, Case{0, false}}) {
        SCOPED_TRACE(c.permLevel);
        Contexts contexts;
        LiveopsContext& liveops = contexts.liveops();
        // Statistics restored from the save, flagged long before the policy runs.
        LiveopsEntity* old = liveops.CreateEntity();
        old->isLevelStats(true);
        old->AddLevelInfo("Levels", 5, "5", nullptr);
        old->AddLevelUsages(0, 0, 0, 0, 0, 0, {}, false);
        // Flagged before the sweep is constructed, so the sweep has not seen this flag being
        // added.
        old->isCleanupPolicy(true);
        // Level 1 is further behind than the old record, 15 levels at permanent level 16, but
        // without usages the policy has to leave it alone.
        LiveopsEntity* noUsages = liveops.CreateEntity();
        noUsages->AddLevelInfo("Levels", 1, "1", nullptr);
        noUsages->isCleanupPolicy(true);
        // The policy asks for the permanent level through the callback. The lambda refers to c,
        // which lives as long as the sweep does, to the end of the iteration.
        CleanupPolicySystem<LiveopsEntity> sweep(
            contexts, std::make_shared<CleanupLevelUsagesPolicy>([&] { return c.permLevel; }));
        sweep.Execute();
        // Fatal, since the rest of the case depends on this entity still being there. It also
        // separates being flagged from having a flag added.
        ASSERT_TRUE(old->isEnabled()) << "no flag added yet, no sweep";

        // The next level start flags its own statistics; the sweep covers every flagged entity.
        LiveopsEntity* current = liveops.CreateEntity();
        current->AddLevelInfo("Levels", 17, "17", nullptr);
        current->AddLevelUsages(0, 0, 0, 0, 0, 0, {}, false);
        // Adding this flag is what sets off the next sweep, which then reaches the old record as
        // well as this one.
        current->isCleanupPolicy(true);
        sweep.Execute();

        EXPECT_EQ(!old->isEnabled(), c.destroyed);
        // The entity must keep its flag too, so that being skipped does not quietly take it out of
        // later sweeps.
        EXPECT_TRUE(noUsages->isEnabled() && noUsages->isCleanupPolicy());
        // Level 17 is ahead of all three permanent levels, so the entity that triggered the sweep
        // survives it.
        EXPECT_TRUE(current->isEnabled());
    }
}

}  // namespace
}  // namespace qb
