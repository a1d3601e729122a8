// The game's system bases over a small framework context (no generated code in qb_core).
#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_set>

#include "core/base/errors.h"
#include "core/systems/cleanup_policy_system.h"
#include "core/systems/conditional_system.h"
#include "core/systems/feature.h"
#include "core/systems/reactive_skip_system.h"
#include "core/systems/reactive_trigger_system.h"
#include "foundation/ecs/ecs.h"

namespace qb {
namespace {

using qb::ecs::Collector;
using qb::ecs::Context;
using qb::ecs::IComponent;
using qb::ecs::Matcher;

// Carries no data: its presence on an entity is the whole signal.
struct IntentComponent : IComponent {};
// Holds the types of the systems that must pass over the entity.
struct SkipComponent : IComponent {
    std::unordered_set<qb::ecs::Type> value;
};
struct CleanupPolicyComponent : IComponent {};
struct LevelComponent : IComponent {
    int value = 0;
};
// These indices must keep the order of the name and type lists in TestContext, because components
// are addressed by index alone. Total is the number of slots, so it has to stay last.
enum { Intent = 0, Skip = 1, CleanupPolicy = 2, Level = 3, Total = 4 };

class TestEntity : public qb::ecs::Entity {
public:
    // Works for Intent and CleanupPolicy only: any other index would receive a
    // CleanupPolicyComponent, and a later cast to the expected type would be wrong.
    void Flag(int index, bool on) {
        // Leaving early when nothing changes means AddComponent runs only for an absent component
        // and RemoveComponent only for a present one.
        if (on == HasComponent(index)) return;
        if (on) {
            // The cast gives both branches of the conditional a common pointer type; without it
            // the two component types would not combine.
            AddComponent(index, index == Intent ? static_cast<IComponent*>(CreateComponent<IntentComponent>(index))
                                                : CreateComponent<CleanupPolicyComponent>(index));
        } else {
            RemoveComponent(index);
        }
    }
    // Goes through ReplaceComponent, so it serves both for the first level and for later changes.
    void SetLevel(int v) {
        auto* c = CreateComponent<LevelComponent>(Level);
        c->value = v;
        ReplaceComponent(Level, c);
    }
    // Needs the Level component to be present; the filters below test HasComponent first for that
    // reason.
    int level() const { return static_cast<LevelComponent*>(GetComponent(Level))->value; }
};

class TestContext : public Context<TestEntity> {
public:
    // Passing false renames the third component but keeps its index and type, so a lookup by the
    // name CleanupPolicy fails while the rest of the context is unchanged.
    explicit TestContext(bool withPolicy = true)
        : Context<TestEntity>(Total, 0,
                              {"Test",
                               {"Intent", "SkipSystem", withPolicy ? "CleanupPolicy" : "Other", "Level"},
                               {qb::ecs::TypeOf<IntentComponent>(), qb::ecs::TypeOf<SkipComponent>(),
                                qb::ecs::TypeOf<CleanupPolicyComponent>(), qb::ecs::TypeOf<LevelComponent>()}}) {}
};

// A second entity type, used to build a context that a system for TestEntity has to pass by.
class OtherEntity : public qb::ecs::Entity {};

class TestContexts : public qb::ecs::IContexts {
public:
    std::vector<qb::ecs::IContext*> allContexts() override { return list; }
    // Public and filled by the test, so one class can stand for no context, a single one, several,
    // or one of the wrong kind.
    std::vector<qb::ecs::IContext*> list;
};

// --- ReactiveSkipSystem -------------------------------------------------------------------

class StepSystem : public ReactiveSkipSystem<TestEntity, SkipComponent> {
public:
    using ReactiveSkipSystem::ReactiveSkipSystem;
    using ReactiveSkipSystem::Execute;
    // Counts entities handed to Execute, not calls.
    int seen = 0;

protected:
    std::unique_ptr<Collector<TestEntity>> GetTrigger(Context<TestEntity>& c) override {
        return c.CreateCollector(Matcher::AllOf({Intent}));
    }
    // Looks at the component again, since an entity may have lost it between being collected and
    // being executed.
    bool FilterUnskipped(TestEntity* e) override { return e->HasComponent(Intent); }
    void Execute(std::vector<TestEntity*>& entities) override { seen += static_cast<int>(entities.size()); }
};
// Behaves exactly like StepSystem but is a distinct type, which is what the skip set
// distinguishes.
class OtherStepSystem : public StepSystem {
public:
    using StepSystem::StepSystem;
};

TEST(ReactiveSkipSystemTest, ASystemInTheSkipSetDoesNotSeeTheEntityAgain) {
    TestContext context;
    StepSystem step(context);
    OtherStepSystem other(context);
    // These systems stand alone, so the test activates them itself before any entity changes; a
    // Feature does this when a system is added to it.
    step.Activate();
    other.Activate();
    EXPECT_EQ(step.skipIndex(), Skip);
    TestEntity* e = context.CreateEntity();
    e->Flag(Intent, true);
    // Records the type of StepSystem only, so the sibling system still receives the entity. The
    // sibling counts it once although the flag was set twice before Execute.
    step.SkipSystem(e);
    e->Flag(Intent, false);
    e->Flag(Intent, true);  // matches the trigger again
    step.Execute();
    other.Execute();
    EXPECT_EQ(step.seen, 0);
    EXPECT_EQ(other.seen, 1);
}

TEST(ReactiveSkipSystemTest, SkipSystemAddsKindsOnceAndAlwaysReplaces) {
    TestContext context;
    StepSystem step(context);
    OtherStepSystem other(context);
    TestEntity* e = context.CreateEntity();
    // Counts component updates, not the first addition, so the first SkipSystem call leaves it at
    // 0.
    int replaced = 0;
    context.GetGroup(Matcher::AllOf({Skip}))
        .OnEntityUpdated.Add([&](auto&, TestEntity*, int, IComponent*, IComponent*) { ++replaced; });
    // The set passed in already names the other system; the call adds the type of step itself,
    // which makes two entries.
    std::unordered_set<qb::ecs::Type> kept = {qb::ecs::TypeOf(other)};
    step.SkipSystem(e, &kept);
    auto* set = step.GetSkipSystems(e);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->size(), 2u);
    step.SkipSystem(e);
    // The same pointer means that the second call reused the existing set, and the unchanged size
    // that the type was not entered twice.
    EXPECT_EQ(step.GetSkipSystems(e), set);  // the component's own set
    EXPECT_EQ(set->size(), 2u);
    EXPECT_EQ(replaced, 1);  // the second call replaced with the same instance
    e->Destroy();
    step.SkipSystem(e);  // ignored
    step.SkipSystem(nullptr);
}

// --- ReactiveTriggerSystem ----------------------------------------------------------------

class PointerSystem : public ReactiveTriggerSystem<TestEntity> {
public:
    using ReactiveTriggerSystem::ReactiveTriggerSystem;
    using ReactiveTriggerSystem::Execute;
    std::vector<int> levels;
    bool throws = false;

protected:
    std::unique_ptr<Collector<TestEntity>> GetTrigger(Context<TestEntity>& c) override {
        return c.CreateCollector(Matcher::AllOf({Level}));
    }
    // Drops entities that lost their level after collection, which also keeps level() from reading
    // a missing component.
    bool Filter(TestEntity* e) override { return e->HasComponent(Level); }
    void Execute(std::vector<TestEntity*>& entities) override {
        // Levels are recorded before the throw, so a test can tell that a failed batch did reach
        // this method.
        for (auto* e : entities) levels.push_back(e->level());
        if (throws) throw std::runtime_error("boom");
    }
};

TEST(ReactiveTriggerSystemTest, KeepsCollectingUntilTriggeredThenHandlesEverything) {
    TestContext context;
    Feature feature("Map");
    auto& system = feature.Emplace<PointerSystem>(context);
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    TestEntity* gone = context.CreateEntity();
    a->SetLevel(1);
    b->SetLevel(2);
    gone->SetLevel(3);
    // Without the trigger the call does nothing and the collected entities stay collected, which
    // is why both are found later.
    feature.Execute();
    EXPECT_TRUE(system.levels.empty());
    // This entity was collected but no longer passes Filter, so 3 is missing from the result.
    gone->RemoveComponent(Level);
    system.IsTriggered(true);
    feature.Execute();
    EXPECT_EQ(system.levels, (std::vector<int>{1, 2}));
    EXPECT_TRUE(system.IsTriggered());  // never reset by the base
    EXPECT_EQ(system.ToString(), "IReactiveSystem(PointerSystem)");
}

TEST(ReactiveTriggerSystemTest, ReleasesAndDropsItsEntitiesWhenExecuteThrows) {
    TestContext context;
    PointerSystem system(context);
    system.Activate();
    system.IsTriggered(true);
    system.throws = true;
    TestEntity* e = context.CreateEntity();
    e->SetLevel(1);
    // Taken after the entity was collected, so the count includes the reference held by the
    // collector.
    const int retained = e->retainCount();
    EXPECT_THROW(system.Execute(), std::runtime_error);
    EXPECT_EQ(e->retainCount(), retained - 1);  // the collector's reference is gone, nothing else kept
    system.throws = false;
    // The failed batch is not retried: the collector is empty now, so levels still holds the
    // single 1 from the first run.
    system.Execute();
    EXPECT_EQ(system.levels, std::vector<int>{1});
}

// --- ConditionalSystem / ConditionCheckSystem ---------------------------------------------

class PhaseSpy : public qb::ecs::IInitializeSystem, public qb::ecs::IReactiveSystem, public qb::ecs::ICleanupSystem,
                 public qb::ecs::ITearDownSystem {
public:
    // The log is held by reference and must outlive the spy; the tests declare it before whatever
    // owns the spy.
    explicit PhaseSpy(std::vector<std::string>& log) : log_(log) {}
    void Initialize() override { log_.push_back("init"); }
    void Execute() override { log_.push_back("exec"); }
    void Cleanup() override { log_.push_back("cleanup"); }
    void TearDown() override { log_.push_back("teardown"); }
    void Activate() override { log_.push_back("activate"); }
    void Deactivate() override { log_.push_back("deactivate"); }
    void Clear() override { log_.push_back("clear"); }

private:
    std::vector<std::string>& log_;
};

// The spy implements every phase, yet Initialize, Cleanup and TearDown called on the feature do
// not reach it through the wrapper. Execute is blocked as well until AllowExecute(true), because
// the gate starts closed.
TEST(ConditionalSystemTest, GatesOnlyExecuteAndHidesTheOtherPhases) {
    std::vector<std::string> log;
    Feature feature;
    auto& gate = feature.Emplace<ConditionalSystem>(std::make_unique<PhaseSpy>(log));
    feature.Initialize();
    feature.Execute();
    feature.Cleanup();
    feature.TearDown();
    EXPECT_EQ(log, std::vector<std::string>{"activate"});  // from Add
    gate.AllowExecute(true);
    feature.Execute();
    // Deactivation and clearing are forwarded to the wrapped system, as activation was while the
    // gate was still closed.
    feature.DeactivateReactiveSystems();
    feature.ClearReactiveSystems();
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "exec", "deactivate", "clear"}));
    EXPECT_EQ(gate.ToString(), "IReactiveSystem(ConditionalSystem)");
}

