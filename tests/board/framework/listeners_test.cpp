#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/framework/feature_algorithm.h"
#include "board/framework/tile_events.h"

namespace qb {
namespace {

using Log = std::vector<std::string>;

// A listener that writes every call it gets into a shared log and can be told to throw.
class Spy : public ITileFeatureListener {
public:
    Spy(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void ListenersModified(ITileFeatureListener* l, bool added) override {
        log_.push_back(name_ + (added ? "+" : "-") + static_cast<Spy*>(l)->name_);
    }
    void StartLevelAction(float) override { Hear("start"); }
    void EndTurnAction() override { Hear("end"); }
    void ResolveSoftlock() override { Hear("softlock"); }
    void ActivateAction(const ActivateReason*) override { Hear("tap"); }
    void OnAvailability(bool) override { Hear("avail"); }
    std::function<void()> onHear;
    std::string name_;

private:
    void Hear(const char* what) {
        log_.push_back(name_ + ":" + what);
        if (onHear) onHear();
    }
    Log& log_;
};

struct Broadcast : ::testing::Test {
    Log log;
    TileFeatureActions actions;
    TileFeatureListeners set{&actions};
    Spy a{"A", log}, b{"B", log}, c{"C", log}, d{"D", log};
    void AddABC() {
        set.AddFeatureListener(&a);
        set.AddFeatureListener(&b);
        set.AddFeatureListener(&c);
        log.clear();
    }
};

TEST_F(Broadcast, ServesTheLastAddedListenerFirst) {
    AddABC();
    set.CallActivateAction(nullptr);
    set.CallStartLevelAction(0.f);
    EXPECT_EQ(log, (Log{"C:tap", "B:tap", "A:tap", "C:start", "B:start", "A:start"}));
}

TEST_F(Broadcast, AddingAndRemovingTellTheOthersOldestFirst) {
    set.AddFeatureListener(&a);
    set.AddFeatureListener(&b);
    set.AddFeatureListener(&c);
    EXPECT_EQ(log, (Log{"A+B", "A+C", "B+C"}));
    log.clear();
    set.AddFeatureListener(&d);
    EXPECT_EQ(log, (Log{"A+D", "B+D", "C+D"}));
    log.clear();
    set.RemoveFeatureListener(&b);
    EXPECT_EQ(log, (Log{"A-B", "C-B", "D-B"}));
    log.clear();
    set.AddFeatureListener(&a);  // present: nobody told
    set.RemoveFeatureListener(&b);  // absent: nobody told
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(set.AsEnumerable(), (std::vector<ITileFeatureListener*>{&a, &c, &d}));
}

TEST_F(Broadcast, CancelStopsQuietlyAndWrongTapReachesTheCaller) {
    AddABC();
    c.onHear = [] { throw CancelPropagationException(); };
    EXPECT_NO_THROW(set.CallActivateAction(nullptr));
    EXPECT_EQ(log, (Log{"C:tap"}));
    log.clear();
    c.onHear = [] { throw WrongTapException(); };
    EXPECT_THROW(set.CallActivateAction(nullptr), WrongTapException);
    EXPECT_EQ(log, (Log{"C:tap"}));
    log.clear();
    c.onHear = [] { throw std::runtime_error("other"); };
    EXPECT_THROW(set.CallResolveSoftlock(), std::runtime_error);
    EXPECT_EQ(log, (Log{"C:softlock"}));
}

TEST_F(Broadcast, ChangesDuringABroadcastDoNotChangeWhoIsServed) {
    AddABC();
    // C removes itself and B; C adds D. B is still served (in the snapshot), D is not.
    c.onHear = [&] {
        set.RemoveFeatureListener(&c);
        set.RemoveFeatureListener(&b);
        set.AddFeatureListener(&d);
    };
    set.CallOnAvailability(true);
    std::vector<std::string> served;
    for (auto& line : log)
        if (line.find(':') != std::string::npos) served.push_back(line);
    EXPECT_EQ(served, (Log{"C:avail", "B:avail", "A:avail"}));
}

TEST_F(Broadcast, EndOfTurnAudienceIsFixedWhenPreparedAndSwallowsWrongTaps) {
    AddABC();
    TileFeatureActions otherActions;
    TileFeatureListeners other{&otherActions};
    Spy e{"E", log};
    other.AddFeatureListener(&e);
    std::vector<ITileEvents::Action> list;
    set.PrepareEndTurnAction(list);
    other.PrepareEndTurnAction(list);
    set.AddFeatureListener(&d);  // joins after preparing: not in this turn's audience
    log.clear();
    c.onHear = [] { throw WrongTapException(); };
    for (auto& action : list) action();
    EXPECT_EQ(log, (Log{"C:end", "E:end"}));
    log.clear();
    c.onHear = [] { throw std::runtime_error("bad"); };
    EXPECT_THROW(list[0](), std::runtime_error);
}

// Listeners are one member when they stand for the same object: a stand-in neither joins twice
// nor stays behind when the object it stands for leaves. What a member answered when it joined
// is what it takes away with it, even if its answer changed meanwhile.
class StandIn : public Spy {
public:
    StandIn(std::string name, Log& log, ITileFeatureListener* forWhom) : Spy(std::move(name), log), forWhom_(forWhom) {}
    ITileFeatureListener* AsListener() override { return forWhom_; }
    bool HasTurnActions() const override { return turn; }
    bool turn = true;

private:
    ITileFeatureListener* forWhom_;
};

TEST_F(Broadcast, ListenersStandingForOneObjectAreOneMember) {
    StandIn forA{"A'", log, &a};
    set.AddFeatureListener(&a);
    set.AddFeatureListener(&forA);
    set.AddFeatureListener(&b);
    EXPECT_EQ(set.AsEnumerable(), (std::vector<ITileFeatureListener*>{&a, &b}));
    EXPECT_TRUE(set.Contains(&forA));
    set.RemoveFeatureListener(&forA);  // takes A with it
    EXPECT_EQ(set.AsEnumerable(), (std::vector<ITileFeatureListener*>{&b}));
    set.AddFeatureListener(&a);  // back in, now last
    EXPECT_EQ(set.AsEnumerable(), (std::vector<ITileFeatureListener*>{&b, &a}));

    TileFeatureListeners quiet{&actions};
    StandIn first{"F", log, &c};
    first.turn = false;
    quiet.AddFeatureListener(&first);
    EXPECT_FALSE(quiet.HasTurnActions());
    first.turn = true;  // its answer changes after it joined
    StandIn second{"G", log, &d};
    quiet.AddFeatureListener(&second);
    EXPECT_TRUE(quiet.HasTurnActions());
    quiet.RemoveFeatureListener(&second);
    EXPECT_FALSE(quiet.HasTurnActions()) << "the first still counts as it joined: without turn actions";
    quiet.RemoveFeatureListener(&first);
    EXPECT_EQ(quiet.Count(), 0);
}

// The snapshots live inside the call for a few listeners and on the heap beyond that, and the
// prepared end of turn carries one, two or more listeners differently: every rule must hold at
// each of those sizes.
struct BroadcastSizes : ::testing::TestWithParam<int> {
    Log log;
    TileFeatureActions actions;
    TileFeatureListeners set{&actions};
    std::vector<std::unique_ptr<Spy>> spies;
    Log expectedReverse;  // every spy's name, last added first
    void SetUp() override {
        for (int i = 0; i < GetParam(); ++i) {
            spies.push_back(std::make_unique<Spy>("L" + std::to_string(i), log));
            set.AddFeatureListener(spies.back().get());
        }
        for (int i = GetParam() - 1; i >= 0; --i) expectedReverse.push_back("L" + std::to_string(i));
        log.clear();
    }
    Log Heard(const char* what) const {
        Log out;
        for (const auto& name : expectedReverse) out.push_back(name + ":" + what);
        return out;
    }
};

TEST_P(BroadcastSizes, EveryListenerIsServedOnceLastAddedFirstDespiteChanges) {
    if (GetParam() == 0) {
        set.CallOnAvailability(true);
        EXPECT_TRUE(log.empty());
        return;
    }
    // The first one served removes every listener and adds a newcomer: the snapshot still serves
    // them all, and the newcomer hears nothing.
    Spy late{"late", log};
    spies.back()->onHear = [&] {
        for (auto& s : spies) set.RemoveFeatureListener(s.get());
        set.AddFeatureListener(&late);
    };
    set.CallOnAvailability(true);
    Log served;
    for (auto& line : log)
        if (line.find(':') != std::string::npos) served.push_back(line);
    EXPECT_EQ(served, Heard("avail"));
    EXPECT_EQ(set.AsEnumerable(), (std::vector<ITileFeatureListener*>{&late}));
}

TEST_P(BroadcastSizes, JoiningAndLeavingTellEveryOtherListenerOldestFirst) {
    Spy extra{"X", log};
    set.AddFeatureListener(&extra);
    Log joined, left;
    for (int i = 0; i < GetParam(); ++i) joined.push_back("L" + std::to_string(i) + "+X");
    EXPECT_EQ(log, joined);
    log.clear();
    set.RemoveFeatureListener(&extra);
    for (int i = 0; i < GetParam(); ++i) left.push_back("L" + std::to_string(i) + "-X");
    EXPECT_EQ(log, left);
}

TEST_P(BroadcastSizes, PreparedEndOfTurnKeepsItsAudienceAndStopsAtACancel) {
    std::vector<ITileEvents::Action> list;
    set.PrepareEndTurnAction(list);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_TRUE(static_cast<bool>(list[0]));
    // Leaving and joining after the preparation change nobody's turn.
    Spy late{"late", log};
    for (auto& s : spies) set.RemoveFeatureListener(s.get());
    set.AddFeatureListener(&late);
    log.clear();
    list[0]();
    EXPECT_EQ(log, Heard("end"));
    if (GetParam() < 2) return;
    // A cancel (a wrong tap included) from the second listener served hides it from the rest.
    log.clear();
    spies[GetParam() - 2]->onHear = [] { throw WrongTapException(); };
    EXPECT_NO_THROW(list[0]());
    EXPECT_EQ(log, (Log{Heard("end")[0], Heard("end")[1]}));
}

TEST_P(BroadcastSizes, LeavingFromTheMiddleKeepsTheOthersInJoiningOrder) {
    // Every other one leaves, then two join and one of the first comes back: the order is the
    // joining order throughout, whether the set has grown past its own room or not.
    std::vector<ITileFeatureListener*> expected;
    for (int i = 0; i < GetParam(); ++i) {
        if (i % 2) set.RemoveFeatureListener(spies[i].get());
        else expected.push_back(spies[i].get());
    }
    EXPECT_EQ(set.AsEnumerable(), expected);
    Spy x{"X", log}, y{"Y", log};
    set.AddFeatureListener(&x);
    set.AddFeatureListener(&y);
    set.AddFeatureListener(&x);  // present: stays where it joined
    expected.push_back(&x);
    expected.push_back(&y);
    if (GetParam() > 1) {
        set.AddFeatureListener(spies[1].get());
        expected.push_back(spies[1].get());
    }
    EXPECT_EQ(set.AsEnumerable(), expected);
    EXPECT_EQ(set.Count(), static_cast<int>(expected.size()));
    for (ITileFeatureListener* l : expected) EXPECT_TRUE(set.Contains(l));
    for (int i = 3; i < GetParam(); i += 2) EXPECT_FALSE(set.Contains(spies[i].get()));
    log.clear();
    set.CallOnAvailability(true);
    Log served;
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        served.push_back(static_cast<Spy*>(*it)->name_ + ":avail");
    EXPECT_EQ(log, served);
}

INSTANTIATE_TEST_SUITE_P(ListenerCounts, BroadcastSizes, ::testing::Values(0, 1, 2, 3, 8, 9, 20));

TEST(TileFeatureActions, NestedEnqueueRunsAfterTheCurrentAction) {
    TileFeatureActions q;
    Log order;
    q.Enqueue(std::vector<TileFeatureActions::Action>{
        [&] {
            order.push_back("X");
            q.Enqueue([&] { order.push_back("Z"); });
        },
        [&] { order.push_back("Y"); }});
    EXPECT_EQ(order, (Log{"X", "Y", "Z"}));
    EXPECT_EQ(q.Count(), 0);
}

TEST(TileFeatureActions, ThrowingActionLeavesTheQueueUsable) {
    TileFeatureActions q;
    Log order;
    EXPECT_THROW(q.Enqueue(std::vector<TileFeatureActions::Action>{[] { throw std::runtime_error("x"); },
                                                                   [&] { order.push_back("Y"); }}),
                 std::runtime_error);
    EXPECT_FALSE(q.IsDraining());
    EXPECT_EQ(q.Count(), 1);  // Y waits
    q.Enqueue([&] { order.push_back("Z"); });
    EXPECT_EQ(order, (Log{"Y", "Z"}));
    EXPECT_EQ(q.Count(), 0);
}

TEST(TileFeatureActions, ClearFromInsideAnActionDropsOnlyTheQueued) {
    TileFeatureActions q;
    Log order;
    q.Enqueue(std::vector<TileFeatureActions::Action>{[&] {
                                                          order.push_back("X");
                                                          q.Clear();
                                                          q.Enqueue([&] { order.push_back("Z"); });
                                                      },
                                                      [&] { order.push_back("Y"); }});
    EXPECT_EQ(order, (Log{"X", "Z"}));
}

struct AlgoA : FeatureAlgorithm {
    static inline const std::string kTypeName = "AlgoA";
    const std::string& TypeName() const override { return kTypeName; }
};
struct AlgoB : AlgoA {
    static inline const std::string kTypeName = "AlgoB";
    const std::string& TypeName() const override { return kTypeName; }
};

TEST(ActivateReason, PlayerTapsDescriptionsAndAlgorithms) {
    EXPECT_TRUE(ActivateReason::IsPlayerTap(nullptr));
    ActivateReason described = ActivateReason::Description("test");
    EXPECT_FALSE(ActivateReason::IsPlayerTap(&described));
    EXPECT_FALSE(described.IsAlgorithm<AlgoA>());
    ActivateReason byB = ActivateReason::Algorithm<AlgoB>();
    EXPECT_TRUE(byB.IsAlgorithm<AlgoA>());  // a subtype counts
    EXPECT_TRUE(byB.IsAlgorithm<AlgoB>());
    ActivateReason byA = ActivateReason::Algorithm<AlgoA>(nullptr, &byB);
    EXPECT_FALSE(byA.IsAlgorithm<AlgoB>());
    EXPECT_FALSE(ActivateReason::IsAlgorithm<AlgoA>(nullptr));
}

TEST(FeatureAlgorithm, FindGivesOneSharedObjectPerType) {
    const AlgoA* a1 = FeatureAlgorithm::Find<AlgoA>();
    EXPECT_EQ(a1, FeatureAlgorithm::Find<AlgoA>());
    EXPECT_NE(static_cast<const void*>(a1), static_cast<const void*>(FeatureAlgorithm::Find<AlgoB>()));
    EXPECT_EQ(FeatureAlgorithm::Find("AlgoA"), a1);
    EXPECT_EQ(FeatureAlgorithm::Find("NoSuchAlgorithm"), nullptr);
}

}  // namespace
}  // namespace qb
