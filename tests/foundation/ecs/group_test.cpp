/*
 * Tests groups, the live sets of entities that match a matcher. The context creates a group on
 * request and keeps it up to date as components change, and the tests watch this through
 * membership, retain counts and the event log of GroupSpy. They fix the order of events and of
 * enumeration, which other code such as collectors can depend on.
 */
#include "foundation/ecs/group.h"

#include <gtest/gtest.h>

#include "tests/foundation/ecs/test_context.h"

namespace qb::ecs::test {
namespace {

/// Records group events as text: "+Entity_0 5", "-Entity_0 4", "~".
class GroupSpy {
public:
    // The handlers capture this, so a spy must not be copied or moved once it is attached.
    explicit GroupSpy(Group<TestEntity>& group) {
        group.OnEntityAdded.Add([this](Group<TestEntity>&, TestEntity* e, int, IComponent* c) { Log("+", e, c); });
        group.OnEntityRemoved.Add([this](Group<TestEntity>&, TestEntity* e, int, IComponent* c) { Log("-", e, c); });
        group.OnEntityUpdated.Add([this](Group<TestEntity>&, TestEntity*, int, IComponent*, IComponent*) { log.push_back("~"); });
    }
    std::vector<std::string> log;
    // Filled for added and removed events only. Indexes match those of log just up to the first
    // "~".
    std::vector<IComponent*> instances;

private:
    void Log(const char* sign, TestEntity* e, IComponent* c) {
        // The cast gives null for a component of another type, and the entry then has no value.
        // The value is written as text at once, because a removed instance can be pooled and
        // filled again later.
        auto* v = dynamic_cast<ValueComponent*>(c);
        log.push_back(std::string(sign) + "Entity_" + std::to_string(e->creationIndex()) +
                      (v != nullptr ? " " + std::to_string(v->value) : ""));
        instances.push_back(c);
    }
};

class GroupTest : public ::testing::Test {
protected:
    TestContext context;
};

TEST_F(GroupTest, ReplaceIsReportedAsRemovedOldThenAddedNewThenUpdated) {
    TestEntity* e = context.CreateEntity();
    e->AddValue(4);
    auto& group = context.GetGroup(M(Value));
    GroupSpy spy(group);
    IComponent* old = e->GetComponent(Value);
    e->SetValue(5);
    EXPECT_EQ(spy.log, (std::vector<std::string>{"-Entity_0 4", "+Entity_0 5", "~"}));
    // The removed event must carry the old instance with its old value 4, although the entity ends
    // up with the new one.
    EXPECT_EQ(spy.instances[0], old);
    EXPECT_EQ(spy.instances[1], e->GetComponent(Value));
}

TEST_F(GroupTest, ReplaceWithTheSameInstanceIsStillRemovedThenAdded) {
    TestEntity* e = context.CreateEntity();
    e->AddValue(4);
    GroupSpy spy(context.GetGroup(M(Value)));
    IComponent* same = e->GetComponent(Value);
    // Handing back the same instance is not treated as "no change": listeners still see the full
    // sequence.
    e->ReplaceComponent(Value, same);
    EXPECT_EQ(spy.log, (std::vector<std::string>{"-Entity_0 4", "+Entity_0 4", "~"}));
    EXPECT_EQ(context.GetComponentPool(Value).count(), 0);  // the kept instance is not pooled
}

TEST_F(GroupTest, EnumeratesInInsertionOrderAcrossRemovalsAndReentries) {
    auto& group = context.GetGroup(M(Value));
    std::vector<TestEntity*> made;
    for (int i = 0; i < 40; ++i) {
        made.push_back(context.CreateEntity());
        made.back()->AddValue(i);
    }
    // Remove most (forces compaction), then bring one back: it goes to the end.
    for (int i = 0; i < 38; ++i) made[static_cast<std::size_t>(i)]->RemoveComponent(Value);
    made[3]->AddValue(3);
    made[39]->SetValue(99);  // a replace keeps the position
    // Entities 0 to 37 left, so 38 and 39 move to the front in their old order. Entity 3 lost its
    // place when it was removed and joins behind them.
    EXPECT_EQ(group.GetEntities().list(), (std::vector<TestEntity*>{made[38], made[39], made[3]}));
}

TEST_F(GroupTest, SingleEntityIsNullWhenEmptyAndAnErrorWithTwo) {
    auto& group = context.GetGroup(M(Flag));
    EXPECT_EQ(group.GetSingleEntity(), nullptr);
    TestEntity* a = context.CreateEntity();
    a->SetFlag(true);
    EXPECT_EQ(group.GetSingleEntity(), a);
    // A second member makes the single entity ambiguous, so the group throws instead of picking
    // one.
    context.CreateEntity()->SetFlag(true);
    EXPECT_THROW(group.GetSingleEntity(), GroupSingleEntityException);
}

TEST_F(GroupTest, EqualMatchersShareOneGroupWhichPicksUpExistingEntities) {
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    e->AddOther(2);
    auto& g1 = context.GetGroup(Matcher::AllOf({Value, Other}));
    // Order and repeats do not count, so this equals the matcher above and yields the same group.
    // The group was created after e got its components and still contains it.
    auto& g2 = context.GetGroup(Matcher::AllOf({Other, Value, Value}));
    EXPECT_EQ(&g1, &g2);
    EXPECT_EQ(g1.count(), 1);
    EXPECT_TRUE(g1.ContainsEntity(e));
}

TEST_F(GroupTest, SnapshotSurvivesChangesAndBufferCopyReusesCapacity) {
    auto& group = context.GetGroup(M(Value));
    TestEntity* a = context.CreateEntity();
    a->AddValue(1);
    auto snapshot = group.GetEntities();
    a->Destroy();
    // The snapshot keeps its own list, so it still has one entry while the group is already empty.
    EXPECT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(group.count(), 0);
    std::vector<TestEntity*> buffer;
    buffer.reserve(8);
    group.GetEntities(buffer);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.capacity(), 8u);
}

TEST_F(GroupTest, GroupsRetainTheirMembers) {
    // The result is not needed, but the group must exist: without it only the context would retain
    // e, and the count would stay at 1 after AddValue.
    context.GetGroup(M(Value));
    TestEntity* e = context.CreateEntity();
    EXPECT_EQ(e->retainCount(), 1);
    e->AddValue(1);
    EXPECT_EQ(e->retainCount(), 2);
    e->Destroy();
    // Destroying takes e out of the group and the context lets go as well, so the count falls from
    // 2 to 0 and e can be reused at once.
    EXPECT_EQ(e->retainCount(), 0);
    EXPECT_EQ(context.reusableEntitiesCount(), 1);
}

}  // namespace
}  // namespace qb::ecs::test
