#pragma once
// The systems that read the stores at start-up and write them when saved data changed.
//
//   resident group: ... ProfileSystemsLoad(contexts, "profile"), LiveopsFeatureLoad(contexts, "liveops"),
//                   MigrationSystem ..., ProfileSystemsSave(contexts, "profile"),
//                   LiveopsFeatureSave(contexts, "liveops", TimeSpan::FromSeconds(5)) ...
//   (InstallPersistence fills the resident group's slots with these)
//
// Save: the collector watches the group of entities holding any saved component (added events),
// so an entity's first saved component and every replace of a saved component save the store
// in the next execute; further adds, removes and destroys wait for the next collected change,
// the pause save or the final save.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "core/systems/conditional_system.h"
#include "core/systems/feature.h"
#include "core/values/date_time.h"
#include "core/values/time_span.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/systems.h"
#include "services/service_interfaces.h"

namespace qb {

class IApplicationService;

/// Whether component class `type` is declared unique in the saved context named `contextName`.
bool IsUniqueComponent(const std::string& contextName, ecs::Type type);

/// Copies a loaded component into `entity` at `index`: into the instance already there, field by
/// field (no replace: no event, nothing collected), or into a fresh instance that is then added.
void CopyComponentData(ecs::Entity& entity, int index, const ecs::IComponent& loaded);

/// Base of the load and save systems: the first of the root's contexts whose entities are TEntity.
template <class TEntity>
class SerializeSystemBase {
protected:
    explicit SerializeSystemBase(Contexts& contexts) : _loadContext(FindContext(contexts)) {}

    static ecs::Context<TEntity>& FindContext(Contexts& contexts) {
        for (ecs::IContext* context : contexts.allContexts())
            if (context->entityType() == typeid(TEntity)) return static_cast<ecs::Context<TEntity>&>(*context);
        throw InvalidOperationException("No context of " + ecs::ShortTypeName(typeid(TEntity)));
    }

    ecs::Context<TEntity>& _loadContext;
};

/// The file service of the root's manage context; nullptr (logged) when none is registered.
IIOService* FindIOService(Contexts& contexts);
/// The application service of the manage context; nullptr when none is registered.
IApplicationService* FindApplicationService(Contexts& contexts);

/// Merges the records of a store into a context (see LoadSystem).
/// `firstHolder(index)` finds the first entity with the component at index (nullptr when none).
void LoadRecordsInto(ecs::IContext& context, const std::function<ecs::Entity*(int index)>& firstHolder,
                     const std::function<ecs::Entity*()>& createEntity, EntityRecords records);

/// Reads a store once, at initialise, into its context: a record holding a unique component goes
/// to the entity that already has it (when one does), any other record to a new entity.
template <class TEntity>
class LoadSystem : public SerializeSystemBase<TEntity>, public ecs::IInitializeSystem {
public:
    LoadSystem(Contexts& contexts, std::string path)
        : SerializeSystemBase<TEntity>(contexts), _contexts(contexts), _path(std::move(path)) {}

