/*
 * Turns a screen's showing into a request that the next Update carries out, and drops the request
 * if the screen hides first. TryShowPanel belongs to the base class; the overrides here supply the
 * condition, the panel and its drawn part. The registry decorator attaches the component to
 * screens whose id is listed in kScreens.
 */
#include "events/competition/short_competition_opener.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "events/competition/short_competition_panel.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"

namespace qb {

void ShortCompetitionPanelOpener::Update() {
    if (!_showNextFrame) return;
    // Cleared before the attempt, so one showing leads to one attempt even if no panel comes of
    // it.
    _showNextFrame = false;
    TryShowPanel();
}

void ShortCompetitionPanelOpener::OnScreenWillHide() {
    // Hidden before its frame came: nothing was shown.
    _showNextFrame = false;
    BottomPanelOnScreenOpener::OnScreenWillHide();
}

bool ShortCompetitionPanelOpener::NeedShowPanel() { return UIShortCompetitionPanel::CanShowPanel(); }

IUIPanelController* ShortCompetitionPanelOpener::ShowPanel() {
    UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
    if (frame == nullptr) return nullptr;
    return frame->ShowPanel(UIShortCompetitionPanel::kScreenId, std::make_shared<UIShortCompetitionPanelProperties>());
}

engine::RectTransform* ShortCompetitionPanelOpener::DrawnPart(engine::RectTransform* panelRoot) const {
    if (panelRoot == nullptr) return nullptr;
    // A panel without a "Strip" child of the right type counts as drawn over its whole root.
    if (auto* strip = dynamic_cast<engine::RectTransform*>(panelRoot->Find("Strip"))) return strip;
    return panelRoot;
}

void PlaceShortCompetitionPanelOpeners(ScreenFactoryRegistry& registry) {
    registry.Decorate(ShortCompetitionPanelOpener::kDecorator, [](const ScreenSpec& spec, IUIScreenController& screen) {
        const auto& ids = ShortCompetitionPanelOpener::kScreens;
        if (std::find(std::begin(ids), std::end(ids), spec.id) == std::end(ids) || screen.screenObject() == nullptr) return;
        screen.screenObject()->AddComponent<ShortCompetitionPanelOpener>();
    });
}

void RemoveShortCompetitionPanelOpeners(ScreenFactoryRegistry& registry) {
    // Has to use the same key as the placing above.
    registry.Decorate(ShortCompetitionPanelOpener::kDecorator, nullptr);
}

}  // namespace qb
