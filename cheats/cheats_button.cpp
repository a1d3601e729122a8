/*
 * Adds a small button to the top panel through a screen decorator; a click on it shows the cheat
 * panel in the UI service's frame. The button's own Awake switches its object off, so it is built
 * but stays out of sight until something activates it.
 */
#include "cheats/cheats_button.h"

#include <memory>

#include "cheats/cheat_panel.h"
#include "model/manage/services.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/ui_frame.h"
#include "ui/popups/popup_kit.h"

namespace qb {

using namespace engine;

void CheatsButtonBehaviour::Awake() { gameObject()->SetActive(false); }

void CheatsButtonBehaviour::UI_Click() {
    IUIService* ui = ServicesInstance::UI();
    if (IUIFrame* frame = ui ? ui->ui() : nullptr)
        frame->ShowPanel(UICheatPanelController::kScreenId, std::make_shared<UICheatPanelProperties>());
}

void SetCheatButtonAlpha(float alpha) {
    auto* button = GameObject::FindObjectOfType<CheatsButtonBehaviour>();
    if (!button) return;
    if (auto* group = button->gameObject()->GetComponent<CanvasGroup>()) group->alpha(alpha);
}

void PlaceCheatsButton(ScreenFactoryRegistry& registry) {
    registry.Decorate(CheatsButtonBehaviour::kDecorator, [](const ScreenSpec& spec, IUIScreenController& screen) {
        // The id test picks out the top panel, and a screen without an object has no transform to
        // hang the button on.
        if (spec.id != ScreenIds::TopPanel || !screen.screenObject()) return;
        RectTransform* r = ui::AnchoredRect("CheatsButton", screen.screenObject()->transform(), {0.f, 0.f}, {60.f, -60.f},
                                            {90.f, 90.f});
        Button* b = ui::AddButton(r, popup_kit::kBlue, CheatText("cheats.button"), 30.f);
        // SetCheatButtonAlpha looks this group up; without it the alpha call would change nothing.
        r->gameObject()->AddComponent<CanvasGroup>();
        auto* behaviour = r->gameObject()->AddComponent<CheatsButtonBehaviour>();
        // The listener keeps a handle, so a click after the behaviour is gone finds null, not a
        // dangling pointer.
        Handle<CheatsButtonBehaviour> handle(behaviour);
        b->onClick().AddListener([handle] {
            if (CheatsButtonBehaviour* c = handle.get()) c->UI_Click();
        });
    });
}

}  // namespace qb
