/*
 * Tests the life of an entity: creation, component changes, destruction, and reuse once the last
 * owner has released it. Entities come from the fixture's context, which counts as one owner
 * itself. Misuse is expected to raise typed errors and to leave the entity's data as it was.
 * Component instances are pooled in a similar way, so several tests compare addresses to see
 * whether an object came back.
 */
#include "foundation/ecs/entity.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/foundation/ecs/test_context.h"

namespace qb::ecs::test {
namespace {

class EntityTest : public ::testing::Test {
protected:
    TestContext context;
};

TEST_F(EntityTest, CreationIndicesCountUpAndResetStartsAgain) {
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    EXPECT_EQ(a->creationIndex(), 0);
    EXPECT_EQ(b->creationIndex(), 1);
    EXPECT_TRUE(a->isEnabled());
    context.Reset();
    EXPECT_EQ(context.CreateEntity()->creationIndex(), 0);
}

TEST_F(EntityTest, MisuseRaisesTheFrameworkErrorsWithHints) {
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The expected texts name the entity by its creation index and its components, hence
    // Entity_0(Value) for the first entity with only Value.
    const Case cases[] = {
        {"add present", [&] { e->AddValue(2); }, "Cannot add component 'Value' to Entity_0(Value)!"},
        {"remove absent", [&] { e->RemoveComponent(Other); }, "Cannot remove component 'Other' from Entity_0(Value)!"},
        {"get absent", [&] { e->GetComponent(Flag); }, "Cannot get component 'Flag' from Entity_0(Value)!"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // ADD_FAILURE records the failure and carries on, where FAIL would leave the test and
            // skip the remaining cases.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EntitasException& error) {
            // rfind with position 0 is a starts-with check, so any text after the given message is
            // accepted.
            EXPECT_EQ(error.message().rfind(c.message, 0), 0u) << c.what << ": " << error.message();
            EXPECT_FALSE(error.hint().empty()) << c.what;
        }
    }
    // The refused AddValue(2) must not have touched the stored 1.
    EXPECT_EQ(e->value(), 1);
}

TEST_F(EntityTest, DestroyedEntityRefusesChangesAndASecondDestroy) {
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    e->Destroy();
    EXPECT_FALSE(e->isEnabled());
    EXPECT_FALSE(e->HasComponent(Value));
    EXPECT_THROW(e->AddValue(1), EntityIsNotEnabledException);
    EXPECT_THROW(e->SetValue(1), EntityIsNotEnabledException);
    EXPECT_THROW(e->Destroy(), EntityIsNotEnabledException);
}

TEST_F(EntityTest, DestroyedEntityIsReusedOnlyOnceNobodyRetainsIt) {
    TestEntity* e = context.CreateEntity();
    // Only the address serves as the owner's identity, so the same one must be passed to Release.
    int owner = 0;
    e->Retain(&owner);
    e->Destroy();
    EXPECT_EQ(context.retainedEntitiesCount(), 1);
    TestEntity* other = context.CreateEntity();
    EXPECT_NE(other, e);
    e->Release(&owner);
    EXPECT_EQ(e->retainCount(), 0);
    EXPECT_EQ(context.reusableEntitiesCount(), 1);
    TestEntity* again = context.CreateEntity();
    EXPECT_EQ(again, e);
    EXPECT_TRUE(again->isEnabled());
    // The object is reused but its index is not: e had 0, other took 1, so the reused entity gets
    // 2.
    EXPECT_EQ(again->creationIndex(), 2);
    EXPECT_EQ(again->GetComponentIndices().size(), 0u);
}

TEST_F(EntityTest, ReleasingALiveEntityToZeroIsAnError) {
    TestEntity* e = context.CreateEntity();
    // The context's own retain is the only one here. Releasing it would bring a live entity to
    // zero.
    EXPECT_THROW(e->Release(&context), EntityIsNotDestroyedException);
}

TEST_F(EntityTest, RemovedAndReplacedInstancesGoBackToThePoolAndComeBackWithOldValues) {
    TestEntity* a = context.CreateEntity();
    a->AddValue(5);
    auto* first = a->GetComponent(Value);
    a->SetValue(6);  // the old instance goes to the pool
    EXPECT_EQ(context.GetComponentPool(Value).count(), 1);
    TestEntity* b = context.CreateEntity();
    auto* pooled = b->CreateComponent<ValueComponent>(Value);
    // The address kept in first shows that the pool handed back the very instance that SetValue(6)
    // displaced.
    EXPECT_EQ(pooled, first);
    EXPECT_EQ(pooled->value, 5);  // pools hand out stale values: writers assign every field
    EXPECT_EQ(context.GetComponentPool(Value).count(), 0);
}

TEST_F(EntityTest, DestroyAllEntitiesRefusesWhileOneIsStillRetained) {
    TestEntity* e = context.CreateEntity();
    int owner = 0;
    e->Retain(&owner);
    EXPECT_THROW(context.DestroyAllEntities(), ContextStillHasRetainedEntitiesException);
    e->Release(&owner);
    // Only Release ran after the exception, so the entity had already been destroyed when the call
    // threw.
    EXPECT_EQ(context.count(), 0);
}

TEST_F(EntityTest, ContextListsLiveEntitiesInCreationOrderAsASnapshot) {
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    TestEntity* c = context.CreateEntity();
    auto before = context.GetEntities();
    b->Destroy();
    auto after = context.GetEntities();
    // The first snapshot still lists b, because it was taken before the destroy and does not
    // follow the context.
    EXPECT_EQ(before.list(), (std::vector<TestEntity*>{a, b, c}));
    EXPECT_EQ(after.list(), (std::vector<TestEntity*>{a, c}));
    EXPECT_TRUE(context.HasEntity(a));
    EXPECT_FALSE(context.HasEntity(b));
}

TEST(ContextInfoTest, ComponentCountMustMatchTheNames) {
    // The constructor compares the given component count, here 3, with the info and throws if they
    // differ.
    EXPECT_THROW(Context<TestEntity>(3, 0, TestInfo()), ContextInfoException);
}

}  // namespace
}  // namespace qb::ecs::test
