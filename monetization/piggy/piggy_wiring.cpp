/*
 * Connects the piggy bank to the game: InstallPiggyBank registers its windows and puts a factory
 * into each of two system slots, and MakeShowPiggyBankInCore builds a trigger handler from the
 * same settings.
 */
#include "monetization/piggy/piggy_wiring.h"

#include "app/systems/system_slots.h"
#include "monetization/offers/offer_settings.h"
#include "monetization/piggy/piggy_systems.h"
#include "monetization/piggy/piggy_windows.h"
#include "ui/framework/ui_settings.h"

namespace qb {

void InstallPiggyBank() {
    MoneyboxSettings(nullptr);  // read again from the asset at first use
    RegisterPiggyWindows(ScreenFactoryRegistry::Default());
    // The factories capture nothing and fetch their settings when they run, so installing does not
    // itself load the offer settings.
    SystemSlots::Install(SystemSlot::MoneyboxSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<MoneyboxSystem>(c, OfferSettingsSO::LoadDefault(), MoneyboxSettings());
    });
    SystemSlots::Install(SystemSlot::MoneyboxProgressiveSystem, [](Contexts& c, const Services&) -> std::unique_ptr<ecs::ISystem> {
        return std::make_unique<MoneyboxProgressiveSystem>(c, MoneyboxSettings());
    });
}

UITriggerHandlerPtr MakeShowPiggyBankInCore(Contexts& contexts) {
    return std::make_shared<ShowPiggyBankInCore>(&contexts, MoneyboxSettings());
}

}  // namespace qb
