// The offer chain: its runs in the profile systems, its window, and the save codec of its slots.
#include "app/services/services.h"
#include "app/systems/system_slots.h"
#include "game/game.h"
#include "monetization/offer_chain/offer_chain_settings.h"
#include "monetization/offer_chain/offer_chain_system.h"
#include "monetization/offer_chain/offer_chain_window.h"
#include "monetization/offers/offer_settings.h"
#include "ui/framework/ui_settings.h"

namespace qb {

void Game::InstallOfferChain() {
    RegisterOfferChainWindow(ScreenFactoryRegistry::Default());
    SystemSlots::Install(SystemSlot::OfferChainSystem, [](Contexts& c, const Services& s) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<OfferChainSystem>(c, s.Application, OfferSettingsSO::LoadDefault(), OfferChainSettingsSO::LoadDefault());
    });
}

}  // namespace qb
