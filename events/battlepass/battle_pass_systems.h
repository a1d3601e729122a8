#pragma once
// The season's life (start inside the window, double keys for the last two days, the end and the
// close), the keys a won level earns, and the extra maximum hearts of the gold pass.
#include <functional>
#include <memory>
#include <string>

#include "core/base/event.h"
#include "core/time/timer.h"
#include "core/values/date_time.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileEntity.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class IApplicationService;
class IBattlePassCommonSettings;
class IBattlePassSettings;
class ITimeService;
class ITracker;
class ManageContext;
class ProfileContext;

/// Where the season systems reach the settings and the analytics router; empty getters mean
/// "none". The game fills them from the services.
struct BattlePassServices {
    std::function<const IBattlePassCommonSettings*()> settings;
    std::function<ITracker*()> router;
    IApplicationService* application = nullptr;
};

class BattlePassStateControlSystem final : public ecs::IInitializeSystem,
                                           public ecs::ITearDownSystem,
                                           public ICompetitionStateListener {
public:
    BattlePassStateControlSystem(Contexts& contexts, BattlePassServices services);
    ~BattlePassStateControlSystem() override;

    void Initialize() override;
    void TearDown() override;
    void OnSceneAdded(const std::string& scene);
    /// A season exists, or the player's level allows one.
    bool CheckLevel();
    void SetupTimer();
    void StartBattlePass(const std::shared_ptr<const IBattlePassSettings>& layout, DateTime start);
    void StartX2Keys();
    void StartTimer(DateTime time);
    void OnCompetitionState(ProfileEntity* entity, const CompetitionStateComponent::eState& state) override;
    void CloseBattlePass();
    void PreloadScreens();

    /// The pending wall-clock timer (null when none).
    const std::shared_ptr<ITimer>& pendingTimer() const { return _timer; }

private:
    ITimeService* Time();
    void Listen(ProfileEntity* season);

    ProfileContext& _profile;
    ManageContext& _manage;
    BattlePassServices _services;
    std::shared_ptr<ITimer> _timer;
    Event<std::string>::Token _sceneToken = 0;
    ProfileEntity* _listening = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// Core scene: each won level earns keys (two while double keys run) as a level reward, while
/// the season runs.
class LevelWinBattlePassRewardSystem final : public ecs::IInitializeSystem,
                                             public ecs::ITearDownSystem,
                                             public IAnyLevelWinIntentListener {
public:
    explicit LevelWinBattlePassRewardSystem(Contexts& contexts);
    void Initialize() override;
    void TearDown() override;
    void OnAnyLevelWinIntent(ManageEntity* entity) override;

private:
    ProfileContext& _profile;
    ManageContext& _manage;
    ManageEntity* _listener = nullptr;
};

/// Profile systems: a gold ticket raises the season's extra maximum hearts and fills the hearts.
class BattlePassExtraHeartsSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    BattlePassExtraHeartsSystem(Contexts& contexts, std::function<const IBattlePassCommonSettings*()> settings);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    ProfileContext& _profile;
    std::function<const IBattlePassCommonSettings*()> _settings;
};

}  // namespace qb