TEST(ConditionalSystemTest, ConditionCheckAsksItsPredicateOncePerExecute) {
    std::vector<std::string> log;
    int asked = 0;
    bool allow = false;
    ConditionCheckSystem gate(std::make_unique<PhaseSpy>(log), [&] {
        ++asked;
        return allow;
    });
    gate.AllowExecute(true);  // stored but not used
    // The predicate answers false, so the spy is not run, but the question is counted. The next
    // Execute asks again and passes, and Clear goes through without asking, which leaves two
    // questions in all.
    gate.Execute();
    allow = true;
    gate.Execute();
    gate.Clear();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"exec", "clear"}));
}

// --- CleanupPolicySystem ------------------------------------------------------------------

class BelowLevelPolicy : public ICleanupPolicy<TestEntity> {
public:
    explicit BelowLevelPolicy(int limit) : limit_(limit) {}
    void Execute(TestEntity* e) override { e->Destroy(); }
    // The presence test must come first, because level() reads the component unchecked. The limit
    // itself is excluded: with a limit of 5, level 4 is swept and level 5 is kept.
    bool FilterSelector(TestEntity* e) override { return e->HasComponent(Level) && e->level() < limit_; }

private:
    int limit_;
};

TEST(CleanupPolicySystemTest, OneNewFlagSweepsEveryFlaggedEntity) {
    TestContext context;
    Context<OtherEntity> other(1, 0, {"Other", {"X"}, {nullptr}});
    TestContexts contexts;
    // The foreign context comes first, so the system has to choose by entity type and not by
    // position.
    contexts.list = {&other, &context};
    CleanupPolicySystem<TestEntity> system(contexts, std::make_shared<BelowLevelPolicy>(5));
    system.Activate();
    TestEntity* old = context.CreateEntity();
    old->SetLevel(1);
    old->Flag(CleanupPolicy, true);
    // The only flagged entity has level 1, below the limit of 5, so the policy destroys it.
    system.Execute();
    EXPECT_FALSE(old->isEnabled());
    TestEntity* longAgo = context.CreateEntity();
    longAgo->SetLevel(2);
    longAgo->Flag(CleanupPolicy, true);
    TestEntity* high = context.CreateEntity();
    high->SetLevel(9);
    high->Flag(CleanupPolicy, true);
    system.Clear();  // forget longAgo's collection: only a new flag triggers the sweep
    system.Execute();
    EXPECT_TRUE(longAgo->isEnabled());
    TestEntity* trigger = context.CreateEntity();
    trigger->SetLevel(3);
    trigger->Flag(CleanupPolicy, true);
    // The new flag starts a sweep over all flagged entities, not just the collected one: levels 2
    // and 3 are below 5 and go, level 9 stays.
    system.Execute();
    EXPECT_FALSE(longAgo->isEnabled());
    EXPECT_FALSE(trigger->isEnabled());
    EXPECT_TRUE(high->isEnabled());
    EXPECT_EQ(system.componentIndex(), CleanupPolicy);
}

