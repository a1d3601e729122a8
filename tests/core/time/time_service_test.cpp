/*
 * Drives a timer service with a hand-operated clock and checks when, and in what order, callbacks
 * run. Timers are started or removed through the service, but these requests take effect in
 * UpdateTimers, which handles frame timers, then game-time timers, then wall-clock timers.
 * Callbacks append a letter to a shared string, so its contents are the firing order. Further
 * tests cover callbacks that throw or start and remove timers themselves, and the last ones use a
 * timer bucket and time moments directly, without the service.
 */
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
    // Member order matters: the clock must exist before the scope installs it, and as members are
    // destroyed in reverse, the scope restores the earlier clock before this one goes away.
    ScopedClock scope{clock};
    EngineTimeService service;
    std::string fired;

    // The callback captures the fixture, so it must not run after the fixture is gone.
    std::function<void()> Mark(char c) {
        return [this, c] { fired += c; };
    }
    // One frame of the engine: the clock advances, then the resident execute updates the timers.
    void Frame(float dt = 0.1f) {
        clock.AdvanceFrame(dt);
        service.UpdateTimers();
    }
};

// Ties do not fire in start order. In a binary heap that leaves equal entries in place, the
// inserts give c, b, a, d. Taking c moves d to the root, taking d moves a there, and b comes last:
// cdab.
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

// Started in the reverse of the expected order, so the result cannot come from the order of the
// starts.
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
    // The frame count has not moved since the start, so one update is not yet over.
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
    // Both new timers were already due, yet waited for the next update. There c precedes b because
    // frame timers go first.
    EXPECT_EQ(fired, "acb");
}

TEST_F(TimeServiceTest, GameTimersFollowScaledTimeAndDueMeansReached) {
    clock.SetTimeScale(0.5f);
    service.StartTimer(TimeSpan::FromSeconds(1), Mark('a'));
    // Each frame adds 0.1 * 0.5 = 0.05 s, so 19 frames stop just short of the one second.
    for (int i = 0; i < 19; ++i) Frame(0.1f);  // 0.95 s of game time
    EXPECT_EQ(fired, "");
    clock.SetTime(1.f);  // exactly due
    service.UpdateTimers();
    EXPECT_EQ(fired, "a");
    // The delta is scaled, 0.05, while the time from start is unscaled: 19 * 0.1 = 1.9, and
    // setting the game time did not change it.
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
    // Assigned after the first timer was started, but before the update runs the callback that
    // reads it through the reference.
    later = service.StartTimer(TimeSpan::Zero, Mark('b'));
    // The removal requested by the first callback waits for the next update, and by then b has
    // fired.
    service.UpdateTimers();
    EXPECT_EQ(fired, "ab");
}

TEST_F(TimeServiceTest, ATimerRemovedWhileQueuedNeverFires) {
    auto first = service.StartTimer(TimeSpan::Zero, Mark('x'));
    service.RemoveTimer(first);
    auto second = service.StartTimer(TimeSpan::Zero, Mark('y'));  // the usual restart
    service.UpdateTimers();
    // One more frame shows that the removed timer was not merely delayed.
    Frame();
    EXPECT_EQ(fired, "y");
}

TEST_F(TimeServiceTest, AThrowingCallbackPassesOutStaysDueAndHoldsBackTheClocksAfterIt) {
    int runs = 0;
    auto broken = service.StartTimer(TimeSpan::Zero, [&] {
        // Runs 1 and 2 throw, the third succeeds.
        if (++runs < 3) throw std::runtime_error("broken callback");
        fired += 'x';
    });
    service.StartTimer(TimeSpan::Zero, Mark('b'));
    service.StartUpdatesTimer(0, Mark('f'));
    service.StartWallTimer(DateTime::Now(), Mark('w'));
    // Frame timers fired first; the failing game-time timer stops its bucket and the wall clock.
    EXPECT_THROW(service.UpdateTimers(), std::runtime_error);
    // The frame timer fired once and is finished; it does not repeat when the update is tried
    // again.
    EXPECT_EQ(fired, "f");
    EXPECT_NE(broken->Bucket(), nullptr) << "still pending";
    EXPECT_THROW(service.UpdateTimers(), std::runtime_error);
    EXPECT_EQ(fired, "f");
    // The third run goes through: the work goes on and so do the timers behind it.
    service.UpdateTimers();
    EXPECT_EQ(fired, "fxbw");
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(broken->Bucket(), nullptr);
    service.UpdateTimers();
    EXPECT_EQ(runs, 3) << "fired once it went through";
}

TEST_F(TimeServiceTest, ACallbackThatAlwaysThrowsIsDroppedAndTheLogNamesIt) {
    LogCapture capture;
    int runs = 0;
    // The usual repeating shape: the callback starts its next round, but throws before it.
    std::function<void()> round = [&] {
        ++runs;
        throw std::runtime_error("broken");
        service.StartTimer(TimeSpan::FromSeconds(1), round);
    };
    auto timer = service.StartTimer(TimeSpan::Zero, round);
    service.StartTimer(TimeSpan::Zero, Mark('b'));
    // Stops one short of the limit: these failures pass the exception on without dropping the
    // timer or logging it.
    for (int i = 1; i < ITimerBucket::kMaxFailures; ++i) {
        EXPECT_THROW(service.UpdateTimers(), std::runtime_error);
        EXPECT_FALSE(capture.Contains("dropped"));
    }
    EXPECT_EQ(fired, "");
    EXPECT_THROW(service.UpdateTimers(), std::runtime_error) << "the last failure is passed on as well";
    EXPECT_EQ(runs, ITimerBucket::kMaxFailures);
    EXPECT_EQ(timer->Bucket(), nullptr);
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    const std::string& line = capture.lines().back().message;
    EXPECT_NE(line.find("dropped after failing 10 runs in a row"), std::string::npos) << line;
    EXPECT_NE(line.find("timer due at 0.0"), std::string::npos) << line;
    // TestBody is the method GoogleTest generates for a test, so the log points at the function
    // that called StartTimer.
    EXPECT_NE(line.find("TestBody"), std::string::npos) << "names the code that started it: " << line;
    // b waited behind the failing timer through all its runs and fires at the first update after
    // the drop.
    service.UpdateTimers();
    EXPECT_EQ(fired, "b");
    EXPECT_EQ(runs, ITimerBucket::kMaxFailures);
}

