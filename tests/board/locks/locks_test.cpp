/*
 * Checks three helpers that order and hold back work. StateLockers counts holds per locker address
 * and can tie a release to a condition that is polled later. Promise runs an action once, at the
 * latest when it is destroyed. ActionsQueue runs an action at once when idle and puts off those
 * added from inside a running one, and the tests follow what remains in each helper after an
 * exception.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/locks/actions_queue.h"
#include "board/locks/promise.h"
#include "board/locks/state_lockers.h"
#include "core/base/errors.h"
#include "core/base/log.h"

namespace qb {
namespace {

TEST(StateLockers, CountsHoldsPerLocker) {
    StateLockers lockers;
    int a = 0, b = 0;
    EXPECT_TRUE(lockers.IsEmpty());
    // Acquire answers true when a locker goes from no holds to one, and Release when it goes from
    // one to none. The ints lend their addresses as keys; their values play no part.
    EXPECT_TRUE(lockers.Acquire(&a));
    EXPECT_FALSE(lockers.Acquire(&a));
    EXPECT_TRUE(lockers.Acquire(&b));
    EXPECT_FALSE(lockers.Release(&a));
    EXPECT_TRUE(lockers.Release(&a));
    EXPECT_FALSE(lockers.Release(&a));  // holds nothing: no change
    EXPECT_FALSE(lockers.IsEmpty());
    EXPECT_TRUE(lockers.Release(&b));
    EXPECT_TRUE(lockers.IsEmpty());
}

TEST(StateLockers, HoldsOfManyLockersStayApartWhateverTheOrderOfRelease) {
    // Each step: who, acquire (+) or release (-), the answer, then every locker's count.
    int a = 0, b = 0, c = 0, d = 0;
    const void* who[] = {&a, &b, &c, &d};
    struct Step {
        int locker;
        char op;
        bool answer;
        int counts[4];
    };
    // Locker 1 shows the counting: two acquires answer true then false and bring it to 2, and its
    // two releases answer false then true, whatever the others do in between.
    const Step steps[] = {
        {0, '+', true, {1, 0, 0, 0}},  {1, '+', true, {1, 1, 0, 0}},  {2, '+', true, {1, 1, 1, 0}},
        {1, '+', false, {1, 2, 1, 0}}, {3, '+', true, {1, 2, 1, 1}},  {0, '-', true, {0, 2, 1, 1}},
        {3, '+', false, {0, 2, 1, 2}}, {2, '-', true, {0, 2, 0, 2}},  {0, '-', false, {0, 2, 0, 2}},
        {0, '+', true, {1, 2, 0, 2}},  {1, '-', false, {1, 1, 0, 2}}, {3, '-', false, {1, 1, 0, 1}},
        {1, '-', true, {1, 0, 0, 1}},  {3, '-', true, {1, 0, 0, 0}},  {0, '-', true, {0, 0, 0, 0}},
    };
    StateLockers lockers;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        const void* l = who[s.locker];
        // The call has to come before the count checks, because the table's counts describe the
        // state after the step.
        EXPECT_EQ(s.op == '+' ? lockers.Acquire(l) : lockers.Release(l), s.answer);
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(lockers.CountOf(who[k]), s.counts[k]) << "locker " << k;
            EXPECT_EQ(lockers.Holds(who[k]), s.counts[k] > 0) << "locker " << k;
            any = any || s.counts[k] > 0;
        }
        EXPECT_EQ(lockers.IsEmpty(), !any);
    }
}

TEST(StateLockers, ALastReleaseDropsOnlyThatLockersCondition) {
    StateLockers lockers;
    int a = 0, b = 0, c = 0;
    for (const void* l : {static_cast<const void*>(&a), static_cast<const void*>(&b), static_cast<const void*>(&c)})
        lockers.Acquire(l);
    lockers.Acquire(&b);
    // A condition that is false now is stored with its locker and the hold stays, hence the answer
    // false.
    EXPECT_FALSE(lockers.ReleaseOnCondition(&a, [] { return false; }));
    EXPECT_FALSE(lockers.ReleaseOnCondition(&b, [] { return false; }));
    // b still holds once more: its condition stays; a's last hold takes a's condition with it.
    EXPECT_FALSE(lockers.Release(&b));
    EXPECT_TRUE(lockers.HasCondition(&b));
    EXPECT_TRUE(lockers.Release(&a));
    EXPECT_FALSE(lockers.HasCondition(&a));
    EXPECT_TRUE(lockers.HasCondition(&b));
    EXPECT_TRUE(lockers.Release(&b));
    EXPECT_FALSE(lockers.HasCondition(&b));
    EXPECT_EQ(lockers.CountOf(&c), 1);
    EXPECT_FALSE(lockers.CheckConditional());  // c holds without a condition
}

TEST(StateLockers, ReleasesOnConditionWhenItHolds) {
    StateLockers lockers;
    int a = 0, idle = 0;
    bool ready = false;
    lockers.Acquire(&a);
    // The lambda reads ready by reference, so setting the flag later changes what the stored
    // condition answers. CheckConditional has to be called to notice it; the flag alone releases
    // nothing.
    EXPECT_FALSE(lockers.ReleaseOnCondition(&a, [&] { return ready; }));
    EXPECT_FALSE(lockers.CheckConditional());
    ready = true;
    EXPECT_TRUE(lockers.CheckConditional());
    EXPECT_FALSE(lockers.HasCondition(&a));
    // Nothing to wait for: true, and nothing stored.
    EXPECT_TRUE(lockers.ReleaseOnCondition(&idle, [] { return false; }));
    EXPECT_FALSE(lockers.HasCondition(&idle));
    // An empty or true condition releases at once.
    lockers.Acquire(&a);
    EXPECT_TRUE(lockers.ReleaseOnCondition(&a, nullptr));
}

TEST(StateLockers, ConditionReleasesOneHoldPerCheck) {
    StateLockers lockers;
    int a = 0;
    lockers.Acquire(&a);
    lockers.Acquire(&a);
    lockers.ReleaseOnCondition(&a, [] { return false; });
    // Two holds were taken and the first condition released none, so this one brings the count
    // from 2 to 1.
    lockers.ReleaseOnCondition(&a, [] { return true; });  // releases one hold now
    EXPECT_EQ(lockers.CountOf(&a), 1);
    lockers.Acquire(&a);
    // The condition keeps its own counter and is true on its first call, so the count goes 2 to 1
    // without a later check.
    lockers.ReleaseOnCondition(&a, [n = 0]() mutable { return ++n > 0; });
    EXPECT_EQ(lockers.CountOf(&a), 1);  // true at once: released one
    lockers.Acquire(&a);
    bool open = false;
    lockers.ReleaseOnCondition(&a, [&] { return open; });
    open = true;
    // Two holds stand here. The first check takes 2 to 1 and answers false because the locker
    // still holds; the second takes 1 to 0 and answers true. The condition has to survive the
    // first check for this to work.
    EXPECT_FALSE(lockers.CheckConditional());
    EXPECT_TRUE(lockers.CheckConditional());
}

TEST(StateLockers, ScopedHoldReleasesOnException) {
    StateLockers lockers;
    int a = 0;
    try {
        // The hold lives inside the try block, so unwinding destroys it before the handler is
        // entered and the lockers are empty afterwards.
        ScopedLockerHold hold(lockers, &a);
        EXPECT_FALSE(lockers.IsEmpty());
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(lockers.IsEmpty());
}

TEST(Promise, RunsItsActionExactlyOnce) {
    int runs = 0;
    {
        Promise p([&] { ++runs; });
        p.Use();
        // A second Use is an error, while Dispose after Use does nothing. The scope then ends, and
        // the destructor must not run the action again either: runs stays 1.
        EXPECT_THROW(p.Use(), InvalidOperationException);
        p.Dispose();
    }
    EXPECT_EQ(runs, 1);
    { Promise dropped([&] { ++runs; }); }
    // This promise was neither used nor disposed, so its destructor ran the action.
    EXPECT_EQ(runs, 2);
    EXPECT_THROW(Promise(nullptr), ArgumentNullException);
}

TEST(Promise, ActionThatThrowsStaysSet) {
    int runs = 0;
    Promise p([&] {
        if (++runs == 1) throw std::runtime_error("first");
    });
    // The promise counts as used once its action has returned. The first run throws, so IsUsed
    // stays false and Dispose can try again, which makes runs 2.
    EXPECT_THROW(p.Use(), std::runtime_error);
    EXPECT_FALSE(p.IsUsed());
    p.Dispose();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(p.IsUsed());
}

TEST(Promise, DestructionSwallowsAndLogsAFailingAction) {
    // The capture must exist before the promise is destroyed. An exception that left the
    // destructor would end the program, so the log is where the failure can be seen.
    LogCapture log;
    { Promise p([] { throw std::runtime_error("late"); }); }
    EXPECT_TRUE(log.Contains("late"));
}

TEST(ActionsQueue, NestedActionsRunAfterTheCurrentOne) {
    ActionsQueue q;
    std::vector<std::string> order;
    // The outer AddAction runs X at once and drains the queue before it returns. The inner
    // AddAction only queues, so "X end" comes before "Z".
    q.AddAction([&] {
        order.push_back("X start");
        q.AddAction([&] { order.push_back("Z"); });
        order.push_back("X end");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"X start", "X end", "Z"}));
    q.AddAction(nullptr);  // skipped
    EXPECT_EQ(q.Count(), 0);
}

TEST(ActionsQueue, ThrowingActionDoesNotBlockTheQueue) {
    ActionsQueue q;
    std::vector<std::string> order;
    EXPECT_THROW(q.AddAction([&] {
        q.AddAction([&] { order.push_back("behind"); });
        throw std::runtime_error("bad");
    }),
                 std::runtime_error);
    // If the processing mark stayed set after the throw, later actions would be queued and not
    // run. "behind" is not lost and keeps its place ahead of "next".
    EXPECT_FALSE(q.IsProcessing());
    q.AddAction([&] { order.push_back("next"); });
    EXPECT_EQ(order, (std::vector<std::string>{"behind", "next"}));
}

TEST(ActionsQueue, AThrowFromAQueuedActionLeavesWhatIsBehindItForTheNextRunEvenAnEmptyOne) {
    ActionsQueue q;
    std::vector<std::string> order;
    EXPECT_THROW(q.AddAction([&] {
        EXPECT_TRUE(q.IsProcessing());
        // Both actions wait until the running one ends. Then the first throws out of the outer
        // AddAction, and "behind" remains as the single entry counted below.
        q.AddAction([&] { throw std::runtime_error("bad"); });
        q.AddAction([&] { order.push_back("behind"); });
        EXPECT_EQ(q.Count(), 2) << "queued behind the running action";
        order.push_back("first");
    }),
                 std::runtime_error);
    EXPECT_FALSE(q.IsProcessing());
    EXPECT_EQ(q.Count(), 1);
    q.AddAction(nullptr);  // nothing of its own, but what waits runs
    EXPECT_EQ(order, (std::vector<std::string>{"first", "behind"}));
    EXPECT_EQ(q.Count(), 0);
    // A handler kept by the caller, dropped by the very action it holds, still runs whole.
    ActionsQueue::Action kept = [&] {
        kept = nullptr;
        order.push_back("kept");
    };
    // The action clears kept and then still uses its captures. The queue therefore has to run a
    // copy of its own; running the caller's object would destroy the closure in the middle of the
    // call.
    q.AddAction(kept);
    EXPECT_EQ(order.back(), "kept");
    EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace qb
