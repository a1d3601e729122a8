#include "core/time/time_service.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

class TimeServiceTest : public ::testing::Test {
protected:
    ManualClock clock;
    ScopedClock scope{clock};
    EngineTimeService service;
    std::string fired;

    std::function<void()> Mark(char c) {
        return [this, c] { fired += c; };
    }
    // One frame of the engine: the clock advances, then the resident execute updates the timers.
    void Frame(float dt = 0.1f) {
        clock.AdvanceFrame(dt);
        service.UpdateTimers();
    }
};

TEST_F(TimeServiceTest, EqualDueTimesFireInHeapOrder) {
    service.StartTimer(TimeSpan::FromSeconds(5), Mark('a'));
    service.StartTimer(TimeSpan::FromSeconds(5), Mark('b'));
    service.StartTimer(TimeSpan::FromSeconds(1), Mark('c'));
    service.StartTimer(TimeSpan::FromSeconds(5), Mark('d'));
    service.UpdateTimers();
    EXPECT_EQ(fired, "");
    clock.SetTime(5);
    service.UpdateTimers();
    EXPECT_EQ(fired, "cdab");
}

TEST_F(TimeServiceTest, FrameTimersThenGameTimersThenWallTimers) {
    service.StartWallTimer(DateTime::Now(), Mark('w'));
    service.StartTimer(TimeSpan::Zero, Mark('g'));
    service.StartUpdatesTimer(0, Mark('f'));
    service.UpdateTimers();
    EXPECT_EQ(fired, "fgw");
}

TEST_F(TimeServiceTest, StartsTakeEffectAtTheNextUpdate) {
    // Started before this frame's update: fires in it. Started after it: next frame.
    service.StartTimer(TimeSpan::Zero, Mark('a'));
    service.UpdateTimers();
    service.StartTimer(TimeSpan::Zero, Mark('b'));
    EXPECT_EQ(fired, "a");
    Frame();
    EXPECT_EQ(fired, "ab");

    // Frame timers: 1 update started in frame N fires in frame N + 1.
    service.StartUpdatesTimer(1, Mark('u'));
    service.UpdateTimers();
    EXPECT_EQ(fired, "ab");
    Frame();
    EXPECT_EQ(fired, "abu");
}

TEST_F(TimeServiceTest, ATimerStartedInACallbackFiresNoEarlierThanTheNextUpdate) {
    service.StartTimer(TimeSpan::Zero, [this] {
        fired += 'a';
        service.StartTimer(TimeSpan::Zero, Mark('b'));
        service.StartUpdatesTimer(0, Mark('c'));
    });
    service.UpdateTimers();
    EXPECT_EQ(fired, "a");
    service.UpdateTimers();
    EXPECT_EQ(fired, "acb");
}

TEST_F(TimeServiceTest, GameTimersFollowScaledTimeAndDueMeansReached) {
    clock.SetTimeScale(0.5f);
    service.StartTimer(TimeSpan::FromSeconds(1), Mark('a'));
    for (int i = 0; i < 19; ++i) Frame(0.1f);  // 0.95 s of game time
    EXPECT_EQ(fired, "");
    clock.SetTime(1.f);  // exactly due
    service.UpdateTimers();
    EXPECT_EQ(fired, "a");
    EXPECT_FLOAT_EQ(service.GetDelta(), 0.05f);
    EXPECT_FLOAT_EQ(service.GetTimeFromStart(), 1.9f);
}

TEST_F(TimeServiceTest, RemovalsApplyAtTheNextUpdate) {
    auto a = service.StartTimer(TimeSpan::FromSeconds(1), Mark('a'));
    auto b = service.StartTimer(TimeSpan::FromSeconds(1), Mark('b'));
    service.UpdateTimers();
    service.RemoveTimer(a);
    service.RemoveTimer(a);  // the second request finds nothing
    service.RemoveTimer(nullptr);
    clock.SetTime(2);
    service.UpdateTimers();
    EXPECT_EQ(fired, "b");
    service.RemoveTimer(b);  // already fired: harmless
    service.UpdateTimers();
    EXPECT_EQ(fired, "b");
}

TEST_F(TimeServiceTest, ARemovalFromACallbackLetsATimerDueInTheSameUpdateFire) {
    std::shared_ptr<ITimer> later;
    service.StartTimer(TimeSpan::Zero, [&] {
        fired += 'a';
        service.RemoveTimer(later);
    });
    later = service.StartTimer(TimeSpan::Zero, Mark('b'));
    service.UpdateTimers();
    EXPECT_EQ(fired, "ab");
}

