#pragma once
// The map's systems. `TaskProcessingFeature` is resident (profile systems): it turns a skin
// request into a switch or a purchase on the spend road, finishes the tasks of a building whose
// skin changed, opens the tasks they blocked and pays their rewards. `BuilderSystems` is the map
// scene's set: it ends a pending level start and opens the first tasks of a new player.
#include <memory>
#include <optional>
#include <vector>

#include "core/base/event.h"
#include "core/ids/ids.h"
#include "core/systems/feature.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class MetaBuilderSettings;
struct PropertyCache;

/// How the current map scene stands for the player's stars.
struct MapEvaluation {
    /// Every priced skin is owned and its bonus level played.
    bool completed = false;
    /// The first building (in data order) with the cheapest skin the stars pay for; none when none.
    std::optional<PropertyID> best;
};
MapEvaluation EvaluateMap(Contexts& contexts, const MetaBuilderSettings& settings);

/// Bonus levels are won the moment their skin is revealed: nothing turns that off.
inline constexpr bool kMiniGameInstantWin = true;

/// The skin on show and the owned skins of a building (none / empty without a record).
SkinID ShownSkin(ProfileContext& profile, const PropertyID& id);
bool OwnsSkin(ProfileContext& profile, const PropertyID& id, const SkinID& skin);

/// Asks for a skin of a building: creates the building's record on the first request. A second
/// request while one is pending in the same frame is ignored (false).
bool RequestSkin(ProfileContext& profile, const PropertyID& id, const SkinID& skin);

/// Raised when a skin purchase is refused for too few goods (the map shows its notice).
Event<const PropertyID&>& PurchaseRefused();

class UpgradeSkinSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit UpgradeSkinSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    void EmitSpendIntent(ProfileEntity* property, const SkinID& skin, const SkinSet& owned);
    static void Revert(ProfileEntity* property);
    /// The camera takes no gesture and the input service reads nothing while locked.
    static void LockCamera(Contexts& contexts, bool locked);
    Contexts& _contexts;
};

class TaskUpgradeSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit TaskUpgradeSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ProfileContext& _profile;
};

class TaskAdvanceSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit TaskAdvanceSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ProfileContext& _profile;
};

class TaskProcessingFeature final : public Feature {
public:
    explicit TaskProcessingFeature(Contexts& contexts);
};

/// Opens every task without blocker when no task is open at all (a new player).
class FirstTasksSystem final : public ecs::IInitializeSystem {
public:
    explicit FirstTasksSystem(Contexts& contexts) : _profile(contexts.profile()) {}
    void Initialize() override;

private:
    ProfileContext& _profile;
};

/// Sends each building of the scene its saved skin again when the map comes up, so that a task
/// opened after its building was already upgraded finishes now.
class ResendUpgradesSystem final : public ecs::IInitializeSystem {
public:
    explicit ResendUpgradesSystem(Contexts& contexts) : _profile(contexts.profile()) {}
    void Initialize() override;

private:
    ProfileContext& _profile;
};

/// A level start stays pending while its level is played and ends when the map comes up, so
/// that the map's play button can raise the next one.
class MapLevelStartSystem final : public ecs::IInitializeSystem {
public:
    explicit MapLevelStartSystem(Contexts& contexts) : _manage(contexts.manage()) {}
    void Initialize() override {
        if (_manage.isLevelStartIntent()) _manage.isLevelStartIntent(false);
    }

private:
    ManageContext& _manage;
};

/// Moves a completed map scene's player on: the characters say so ("next-builder-scene"), the
/// trigger queue shows what comes before the move, then the bonus-level base advances past the
/// old scene, the completion flags clear, the next scene becomes current and is loaded. On the
/// last scene ("last-builder-scene") only the flags clear. Several intents in one frame make one
/// move.
class NextMetaSceneSystem final : public ecs::IExecuteSystem {
public:
    explicit NextMetaSceneSystem(Contexts& contexts);
    void Execute() override;
    /// The move itself; answers the scene moved to (none on the last scene).
    static std::optional<std::string> Move(Contexts& contexts, const MetaBuilderSettings& settings);

private:
    Contexts& _contexts;
    ecs::Group<ManageEntity>& _intents;
};

class BuilderSystems final : public Feature {
public:
    explicit BuilderSystems(Contexts& contexts);
};

/// Opens the task `id` as its data describes it.
ProfileEntity* OpenTask(ProfileContext& profile, const MetaBuilderSettings& settings, const TaskID& id);

}  // namespace qb
