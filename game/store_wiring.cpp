// The local store in place of the frame's empty catalogue: its confirm dialog, the shop and
// offer windows on screen, the offers' clock and the purchase steps in the manage and liveops
// features.
#include "app/services/services.h"
#include "app/systems/system_slots.h"
#include "game/game.h"
#include "monetization/offers/offer_selection.h"
#include "monetization/offers/offer_settings.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/offers/offer_views.h"
#include "monetization/shop/mini_shop_opener.h"
#include "monetization/shop/mini_shop_panel.h"
#include "monetization/store/purchase_systems.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "ui/framework/ui_settings.h"

namespace qb {

// Fills factories and slots; apart from the strip settings, what the lambdas make or load comes
// into being when they are called. A service or system made before this call therefore does not
// come from these factories.
void Game::InstallStore(const std::string& dataPath) {
    // The path is captured by copy because the factory outlives this call, and possibly the
    // caller's string as well.
    ServiceFactories::Instance().Billing = [dataPath](Contexts& c) -> std::unique_ptr<Service> {
        auto service = std::make_unique<StoreBillingService>(c);
        // Set before the service is handed over, so whoever receives it already has its purchases
        // file; a dataPath of "saves" gives "saves/store_purchases.json".
        service->PurchasesFile(dataPath + "/store_purchases.json");
        return service;
    };
    RegisterStoreWindows(ScreenFactoryRegistry::Default());
    RegisterOfferWindows(ScreenFactoryRegistry::Default());
    InstallStoreConfirmPresenter();
    // The mini-shop strip under the popups that want it.
    const MiniShopStripSettings strip = MiniShopStripSettings::LoadDefault();
    RegisterMiniShopPanel(ScreenFactoryRegistry::Default(), strip);
    PlaceMiniShopOpeners(ScreenFactoryRegistry::Default(), strip);
    // LoadDefault runs inside the factory, so the offer settings are fetched when the system is
    // made, not during installation.
    SystemSlots::Install(SystemSlot::TemporaryOfferSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<TemporaryOfferSystem>(c, OfferSettingsSO::LoadDefault());
    });
    // Unlike its neighbours this one takes something from the services, so s.Application must be
    // set before the factory runs.
    SystemSlots::Install(SystemSlot::OfferSelectionSystem, [](Contexts& c, const Services& s) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<OfferSelectionSystem>(c, s.Application, OfferSelectionSettingsSO::LoadDefault());
    });
    SystemSlots::Install(SystemSlot::OffersAutoshowSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<OffersAutoshowSystem>(c, OfferSettingsSO::LoadDefault());
    });
    SystemSlots::Install(SystemSlot::BoughtOverrideSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<BoughtOverrideSystem>(c);
    });
    SystemSlots::Install(SystemSlot::BoughtSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        // The default delivery shows what it paid.
        return std::make_unique<BoughtSystem>(c, nullptr, [](const std::vector<ProfileEntity*>& rewards, const std::vector<WithGoodsItem>& goods) {
            ShowPurchasedGoods(rewards, goods);
        });
    });
    SystemSlots::Install(SystemSlot::RMFPurchaseSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<RMFPurchaseSystem>(c);
    });
    SystemSlots::Install(SystemSlot::RMFMetricsSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<RMFMetricsSystem>(c);
    });
}

}  // namespace qb
