/*
 * Tests how a collector gathers entities from group events until it is cleared. Each test builds
 * collectors from the fixture's context, changes components on entities, then reads the result
 * through count() or the Collected helper. The collector retains what it holds, so the tests also
 * follow retain counts and the reuse of destroyed entities.
 */
#include "foundation/ecs/collector.h"

#include <gtest/gtest.h>

#include "tests/foundation/ecs/test_context.h"

namespace qb::ecs::test {
namespace {

std::vector<TestEntity*> Collected(const Collector<TestEntity>& c) {
    std::vector<TestEntity*> out;
    c.GetCollectedEntities(out);
    return out;
}

class CollectorTest : public ::testing::Test {
protected:
    TestContext context;
};

TEST_F(CollectorTest, HoldsAnEntityOnceAndRetainsIt) {
    auto collector = context.CreateCollector(M(Value));
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    e->SetValue(2);
    e->SetValue(3);
    // Three changes to Value, one add and two replaces, still give a single entry and a single
    // retain.
    EXPECT_EQ(Collected(*collector), std::vector<TestEntity*>{e});
    EXPECT_EQ(e->retainCount(), 3);  // context, group, collector
    collector->ClearCollectedEntities();
    EXPECT_EQ(e->retainCount(), 2);
}

TEST_F(CollectorTest, HandsOverADestroyedButRetainedEntityWithoutComponents) {
    auto collector = context.CreateCollector({M(Value).AddedOrRemoved()});
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    e->AddOther(2);
    e->Destroy();
    ASSERT_EQ(Collected(*collector), std::vector<TestEntity*>{e});
    EXPECT_FALSE(e->isEnabled());
    EXPECT_TRUE(e->GetComponentIndices().empty());
    EXPECT_NE(context.CreateEntity(), e);  // not reused while collected
    collector->ClearCollectedEntities();
    // The collector was the last holder, so clearing it frees the object, and the next
    // CreateEntity returns the same address.
    EXPECT_EQ(context.CreateEntity(), e);
}

TEST_F(CollectorTest, TriggersSeeOnlyTheirEvent) {
    auto added = context.CreateCollector({M(Value).Added()});
    auto removed = context.CreateCollector({M(Value).Removed()});
    TestEntity* a = context.CreateEntity();
    a->AddValue(1);
    EXPECT_EQ(added->count(), 1);
    EXPECT_EQ(removed->count(), 0);
    added->ClearCollectedEntities();
    a->RemoveComponent(Value);
    EXPECT_EQ(added->count(), 0);
    EXPECT_EQ(removed->count(), 1);
    // A replace is a removal and an addition: both collect.
    TestEntity* b = context.CreateEntity();
    b->AddValue(1);
    // AddValue has just put b into added, and removed still holds a from above. Both must start
    // empty, or the counts of 1 below would prove nothing about the replace.
    added->ClearCollectedEntities();
    removed->ClearCollectedEntities();
    b->SetValue(2);
    EXPECT_EQ(added->count(), 1);
    EXPECT_EQ(removed->count(), 1);
}

TEST_F(CollectorTest, DeactivatedCollectsNothingAndDropsWhatItHeld) {
    auto collector = context.CreateCollector(M(Value));
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    collector->Deactivate();
    EXPECT_EQ(collector->count(), 0);
    e->SetValue(2);
    EXPECT_EQ(collector->count(), 0);
    collector->Activate();
    e->SetValue(3);
    EXPECT_EQ(collector->count(), 1);
}

TEST_F(CollectorTest, CollectsFromSeveralGroupsInFirstCollectedOrder) {
    auto collector = context.CreateCollector({M(Value).Added(), M(Other).Added()});
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    b->AddOther(1);
    a->AddValue(1);
    b->AddValue(2);
    // b enters first through Other. Its later Value event does not move it behind a or list it
    // twice.
    EXPECT_EQ(Collected(*collector), (std::vector<TestEntity*>{b, a}));
}

}  // namespace
}  // namespace qb::ecs::test
