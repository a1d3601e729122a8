#pragma once
// The two long-lived groups of the root controller and their parts: the resident group
// "Resident Systems", the game group "Game Systems" with its aggregator "Scene systems", option
// binding and view loading.
#include <memory>
#include <vector>

#include "app/systems/system_boundary.h"
#include "core/systems/feature.h"
#include "model/game/GameEntity.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;
struct Services;
class IViewService;

/// A group whose members can be taken out again; it keeps its own four phase lists. Each
/// member's frame phases run inside the boundary, as in the other groups.
class SystemAggregator : public ecs::IInitializeSystem,
                         public ecs::IExecuteSystem,
                         public ecs::ICleanupSystem,
                         public ecs::ITearDownSystem {
public:
    SystemAggregator() = default;
    explicit SystemAggregator(std::string_view /*name*/) {}

    /// Adds a member; a reactive one is activated.
    void Add(std::shared_ptr<ecs::ISystem> system);
    /// Takes the system out of every phase list; true when it was in one. Leaving the execute
    /// list deactivates and clears its reactive systems.
    bool Remove(const ecs::ISystem* system);
    /// Removes every member (phase lists in order, repeats dropped).
    void RemoveAll();
    bool Contains(const ecs::ISystem* system) const;
    int count() const { return static_cast<int>(_members.size()); }

    void Initialize() override;
    void Execute() override;
    void Cleanup() override;
    void TearDown() override;

private:
    std::vector<std::shared_ptr<ecs::ISystem>> _members;
    std::vector<ecs::IInitializeSystem*> _initialize;
    std::vector<ecs::IExecuteSystem*> _execute;
    std::vector<ecs::ICleanupSystem*> _cleanup;
    std::vector<ecs::ITearDownSystem*> _tearDown;
    SystemBoundary _boundary;
};

/// Copies the component fields of an entity's view object onto the entity once.
class BindOptionsSystem : public ecs::ReactiveSystem<GameEntity> {
public:
    explicit BindOptionsSystem(Contexts& contexts);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<GameEntity>> GetTrigger(ecs::Context<GameEntity>& context) override;
    bool Filter(GameEntity* entity) override;
    void Execute(std::vector<GameEntity*>& entities) override;
};

/// Loads the view of every game entity that gains `Asset` without having a `View`.
class LoadAssetSystem : public ecs::ReactiveSystem<GameEntity>, public ecs::IInitializeSystem {
public:
    explicit LoadAssetSystem(Contexts& contexts);
    void Initialize() override;
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<GameEntity>> GetTrigger(ecs::Context<GameEntity>& context) override;
    bool Filter(GameEntity* entity) override;
    void Execute(std::vector<GameEntity*>& entities) override;

private:
    Contexts* _contexts;
    IViewService* _viewService = nullptr;
};

class ViewSystems : public Feature {
public:
    explicit ViewSystems(Contexts& contexts);
};

/// "Game Systems": option binding, "Scene systems", views, battle-pass state, game events.
class GameSystems : public SystemGroup {
public:
    GameSystems(Contexts& contexts, const Services& services);

    /// Initialises the group the first time only.
    void Initialize() override;
    /// Into "Scene systems"; initialised at once when the group already is.
    void Add(std::shared_ptr<ecs::ISystem> system);
    /// Out of "Scene systems"; when it was there, its cleanup and then its tear-down run.
    void Remove(const std::shared_ptr<ecs::ISystem>& system);
    /// Every scene set out (no cleanup, no tear-down).
    void RemoveAll();
    bool wasInitialized() const { return _wasInitialized; }
    SystemAggregator& sceneSystems() { return *_sceneSystems; }

private:
    using SystemGroup::Add;
    SystemAggregator* _sceneSystems = nullptr;
    bool _wasInitialized = false;
};

/// "Resident Systems": services, manage feature, stores, migrations, profile start-up, profile
/// and liveops systems, input, saves (unless "--autosave_disable" or "--levelindex"), then the
/// event systems and the cleanup systems.
class ResidentSystems : public SystemGroup {
public:
    ResidentSystems(Contexts& contexts, const Services& services);
    /// Whether the launch arguments leave the saves out.
    static bool AutosaveDisabled();
};

}  // namespace qb
