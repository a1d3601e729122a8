/*
 * Runs a reactive system through a spy that records each batch it gets, how many entities its
 * collector holds meanwhile and how often the first entity is retained. Each test starts
 * collecting, either by Activate or by adding the system to a Systems list, then changes Value on
 * an entity and calls Execute. The outcome is read back from the spy's vectors, where one entry in
 * runs stands for one delivered batch.
 */
#include "foundation/ecs/reactive_system.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/foundation/ecs/test_context.h"

namespace qb::ecs::test {
namespace {

/// Reacts to Value; records what it saw and how full its collector was meanwhile.
class ValueSpySystem : public ReactiveSystem<TestEntity> {
public:
    using ReactiveSystem::ReactiveSystem;
    using ReactiveSystem::Execute;
    std::vector<std::vector<TestEntity*>> runs;
    std::vector<int> collectedDuringExecute;
    std::vector<int> retainDuringExecute;
    bool throwInExecute = false;
    bool filterPasses = true;

protected:
    std::unique_ptr<Collector<TestEntity>> GetTrigger(Context<TestEntity>& context) override {
        return context.CreateCollector(M(Value));
    }
    bool Filter(TestEntity*) override { return filterPasses; }
    void Execute(std::vector<TestEntity*>& entities) override {
        // The copy holds bare pointers and takes no references, so it does not disturb the retain
        // counts under test.
        runs.push_back(entities);
        collectedDuringExecute.push_back(collector().count());
        retainDuringExecute.push_back(entities.front()->retainCount());
        // Thrown last, so a failing run still leaves its entry in runs.
        if (throwInExecute) throw std::runtime_error("boom");
    }
};

class ReactiveSystemTest : public ::testing::Test {
protected:
    // Built anew for each test and destroyed after the test body, so it outlives the systems
    // declared there.
    TestContext context;
};

TEST_F(ReactiveSystemTest, ClearsTheCollectorBeforeExecutingAndRetainsDuringExecute) {
    ValueSpySystem system(context);
    system.Activate();
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    const int before = e->retainCount();  // context, group, collector
    system.Execute();
    ASSERT_EQ(system.runs.size(), 1u);
    EXPECT_EQ(system.collectedDuringExecute[0], 0);
    EXPECT_EQ(system.retainDuringExecute[0], before);  // collector's reference swapped for the system's
    // If before is 3, the spy logs 3 during Execute and 2 remain here.
    EXPECT_EQ(e->retainCount(), before - 1);
    system.Execute();
    EXPECT_EQ(system.runs.size(), 1u);  // nothing new collected
}

TEST_F(ReactiveSystemTest, ReleasesItsEntitiesWhenExecuteThrowsAndDoesNotOfferThemAgain) {
    ValueSpySystem system(context);
    system.Activate();
    system.throwInExecute = true;
    TestEntity* f = context.CreateEntity();
    f->AddValue(2);
    f->Destroy();  // only the collector keeps it now
    EXPECT_THROW(system.Execute(), std::runtime_error);
    EXPECT_EQ(f->retainCount(), 0);
    EXPECT_EQ(context.retainedEntitiesCount(), 0);
    system.throwInExecute = false;
    system.Execute();
    // The one entry is the run that threw; the second Execute had nothing pending.
    EXPECT_EQ(system.runs.size(), 1u);
}

TEST_F(ReactiveSystemTest, FilteredOutEntitiesAreDroppedWithoutAnExecute) {
    ValueSpySystem system(context);
    system.Activate();
    system.filterPasses = false;
    context.CreateEntity()->AddValue(1);
    system.Execute();
    EXPECT_TRUE(system.runs.empty());
    // Opening the filter afterwards tells dropped from postponed: an entity kept back would be
    // delivered by the next Execute.
    system.filterPasses = true;
    system.Execute();
    EXPECT_TRUE(system.runs.empty());
}

TEST_F(ReactiveSystemTest, AddingToSystemsStartsCollectingAndDeactivateDropsPending) {
    Systems systems;
    // No Activate call follows, because adding the system to the list does that.
    auto& system = systems.Emplace<ValueSpySystem>(context);
    TestEntity* e = context.CreateEntity();
    e->AddValue(1);
    systems.DeactivateReactiveSystems();
    systems.Execute();
    EXPECT_TRUE(system.runs.empty());
    systems.ActivateReactiveSystems();
    e->SetValue(2);
    // Clearing drops the pending change but leaves the system active, so SetValue(3) below still
    // produces the single run.
    systems.ClearReactiveSystems();
    systems.Execute();
    EXPECT_TRUE(system.runs.empty());
    e->SetValue(3);
    systems.Execute();
    EXPECT_EQ(system.runs.size(), 1u);
    EXPECT_EQ(system.ToString(), "ReactiveSystem(ValueSpySystem)");
}

}  // namespace
}  // namespace qb::ecs::test