TEST_F(TimeServiceTest, ATimerRemovedWhileQueuedNeverFires) {
    auto first = service.StartTimer(TimeSpan::Zero, Mark('x'));
    service.RemoveTimer(first);
    auto second = service.StartTimer(TimeSpan::Zero, Mark('y'));  // the usual restart
    service.UpdateTimers();
    Frame();
    EXPECT_EQ(fired, "y");
}

TEST_F(TimeServiceTest, AThrowingCallbackIsLoggedAndDoesNotStallItsBucket) {
    LogCapture capture;
    service.StartTimer(TimeSpan::Zero, [] { throw std::runtime_error("broken callback"); });
    service.StartTimer(TimeSpan::Zero, Mark('b'));
    service.StartWallTimer(DateTime::Now(), Mark('w'));
    service.UpdateTimers();
    EXPECT_EQ(fired, "bw");
    EXPECT_TRUE(capture.Contains("broken callback"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    Frame();  // the failed timer is gone, not fired again
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_F(TimeServiceTest, WallTimersCompareInLocalTime) {
    clock.SetLocalOffset(TimeSpan(2, 0, 0));
    // Due in one hour, given in universal time: raw ticks would be an hour in the past locally.
    service.StartWallTimer(DateTime::UtcNow() + TimeSpan(1, 0, 0), Mark('u'));
    service.StartWallTimer(DateTime::Now() + TimeSpan(0, 30, 0), Mark('l'));
    service.StartWallTimer(DateTime::Now() - TimeSpan(0, 0, 1), Mark('p'));  // already past
    service.UpdateTimers();
    EXPECT_EQ(fired, "p");
    clock.AdvanceWall(TimeSpan(0, 59, 59));
    service.UpdateTimers();
    EXPECT_EQ(fired, "pl");
    clock.AdvanceWall(TimeSpan(0, 0, 1));
    service.UpdateTimers();
    EXPECT_EQ(fired, "plu");
}

TEST_F(TimeServiceTest, FrameTimersWrapIn32Bits) {
    clock.SetFrameCount(INT32_MAX);
    service.StartUpdatesTimer(0, Mark('a'));
    service.UpdateTimers();
    EXPECT_EQ(fired, "a");
    EXPECT_EQ(service.GetTick(), INT32_MAX);
}

TEST(TimerBucketTest, FiresDueTimersInOrderAndLeavesTheRest) {
    int now = 0;
    auto bucket = TimerBucket::Create<TimeMoment_Tick>([&] { return now; });
    std::string fired;
    auto make = [&](int due, char c) {
        return Timer::Create(bucket.get(), TimeMoment_Tick(due), [&fired, c] { fired += c; });
    };
    auto a = make(5, 'a'), b = make(5, 'b'), c = make(1, 'c'), silent = make(2, '-');
    auto silentTimer = std::make_shared<Timer>(std::make_unique<TimeMoment_Tick>(2), nullptr);
    for (auto& t : {a, b, c}) bucket->Add(t);
    bucket->Add(silentTimer);
    now = 0;
    bucket->Update();
    EXPECT_EQ(bucket->Count(), 4);
    now = 3;
    bucket->Update();
    EXPECT_EQ(fired, "c");
    EXPECT_EQ(c->Bucket(), nullptr);
    EXPECT_EQ(a->Bucket(), bucket.get());
    bucket->Remove(silent);  // never added: nothing happens
    bucket->Remove(b);
    EXPECT_EQ(b->Bucket(), bucket.get());  // a removed timer keeps its bucket
    now = 9;
    bucket->Update();
    EXPECT_EQ(fired, "ca");
    EXPECT_EQ(bucket->Count(), 0);
}

TEST(TimeMomentTest, MomentsOfDifferentClocksDoNotCompare) {
    TimeMoment_Tick tick(1);
    TimeMoment_Virtual game(1.f);
    EXPECT_THROW(tick.CompareTo(static_cast<const ITimeMoment&>(game)), InvalidCastException);
    EXPECT_LT(TimeMoment_Tick(1).CompareTo(TimeMoment_Tick(2)), 0);
}

}  // namespace
}  // namespace qb
