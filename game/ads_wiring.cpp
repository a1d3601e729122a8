// The ad service in place of the frame's silent stand-in, its test ad on screen, and the ad
// buttons of the core windows showing rewarded ads through it.
#include "app/services/services.h"
#include "app/settings/settings_assets.h"
#include "core_game/popups/core_popups.h"
#include "game/game.h"
#include "model/manage/services.h"
#include "monetization/ads/advertisement_service.h"
#include "monetization/ads/test_ad_window.h"
#include "ui/framework/ui_settings.h"

namespace qb {

void Game::InstallAds() {
    ServiceFactories::Instance().Advertisement = [](Contexts& c) -> std::unique_ptr<Service> {
        return std::make_unique<AdvertisementService>(c);
    };
    SettingsAssets::RegisterClass("AdvertisementSettingsSO", [](const nlohmann::json& j) -> std::shared_ptr<IServiceSettings> {
        return AdvertisementSettingsSO::FromJson(j);
    });
    RegisterTestAdWindow(ScreenFactoryRegistry::Default());
    InstallTestAdPresenter();
    SetCoreRewardedAds([](const std::string& placement, std::function<void(bool)> done) {
        IAdvertisementService* ads = ServicesInstance::Advertisement();
        if (!ads) {
            if (done) done(false);
            return;
        }
        ads->ShowRewardAd(
            placement, [done](const std::string&, int) { if (done) done(true); },
            [done] { if (done) done(false); });
    });
}

}  // namespace qb
