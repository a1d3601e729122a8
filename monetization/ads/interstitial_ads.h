#pragma once
// Interstitial ads at the three moments the trigger queue reaches (after a won level, after a lost
// one, after a skipped map mini game): the trigger action turns the moment into a show request,
// and the system applies the rules (the no-interstitials purchase, payers, switches, minimum
// level, three pauses, win and loss counts) before asking the ad service. The request's callback
// runs once the attempt is over, whatever happened, so the queue goes on.
#include <map>
#include <memory>
#include <string>

#include "model/manage/ManageComponents.h"
#include "model/manage/ManageEntity.h"
#include "model/root/Contexts.h"
#include "monetization/ads/ads_balans_settings.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class IAdvertisementService;

/// The trigger action: a show request for its placement, the queue's continuation as its callback.
class ShowInterstitial final : public UITriggerActionHandler {
public:
    explicit ShowInterstitial(std::string interstitialId, Contexts* contexts = nullptr)
        : UITriggerActionHandler(contexts), _interstitialId(std::move(interstitialId)) {}
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

private:
    std::string _interstitialId;
};

class InterstitialAdsSystem final : public ecs::ReactiveSystem<ManageEntity>,
                                    public ecs::IInitializeSystem,
                                    public ecs::ITearDownSystem,
                                    public IAnyLevelWinIntentListener,
                                    public IAnyLevelLostIntentListener,
                                    public IAnyLevelStartIntentListener,
                                    public IAnyRewardedAdShownListener {
public:
    explicit InterstitialAdsSystem(Contexts& contexts);
    ~InterstitialAdsSystem() override;
    using ecs::ReactiveSystem<ManageEntity>::Execute;
    void Initialize() override;
    void TearDown() override;
    void OnAnyLevelWinIntent(ManageEntity* entity) override;
    void OnAnyLevelLostIntent(ManageEntity* entity) override;
    void OnAnyLevelStartIntent(ManageEntity* entity) override;
    void OnAnyRewardedAdShown(ManageEntity* entity, const std::string& name) override;

    bool CanShow(ManageEntity* entity, const IInterstitialAdSettings* settings);
    void OnShowAd(ManageEntity* entity, const IInterstitialAdSettings* settings);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override { return entity->hasInterstitialShowIntent(); }
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    IInterstitialAdSettings* SettingsOf(const std::string& id);
    /// The entity is still one of the manage context's, not destroyed.
    bool Live(ManageEntity* e) const;

    IAdsBalansSettings* _adsSettings = nullptr;
    IAdvertisementService* _adsService = nullptr;
    Contexts* _contexts;
    std::map<std::string, ManageEntity*> _settingsEntities;
    ManageEntity* _listener = nullptr;
    /// False once torn down or destroyed; an ad's answer checks it before touching the system.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

/// The no-interstitials purchase: owned, and on offer.
struct NoInterstitialsExtentions {
    static bool IsBought();
    static bool IsActive();
    static bool IsInterstitialActive();
    static int NoInterstitialsMinLevel();
    static std::string NoInterstitialsProductId();
};

}  // namespace qb
