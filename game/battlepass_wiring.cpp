// The battle pass in the game: its settings section, the season control in the game group, the
// gold-pass hearts in the profile group, its screens, and the gold pass's purchase.
#include <filesystem>

#include "app/services/services.h"
#include "app/systems/system_slots.h"
#include "core/base/log.h"
#include "core_game/popups/core_popups.h"
#include "events/battlepass/battle_pass_install.h"
#include "events/battlepass/battle_pass_keys.h"
#include "events/battlepass/battle_pass_screen.h"
#include "events/battlepass/battle_pass_systems.h"
#include "game/game.h"
#include "game/mini_shop_battlepass.h"
#include "game/shop_battlepass.h"
#include "model/root/Contexts.h"
#include "monetization/store/store_billing_service.h"
#include "ui/framework/ui_settings.h"

namespace qb {

void Game::InstallBattlePass(const std::string& assetRoot) {
    InstallBattlePassSettings((std::filesystem::path(assetRoot) / "settings").string());
    SystemSlots::Install(SystemSlot::BattlePassStateControlSystem, [](Contexts& c, const Services& s) -> std::unique_ptr<ecs::ISystem> {
        BattlePassServices services = GameBattlePassServices();
        services.application = s.Application;
        return std::make_unique<BattlePassStateControlSystem>(c, std::move(services));
    });
    SystemSlots::Install(SystemSlot::BattlePassExtraHeartsSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<BattlePassExtraHeartsSystem>(c, [] { return CurrentBattlePassSettings(); });
    });
    RegisterBattlePassScreens(ScreenFactoryRegistry::Default());
    // A won level's keys fly into the battle-pass button, which comes beside the celebration.
    SetCelebrationCompanion("battlepass", ShowKeyCounterBesideCelebration);
    InstallMiniShopBattlePass();
    InstallShopBattlePass();
    // The gold pass is a product of the store: its delivery pays the ticket ("buy").
    SetBattlePassPurchase([](const ProductID& product, std::function<void(bool)> done) {
        StoreBillingService* store = StoreBillingService::Instance();
        if (!store) {
            Log::Error("BattlePass", "no store to sell the gold pass " + product.ToString());
            if (done) done(false);
            return;
        }
        store->EnsureStarted();
        StoreBillingService::Request request;
        request.productId = product;
        request.done = std::move(done);
        store->Buy(std::move(request));
    });
}

}  // namespace qb
