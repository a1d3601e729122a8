// The level history of the liveops context: records over repeated starts, the global counters,
// and the counters of the level in play.
#include <gtest/gtest.h>

#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/liveops/level_stats.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

using AH = AnalyticsHelpers;

// Drives the level history through the AnalyticsHelpers calls in the order a game makes them:
// start, counters, finish. Each start works on a record found by pack and index, and a flag marks
// the one in play, which is where the usage counters go. Totals over all levels sit on the
// analytics entity, so SetUp creates it before any call. The tests read the outcome back from the
// records, the flags and the global counters.
class LevelStatsTest : public ::testing::Test {
protected:
    void SetUp() override { contexts.liveops().isAnalytics(true); }
    LiveopsContext& liveops() { return contexts.liveops(); }
    int Records() { return liveops().GetGroup(LiveopsMatcher::LevelStats()).count(); }
    int GlobalTries() {
        LiveopsEntity* a = liveops().analyticsEntity();
        // The component is absent until a start has been counted, so absence reads as zero tries.
        return a->hasLevelTryCount() ? a->levelTryCount().value : 0;
    }
    Contexts contexts;
};

TEST_F(LevelStatsTest, ASecondStartKeepsOneRecordWithItsOrderFreshUsagesAndTheStartedFlagMoves) {
    AH::Field_LevelStart(contexts, "Levels", 3, "Level 3", nullptr);
    AH::Field_MadeMove(contexts);
    AH::Field_MatchTiles(contexts);
    // This win raises the global order from 0 to 1, which is why level 4, started next, is
    // recorded with order 1.
    AH::Field_LevelFinish(contexts, AH::LevelResult::Win);
    AH::Field_LevelStart(contexts, "Levels", 4, "Level 4", nullptr);
    AH::Field_LevelFinish(contexts, AH::LevelResult::Lose);
    // Level 3 already has a record from its first start, so this one must reuse it: two tries, yet
    // still two records in total.
    AH::Field_LevelStart(contexts, "Levels", 3, "Level 3", nullptr);

    LiveopsEntity* three = AH::LevelStats::GetLevelStats(liveops(), "Levels", 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(Records(), 2);
    EXPECT_EQ(three->levelTryCount().value, 2);
    EXPECT_EQ(three->levelOrder().value, 0) << "the order of its first start";
    EXPECT_EQ(AH::LevelStats::GetLevelOrder(liveops(), "Levels", 4), 1) << "started after one win";
    // The first run made one move; the new start has to wipe it.
    EXPECT_EQ(three->levelUsages().movesDone, 0);
    EXPECT_TRUE(liveops().levelStartedEntity() == three);
    // Checked beside the entity itself, since a flag left behind on level 4 would show up as a
    // second member here.
    EXPECT_EQ(liveops().GetGroup(LiveopsMatcher::LevelStarted()).count(), 1);
    EXPECT_TRUE(AH::LevelStats::GetLevelStats(liveops(), "Levels", 4)->isLevelStopped());
    EXPECT_EQ(GlobalTries(), 3);
    // A level without a record reads as its first try, so callers get 1 and not 0.
    EXPECT_EQ(AH::LevelStats::GetTryCount(liveops(), "Levels", 99), 1) << "no record";
}

TEST_F(LevelStatsTest, OnlyAWinRaisesTheGlobalOrder) {
    struct Case {
        AH::LevelResult result;
        int order;
    };
    for (Case c : {Case{AH::LevelResult::Win, 1}, Case{AH::LevelResult::Lose, 0}, Case{AH::LevelResult::Leave, 0},
                   Case{AH::LevelResult::Restart, 0}}) {
        // The global order accumulates, so each result gets contexts of its own; otherwise the
        // first win would leak into the later cases.
        Contexts fresh;
        fresh.liveops().isAnalytics(true);
        AH::Field_LevelStart(fresh, "Levels", 1, "1", nullptr);
        AH::Field_LevelFinish(fresh, c.result);
        // A win that must be ignored: if it counted, the win case would end at 2 and the other
        // three at 1.
        AH::Field_LevelFinish(fresh, AH::LevelResult::Win);  // nothing is started any more
        EXPECT_EQ(AH::Global::GlobalLevelOrder(fresh.liveops()), c.order) << static_cast<int>(c.result);
    }
    AH::Field_LevelStart(contexts, "Levels", 1, "1", nullptr);
    AH::Field_LevelAborted(contexts);
    EXPECT_EQ(AH::Global::GlobalLevelOrder(liveops()), 0);
    // An abort leaves the order alone but still marks the level as stopped.
    EXPECT_TRUE(liveops().levelStoppedEntity() != nullptr);
}

TEST_F(LevelStatsTest, OtherPacksCountNoGlobalTryAndCountersWaitForAStartedLevel) {
    // Without a started level there is nothing to count on, and the call must not create a record.
    AH::Field_MadeMove(contexts);
    EXPECT_EQ(Records(), 0);
    AH::Field_LevelStart(contexts, "Mini", 1, "m1", nullptr);
    AH::Field_LevelStart(contexts, "", 2, "2", nullptr);
    EXPECT_EQ(GlobalTries(), 1) << "an empty pack is classic, another is not";
    AH::Field_ActivateExtraSlot(contexts);
    AH::Field_SpecialTileCollected(contexts);
    LiveopsEntity* started = liveops().levelStartedEntity();
    EXPECT_TRUE(started->levelUsages().slotAdded);
    EXPECT_EQ(started->levelUsages().specialTilesCollected, 1);
    // Both starts have a record, but the counters went to the later one, so the Mini record stays
    // at zero.
    EXPECT_EQ(AH::LevelStats::GetLevelStats(liveops(), "Mini", 1)->levelUsages().specialTilesCollected, 0);

    // Stars count from the reward level on.
    contexts.profile().isCurrent(true);
    // The permanent level is 4. A star with reward level 5 is not counted, as 4 is below 5; one
    // with reward level 4 is, so the boundary itself belongs to the counted side.
    contexts.profile().currentEntity()->AddPermLevel(4);
    AH::Field_StarCollected(contexts, 5);
    EXPECT_EQ(started->levelUsages().starsCollected, 0);
    AH::Field_StarCollected(contexts, 4);
    EXPECT_EQ(started->levelUsages().starsCollected, 1);
}

}  // namespace
}  // namespace qb
