// The ten-result history the second auto-saw reads.
#include <gtest/gtest.h>

#include "levels/balance/avg_streak_system.h"
#include "levels/balance/profile_streaks.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Drives the system one frame at a time: Results() creates the intents, executes and cleans up,
// and count() reads the net streak (wins minus losses) back through ProfileStreaks.
class AvgStreakSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        contexts.profile().isCurrent(true);
        current()->AddPermLevel(12);
    }
    ProfileEntity* current() { return contexts.profile().currentEntity(); }
    /// One frame with these results (true a win).
    void Results(std::initializer_list<bool> wins) {
        for (bool w : wins) {
            ManageEntity* e = contexts.manage().CreateEntity();
            if (w) e->isLevelWinIntent(true);
            else e->isLevelLostIntent(true);
        }
        system.Execute();
        // Destroyed only after Execute() has seen them, so the next call's frame holds just its
        // own results.
        for (ManageEntity* e : contexts.manage().GetEntities()) e->Destroy();
    }
    int count() { return ProfileStreaks(contexts.profile()).AvgStreakCount(); }

    Contexts contexts;
    // The lambda reads this when called, so a test can move the threshold after the system is
    // built and initialized.
    int fromLevel = 10;
    AvgStreakSystem system{contexts, [this] { return fromLevel; }};
};

TEST_F(AvgStreakSystemTest, KeepsTheLastTenResults) {
    system.Initialize();
    for (int i = 0; i < 11; ++i) Results({true});
    EXPECT_EQ(current()->avgStreak().queue.size(), 10u);
    EXPECT_EQ(count(), 10);
    Results({false});
    // Nine wins and one loss remain: 9 - 1 = 8.
    EXPECT_EQ(count(), 8);
    // Three more results push out the three oldest wins, leaving 7 wins and 3 losses: 7 - 3 = 4.
    Results({false, false, true});
    EXPECT_EQ(current()->avgStreak().queue.size(), 10u);
    EXPECT_EQ(count(), 4) << "in collection order, oldest dropped first";
}

TEST_F(AvgStreakSystemTest, RecordsNothingBelowTheAutoSawLevel) {
    fromLevel = 13;
    system.Initialize();
    Results({true, false});
    EXPECT_FALSE(current()->hasAvgStreak());
    // The profile is at level 12, so the threshold is inclusive.
    fromLevel = 12;
    Results({true});
    EXPECT_EQ(count(), 1);
    current()->RemovePermLevel();
    Results({true});
    EXPECT_EQ(count(), 1) << "no level: only a start level of 0 or below counts";
}

}  // namespace
}  // namespace qb
