/*
 * Exercises an event as a list of handlers called in the order they subscribed. Handlers leave the
 * list either by an equal delegate, which works for methods and free functions, or by the token
 * Subscribe returned, which lambdas need. The last tests cover what happens when a handler changes
 * the list or throws during Invoke.
 */
#include "core/base/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace qb {
namespace {

struct Listener {
    std::vector<int> got;
    // OnValue stores the value and OnOther its negative, so the sign shows which method ran.
    void OnValue(int v) { got.push_back(v); }
    void OnOther(int v) { got.push_back(-v); }
};

std::vector<int> g_free;
void FreeHandler(int v) { g_free.push_back(v); }

TEST(EventTest, MemberDelegatesCompareByTargetAndMethod) {
    Event<int> evt;
    Listener a, b;
    evt += Delegate<int>(&a, &Listener::OnValue);
    evt += Delegate<int>(&b, &Listener::OnValue);
    evt += Delegate<int>(&a, &Listener::OnOther);
    evt.Invoke(1);
    // -= removes only the delegate of that target and that method.
    evt -= Delegate<int>(&a, &Listener::OnValue);
    evt.Invoke(2);
    // Invoke(1) gives a both 1 and -1; once OnValue is removed, Invoke(2) gives it only -2.
    EXPECT_EQ(a.got, (std::vector<int>{1, -1, -2}));
    EXPECT_EQ(b.got, (std::vector<int>{1, 2}));
    // Removing what is not subscribed changes nothing.
    EXPECT_FALSE(evt.Unsubscribe(Delegate<int>(&a, &Listener::OnValue)));
    EXPECT_EQ(evt.Count(), 2u);
}

TEST(EventTest, MinusRemovesTheLastOfEqualDelegates) {
    Event<int> evt;
    Listener a;
    std::vector<int> order;
    evt += Delegate<int>(&a, &Listener::OnValue);
    evt += [&](int) { order.push_back(1); };
    evt += Delegate<int>(&a, &Listener::OnValue);
    evt -= Delegate<int>(&a, &Listener::OnValue);
    evt.Invoke(5);
    EXPECT_EQ(a.got, (std::vector<int>{5}));
    EXPECT_EQ(order.size(), 1u);
    // The list is global and outlives a test, so it is emptied before it is counted on.
    g_free.clear();
    evt += FreeHandler;
    evt += FreeHandler;
    evt -= Delegate<int>(FreeHandler);
    evt.Invoke(9);
    EXPECT_EQ(g_free, (std::vector<int>{9}));
}

TEST(EventTest, LambdasUnsubscribeByToken) {
    Event<> evt;
    int calls = 0;
    auto t1 = evt.Subscribe([&] { ++calls; });
    auto t2 = evt.Subscribe([&] { calls += 10; });
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(evt.Unsubscribe(t1));
    EXPECT_FALSE(evt.Unsubscribe(t1));
    // Two lambdas never compare equal, so -= with a lambda removes nothing.
    evt -= Delegate<>([] {});
    evt.Invoke();
    // The handlers add 1 and 10, so a total of 10 shows that only the second ran.
    EXPECT_EQ(calls, 10);
}

TEST(EventTest, InvokeWalksACopySoHandlersMayChangeTheList) {
    Event<> evt;
    std::vector<int> order;
    // Declared ahead of Subscribe because the handler captures it by reference and reads it only
    // when invoked, after the token has been assigned.
    Event<>::Token self = 0;
    self = evt.Subscribe([&] {
        order.push_back(1);
        evt.Unsubscribe(self);
        evt.Subscribe([&] { order.push_back(3); });
    });
    evt.Subscribe([&] { order.push_back(2); });
    evt.Invoke();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    evt.Invoke();
    // The first Invoke runs handlers 1 and 2 and leaves 2 and 3 on the list; the second Invoke
    // therefore adds 2, 3.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 3}));
}

TEST(EventTest, AThrowingHandlerStopsTheRestAndReachesTheRaiser) {
    Event<> evt;
    int after = 0;
    evt += [] { throw std::runtime_error("boom"); };
    evt += [&] { ++after; };
    EXPECT_THROW(evt.Invoke(), std::runtime_error);
    EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace qb
