// Win and lose streaks and the extra-slot gift.
#include <vector>

#include <gtest/gtest.h>

#include "model/manage/cvar.h"
#include "model/profile/ProfileMatcher.h"
#include "tests/economy/economy_fixture.h"

namespace qb {
namespace {

// Checks the streak rules by ending levels through win and loss intents and reading the counts
// back from the current profile entity. A test plants its starting level or streaks on `current`
// before Start(); Result then plays one level's end and runs a frame. Wins, Losses and Slots read
// a missing component as 0, so where a streak must be gone and not merely zero the tests ask
// hasWinStreak or hasLooseStreak.
class StreakTest : public EconomyFixture {
protected:
    StreakTest() {
        current->AddHearts(kMaxHearts);
        current->AddPermLevel(12);
    }
    void Result(bool won) {
        ManageEntity* intent = manage().CreateEntity();
        if (won) {
            intent->isLevelWinIntent(true);
        } else {
            intent->isLevelLostIntent(true);
        }
        Frame();
        // An intent still alive after the frame would count again in the next one; one already
        // gone must not be destroyed twice.
        if (intent->isEnabled()) intent->Destroy();
    }
    int Wins() { return current->hasWinStreak() ? current->winStreak().count : 0; }
    int Losses() { return current->hasLooseStreak() ? current->looseStreak().count : 0; }
    int Slots() { return current->hasPowerupSlot() ? current->powerupSlot().amount : 0; }
};

TEST_F(StreakTest, TheThirdWinInARowGivesOneExtraSlotOnlyWhenNoneIsHeld) {
    Start();
    Result(true);
    Result(true);
    EXPECT_EQ(Slots(), 0);
    Result(true);
    EXPECT_EQ(Wins(), 3);
    Frame();
    EXPECT_EQ(Slots(), 1);
    Result(true);
    Frame();
    EXPECT_EQ(Slots(), 1);
    // Emptying the slot lets the fifth win pay again, so the gift is not tied to a count of
    // exactly 3.
    current->ReplacePowerupSlot(0);
    Result(true);
    Frame();
    EXPECT_EQ(Slots(), 1);
    EXPECT_EQ(Wins(), 5);
}

TEST_F(StreakTest, TheGiftIsPaidInTheSameFrameWithTheWinstreakSource) {
    current->AddWinStreak(2);
    Start();
    ManageEntity* intent = manage().CreateEntity();
    intent->isLevelWinIntent(true);
    ProfileSystemsOnly();
    auto copies = profile().GetGroup(ProfileMatcher::RewardAwarded()).GetEntities();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->powerupSlot().amount, 1);
    EXPECT_EQ(copies[0]->rewardSource().value, "winstreak");
    EXPECT_EQ(Slots(), 1);
}

TEST_F(StreakTest, ALossEndsTheWinStreakAndAWinEndsTheLoseStreak) {
    current->AddWinStreak(5);
    Start();
    Result(false);
    EXPECT_FALSE(current->hasWinStreak());
    EXPECT_EQ(Losses(), 1);
    Result(false);
    EXPECT_EQ(Losses(), 2);
    Result(true);
    EXPECT_FALSE(current->hasLooseStreak());
    EXPECT_EQ(Wins(), 1);
}

TEST_F(StreakTest, BelowTheStartLevelNothingCountsButStreaksStillEnd) {
    levelSettings->winStreakStartLevelValue = 10;
    // Level 9 is one short of 10: the loss drops the 2 wins but leaves 4 losses at 4.
    current->ReplacePermLevel(9);
    current->AddWinStreak(2);
    current->AddLooseStreak(4);
    Start();
    Result(false);
    EXPECT_FALSE(current->hasWinStreak());
    EXPECT_EQ(Losses(), 4);
    Result(true);
    EXPECT_FALSE(current->hasLooseStreak());
    EXPECT_FALSE(current->hasWinStreak());
}

TEST_F(StreakTest, RemoteValuesOverrideTheSettings) {
    CVar::Declare(manage(), kWinStreakForGiftCVar).SetValue(CVarValue(std::int32_t{1}));
    Start();
    Result(true);
    Frame();
    EXPECT_EQ(Slots(), 1);
    CVar::Declare(manage(), kWinStreakStartLevelCVar).SetValue(CVarValue(std::int32_t{20}));
    Result(true);
    // Level 12 is now below the start level of 20, so the second win leaves the count at 1.
    EXPECT_EQ(Wins(), 1);
}

TEST_F(StreakTest, WithoutAPermanentLevelStreaksCountOnlyFromStartLevelZero) {
    current->RemovePermLevel();
    // A missing level acts as level 0, which reaches a start level of 0 but not of 1.
    EXPECT_TRUE(IsStreakActive(*current, 0));
    EXPECT_FALSE(IsStreakActive(*current, 1));
}

}  // namespace
}  // namespace qb
