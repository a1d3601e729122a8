// Hearts regeneration, notifications, immortality and the heart of a level, on the manual clock.
#include <vector>

#include <gtest/gtest.h>

#include "economy/goods/profile_context_extension.h"
#include "economy/hearts/hearts_rules.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/ContextsExtensions.h"
#include "tests/economy/economy_fixture.h"

namespace qb {
namespace {

// Drives heart regeneration on a clock the tests move by hand, checking the arithmetic through
// direct rule calls and the behaviour through the running systems. A test first puts hearts,
// timestamps or immortality on the current profile entity, then calls Start(), because
// initialising already normalises and arms from that state. Owed hearts travel as reward entities,
// so a change can take a second frame to show in the amount, the timer or the notifications. Wall
// time stands still during frames, which is why due times can be compared with exact numbers.
class HeartsTest : public EconomyFixture {
protected:
    std::vector<ManageEntity*> Requests(NotificationType type) { return GetEntitiesWithNotification(manage(), type); }
    int PendingHeartRewards() {
        int sum = 0;
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) {
            if (e->hasHearts()) sum += e->hearts().amount;
        }
        return sum;
    }
};

TEST_F(HeartsTest, NormalisingGivesWholeIntervalsUpToTheMaximum) {
    const struct {
        int hearts;
        double ago;
        int given;
        bool keepsTimestamp;
        // With 1800 seconds per heart, 4000 seconds hold two whole intervals. From 3 hearts that
        // reaches the maximum of 5, so the timestamp goes. From 1 heart it leaves 3, so the
        // timestamp stays and moves on by 2 * 1800 = 3600, keeping the 400 seconds already waited.
        // Ten intervals from 0 hearts are capped at 5.
        double movedBy;
    } rows[] = {
        {3, 4000, 2, false, 0}, {1, 4000, 2, true, 3600}, {4, 1799, 0, true, 0},
        {0, 1800 * 10, 5, false, 0}, {5, 0, 0, false, 0},
    };
    for (const auto& row : rows) {
        ProfileEntity* e = profile().CreateEntity();
        e->AddHearts(row.hearts);
        DateTime ts = SecondsAgo(row.ago);
        // A full entity starts without a timestamp, the state that normalising is expected to
        // leave behind once nothing regenerates.
        if (row.hearts < kMaxHearts) e->AddHeartsSpendTimestamp(ts);
        EXPECT_EQ(NormaliseHearts(profile(), *e, kMaxHearts, kTimeout, Now()), row.given) << row.hearts << " " << row.ago;
        ASSERT_EQ(e->hasHeartsSpendTimestamp(), row.keepsTimestamp) << row.hearts;
        if (row.keepsTimestamp) {
            EXPECT_EQ((e->heartsSpendTimestamp().value - ts).TotalSeconds(), row.movedBy);
        }
        e->Destroy();
    }
}

TEST_F(HeartsTest, NoIntervalOrABackwardsClockGivesNothing) {
    current->AddHearts(1);
    // The spend time lies 500 seconds ahead, as after the device clock was set back. Elapsed time
    // is then negative and must neither take hearts nor drop the timestamp.
    current->AddHeartsSpendTimestamp(Now().AddSeconds(500));
    EXPECT_EQ(NormaliseHearts(profile(), *current, kMaxHearts, kTimeout, Now()), 0);
    // An interval of 0 switches regeneration off: even three days later nothing is owed, and
    // nothing may be divided by it.
    EXPECT_EQ(NormaliseHearts(profile(), *current, kMaxHearts, 0, Now().AddDays(3)), 0);
    EXPECT_TRUE(current->hasHeartsSpendTimestamp());
    auto schedule = ScheduleHearts(current->heartsSpendTimestamp().value, 1, kMaxHearts, kTimeout, Now());
    ASSERT_TRUE(schedule);
    // The next heart is due one interval after the timestamp, which is itself 500 seconds ahead,
    // hence the sum.
    EXPECT_DOUBLE_EQ(schedule->secondsToNextHeart, kTimeout + 500);
    EXPECT_FALSE(ScheduleHearts(Now(), 1, kMaxHearts, 0, Now()));
}

// The two owed hearts fill 3 up to 5. The timestamp disappears with them, and by the following
// frame no timer and no notification request may be left over from the start, when the hearts
// still counted 3.
TEST_F(HeartsTest, ThreeHeartsAndAnOldTimestampFillUpAndStopRegenerating) {
    current->AddHearts(3);
    current->AddHeartsSpendTimestamp(SecondsAgo(4000));
    Start();
    Frame();
    EXPECT_EQ(current->hearts().amount, 5);
    EXPECT_FALSE(current->hasHeartsSpendTimestamp());
    Frame();
    EXPECT_EQ(hearts->pendingTimer(), nullptr);
    EXPECT_TRUE(Requests(NotificationType::HeartsFull).empty());
    EXPECT_TRUE(Requests(NotificationType::HeartCameUp).empty());
}

TEST_F(HeartsTest, ARearmLeavesOneTimerAndOneFullRequestDueAfterTheRecount) {
    current->AddHearts(1);
    DateTime ts = SecondsAgo(4000);
    current->AddHeartsSpendTimestamp(ts);
    Start();
    // Initialising normalises (2 hearts owed) and arms while hearts still count 1.
    EXPECT_EQ((current->heartsSpendTimestamp().value - ts).TotalSeconds(), 3600);
    ASSERT_EQ(Requests(NotificationType::HeartsFull).size(), 1u);
    // Normalising left the timestamp 400 seconds back. Counted from 1 heart, four are missing: 4 *
    // 1800 - 400 = 6800 seconds.
    EXPECT_DOUBLE_EQ(SecondsFromNow(Requests(NotificationType::HeartsFull)[0]->notification().time), 6800);
    std::shared_ptr<ITimer> first = hearts->pendingTimer();
    ASSERT_NE(first, nullptr);
    Frames(2);
    EXPECT_EQ(current->hearts().amount, 3);
    auto full = Requests(NotificationType::HeartsFull);
    ASSERT_EQ(full.size(), 1u);
    // Once the two owed hearts are paid, two are missing: 2 * 1800 - 400 = 3200. The earlier
    // request has to be replaced, or the player would be told too late and twice.
    EXPECT_DOUBLE_EQ(SecondsFromNow(full[0]->notification().time), 3200);
    EXPECT_TRUE(Requests(NotificationType::HeartCameUp).empty());
    EXPECT_NE(hearts->pendingTimer(), first);
    double dueIn = SecondsFromNow(static_cast<const TimeMoment_Wall&>(hearts->pendingTimer()->Moment()).Time());
    // The next heart is due in 1800 - 400 = 1400 seconds. The timer is set 0.1 later, so the
    // interval has surely passed when it fires.
    EXPECT_NEAR(dueIn, 1400.1, 1e-3);

    clock.AdvanceWall(TimeSpan::FromSeconds(1401));
    Frames(3);
    EXPECT_EQ(current->hearts().amount, 4);
    ASSERT_EQ(Requests(NotificationType::HeartsFull).size(), 1u);
    // 1401 seconds carry the timer past its due time and leave 1 second of the new interval used.
    // One heart is missing, so 1800 - 1 = 1799.
    EXPECT_NEAR(SecondsFromNow(Requests(NotificationType::HeartsFull)[0]->notification().time), 1799, 1e-3);
}

TEST_F(HeartsTest, TheTimerGivesTheNextHeartOnTime) {
    current->AddHearts(1);
    current->AddHeartsSpendTimestamp(SecondsAgo(400));
    Start();
    Frame();
    // 400 + 1399 = 1799 seconds have passed, one short of the interval, so no heart may come yet.
    clock.AdvanceWall(TimeSpan::FromSeconds(1399));
    Frames(2);
    EXPECT_EQ(current->hearts().amount, 1);
    // The total wait is now 1400.2 seconds, just beyond the timer's 1400.1. The timestamp advances
    // by one whole interval instead of jumping to now, so the extra 0.2 seconds count towards the
    // next heart.
    clock.AdvanceWall(TimeSpan::FromSeconds(1.2));
    Frames(2);
    EXPECT_EQ(current->hearts().amount, 2);
    EXPECT_DOUBLE_EQ((Now() - current->heartsSpendTimestamp().value).TotalSeconds(), 0.2);
    EXPECT_EQ(Requests(NotificationType::HeartsFull).size(), 1u);
}

TEST_F(HeartsTest, NotificationsFollowAvailabilityAndImmortality) {
    current->AddHearts(0);
    current->AddHeartsSpendTimestamp(Now());
    Start();
    ASSERT_EQ(Requests(NotificationType::HeartCameUp).size(), 1u);
    EXPECT_DOUBLE_EQ(SecondsFromNow(Requests(NotificationType::HeartCameUp)[0]->notification().time), 1800);
    // All five hearts are missing, so the full notice is due after 5 * 1800 = 9000 seconds, while
    // the first heart is announced after one interval.
    EXPECT_DOUBLE_EQ(SecondsFromNow(Requests(NotificationType::HeartsFull)[0]->notification().time), 9000);

    current->AddImmortalityUntil(Now().AddMinutes(30));
    // Arming again rebuilds the requests from the present state. Immortality already lets the
    // player play without hearts, so the notice for the first heart is dropped, but regeneration
    // goes on and the full notice stays.
    hearts->Arm();
    EXPECT_TRUE(Requests(NotificationType::HeartCameUp).empty());
    EXPECT_EQ(Requests(NotificationType::HeartsFull).size(), 1u);
}

// The frame that takes the heart does not set the timestamp. Normalising finds 4 of 5 hearts in
// the frame after and starts the interval there, so a check after one frame would see no timer
// data yet.
TEST_F(HeartsTest, SpendingAHeartStartsTheIntervalInTheNextFrame) {
    current->AddHearts(kMaxHearts);
    Start();
    ProfileEntity* spend = profile().CreateEntity();
    spend->AddHearts(1);
    spend->AddSpendIntent({});
    Frame();
    EXPECT_EQ(current->hearts().amount, 4);
    EXPECT_FALSE(current->hasHeartsSpendTimestamp());
    Frame();
    ASSERT_TRUE(current->hasHeartsSpendTimestamp());
    EXPECT_EQ(current->heartsSpendTimestamp().value, Now());
    EXPECT_NE(hearts->pendingTimer(), nullptr);
}

TEST_F(HeartsTest, RefillEndsTheIntervalAndGivesExactlyTheMissingHearts) {
    current->AddHearts(2);
    current->AddHeartsSpendTimestamp(SecondsAgo(100));
    Start();
    // The refill entity holds 5 - 2 = 3 hearts and is paid like any other reward. The timestamp is
    // removed within this call, before the payment, so regeneration cannot add a heart on top.
    ProfileEntity* refill = ProfileContextExtension::FillHeartsIntent(profile());
    ASSERT_NE(refill, nullptr);
    EXPECT_EQ(refill->hearts().amount, 3);
    EXPECT_TRUE(refill->isReward());
    EXPECT_FALSE(current->hasHeartsSpendTimestamp());
    Frames(2);
    EXPECT_EQ(current->hearts().amount, 5);
    // Full hearts leave nothing to give, and the caller gets null instead of an empty reward.
    EXPECT_EQ(ProfileContextExtension::FillHeartsIntent(profile()), nullptr);
    EXPECT_TRUE(Requests(NotificationType::HeartsFull).empty());
}

TEST_F(HeartsTest, TheMaximumCountsEveryExtraAndAChangeRearms) {
    current->AddHearts(5);
    Start();
    EXPECT_TRUE(ProfileContextExtension::IsHeartsFull(profile()));
    ProfileEntity* pass = profile().CreateEntity();
    // The extra sits on a separate entity, not on the current one: the maximum is 5 plus the
    // extras found in the profile, here 7, so 5 hearts stop being full at once.
    pass->AddExtraMaxHearts(2);
    EXPECT_EQ(ProfileContextExtension::MaxHearts(profile()), 7);
    EXPECT_FALSE(ProfileContextExtension::IsHeartsFull(profile()));
    Frames(2);
    // The next normalising starts the interval below the new maximum.
    current->ReplaceHearts(5);
    Frame();
    ASSERT_TRUE(current->hasHeartsSpendTimestamp());
    pass->ReplaceExtraMaxHearts(3);
    Frame();
    auto full = Requests(NotificationType::HeartsFull);
    ASSERT_EQ(full.size(), 1u);
    // The extra rose from 2 to 3, making the maximum 8. Three hearts are missing and the interval
    // has just begun, so the request must move to 3 * 1800 seconds.
    EXPECT_DOUBLE_EQ(SecondsFromNow(full[0]->notification().time), 1800.0 * 3);
}

TEST_F(HeartsTest, QueriesWithoutACurrentEntityAreSafe) {
    // Without a current entity the questions answer false and the refill gives null, so callers
    // may ask before a profile is in place.
    current->isCurrent(false);
    EXPECT_FALSE(ProfileContextExtension::IsHeartsFull(profile()));
    EXPECT_FALSE(ProfileContextExtension::IsHeartsAvailable(profile()));
    EXPECT_FALSE(ProfileContextExtension::IsImmortal(profile()));
    EXPECT_EQ(ProfileContextExtension::FillHeartsIntent(profile()), nullptr);
}

TEST_F(HeartsTest, TheStateLivesInSavedComponentsAndARestartRebuildsTheTimer) {
    // Regeneration can only resume after a restart if these components are saved. The timer itself
    // is not saved and has to follow from them.
    for (int index : {ProfileComponentsLookup::Hearts, ProfileComponentsLookup::HeartsSpendTimestamp,
                      ProfileComponentsLookup::ImmortalityUntil, ProfileComponentsLookup::HeartsBorrow}) {
        EXPECT_TRUE(ProfileComponentsLookup::componentTypes()[static_cast<std::size_t>(index)]->serializable()) << index;
    }
    current->AddHearts(2);
    current->AddHeartsSpendTimestamp(SecondsAgo(1000));
    Start();
    systems->TearDown();
    systems.reset();
    // The 900 seconds pass while no systems exist. With the 1000 before, 1900 have elapsed: one
    // heart, and 100 seconds towards the next.
    clock.AdvanceWall(TimeSpan::FromSeconds(900));
    Start();
    Frames(2);
    EXPECT_EQ(current->hearts().amount, 3);
    EXPECT_DOUBLE_EQ((Now() - current->heartsSpendTimestamp().value).TotalSeconds(), 100);
}

TEST_F(HeartsTest, ImmortalityBoughtTwiceRunsFromTheFirstPurchase) {
    current->AddHearts(3);
    Start();
    DateTime first = Now();
    for (int i = 0; i < 2; ++i) {
        ProfileEntity* reward = profile().CreateEntity();
        reward->AddImmortality(30);
        reward->isReward(true);
        Frame();
        EXPECT_FALSE(current->hasImmortality());
        clock.AdvanceWall(TimeSpan::FromMinutes(10));
    }
    ASSERT_TRUE(current->hasImmortalityUntil());
    // The second purchase comes 10 minutes after the first and adds its 30 minutes to the existing
    // end, not to the present time: 30 + 30 = 60 minutes from the first.
    EXPECT_EQ(current->immortalityUntil().value, first.AddMinutes(60));
    EXPECT_TRUE(ProfileContextExtension::IsImmortal(profile()));
}

TEST_F(HeartsTest, ImmortalityEndsByItsTimerAndAPassedEndStillAddsUp) {
    current->AddHearts(0);
    current->AddImmortalityUntil(Now().AddMinutes(5));
    Start();
    // Immortality makes hearts available even at 0, so once it ends the same question must turn
    // false.
    EXPECT_TRUE(ProfileContextExtension::IsHeartsAvailable(profile()));
    clock.AdvanceWall(TimeSpan::FromSeconds(300.2));
    Frame();
    EXPECT_FALSE(current->hasImmortalityUntil());
    EXPECT_FALSE(ProfileContextExtension::IsHeartsAvailable(profile()));

    // An end time just passed and not handled yet is extended, not restarted.
    DateTime passed = Now().AddSeconds(-1);
    current->AddImmortalityUntil(passed);
    // The end passed a second ago but is still stored. The 10 minutes are added to that stored
    // end, so the result lies 9 minutes 59 seconds ahead.
    current->AddImmortality(10);
    Frame();
    EXPECT_EQ(current->immortalityUntil().value, passed.AddMinutes(10));
}

TEST_F(HeartsTest, AWonLevelPaysBackTheBorrowedHeartAndStarsFromTheMinimumLevel) {
    current->AddHearts(4);
    current->AddPermLevel(2);
    Start();
    // Level 2 lies below the minimum for stars and level 3 reaches it. The borrowed heart comes
    // back in both rounds, so the two wins turn 4 hearts into 6, above the usual maximum.
    for (int permLevel : {2, 3}) {
        current->ReplacePermLevel(permLevel);
        profile().isHeartsBorrow(true);
        ManageEntity* win = manage().CreateEntity();
        win->AddStars(3);
        win->isLevelWinIntent(true);
        Frame();
        int stars = static_cast<int>(profile().GetGroup(ProfileMatcher::LevelReward()).GetEntities().size());
        EXPECT_EQ(stars, permLevel >= 3 ? 3 : 0) << permLevel;
        EXPECT_FALSE(profile().isHeartsBorrow());
        win->Destroy();
    }
    Frame();
    EXPECT_EQ(current->hearts().amount, 6);
    // Three stars arrive as three entities of one star. They do not carry the reward flag yet, so
    // the reward systems leave them unpaid.
    for (ProfileEntity* star : profile().GetGroup(ProfileMatcher::LevelReward()).GetEntities()) {
        EXPECT_EQ(star->stars().amount, 1);
        EXPECT_FALSE(star->isReward());
    }
}

TEST_F(HeartsTest, ALevelLostBeforeAnyMoveGivesItsHeartBack) {
    current->AddHearts(2);
    current->AddImmortalityUntil(Now().AddMinutes(30));
    Start();
    const struct {
        int moves;
        // The first loss, without a move, raises 2 hearts to 3. The second, after 4 moves, gives
        // nothing back, so the count stays 3. Immortality is running in both rounds and does not
        // prevent the return.
        int heartsAfter;
    } rows[] = {{0, 3}, {4, 3}};
    for (const auto& row : rows) {
        profile().isLevelInProgress(true);
        profile().levelInProgressEntity()->AddMoveCounter(row.moves);
        manage().CreateEntity()->isLevelLostIntent(true);
        Frames(2);
        EXPECT_EQ(current->hearts().amount, row.heartsAfter) << row.moves;
        EXPECT_FALSE(profile().isLevelInProgress());
    }
}

}  // namespace
}  // namespace qb
