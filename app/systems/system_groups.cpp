/*
 * Builds the resident and game groups and handles systems that come and go with scenes.
 * GameSystems creates one SystemAggregator, keeps a plain pointer to it and forwards its
 * shared_ptr Add, Remove and RemoveAll there. The aggregator shares ownership of its members and
 * files them by phase; execute, cleanup and tear-down pass through its boundary, while Initialize
 * calls members directly. Two reactive systems turn assets into views and view options into
 * components. Places filled by other libraries come from SystemSlots::Make, and an empty one is
 * skipped on adding.
 */
#include "app/systems/system_groups.h"

#include <algorithm>

#include "app/services/services_feature.h"
#include "app/services/view_controller.h"
#include "app/systems/profile_systems.h"
#include "app/systems/system_slots.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "model/bot/ZRCRobotEventSystems.h"
#include "model/game/GameComponentsLookup.h"
#include "model/game/GameContext.h"
#include "model/game/GameEventSystems.h"
#include "model/game/GameMatcher.h"
#include "model/input/InputCleanupSystems.h"
#include "model/liveops/LiveopsEventSystems.h"
#include "model/manage/ManageCleanupSystems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEventSystems.h"
#include "model/profile/ProfileCleanupSystems.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"

namespace qb {

// ---- aggregator ----

namespace {

// Takes the first entry for the system out of one phase list. The entry is converted to ISystem*
// before comparing, because with several base classes an interface pointer may hold another
// address than the ISystem pointer of the same object.
template <class P>
bool Erase(std::vector<P*>& list, const ecs::ISystem* system) {
    auto it = std::find_if(list.begin(), list.end(), [system](P* p) { return static_cast<ecs::ISystem*>(p) == system; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// A system that implements execute and cleanup lands in two phase lists but once in _members,
// which keeps it alive for the plain pointers. A reactive system is activated last, when it is
// already filed.
void SystemAggregator::Add(std::shared_ptr<ecs::ISystem> system) {
    if (!system) return;
    ecs::ISystem* s = system.get();
    if (auto* x = dynamic_cast<ecs::IInitializeSystem*>(s)) _initialize.push_back(x);
    if (auto* x = dynamic_cast<ecs::IExecuteSystem*>(s)) _execute.push_back(x);
    if (auto* x = dynamic_cast<ecs::ICleanupSystem*>(s)) _cleanup.push_back(x);
    if (auto* x = dynamic_cast<ecs::ITearDownSystem*>(s)) _tearDown.push_back(x);
    _members.push_back(std::move(system));
    if (auto* r = dynamic_cast<ecs::IReactiveSystem*>(s)) r->Activate();
}

// The result tells whether a phase list held the system. A member that implements none of the four
// phases is still dropped from _members, yet gives false.
bool SystemAggregator::Remove(const ecs::ISystem* system) {
    if (!system) return false;
    bool removed = false;
    removed |= Erase(_initialize, system);
    // The reactive shutdown hangs on leaving this list: a group passes it on to its reactive
    // systems, a single reactive system is stopped and emptied itself.
    if (Erase(_execute, system)) {
        removed = true;
        // Callers identify the system by a const pointer, but deactivating and clearing change it.
        auto* s = const_cast<ecs::ISystem*>(system);
        if (auto* group = dynamic_cast<ecs::Systems*>(s)) {
            group->DeactivateReactiveSystems();
            group->ClearReactiveSystems();
        } else if (auto* reactive = dynamic_cast<ecs::IReactiveSystem*>(s)) {
            reactive->Deactivate();
            reactive->Clear();
        }
    }
    removed |= Erase(_cleanup, system);
    removed |= Erase(_tearDown, system);
    _boundary.Forget(system);
    // The caller keeps its own reference; the member's lifetime is no longer tied to this list.
    auto it = std::find_if(_members.begin(), _members.end(), [system](const auto& m) { return m.get() == system; });
    // Comes last because this may release the final reference, and the steps above still use the
    // object.
    if (it != _members.end()) _members.erase(it);
    return removed;
}

void SystemAggregator::RemoveAll() {
    // Gathered into a separate list first, since Remove edits the phase lists that would otherwise
    // be walked. A system in both _execute and _cleanup is gathered once, at its place in
    // _execute.
    std::vector<ecs::ISystem*> all;
    auto gather = [&all](auto& list) {
        for (auto* p : list) {
            auto* s = static_cast<ecs::ISystem*>(p);
            if (std::find(all.begin(), all.end(), s) == all.end()) all.push_back(s);
        }
    };
    gather(_initialize);
    gather(_execute);
    gather(_cleanup);
    gather(_tearDown);
    // Keep the members alive until every one has left the phase lists.
    auto keep = _members;
    for (ecs::ISystem* s : all) Remove(s);
    // Members without any phase were never gathered, so they are let go here.
    _members.clear();
}

bool SystemAggregator::Contains(const ecs::ISystem* system) const {
    return std::any_of(_members.begin(), _members.end(), [system](const auto& m) { return m.get() == system; });
}

// Phases run over a copy: a member may add or remove scene sets while it runs.
void SystemAggregator::Initialize() {
    auto list = _initialize;
    for (auto* s : list) s->Initialize();
}
void SystemAggregator::Execute() {
    // A member added during this loop is not in the copy, so its first Execute through this list
    // comes with the next call.
    auto list = _execute;
    for (auto* s : list) _boundary.Run(s, SystemBoundary::Phase::Execute, [s] { s->Execute(); });
}
void SystemAggregator::Cleanup() {
    auto list = _cleanup;
    for (auto* s : list) _boundary.Run(s, SystemBoundary::Phase::Cleanup, [s] { s->Cleanup(); });
}
void SystemAggregator::TearDown() {
    auto list = _tearDown;
    for (auto* s : list) _boundary.Run(s, SystemBoundary::Phase::TearDown, [s] { s->TearDown(); });
}

// ---- option binding and views ----

BindOptionsSystem::BindOptionsSystem(Contexts& contexts) : ecs::ReactiveSystem<GameEntity>(contexts.game()) {}

std::unique_ptr<ecs::Collector<GameEntity>> BindOptionsSystem::GetTrigger(ecs::Context<GameEntity>& context) {
    return context.CreateCollector(GameMatcher::AllOf({GameMatcher::BindOptions(), GameMatcher::View()}));
}

// Tested again at execution, because an entity can lose the flag or its view after it was
// collected.
bool BindOptionsSystem::Filter(GameEntity* entity) { return entity->isBindOptions() && entity->hasView(); }

void BindOptionsSystem::Execute(std::vector<GameEntity*>& entities) {
    const auto& types = GameComponentsLookup::componentTypes();
    for (GameEntity* e : entities) {
        // The local shared_ptr keeps the view alive while its options are read.
        std::shared_ptr<IViewController> view = e->view().value;
        std::vector<BindOption> options = view ? view->GetBindOptions() : std::vector<BindOption>{};
        for (const BindOption& option : options) {
            if (!option.component || !option.copy) continue;
            const ecs::TypeInfo& type = ecs::TypeRegistry::Of(typeid(*option.component));
            // Types are matched by address, so the registry must hand out the same TypeInfo object
            // that the game table points to.
            auto found = std::find(types.begin(), types.end(), &type);
            if (found == types.end()) {
                Log::Error("Systems", "bound option " + type.name() + " is no game component");
                continue;
            }
            // The position in the table is the component index: a type found at offset 7 is added
            // as component 7.
            int index = static_cast<int>(found - types.begin());
            ecs::IComponent* component = e->CreateComponent(index, type);
            if (!component) {
                Log::Error("Systems", "bound option " + type.name() + " cannot be made");
                continue;
            }
            // Filled before it is added, so whatever reacts to the new component sees the copied
            // values.
            option.copy(*option.component, *component);
            e->AddComponent(index, component);
        }
        // Lowered even when the view was null or an option was skipped, so the entity is not
        // handled again until the flag is raised anew.
        e->isBindOptions(false);
    }
}

LoadAssetSystem::LoadAssetSystem(Contexts& contexts) : ecs::ReactiveSystem<GameEntity>(contexts.game()), _contexts(&contexts) {}

void LoadAssetSystem::Initialize() {
    // Looked up at initialisation, not in the constructor, so the service has to be in the manage
    // context by then. Otherwise the pointer stays null and Execute returns without loading.
    ManageContext& manage = _contexts->manage();
    _viewService = manage.hasViewService() ? manage.viewService().instance : nullptr;
}

std::unique_ptr<ecs::Collector<GameEntity>> LoadAssetSystem::GetTrigger(ecs::Context<GameEntity>& context) {
    return context.CreateCollector(GameMatcher::AllOf({GameMatcher::Asset()}).NoneOf({GameMatcher::View()}));
}

bool LoadAssetSystem::Filter(GameEntity* entity) { return entity->hasAsset() && !entity->hasView(); }

void LoadAssetSystem::Execute(std::vector<GameEntity*>& entities) {
    if (!_viewService) return;
    for (GameEntity* e : entities) {
        auto view = _viewService->LoadAsset(e, e->asset().value);
        // A null result adds nothing, and the entity stays without a View.
        if (view) e->AddView(view);
    }
}

ViewSystems::ViewSystems(Contexts& contexts) { Emplace<LoadAssetSystem>(contexts); }

// ---- game group ----

GameSystems::GameSystems(Contexts& contexts, const Services& services) {
    Emplace<BindOptionsSystem>(contexts);
    auto aggregator = std::make_unique<SystemAggregator>("Scene systems");
    // Kept before ownership moves into the group. The qualified Add below selects the base
    // overload, which takes a unique_ptr; this class's own Add would feed the aggregator instead.
    _sceneSystems = aggregator.get();
    SystemGroup::Add(std::move(aggregator));
    Emplace<ViewSystems>(contexts);
    SystemGroup::Add(SystemSlots::Make(SystemSlot::BattlePassStateControlSystem, contexts, services));
    Emplace<GameEventSystems>(contexts);
}

void GameSystems::Initialize() {
    if (_wasInitialized) return;
    // Set before the members start, so a nested call returns at once. It stays set if a member
    // throws, and a later call does not start the group again.
    _wasInitialized = true;
    SystemGroup::Initialize();
}

void GameSystems::Add(std::shared_ptr<ecs::ISystem> system) {
    if (!system) return;
    ecs::ISystem* raw = system.get();
    _sceneSystems->Add(std::move(system));
    // Before the group has started, the system just waits in the aggregator's list for the group's
    // Initialize. Afterwards it is started here, already activated if reactive, and an exception
    // goes to the caller of Add.
    if (_wasInitialized)
        if (auto* init = dynamic_cast<ecs::IInitializeSystem*>(raw)) init->Initialize();
}

void GameSystems::Remove(const std::shared_ptr<ecs::ISystem>& system) {
    // The aggregator has dropped its reference and failure counts by the time this passes; the
    // caller's shared_ptr keeps the system alive for the two calls below. They are made directly,
    // outside the boundary.
    if (!system || !_sceneSystems->Remove(system.get())) return;
    if (auto* cleanup = dynamic_cast<ecs::ICleanupSystem*>(system.get())) cleanup->Cleanup();
    if (auto* tearDown = dynamic_cast<ecs::ITearDownSystem*>(system.get())) tearDown->TearDown();
}

void GameSystems::RemoveAll() { _sceneSystems->RemoveAll(); }

// ---- resident group ----

bool ResidentSystems::AutosaveDisabled() {
    // The presence of either argument is enough; its value is not looked at.
    return CommandLineUtils::Argument("--autosave_disable").has_value() || CommandLineUtils::Argument("--levelindex").has_value();
}

ResidentSystems::ResidentSystems(Contexts& c, const Services& s) {
    Emplace<ServicesFeature>(c, s);
    Emplace<ManageFeature>(c, s);
    // Order matters here: both load slots come before the migration slot, and that before the
    // start-up of profile and liveops.
    SystemGroup::Add(SystemSlots::Make(SystemSlot::ProfileSystemsLoad, c, s));
    SystemGroup::Add(SystemSlots::Make(SystemSlot::LiveopsFeatureLoad, c, s));
    SystemGroup::Add(SystemSlots::Make(SystemSlot::MigrationSystem, c, s));
    Emplace<ProfileSystemsInit>(c);
    Emplace<LiveopsFeatureInit>();
    Emplace<ProfileSystems>(c, s);
    Emplace<LiveopsFeature>(c, s);
    SystemGroup::Add(SystemSlots::Make(SystemSlot::InputSystems, c, s));
    // Decided once, at construction. With saves disabled the two save systems are never made, so
    // nothing later has to check the arguments.
    if (!AutosaveDisabled()) {
        SystemGroup::Add(SystemSlots::Make(SystemSlot::ProfileSystemsSave, c, s));
        SystemGroup::Add(SystemSlots::Make(SystemSlot::LiveopsFeatureSave, c, s));
    }
    Emplace<ManageEventSystems>(c);
    Emplace<ProfileEventSystems>(c);
    Emplace<LiveopsEventSystems>(c);
    // The robot's results reach the core scene's debugging hooks (no bot systems group runs here).
    Emplace<ZRCRobotEventSystems>(c);
    Emplace<ManageCleanupSystems>(c);
    Emplace<ProfileCleanupSystems>(c);
    Emplace<InputCleanupSystems>(c);
}

}  // namespace qb
