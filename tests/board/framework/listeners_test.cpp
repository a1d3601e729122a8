#include <gtest/gtest.h>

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
