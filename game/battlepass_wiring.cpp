// The battle pass in the game: its settings section, the season control in the game group, the
// gold-pass hearts in the profile group, its screens, and the gold pass's purchase.
#include <filesystem>

#include "app/services/services.h"
#include "app/systems/system_slots.h"
#include "core/base/log.h"
#include "economy/goods/goods_ids.h"
#include "events/battlepass/battle_pass_install.h"
#include "events/battlepass/battle_pass_screen.h"
#include "events/battlepass/battle_pass_systems.h"
#include "game/game.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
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
    // Until the local store sells it, the gold pass is handed over at once, as a completed
    // purchase of its product delivers it: one ticket on the reward road with the source "buy".
    SetBattlePassPurchase([](const ProductID& product, std::function<void(bool)> done) {
        ProfileContext& profile = Contexts::sharedInstance().profile();
        ProfileEntity* ticket = profile.CreateEntity();
        ticket->AddBattlePassTicket(1);
        ticket->AddRewardSource(RewardSourceIds::Buy);
        ticket->isReward(true);
        Log::Info("BattlePass", "gold pass " + product.ToString() + " handed over");
        if (done) done(true);
    });
}

}  // namespace qb
