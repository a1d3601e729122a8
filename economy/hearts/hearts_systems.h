#pragma once
// Thin systems around the hearts rules: regeneration on a wall-clock timer with local
// notification requests, immortality running out, the heart of a level given back.
#include <memory>
#include <optional>
#include <vector>

#include "core/time/timer.h"
#include "core/values/date_time.h"
#include "model/manage/ManageComponents.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileComponents.h"
#include "model/profile/ProfileEntity.h"
#include "model/types/enums.h"
#include "foundation/ecs/reactive_system.h"

namespace qb {

class Contexts;
class ITimeService;
class ManageContext;
class ProfileContext;

/// Keeps exactly one notification request of `type`: moved to `time` (the first request of
/// that type is replaced, any others destroyed), or every request of that type destroyed
/// when `time` is nullopt. Returns the request, or nullptr.
ManageEntity* UpdateNotificationRequest(ManageContext& manage, NotificationType type, std::optional<DateTime> time);

/// Profile systems: hearts of the current entity come back one per regeneration interval.
/// Trigger: `Hearts` of the current entity added or replaced. Arming replaces the pending
/// timer and the pending "heart came up" and "hearts full" requests, so a re-arm never
/// leaves a stale one behind.
class HeartsRegenerateSystem final : public ecs::ReactiveSystem<ProfileEntity>,
                                     public ecs::IInitializeSystem,
                                     public ecs::ITearDownSystem,
                                     public IAnyExtraMaxHeartsListener,
                                     public IAnyExtraMaxHeartsRemovedListener {
public:
    explicit HeartsRegenerateSystem(Contexts& contexts);
    ~HeartsRegenerateSystem() override;
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

    void Initialize() override;
    void TearDown() override;
    /// The application's pause event: on resume (false) the timer is armed again.
    void OnApplicationPause(bool paused);
    void OnAnyExtraMaxHearts(ProfileEntity* entity, int value) override;
    void OnAnyExtraMaxHeartsRemoved(ProfileEntity* entity) override;

    /// Normalises the current entity's hearts at the local time now.
    void Normalise();
    /// Arms the timer and the notification requests from the current entity's timestamp;
    /// without one, cancels the timer and withdraws the requests.
    void Arm();
    /// The one pending regeneration timer (null when none).
    const std::shared_ptr<ITimer>& pendingTimer() const { return _timer; }

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ProfileEntity* Current();
    ITimeService* TimeService();
    void CancelTimer();
    void Unsubscribe();

    ProfileContext& _profile;
    ManageContext& _manage;
    ProfileEntity* _currentEntity = nullptr;
    ProfileEntity* _subscribedEntity = nullptr;
    std::shared_ptr<ITimer> _timer;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// Profile systems: rewarded immortality minutes become the end time; the end time is
/// removed once it has passed. Trigger: `Immortality` on the current entity.
class ImmortalitySystem final : public ecs::ReactiveSystem<ProfileEntity>,
                                public ecs::IInitializeSystem,
                                public ecs::ITearDownSystem {
public:
    explicit ImmortalitySystem(Contexts& contexts);
    ~ImmortalitySystem() override;
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

    void Initialize() override;
    void TearDown() override;
    void OnApplicationPause(bool paused);

    /// Removes a passed end time.
    void Handle();
    /// Arms the one pending timer at the active end time (+ the slack); cancels it otherwise.
    void Arm();
    const std::shared_ptr<ITimer>& pendingTimer() const { return _timer; }

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ITimeService* TimeService();
    void CancelTimer();

    ProfileContext& _profile;
    ManageContext& _manage;
    std::shared_ptr<ITimer> _timer;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// Core scene systems: on a level-win intent, the stars won (from the settings' minimum
/// level on) as `LevelReward` entities, and the borrowed heart back.
class LevelWinRewardSystem final : public ecs::IInitializeSystem,
                                   public ecs::ITearDownSystem,
                                   public IAnyLevelWinIntentListener {
public:
    explicit LevelWinRewardSystem(Contexts& contexts);
    void Initialize() override;
    void TearDown() override;
    void OnAnyLevelWinIntent(ManageEntity* entity) override;

private:
    ProfileContext& _profile;
    ManageContext& _manage;
    ManageEntity* _listener = nullptr;
};

/// Profile systems: a level lost before any move gives its heart back (once per run).
class LevelLostSystem final : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit LevelLostSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    ProfileContext& _profile;
};

}  // namespace qb
