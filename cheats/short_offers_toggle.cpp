// The cheat panel's short-offers switch: a stored preference the tiered offer reads each time it
// starts an offer or waits for the next.
#include "cheats/cheat_panel.h"

#include "core_game/popups/popup_kit.h"
#include "model/manage/services.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/ui/graphic.h"
#include "services/service_interfaces.h"
#include "ui/framework/small_screens.h"

namespace qb {
namespace {

// The key the tiered offer reads.
constexpr const char* kKey = "cheatShortOffers";

std::string OffersText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("offers", key) : key;
}

}  // namespace

bool UICheatPanelController::ShortOffersOn() { return engine::PlayerPrefs::GetInt(kKey, 0) != 0; }

void UICheatPanelController::UI_ShortOffersModeToggle(bool on) {
    engine::PlayerPrefs::SetInt(kKey, on ? 1 : 0);
    engine::PlayerPrefs::Save();
    RefreshShortOffersToggle();
    if (IUIService* ui = ServicesInstance::UI()) ui->ShowAndroidToastMessage(OffersText("offers.cheat.restart"));
}

void UICheatPanelController::RefreshShortOffersToggle() {
    if (engine::Text* label = popup_kit::FindText(gameObject(), "ShortOffers/Label"))
        label->text(OffersText(ShortOffersOn() ? "offers.cheat.shortOn" : "offers.cheat.shortOff"));
}

}  // namespace qb
