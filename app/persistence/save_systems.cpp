/*
 * Moves component data between the ECS contexts and the stores, in both directions. On load,
 * records from the file service are matched to entities by their first unique component and copied
 * in field by field; for the profile, a range pass then corrects negative values. On save, the
 * serialisable components of the given entities are gathered into records that only point at the
 * live components, and these go to the file service. The save systems share SaveSystemCore for the
 * file and pause handling, while the liveops store also sits behind a time and window gate.
 * InstallPersistence registers factories that build these systems.
 */
#include "app/persistence/save_systems.h"

#include <algorithm>

#include "app/application/application_service.h"
#include "app/persistence/migration_system.h"
#include "app/persistence/save_names.h"
#include "app/persistence/engine_io_service.h"
#include "app/systems/system_slots.h"
#include "app/persistence/save_codecs.h"
#include "app/persistence/save_file.h"
#include "core/base/log.h"
#include "model/liveops/LiveopsComponentsLookup.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "platform/sdk/crash_reports.h"

namespace qb {

namespace {

constexpr std::string_view kTag = "Save";

/// The generated component classes and unique marks of a saved context; null for another context.
std::pair<const std::vector<ecs::Type>*, const std::vector<bool>*> UniqueTable(const std::string& contextName) {
    // Only these two names have a table. For another context IsUniqueComponent answers false, so
    // its records never merge and each gets a new entity.
    if (contextName == "Profile") return {&ProfileComponentsLookup::componentTypes(), &ProfileComponentsLookup::componentUnique()};
    if (contextName == "Liveops") return {&LiveopsComponentsLookup::componentTypes(), &LiveopsComponentsLookup::componentUnique()};
    return {nullptr, nullptr};
}

// The position in componentTypes is the component index that entities use; -1 means the class does
// not belong to this context.
int IndexOf(const ecs::ContextInfo& info, ecs::Type type) {
    const auto& types = info.componentTypes;
    auto it = std::find(types.begin(), types.end(), type);
    return it == types.end() ? -1 : static_cast<int>(it - types.begin());
}

// Both objects must be of class `type`, because its field descriptions are used to address target
// and loaded alike.
void CopyFields(const ecs::TypeInfo& type, ecs::IComponent& target, const ecs::IComponent& loaded) {
    for (const ecs::FieldInfo& field : type.fields()) {
        const ValueCodec* codec = SaveCodecs::Find(field.valueType);
        if (codec == nullptr) continue;  // never read either: SerializeEntityRecords logged it
        codec->copy(field.address(target), field.address(const_cast<ecs::IComponent&>(loaded)));
    }
}

}  // namespace

bool IsUniqueComponent(const std::string& contextName, ecs::Type type) {
    if (type == nullptr) return false;
    const auto [types, unique] = UniqueTable(contextName);
    if (types == nullptr) return false;
    const auto it = std::find(types->begin(), types->end(), type);
    // The two tables run in parallel: the position found in the type list selects the unique mark.
    return it != types->end() && (*unique)[static_cast<std::size_t>(it - types->begin())];
}

// A component already at `index` must be of the same class as `loaded`, since the field list comes
// from `loaded` alone. The copy gives the entity its own data, so the loaded object can be
// discarded afterwards.
void CopyComponentData(ecs::Entity& entity, int index, const ecs::IComponent& loaded) {
    const ecs::TypeInfo& type = *ecs::TypeOf(loaded);
    if (ecs::IComponent* existing = entity.FindComponent(index)) {
        CopyFields(type, *existing, loaded);
        return;
    }
    ecs::IComponent* fresh = entity.CreateComponent(index, type);
    if (fresh == nullptr) throw InvalidOperationException("Cannot create a " + type.name());
    // The fields are filled before AddComponent, so whatever reacts to the add sees the loaded
    // values and not the defaults.
    CopyFields(type, *fresh, loaded);
    entity.AddComponent(index, fresh);
}

IIOService* FindIOService(Contexts& contexts) {
    ManageContext& manage = contexts.manage();
    // A component present with a null instance counts as no service, so callers have a single null
    // check to make.
    if (!manage.hasIOService() || manage.iOService().instance == nullptr) {
        Log::Error(kTag, "No file service registered; the stores are neither read nor written");
        return nullptr;
    }
    return manage.iOService().instance;
}

IApplicationService* FindApplicationService(Contexts& contexts) {
    ManageContext& manage = contexts.manage();
    // Null is returned without a log entry; the caller decides whether that matters, as
    // SubscribePause does with its warning.
    return manage.hasApplicationService() ? manage.applicationService().instance : nullptr;
}

void LoadRecordsInto(ecs::IContext& context, const std::function<ecs::Entity*(int index)>& firstHolder,
                     const std::function<ecs::Entity*()>& createEntity, EntityRecords records) {
    const ecs::ContextInfo& info = context.contextInfo();
    for (const EntityRecord& record : records) {
        // The first unique component decides whether the record merges into an existing entity.
        ecs::Entity* target = nullptr;
        // The search stops at the first unique component even when no entity holds it yet. For a
        // record {A, B, C} with B and C unique, only B's holder is looked up; C is still copied
        // into whichever entity is chosen.
        for (const auto& component : record) {
            if (!component || !IsUniqueComponent(info.name, ecs::TypeOf(*component))) continue;
            const int index = IndexOf(info, ecs::TypeOf(*component));
            if (index >= 0) target = firstHolder(index);
            break;
        }
        // Reached with null when the record has no unique component or nobody holds it yet.
        // Holders are looked up afresh for each record, so a later record can merge into an entity
        // created for an earlier one.
        if (target == nullptr) target = createEntity();
        for (const auto& component : record) {
            if (!component) continue;
            const ecs::Type type = ecs::TypeOf(*component);
            // Placeholders of retired classes and classes of other contexts are dropped here.
            const int index = IndexOf(info, type);
            if (index < 0 || !type->serializable()) continue;
            // The try surrounds one component, so a failure costs that component and the rest of
            // the record still loads. Fields copied into an existing component before the failure
            // stay changed.
            try {
                CopyComponentData(*target, index, *component);
            } catch (const std::exception& e) {
                const std::string message = "Loading " + type->name() + " into " + info.name + " failed: " + e.what();
                Log::Error(kTag, message);
                sdk::CrashReports::Exception(message);
            }
        }
    }
}

// --- Save ----------------------------------------------------------------------------------------

SaveSystemCore::SaveSystemCore(Contexts& contexts, std::string path, const std::vector<ecs::Type>& componentTypes)
    : _contexts(contexts), _path(std::move(path)) {
    // Keeps positions, not types, so the list must be in the context's own index order. With
    // {saved, null, not serialisable, saved} the result is {0, 3}.
    for (std::size_t i = 0; i < componentTypes.size(); ++i)
        if (componentTypes[i] != nullptr && componentTypes[i]->serializable()) _savedIndices.push_back(static_cast<int>(i));
}

EntityRecords SaveSystemCore::Collect(const std::vector<ecs::Entity*>& entities) const {
    EntityRecords records;
    for (ecs::Entity* entity : entities) {
        EntityRecord record;
        // The empty shared_ptr with a raw pointer is the aliasing form: it owns nothing and
        // deletes nothing. The records are therefore valid only while the entities keep these
        // components.
        for (int index : _savedIndices)
            if (ecs::IComponent* component = entity->FindComponent(index))
                record.emplace_back(std::shared_ptr<ecs::IComponent>(), component);  // not owned
        // Entities without a saved component leave no empty record in the store.
        if (!record.empty()) records.push_back(std::move(record));
    }
    return records;
}

void SaveSystemCore::Save(const std::vector<ecs::Entity*>& entities, bool wait) {
    IIOService* io = FindIOService(_contexts);
    if (io == nullptr) return;
    try {
        io->Save(Collect(entities), _path);
        if (wait) io->Flush();
    } catch (const std::exception& e) {
        // The file service logs its own failures; anything else must not stop a frame or the quit.
        Log::Error(kTag, "Saving " + _path + " failed: " + e.what());
    }
}

void SaveSystemCore::SubscribePause(std::function<void(bool)> onPause) {
    // Dropping the earlier subscription first keeps a repeated call from leaving two handlers
    // behind.
    UnsubscribePause();
    _pauseSource = FindApplicationService(_contexts);
    if (_pauseSource == nullptr) {
        Log::Warning(kTag, "No application service: the store " + _path + " is not saved on pause");
        return;
    }
    _pauseToken = _pauseSource->pause().Subscribe(std::move(onPause));
}

void SaveSystemCore::UnsubscribePause() {
    // Uses the remembered service, not a new lookup, because the token belongs to the service that
    // issued it. Clearing both members makes a second call harmless; token 0 stands for no
    // subscription.
    if (_pauseSource != nullptr && _pauseToken != 0) _pauseSource->pause().Unsubscribe(_pauseToken);
    _pauseSource = nullptr;
    _pauseToken = 0;
}

// --- Features ------------------------------------------------------------------------------------

ProfileSystemsLoad::ProfileSystemsLoad(Contexts& contexts, const std::string& path) {
    // The load has to come first, as the range system checks the values it brings in.
    Add(std::make_unique<LoadSystem<ProfileEntity>>(contexts, path));
    Add(std::make_unique<LoadedProfileRangeSystem>(contexts));
}

void LoadedProfileRangeSystem::Initialize() {
    ProfileEntity* current = _contexts.profile().currentEntity();
    // Without a current player entity there is nothing to check.
    if (current == nullptr) return;
    // `least` is both the limit and the replacement: coins of -50 become 0, and 0 is left alone.
    // The level needs its own test for negatives at the call, because a limit of 1 would also lift
    // level 0; a level of -3 becomes 1.
    auto clamp = [](const char* what, int value, int least, auto replace) {
        if (value >= least) return;
        Log::Warning(kTag, std::string("The saved ") + what + " " + std::to_string(value) + " is out of range; set to " +
                               std::to_string(least));
        replace(least);
    };
    // Level 0 is a new player's and stays; only a negative level is damage.
    if (current->hasPermLevel() && current->permLevel().value < 0)
        clamp("permanent level", current->permLevel().value, 1, [current](int v) { current->ReplacePermLevel(v); });
    if (current->hasCoins()) clamp("coins", current->coins().amount, 0, [current](int v) { current->ReplaceCoins(v); });
    if (current->hasHearts()) clamp("hearts", current->hearts().amount, 0, [current](int v) { current->ReplaceHearts(v); });
    if (current->hasDiamonds())
        clamp("diamonds", current->diamonds().amount, 0, [current](int v) { current->ReplaceDiamonds(v); });
    if (current->hasStars()) clamp("stars", current->stars().amount, 0, [current](int v) { current->ReplaceStars(v); });
}

LiveopsFeatureLoad::LiveopsFeatureLoad(Contexts& contexts, const std::string& path) {
    Add(std::make_unique<LoadSystem<LiveopsEntity>>(contexts, path));
}

ProfileSystemsSave::ProfileSystemsSave(Contexts& contexts, const std::string& path) {
    Add(std::make_unique<SaveSystem<ProfileEntity>>(contexts, path, ProfileComponentsLookup::componentTypes()));
}

// MinValue as the last save time lets the first gate check open by period.
LiveopsFeatureSave::LiveopsFeatureSave(Contexts& contexts, const std::string& path, TimeSpan period)
    : LastSaveTime(DateTime::MinValue), _period(period) {
    auto save = std::make_unique<SaveSystem<LiveopsEntity>>(contexts, path, LiveopsComponentsLookup::componentTypes());
    // The condition captures `this`, so the feature must stay at the same address for as long as
    // the system can run.
    Add(std::make_unique<ConditionCheckSystem>(std::move(save), [this]() { return CanSave(); }));
    // Whether a UI root exists; the id of its window is the UI layer's to tell.
    _windowId = {};
    // Asks on every check, so a UI service registered after construction is noticed. `contexts` is
    // held by reference and must outlive this feature.
    _uiExists = [&contexts]() {
        ManageContext& manage = contexts.manage();
        return manage.hasUIService() && manage.uIService().instance != nullptr && manage.uIService().instance->ui() != nullptr;
    };
}

bool LiveopsFeatureSave::CanSave() {
    const DateTime now = DateTime::UtcNow();
    // The comparison is strict: with a 5 second period and a last opening at 12:00:00, the period
    // does not open the gate at exactly 12:00:05, only after it. Asking has a side effect, since
    // an opening by period restarts the wait.
    if (LastSaveTime.Ticks() + _period.Ticks() < now.Ticks()) {
        LastSaveTime = now;
        return true;
    }
    // Before the period is over, a UI root is required. An opening from here leaves LastSaveTime
    // as it was.
    if (!_uiExists || !_uiExists()) return false;
    const std::optional<std::string> id = _windowId ? _windowId() : std::nullopt;
    // No id, whether from a missing source or from nullopt, opens the gate; only an id that is
    // present but empty keeps it closed.
    return !id.has_value() || !id->empty();
}

// --- Resident group -------------------------------------------------------------------------------

void InstallPersistence(LiveopsFeatureSave::WindowIdSource windowId) {
    InstallEngineIOService();
    // The store names are copied into the factories, which run after this function has returned.
    const std::string profile{save_names::kProfileStore};
    const std::string liveops{save_names::kLiveopsStore};
    SystemSlots::Install(SystemSlot::ProfileSystemsLoad, [profile](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<ProfileSystemsLoad>(c, profile);
    });
    SystemSlots::Install(SystemSlot::LiveopsFeatureLoad, [liveops](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<LiveopsFeatureLoad>(c, liveops);
    });
    SystemSlots::Install(SystemSlot::MigrationSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<MigrationSystem>(c);
    });
    SystemSlots::Install(SystemSlot::ProfileSystemsSave, [profile](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<ProfileSystemsSave>(c, profile);
    });
    SystemSlots::Install(SystemSlot::LiveopsFeatureSave,
                         [liveops, windowId](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
                             auto save = std::make_unique<LiveopsFeatureSave>(c, liveops, TimeSpan::FromSeconds(5));
                             // An empty source is not passed on; the gate then keeps its default
                             // and treats the window as unknown.
                             if (windowId) save->windowIdSource(windowId);
                             return save;
                         });
}

}  // namespace qb
