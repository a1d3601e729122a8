// The generated API, exercised on the generator's test contexts (gen/input/*.context.json).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "gentest/alpha/AlphaCleanupSystems.h"
#include "gentest/alpha/AlphaEventSystems.h"
#include "gentest/alpha/AlphaMatcher.h"
#include "gentest/beta/BetaEventSystems.h"
#include "gentest/root/Contexts.h"
#include "gentest/root/ContextsExtensions.h"

namespace qb::gentest {
namespace {

/// Records every call as text, optionally throwing or running an action during its call.
class ScoreSpy : public IScoreListener, public IAnyScoreListener, public IAnyScoreRemovedListener,
                 public IScoreRemovedListener, public IAnySelectedListener {
public:
    // The log is kept by reference, so spies that share one log show the order of calls between
    // them. It must outlive each spy.
    ScoreSpy(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnScore(AlphaEntity*, int amount) override { Call("score " + std::to_string(amount)); }
    void OnAnyScore(AlphaEntity*, int amount) override { Call("any " + std::to_string(amount)); }
    void OnAnyScoreRemoved(AlphaEntity* entity) override {
        // The state is read during the call, so the log tells whether the listener was handed an
        // entity that was already destroyed.
        Call(std::string("anyRemoved") + (entity->isEnabled() ? "" : " destroyed"));
    }
    void OnScoreRemoved(AlphaEntity*) override { Call("removed"); }
    void OnAnySelected(AlphaEntity*) override { Call("selected"); }
    bool throws = false;
    // Runs inside the listener call, which lets a test change listeners or entities in the middle
    // of a delivery.
    std::function<void()> during;

private:
    // The call is logged before anything else happens, so a call that throws still appears in the
    // log.
    void Call(const std::string& what) {
        log_.push_back(name_ + ":" + what);
        if (during) during();
        if (throws) throw std::runtime_error(name_ + " failed");
    }
    std::vector<std::string>& log_;
    std::string name_;
};

class GeneratedTest : public ::testing::Test {
protected:
    Contexts contexts;
    // Bound to a context inside contexts, so it must stay declared after it: members are
    // initialised in declaration order.
    AlphaContext& alpha = contexts.alpha();
    std::vector<std::string> log;
    LogCapture capture;
};

TEST_F(GeneratedTest, LookupNamesAndTypesDescribeEachIndex) {
    const auto& names = AlphaComponentsLookup::componentNames();
    const auto& types = AlphaComponentsLookup::componentTypes();
    // The lookup tables are parallel and indexed by component number, so they must all have
    // TotalComponents entries.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(AlphaComponentsLookup::TotalComponents));
    ASSERT_EQ(types.size(), names.size());
    EXPECT_EQ(names[AlphaComponentsLookup::Score], "Score");
    EXPECT_EQ(types[AlphaComponentsLookup::Score], qb::ecs::TypeOf<ScoreComponent>());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string cls = types[i]->name();
        EXPECT_EQ(cls.rfind(names[i], 0), 0u) << cls;  // the class is the name (+ "Component")
    }
    // Marks the components that at most one entity of the context may carry. In Alpha these are
    // Config and Paused.
    const auto& unique = AlphaComponentsLookup::componentUnique();
    ASSERT_EQ(unique.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(unique[i], names[i] == "Config" || names[i] == "Paused") << names[i];
    // Sorted case-insensitively with listener components among them; the listed context keeps file order.
    EXPECT_LT(AlphaComponentsLookup::AnyScoreListener, AlphaComponentsLookup::Config);
    // A listener component takes the number directly after the component it listens to.
    EXPECT_EQ(AlphaComponentsLookup::Score + 1, AlphaComponentsLookup::ScoreListener);
    EXPECT_EQ(BetaComponentsLookup::BetaStarsListener, BetaComponentsLookup::Stars + 1);
    EXPECT_EQ(BetaComponentsLookup::CleanupPolicy, BetaComponentsLookup::TotalComponents - 1);
}

TEST_F(GeneratedTest, SavedContextHasFieldDescriptorsIncludingInheritedFields) {
    const qb::ecs::TypeInfo* note = AlphaComponentsLookup::componentTypes()[AlphaComponentsLookup::Note];
    EXPECT_TRUE(note->serializable());
    // Both fields are declared in NoteBase, not in NoteComponent, so finding two shows that
    // inherited fields are described too. They keep their declared order: text is 0 and weight is
    // 1.
    ASSERT_EQ(note->fields().size(), 2u);
    EXPECT_EQ(note->fields()[1].name, "weight");
    EXPECT_EQ(note->fields()[1].typeName, "double");
    EXPECT_TRUE(note->IsA(qb::ecs::TypeOf<NoteBase>()));
    AlphaEntity* e = alpha.CreateEntity();
    e->AddNote("hi", 12);
    // The descriptor reads the field out of a live component instance, without the caller naming
    // the member.
    EXPECT_EQ(note->fields()[0].Get<std::string>(e->note()), "hi");
    // The weight of 12 is above the limit of 10 in heavy(), so the hand-written method works on
    // the component the generated call filled.
    EXPECT_TRUE(e->note().heavy());
    const auto* listener = AlphaComponentsLookup::componentTypes()[AlphaComponentsLookup::ScoreListener];
    // Being in the saved Alpha context is not enough: its listener components are still not
    // serializable.
    EXPECT_FALSE(listener->serializable());
    EXPECT_FALSE(BetaComponentsLookup::componentTypes()[BetaComponentsLookup::Tile]->serializable());
}

TEST_F(GeneratedTest, PooledComponentCarriesOnlyTheNewValuesAfterAdd) {
    AlphaEntity* a = alpha.CreateEntity();
    a->AddConfig(9.f, "old");
    // Kept only to compare addresses. After RemoveConfig the instance belongs to the pool.
    ConfigComponent* first = &a->config();
    a->RemoveConfig();
    AlphaEntity* b = alpha.CreateEntity();
    b->AddConfig(2.f, "");
    EXPECT_EQ(&b->config(), first);  // the pool handed the instance back
    // The instance still held speed 9 from its first use, so AddConfig has to assign every
    // parameter.
    EXPECT_EQ(b->config().speed, 2.f);
    EXPECT_EQ(b->config().label, "");
    // A declared default applies only to a newly constructed instance. One from the pool keeps its
    // last values until they are overwritten.
    ConfigComponent fresh;
    EXPECT_EQ(fresh.speed, 1.5f);  // declared default
}

TEST_F(GeneratedTest, ReplaceAddsWhenAbsentAndAFailedAddKeepsThePool) {
    AlphaEntity* e = alpha.CreateEntity();
    // The entity has no Score yet, so the replace acts as an add and the entity enters the group.
    e->ReplaceScore(3);
    EXPECT_TRUE(alpha.GetGroup(AlphaMatcher::Score()).ContainsEntity(e));
    // AddScore obtains and fills an instance before the entity refuses it. That instance has to go
    // back to the pool, which is why the pool count below is 1, and the stored amount stays 3.
    EXPECT_THROW(e->AddScore(4), qb::ecs::EntityAlreadyHasComponentException);
    EXPECT_EQ(e->score().amount, 3);
    EXPECT_EQ(alpha.GetComponentPool(AlphaComponentsLookup::Score).count(), 1);  // the unused instance went back
}

TEST_F(GeneratedTest, FlagSetTwiceAddsOnceAndClearingAnAbsentFlagDoesNothing) {
    AlphaEntity* e = alpha.CreateEntity();
    // Counts the group's added events, which would reveal a second add that the flag's final state
    // hides.
    int added = 0;
    alpha.GetGroup(AlphaMatcher::Selected())
        .OnEntityAdded.Add([&](auto&, AlphaEntity*, int, qb::ecs::IComponent*) { ++added; });
    e->isSelected(true);
    e->isSelected(true);
    EXPECT_EQ(added, 1);
    // A flag has no values, so the entity points at one static instance instead of one taken from
    // a pool.
    EXPECT_EQ(e->GetComponent(AlphaComponentsLookup::Selected), &AlphaEntity::selectedComponent);
    e->isSelected(false);
    e->isSelected(false);
    EXPECT_FALSE(e->isSelected());
    // A beta flag with the declared prefix.
    BetaEntity* b = contexts.beta().CreateEntity();
    b->hasReady(true);
    EXPECT_TRUE(b->hasReady());
}

TEST_F(GeneratedTest, ListenerAddAndRemoveKeepTheListObject) {
    AlphaEntity* e = alpha.CreateEntity();
    ScoreSpy one(log, "one");
    e->AddScoreListener(&one);
    // Points into the component itself. It stays valid only because adding and removing listeners
    // edits the list in place, where a replace would swap in another component instance.
    const std::vector<IScoreListener*>* list = &e->scoreListener().value;
    e->AddScoreListener(&one);  // duplicates are kept
    EXPECT_EQ(&e->scoreListener().value, list);
    EXPECT_EQ(list->size(), 2u);
    e->RemoveScoreListener(&one);
    EXPECT_EQ(&e->scoreListener().value, list);
    // Only one of the two equal entries is removed, so a listener added twice has to be removed
    // twice.
    EXPECT_EQ(list->size(), 1u);
    // Passing false keeps the component when its last listener goes. By default the component is
    // removed with it, as the later RemoveScoreListener shows.
    e->RemoveScoreListener(&one, false);
    EXPECT_TRUE(e->hasScoreListener());  // kept, empty
    e->AddScoreListener(&one);
    e->RemoveScoreListener(&one);
    EXPECT_FALSE(e->hasScoreListener());
    // The component is gone by now, so there is no list to remove from and the call throws.
    EXPECT_THROW(e->RemoveScoreListener(&one), qb::ecs::EntityDoesNotHaveComponentException);
}

TEST_F(GeneratedTest, SetUniqueTwiceGivesTheExactMessageAndHint) {
    alpha.SetConfig(1.f, "a");
    // The try block lets the test compare the full message and hint, which EXPECT_THROW would not
    // show.
    try {
        alpha.SetConfig(2.f, "b");
        FAIL() << "no error";
    } catch (const qb::ecs::EntitasException& e) {
        EXPECT_EQ(e.message(), "Could not set Config!\nAlpha already has an entity with ConfigComponent!");
        EXPECT_EQ(e.hint(),
                  "You should check if the context already has a configEntity before setting it or use "
                  "context.ReplaceConfig().");
    }
}

TEST_F(GeneratedTest, UniqueAccessorsCreateReplaceAndRemoveOneEntity) {
    EXPECT_FALSE(alpha.hasConfig());
    // Reading or removing a unique component that nobody carries is an error, while hasConfig and
    // ReplaceConfig may be called at any time.
    EXPECT_THROW(alpha.config(), qb::ecs::EntitasException);
    EXPECT_THROW(alpha.RemoveConfig(), qb::ecs::EntitasException);
    // No entity carries Config yet, so this creates one. The second replace must reuse it instead
    // of creating another.
    alpha.ReplaceConfig(1.f, "made");
    AlphaEntity* entity = alpha.configEntity();
    ASSERT_NE(entity, nullptr);
    alpha.ReplaceConfig(3.f, "again");
    EXPECT_EQ(alpha.configEntity(), entity);
    EXPECT_EQ(alpha.config().label, "again");
    alpha.RemoveConfig();
    // Removing a unique component destroys the entity that carried it, not just the component.
    EXPECT_FALSE(entity->isEnabled());
    EXPECT_FALSE(alpha.hasConfig());

    alpha.isPaused(true);
    alpha.isPaused(true);
    // Setting the flag twice must not create a second entity, and clearing it leaves none, so
    // pausedEntity() is null.
    EXPECT_EQ(alpha.GetGroup(AlphaMatcher::Paused()).count(), 1);
    alpha.isPaused(false);
    EXPECT_EQ(alpha.pausedEntity(), nullptr);
}

TEST_F(GeneratedTest, IndexLookupsFollowTheirComponents) {
    AlphaEntity* a = alpha.CreateEntity();
    AlphaEntity* b = alpha.CreateEntity();
    a->AddName("a");
    // One Tag component feeds two indexes: this call files a under group 1 and slot 7. b shares
    // group 1 but has slot 8, so the group lookup finds both and the lookup for slot 8 finds only
    // b.
    a->AddTag(1, 7);
    b->AddTag(1, 8);
    EXPECT_EQ(GetEntityWithName(alpha, "a"), a);
    EXPECT_EQ(alpha.GetEntityWithName("nobody"), nullptr);
    EXPECT_EQ(GetEntitiesWithTagGroup(alpha, 1), (std::vector<AlphaEntity*>{a, b}));
    EXPECT_EQ(GetEntitiesWithTagSlot(alpha, 8), std::vector<AlphaEntity*>{b});
    a->ReplaceName("renamed");
    EXPECT_EQ(GetEntityWithName(alpha, "a"), nullptr);
    EXPECT_EQ(GetEntityWithName(alpha, "renamed"), a);
    // Name has a primary index and a already holds this key, so the generated add fails with the
    // index's error.
    EXPECT_THROW(b->AddName("renamed"), qb::ecs::EntityIndexException);
    a->Destroy();
    EXPECT_EQ(GetEntityWithName(alpha, "renamed"), nullptr);
    // Tag gives one index for each of its two indexed fields, named after component and field.
    // Name has a single index and keeps the plain component name.
    EXPECT_EQ(alpha.GetEntityIndexNames(), (std::vector<std::string>{"Name", "TagGroup", "TagSlot"}));
    EXPECT_TRUE(contexts.beta().GetEntityIndexNames().empty());
}

TEST_F(GeneratedTest, ContextsListTheirContextsInOrderAndShareOneRoot) {
    auto all = contexts.allContexts();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name(), "Alpha");
    EXPECT_EQ(all[1]->name(), "Beta");
    EXPECT_EQ(&Contexts::sharedInstance(), &Contexts::sharedInstance());
    Contexts::sharedInstance(nullptr);
}

// Adds Alpha's event systems to the fixture. The base class builds contexts before events is
// constructed from it, and the systems are in place before a test makes its first change.
class EventTest : public GeneratedTest {
protected:
    EventTest() : events(contexts) {}
    AlphaEntity* Subscriber() {
        AlphaEntity* e = alpha.CreateEntity();
        return e;
    }
    AlphaEventSystems events;
};

TEST_F(EventTest, ThreeReplacesGiveOneCallWithTheLastValues) {
    ScoreSpy spy(log, "s");
    AlphaEntity* e = alpha.CreateEntity();
    e->AddScoreListener(&spy);
    e->AddScore(1);
    e->ReplaceScore(2);
    e->ReplaceScore(3);
    events.Execute();
    // The changes are collected once per entity and the value is read at delivery, so the amounts
    // 1 and 2 are never reported.
    EXPECT_EQ(log, std::vector<std::string>{"s:score 3"});
}

TEST_F(EventTest, AThrowingListenerEndsTheDeliveryAndTheLaterSystemsWaitForTheNextRun) {
    ScoreSpy first(log, "first"), second(log, "second");
    first.throws = true;
    AlphaEntity* listener = alpha.CreateEntity();
    listener->AddAnyScoreListener(&first);
    listener->AddAnyScoreListener(&second);
    AlphaEntity* e = alpha.CreateEntity();
    e->AddScoreListener(&first);
    e->AddScoreListener(&second);
    e->AddScore(5);
    // Selected is delivered by a system that runs after the Score ones, so this call shows whether
    // later systems keep their work when an earlier one throws.
    listener->AddAnySelectedListener(&second);
    e->isSelected(true);
    // At this point e is retained by each collector that picked it up. After the failed run
    // exactly one of those retains must be gone.
    const int held = e->retainCount();
    // The error leaves the list: the rest of that system's delivery and the systems after it wait.
    EXPECT_THROW(events.Execute(), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"first:score 5"});
    EXPECT_EQ(e->retainCount(), held - 1) << "the failed system let go of its collection, and holds nothing more";
    EXPECT_EQ(capture.Count(LogLevel::Error), 0) << "logging is the caller's boundary's";
    // The next run: the failed system's collection is spent; the later systems deliver theirs.
    first.throws = false;
    log.clear();
    events.Execute();
    // "score 5" is not repeated, because its collection was spent in the failed run, so second
    // never hears it. The other two systems had not run yet and lose nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"first:any 5", "second:any 5", "second:selected"}));
}

TEST_F(EventTest, ListenersAreCalledFromACopyOfTheList) {
    ScoreSpy first(log, "first"), second(log, "second"), late(log, "late");
    AlphaEntity* e = alpha.CreateEntity();
    e->AddScoreListener(&first);
    e->AddScoreListener(&second);
    // Edits the listener list while that list is being delivered. Without a copy, the loop would
    // run over a changing vector.
    first.during = [&] {
        e->RemoveScoreListener(&second);
        e->AddScoreListener(&late);
    };
    e->AddScore(1);
    events.Execute();
    // second was removed during the run and is still called, while late was added too late for it.
    // Both edits show in the next run.
    EXPECT_EQ(log, (std::vector<std::string>{"first:score 1", "second:score 1"}));
    log.clear();
    // Left in place, the action would add late again during the next run.
    first.during = nullptr;
    e->ReplaceScore(2);
    events.Execute();
    EXPECT_EQ(log, (std::vector<std::string>{"first:score 2", "late:score 2"}));
}

TEST_F(EventTest, DestroyingCallsAnyRemovedWithTheDestroyedEntityButNoSelfRemoved) {
    ScoreSpy spy(log, "s");
    AlphaEntity* listener = alpha.CreateEntity();
    listener->AddAnyScoreRemovedListener(&spy);
    AlphaEntity* e = alpha.CreateEntity();
    e->AddScoreRemovedListener(&spy);
    e->AddScore(1);
    // Spends what AddScore collected, so that the log afterwards holds only what Destroy causes.
    events.Execute();
    log.clear();
    e->Destroy();
    events.Execute();
    // e lost its own listener component when it was destroyed, so nobody is left to receive the
    // self event. The any event goes through the separate listener entity, which is still alive.
    EXPECT_EQ(log, std::vector<std::string>{"s:anyRemoved destroyed"});
}

TEST_F(EventTest, AddedThenRemovedBeforeTheRunGivesOnlyTheRemovedCall) {
    ScoreSpy spy(log, "s");
    AlphaEntity* e = alpha.CreateEntity();
    e->AddScoreListener(&spy);
    e->AddScoreRemovedListener(&spy);
    e->AddScore(1);
    // At delivery e no longer has a Score, so the added event has no amount to report and is
    // dropped. Only the removal is delivered.
    e->RemoveScore();
    events.Execute();
    EXPECT_EQ(log, std::vector<std::string>{"s:removed"});
}

TEST_F(EventTest, AnEntityThatUnsubscribesDuringDeliveryIsSkipped) {
    ScoreSpy first(log, "first"), second(log, "second");
    AlphaEntity* l1 = alpha.CreateEntity();
    AlphaEntity* l2 = alpha.CreateEntity();
    l1->AddAnyScoreListener(&first);
    l2->AddAnyScoreListener(&second);
    // l2 is destroyed while l1 is being served. The delivery has to check each listener entity
    // again just before calling it, or second would still be called.
    first.during = [&] { l2->Destroy(); };
    alpha.CreateEntity()->AddScore(1);
    events.Execute();
    EXPECT_EQ(log, std::vector<std::string>{"first:any 1"});
}

TEST_F(EventTest, SharedComponentWithEventsInTwoContextsCarriesTheContextName) {
    // Both interfaces declare OnStars, and the two overrides differ only in the entity type, so
    // one spy can serve both contexts.
    struct StarsSpy : IAlphaStarsListener, IBetaStarsListener {
        std::vector<std::string> calls;
        void OnStars(AlphaEntity*, int amount) override { calls.push_back("alpha " + std::to_string(amount)); }
        void OnStars(BetaEntity*, int amount) override { calls.push_back("beta " + std::to_string(amount)); }
    } spy;
    BetaEventSystems betaEvents(contexts);
    AlphaEntity* a = alpha.CreateEntity();
    BetaEntity* b = contexts.beta().CreateEntity();
    a->AddAlphaStarsListener(&spy);
    b->AddBetaStarsListener(&spy);
    // The shared component gives both entity types a common interface, so code can set Stars
    // without knowing the context.
    IStarsEntity* shared[] = {a, b};
    for (IStarsEntity* s : shared) s->ReplaceStars(4);
    events.Execute();
    betaEvents.Execute();
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"alpha 4", "beta 4"}));
}