TEST_F(TimeServiceTest, AFiringTimerIsStillPendingDuringItsCallback) {
    // Declared before the start so that the callback can reach its own timer through the
    // reference.
    std::shared_ptr<ITimer> timer;
    ITimerBucket* during = nullptr;
    timer = service.StartTimer(TimeSpan::Zero, [&] {
        during = timer->Bucket();
        service.RemoveTimer(timer);  // finds it pending, and nothing left at the next update
        service.StartTimer(TimeSpan::Zero, Mark('n'));
    });
    service.UpdateTimers();
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(timer->Bucket(), nullptr);
    service.UpdateTimers();
    EXPECT_EQ(fired, "n");
}

TEST_F(TimeServiceTest, WallTimersCompareTicksWhateverTheKind) {
    clock.SetLocalOffset(TimeSpan(2, 0, 0));
    const DateTime local = DateTime::Now();
    // The same ticks marked universal: read as local, so due now, not two hours later.
    service.StartWallTimer(DateTime(local.Ticks(), DateTimeKind::Utc), Mark('u'));
    service.StartWallTimer(local + TimeSpan(0, 30, 0), Mark('l'));
    service.StartWallTimer(local - TimeSpan(0, 0, 1), Mark('p'));  // already past
    // Universal now is two hours behind local ticks: long past as a local moment.
    service.StartWallTimer(DateTime::UtcNow(), Mark('o'));
    service.UpdateTimers();
    // Relative to local now, o is due two hours ago, p one second ago and u exactly now, so they
    // fire in that order; l is still 30 minutes away.
    EXPECT_EQ(fired, "opu");
    // One second short of the half hour; the next step reaches it exactly, which counts as due.
    clock.AdvanceWall(TimeSpan(0, 29, 59));
    service.UpdateTimers();
    EXPECT_EQ(fired, "opu");
    clock.AdvanceWall(TimeSpan(0, 0, 1));
    service.UpdateTimers();
    EXPECT_EQ(fired, "opul");
}

TEST_F(TimeServiceTest, FrameTimersWrapIn32Bits) {
    clock.SetFrameCount(INT32_MAX);
    // Zero updates means due in the current frame, here at the largest 32-bit count.
    service.StartUpdatesTimer(0, Mark('a'));
    service.UpdateTimers();
    EXPECT_EQ(fired, "a");
    EXPECT_EQ(service.GetTick(), INT32_MAX);
}

TEST(TimerBucketTest, FiresDueTimersInOrderAndLeavesTheRest) {
    int now = 0;
    // The bucket reads its time through this callback, so the test moves time by assigning to now.
    auto bucket = TimerBucket::Create<TimeMoment_Tick>([&] { return now; });
    std::string fired;
    auto make = [&](int due, char c) {
        return Timer::Create(bucket.get(), TimeMoment_Tick(due), [&fired, c] { fired += c; });
    };
    auto a = make(5, 'a'), b = make(5, 'b'), c = make(1, 'c'), silent = make(2, '-');
    // A timer without a callback must still expire quietly.
    auto silentTimer = std::make_shared<Timer>(std::make_unique<TimeMoment_Tick>(2), nullptr);
    for (auto& t : {a, b, c}) bucket->Add(t);
    bucket->Add(silentTimer);
    now = 0;
    bucket->Update();
    EXPECT_EQ(bucket->Count(), 4);
    now = 3;
    bucket->Update();
    // At 3 both c, due at 1, and the timer without a callback, due at 2, have expired, but only c
    // leaves a mark.
    EXPECT_EQ(fired, "c");
    EXPECT_EQ(c->Bucket(), nullptr);
    EXPECT_EQ(a->Bucket(), bucket.get());
    bucket->Remove(silent);  // never added: nothing happens
    bucket->Remove(b);
    EXPECT_EQ(b->Bucket(), bucket.get());  // a removed timer keeps its bucket
    now = 9;
    bucket->Update();
    // b was just as due as a, but its removal was applied before the due timers fired.
    EXPECT_EQ(fired, "ca");
    EXPECT_EQ(bucket->Count(), 0);
}

TEST(TimeMomentTest, MomentsOfDifferentClocksDoNotCompare) {
    TimeMoment_Tick tick(1);
    TimeMoment_Virtual game(1.f);
    // The cast selects the overload for the general interface, where the mismatch shows up at run
    // time.
    EXPECT_THROW(tick.CompareTo(static_cast<const ITimeMoment&>(game)), InvalidCastException);
    EXPECT_LT(TimeMoment_Tick(1).CompareTo(TimeMoment_Tick(2)), 0);
}

}  // namespace
}  // namespace qb
