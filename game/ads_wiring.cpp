// The ad service in place of the frame's silent stand-in, its test ad on screen, and the ad
// buttons of the core windows showing rewarded ads through it.
#include "app/services/services.h"
#include "app/settings/global_settings.h"
#include "app/systems/system_slots.h"
#include "app/settings/settings_assets.h"
#include "core_game/popups/ads_button.h"
#include "core_game/popups/core_popups.h"
#include "game/game.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "monetization/ads/ads_balans_settings.h"
#include "monetization/ads/advertisement_service.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/ads/no_interstitials.h"
#include "monetization/ads/rewarded_ads.h"
#include "monetization/ads/test_ad_window.h"
#include "ui/framework/ui_settings.h"

namespace qb {

// Fills process-wide registries with the ad service, its settings readers, its windows and its
// systems; the registered makers build the objects from the contexts given to them. The core
// windows get two callbacks: one requests a rewarded ad and passes on the result through done, the
// other reports a placement's state for its button. Both look up the shared contexts at each call,
// so no entity pointer is kept between calls.
void Game::InstallAds() {
    ServiceFactories::Instance().Advertisement = [](Contexts& c) -> std::unique_ptr<Service> {
        return std::make_unique<AdvertisementService>(c);
    };
    SettingsAssets::RegisterClass("AdvertisementSettingsSO", [](const nlohmann::json& j) -> std::shared_ptr<IServiceSettings> {
        return AdvertisementSettingsSO::FromJson(j);
    });
    RegisterTestAdWindow(ScreenFactoryRegistry::Default());
    RegisterNoInterstitialsWindow(ScreenFactoryRegistry::Default());
    InstallTestAdPresenter();
    // The core's ad buttons pay through the spend road, so the placement rules count each view.
    SetCoreRewardedAds([](const std::string& placement, std::function<void(bool)> done) {
        RequestRewardedAd(Contexts::sharedInstance(), placement, std::move(done));
    });
    // Builds a fresh snapshot for each query. Readiness takes no placement, so it is filled in
    // before the entity lookup; a placement without an entity returns with that field set and the
    // others at their defaults.
    SetCoreRewardedAdState([](const std::string& placement) {
        CoreRewardedAdState state;
        IAdvertisementService* ads = ServicesInstance::Advertisement();
        state.ready = ads && ads->IsRewardAdReady();
        ManageEntity* e = Contexts::sharedInstance().manage().GetEntityWithAdSettings(placement);
        if (!e) return state;
        state.offered = e->isAdActive();
        if (e->hasAdWaitUntil()) state.pausedUntil = e->adWaitUntil().time;
        // Views are reported just for an entity that carries the count component. Without balance
        // settings a null rule goes to GetCountForReward, which then has the entity alone to work
        // from.
        if (e->hasAdSettingsCountForReward()) {
            IAdsBalansSettings* rules = CurrentAdsBalansSettings();
            state.views = e->adSettingsCountForReward().counter;
            state.viewsNeeded =
                RewardedAdsPropertiesSystem::GetCountForReward(e, rules ? rules->GetRewardedAdSettings(placement) : nullptr);
        }
        return state;
    });
    // The pointer cast gives the registry the interface type it is asked for; ownership stays
    // shared with the concrete settings.
    GlobalSettingsSO::RegisterFeature<IAdsBalansSettings>("AdsBalansSettings", [](const nlohmann::json& section) {
        return std::static_pointer_cast<IAdsBalansSettings>(AdsBalansSettingsSO::FromJson(section));
    });
    // Adapts a maker that needs the contexts alone to the slot's signature. The maker is captured
    // by value because the installed lambda outlives this local helper.
    auto slot = [](SystemSlot at, auto make) {
        SystemSlots::Install(at, [make](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> { return make(c); });
    };
    slot(SystemSlot::RewardedAdCheckInternetSystem, [](Contexts& c) { return std::make_unique<RewardedAdCheckInternetSystem>(c); });
    slot(SystemSlot::SpendRewardedAdSystem, [](Contexts& c) { return std::make_unique<SpendRewardedAdSystem>(c); });
    slot(SystemSlot::BlockWhenRewardAdsSystem, [](Contexts& c) { return std::make_unique<BlockWhenRewardAdsSystem>(c); });
    slot(SystemSlot::InterstitialAdsSystem, [](Contexts& c) { return std::make_unique<InterstitialAdsSystem>(c); });
    slot(SystemSlot::RewardedAdsPropertiesSystem, [](Contexts& c) { return std::make_unique<RewardedAdsPropertiesSystem>(c); });
    slot(SystemSlot::AdCallbackSystem, [](Contexts& c) { return std::make_unique<AdCallbackSystem>(c); });
}

}  // namespace qb