    void Initialize() override {
        IIOService* io = FindIOService(_contexts);
        if (io == nullptr) return;
        auto& context = this->_loadContext;
        LoadRecordsInto(
            context,
            [&context](int index) -> ecs::Entity* {
                std::vector<TEntity*> holders;
                context.GetGroup(ecs::Matcher::AllOf({index})).GetEntities(holders);
                return holders.empty() ? nullptr : holders.front();
            },
            [&context]() -> ecs::Entity* { return context.CreateEntity(); }, io->Load(_path));
    }

private:
    Contexts& _contexts;
    std::string _path;
};

/// Writes every saved component of the context when a collected change or a pause asks for it.
class SaveSystemCore {
public:
    SaveSystemCore(Contexts& contexts, std::string path, const std::vector<ecs::Type>& componentTypes);
    /// Indices of the context's serialisable component types.
    const std::vector<int>& savedIndices() const { return _savedIndices; }
    /// Records of every entity with at least one saved component, in the context's order.
    EntityRecords Collect(const std::vector<ecs::Entity*>& entities) const;
    /// Hands the records to the file service; `wait`: until they are on disk (pause, quit).
    void Save(const std::vector<ecs::Entity*>& entities, bool wait = false);
    void SubscribePause(std::function<void(bool)> onPause);
    void UnsubscribePause();

private:
    Contexts& _contexts;
    std::string _path;
    std::vector<int> _savedIndices;
    IApplicationService* _pauseSource = nullptr;
    Event<bool>::Token _pauseToken = 0;
};

template <class TEntity>
class SaveSystem : public SerializeSystemBase<TEntity>,
                   public ecs::IInitializeSystem,
                   public ecs::IExecuteSystem,
                   public ecs::ITearDownSystem {
public:
    /// The collector is made, and active, here: what the loads and the initialisation add is
    /// collected too and written in the first frame.
    SaveSystem(Contexts& contexts, std::string path, const std::vector<ecs::Type>& componentTypes)
        : SerializeSystemBase<TEntity>(contexts),
          _manage(contexts.manage()),
          _core(contexts, std::move(path), componentTypes),
          _collector(this->_loadContext.CreateCollector(ecs::Matcher::AnyOf(_core.savedIndices()))) {}

    /// Saves on the application's pause event; activates the collector.
    void Initialize() override {
        _core.SubscribePause([this](bool paused) { OnPause(paused); });
        _collector->Activate();
    }
    /// Saves when the collector holds entities (and empties it).
    void Execute() override {
        if (_collector->empty()) return;
        _collector->ClearCollectedEntities();
        Save();
    }
    /// Stops collecting and listening, then saves once more and waits for the file.
    void TearDown() override {
        _collector->Deactivate();
        _core.UnsubscribePause();
        Save(true);
    }
    /// true: the app goes to the background (and may be killed there), so save and wait.
    void OnPause(bool paused) {
        if (paused) Save(true);
    }
    void Save(bool wait = false) {
        this->_loadContext.GetEntities(_buffer);
        std::vector<ecs::Entity*> entities(_buffer.begin(), _buffer.end());
        _core.Save(entities, wait);
    }

    ecs::Collector<TEntity>& collector() { return *_collector; }

private:
    ManageContext& _manage;
    SaveSystemCore _core;
    std::unique_ptr<ecs::Collector<TEntity>> _collector;
    std::vector<TEntity*> _buffer;
};

/// After the profile's load: values of the player's own entity that lie outside their range (a
/// negative permanent level, negative coins, hearts, diamonds or stars) are set to the nearest
/// value in range (level 1), with a warning naming the old and the new value, so that a damaged
/// store neither locks the game nor reads as a new player. A level of 0 is a new player's and
/// is kept.
class LoadedProfileRangeSystem : public ecs::IInitializeSystem {
public:
    explicit LoadedProfileRangeSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;

private:
    Contexts& _contexts;
};

/// The profile store's load, then LoadedProfileRangeSystem.
class ProfileSystemsLoad : public Feature {
public:
    ProfileSystemsLoad(Contexts& contexts, const std::string& path);
};

/// The liveops store's load.
class LiveopsFeatureLoad : public Feature {
public:
    LiveopsFeatureLoad(Contexts& contexts, const std::string& path);
};

/// The profile store's save: every collected change, every pause, and at tear-down.
class ProfileSystemsSave : public Feature {
public:
    ProfileSystemsSave(Contexts& contexts, const std::string& path);
};

/// The liveops store's save behind a gate: the save system's execute runs only while the gate is
/// open, and its initialise and tear-down never run (no pause save, no final save).
class LiveopsFeatureSave : public Feature {
public:
    /// The current window's id; nullopt when none is open or it cannot be told.
    using WindowIdSource = std::function<std::optional<std::string>()>;

    LiveopsFeatureSave(Contexts& contexts, const std::string& path, TimeSpan period);

    /// Universal time of the last opening by period (MinValue at first).
    DateTime LastSaveTime;

    /// The gate: open (and LastSaveTime set to now) when LastSaveTime + period is earlier than
    /// now; otherwise open when a UI root exists and its current window's id differs from "".
    bool CanSave();

    /// Replaces how the current window's id is read (the UI layer's frame; tests).
    void windowIdSource(WindowIdSource source) { _windowId = std::move(source); }
    /// Replaces how the existence of a UI root is told (tests); the default asks the UI service.
    void uiRootSource(std::function<bool()> source) { _uiExists = std::move(source); }

private:
    TimeSpan _period;
    WindowIdSource _windowId;
    std::function<bool()> _uiExists;
};

/// Puts the persistence layer into the application frame: the file service (EngineIOService)
/// into the services' IO slot, and the loads, the migrations and the saves into the resident
/// group's slots (ProfileSystemsLoad "profile", LiveopsFeatureLoad "liveops", MigrationSystem,
/// ProfileSystemsSave "profile", LiveopsFeatureSave "liveops" every 5 seconds). Call before the
/// root controller is made. The resident group leaves the save slots out under "--autosave_disable"
/// or "--levelindex". `windowId` tells the liveops gate the id of the UI's current window (the
/// UI layer fills it; without it the gate knows no window).
void InstallPersistence(LiveopsFeatureSave::WindowIdSource windowId = {});

}  // namespace qb