TEST_F(GeneratedTest, CleanupSystemsDestroyOrRemoveInDeclaredOrder) {
    AlphaCleanupSystems cleanup(contexts);
    AlphaEntity* transient = alpha.CreateEntity();
    transient->AddTransient(1);
    AlphaEntity* kept = alpha.CreateEntity();
    kept->isSelected(true);
    kept->AddNote("n", 1);
    kept->AddScore(1);
    // Transient destroys its whole entity, whereas Selected and Note are only taken off theirs.
    // Score has no cleanup and stays.
    cleanup.Cleanup();
    EXPECT_FALSE(transient->isEnabled());
    EXPECT_TRUE(kept->isEnabled());
    EXPECT_FALSE(kept->isSelected());
    EXPECT_FALSE(kept->hasNote());
    EXPECT_TRUE(kept->hasScore());
    EXPECT_EQ(cleanup.count(), 3);
}

}  // namespace
}  // namespace qb::gentest

namespace qb::gentest {
namespace {

TEST(GeneratedFieldsTest, FieldsWithoutAccessorAreNoParametersAndUnsavedOnesHaveNoDescriptor) {
    Contexts contexts;
    AlphaEntity* e = contexts.alpha().CreateEntity();
    e->AddCounter(3);  // only the accessor field is a parameter
    // Without an accessor the field is not part of AddCounter or ReplaceCounter, so it has to be
    // written on the component directly.
    e->counter()._seen = true;
    e->ReplaceCounter(4);
    EXPECT_EQ(e->counter().value, 4);
    std::vector<std::string> names;
    for (const auto& f : AlphaComponentsLookup::componentTypes()[AlphaComponentsLookup::Counter]->fields()) {
        names.push_back(f.name);
    }
    // Having no parameter does not keep a field out of the descriptors: _seen is listed after
    // value.
    EXPECT_EQ(names, (std::vector<std::string>{"value", "_seen"}));
    EXPECT_FALSE(AlphaComponentsLookup::componentTypes()[AlphaComponentsLookup::Transient]->serializable());
}

}  // namespace
}  // namespace qb::gentest
