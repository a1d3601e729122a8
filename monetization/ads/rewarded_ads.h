#pragma once
// Rewarded ads on the spend road: a spend request that names a rewarded placement is paid by
// watching that placement's ad instead of goods; its callback hears true when the ad paid its
// reward. Around it: the offline message, one ad per frame, the block panel while the ad runs,
// and each placement's rules (switches, minimum level, win and loss counts, views per level,
// views per reward, pause after a reward) kept as an active flag on its settings entity.
#include <map>
#include <string>

#include "model/manage/ManageComponents.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/ads/ads_balans_settings.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"

namespace qb {

class IAdvertisementService;

/// Offline: the "no-connection" dialogue, then the request fails.
class RewardedAdCheckInternetSystem final : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit RewardedAdCheckInternetSystem(Contexts& contexts);

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* e) override { return e->hasSpendIntent() && e->hasRewardedAd(); }
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    Contexts* _contexts;
};

/// Serves the first request of a frame through the ad service; the rest fail at once. The ad
/// notices of a frame are cleared at its end.
class SpendRewardedAdSystem final : public ecs::ReactiveSystem<ProfileEntity>, public ecs::ICleanupSystem {
public:
    explicit SpendRewardedAdSystem(Contexts& contexts);
    void Cleanup() override;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* e) override { return e->hasSpendIntent() && e->hasRewardedAd(); }
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    Contexts* _contexts;
    ManageContext* _manage;
};

/// "BlockPanel" is up while an ad runs.
class BlockWhenRewardAdsSystem final : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit BlockWhenRewardAdsSystem(Contexts& contexts);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* e) override { return e->hasRewardedAdStarted() || e->hasRewardedAdShown() || e->hasRewardedAdFailed(); }
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    Contexts* _contexts;
};

class RewardedAdsPropertiesSystem final : public ecs::ReactiveSystem<ManageEntity>,
                                          public ecs::IInitializeSystem,
                                          public ecs::ITearDownSystem,
                                          public IAnyLevelStartIntentListener,
                                          public IAnyLevelWinIntentListener,
                                          public IAnyLevelLostIntentListener {
public:
    explicit RewardedAdsPropertiesSystem(Contexts& contexts);
    void Initialize() override;
    void TearDown() override;
    void OnAnyLevelStartIntent(ManageEntity* entity) override;
    void OnAnyLevelWinIntent(ManageEntity* entity) override;
    void OnAnyLevelLostIntent(ManageEntity* entity) override;

    static bool CanShow(ManageEntity* entity, const IRewardedAdSettings* settings);
    /// Views needed for the next reward: the level's first-time count before its first view,
    /// else "countForReward", else 1.
    static int GetCountForReward(ManageEntity* entity, const IRewardedAdSettings* settings);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* e) override { return e->hasRewardedAdShown(); }
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void Refresh();
    void OnAdShow(ManageEntity* entity, const IRewardedAdSettings* settings);

    IAdsBalansSettings* _adsSettings = nullptr;
    IAdvertisementService* _adsService = nullptr;
    Contexts* _contexts;
    std::map<std::string, ManageEntity*> _settingsEntities;
    ManageEntity* _listener = nullptr;
};

/// Runs the callbacks of the frame's ad results, after the counters were updated.
class AdCallbackSystem final : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit AdCallbackSystem(Contexts& contexts);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* e) override { return (e->hasRewardedAdShown() || e->hasRewardedAdFailed()) && e->hasCallback(); }
    void Execute(std::vector<ManageEntity*>& entities) override;
};

/// A spend request paid by the rewarded ad of `placement`; `done` hears whether it paid.
void RequestRewardedAd(Contexts& contexts, const std::string& placement, std::function<void(bool)> done);

/// Whether the placement may be offered now (its settings entity is active); true for a
/// placement without rules.
bool RewardedPlacementActive(Contexts& contexts, const std::string& placement);

}  // namespace qb