// Exactly one context must match the entity type, it must know the CleanupPolicy component, and
// the policy must not be null.
TEST(CleanupPolicySystemTest, ConstructionFailures) {
    TestContext context;
    TestContext second;
    TestContext noPolicy(false);
    TestContexts none, two, missing, one;
    two.list = {&context, &second};
    missing.list = {&noPolicy};
    one.list = {&context};
    auto policy = std::make_shared<BelowLevelPolicy>(1);
    EXPECT_THROW(CleanupPolicySystem<TestEntity>(none, policy), InvalidOperationException);
    EXPECT_THROW(CleanupPolicySystem<TestEntity>(two, policy), InvalidOperationException);
    // Caught by hand to compare the message, which names the context; FAIL covers the case where
    // nothing is thrown.
    try {
        CleanupPolicySystem<TestEntity> system(missing, policy);
        FAIL() << "no error";
    } catch (const MissingMemberException& e) {
        EXPECT_STREQ(e.what(), "Context Test doesn't contain CleanupPolicy");
    }
    EXPECT_THROW(CleanupPolicySystem<TestEntity>(one, nullptr), ArgumentNullException);
    // The form that takes callbacks rejects a null first argument too.
    EXPECT_THROW(CleanupPolicySystem<TestEntity>(one, nullptr, [](TestEntity*) {}), ArgumentNullException);
}

}  // namespace
}  // namespace qb
