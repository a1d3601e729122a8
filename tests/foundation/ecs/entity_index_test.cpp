/*
 * Tests entity indexes, which map a key read from a component to one entity (primary) or to
 * several (multi). The fixture registers one of each with its context, and the tests then change
 * components and look keys up, so updates reach the indexes through the groups they were built
 * over. Duplicate keys and duplicate index names are expected to raise errors.
 */
#include "foundation/ecs/entity_index.h"

#include <gtest/gtest.h>

#include "tests/foundation/ecs/test_context.h"

namespace qb::ecs::test {
namespace {

class EntityIndexTest : public ::testing::Test {
protected:
    EntityIndexTest() {
        auto byName = std::make_unique<PrimaryEntityIndex<TestEntity, std::string>>(
            "Name", context.GetGroup(M(Name)),
            [](TestEntity*, IComponent* c) { return static_cast<NameComponent*>(c)->name; });
        // The raw pointer is taken before the move, because byName is null afterwards. From then
        // on the context owns the index and the fixture only observes it.
        names = byName.get();
        context.AddEntityIndex(std::move(byName));
        auto byValue = std::make_unique<EntityIndex<TestEntity, int>>(
            "Value", context.GetGroup(M(Value)),
            [](TestEntity*, IComponent* c) { return static_cast<ValueComponent*>(c)->value; });
        values = byValue.get();
        context.AddEntityIndex(std::move(byValue));
    }
    TestContext context;
    PrimaryEntityIndex<TestEntity, std::string>* names;
    EntityIndex<TestEntity, int>* values;
};

TEST_F(EntityIndexTest, PrimaryRefusesADuplicateKey) {
    context.CreateEntity()->SetName("a");
    TestEntity* second = context.CreateEntity();
    // A try block is used instead of EXPECT_THROW because both the message and the hint are
    // compared.
    try {
        second->SetName("a");
        FAIL() << "no error";
    } catch (const EntityIndexException& e) {
        EXPECT_EQ(e.message(), "Entity for key 'a' already exists!");
        EXPECT_EQ(e.hint(), "Only one entity for a primary key is allowed.");
    }
}

TEST_F(EntityIndexTest, PrimaryFollowsReplaceAndDestroy) {
    TestEntity* e = context.CreateEntity();
    e->SetName("old");
    e->SetName("new");
    // A replace has to drop the old key as well as file the new one, otherwise "old" would still
    // find e.
    EXPECT_EQ(names->GetEntity("old"), nullptr);
    EXPECT_EQ(names->GetEntity("new"), e);
    e->Destroy();
    EXPECT_EQ(names->GetEntity("new"), nullptr);
    EXPECT_EQ(context.reusableEntitiesCount(), 1);  // the index released it
}

TEST_F(EntityIndexTest, MultiKeepsEveryEntityUnderItsKey) {
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    a->AddValue(1);
    b->AddValue(1);
    EXPECT_EQ(values->GetEntities(1), (std::vector<TestEntity*>{a, b}));
    // Moves b from key 1 to key 2, while a stays under key 1. A key without entities, such as 3,
    // gives an empty list and no error.
    b->SetValue(2);
    EXPECT_EQ(values->GetEntities(1), std::vector<TestEntity*>{a});
    EXPECT_EQ(values->GetEntities(2), std::vector<TestEntity*>{b});
    EXPECT_TRUE(values->GetEntities(3).empty());
}

TEST_F(EntityIndexTest, IndexBuiltOverAFilledGroupFilesItsEntitiesAndNamesAreChecked) {
    TestContext other;
    TestEntity* e = other.CreateEntity();
    e->SetName("x");
    // Declared after other, so it is destroyed before the context whose group it was built over.
    PrimaryEntityIndex<TestEntity, std::string> late(
        "Late", other.GetGroup(M(Name)), [](TestEntity*, IComponent* c) { return static_cast<NameComponent*>(c)->name; });
    EXPECT_EQ(late.GetEntity("x"), e);
    EXPECT_THROW(context.GetEntityIndex("Missing"), ContextEntityIndexException);
    EXPECT_THROW(context.AddEntityIndex(std::make_unique<EntityIndex<TestEntity, int>>(
                     "Value", context.GetGroup(M(Value)), [](TestEntity*, IComponent*) { return 0; })),
                 ContextEntityIndexException);
    EXPECT_EQ(&context.GetEntityIndex("Name"), names);
}

}  // namespace
}  // namespace qb::ecs::test
