/*
 * Opens the mini-shop strip and the goods bar along with a popup and puts them away with it.
 * PlaceMiniShopOpeners adds an opener to each popup named in the settings as it is built;
 * ShowPanel and OnScreenWillHide then share _topPanelShown, which tells whether the bar is the
 * opener's to hide.
 */
#include "monetization/shop/mini_shop_opener.h"

#include "core/base/log.h"
#include "core_game/popups/core_popups.h"
#include "platform/engine/game_object.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"

namespace qb {

namespace {
constexpr const char* kTag = "MiniShop";
constexpr const char* kTopPanel = "TopPanel";
}  // namespace

IUIPanelController* MiniShopOpenerBehaviour::ShowPanel() {
    UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
    if (frame == nullptr) return nullptr;
    // Asked before the bar is shown, since afterwards it would look open in any case. A bar that
    // was already up stays up when the popup closes.
    _topPanelShown = frame->IsPanelOpen(kTopPanel, true);
    if (!_topPanelShown) frame->ShowPanel(kTopPanel);
    // The cleanup popups put the goods bar away in any case when they close.
    if (GetComponent<UILevelCleanupPopupController>() != nullptr) _topPanelShown = false;
    auto props = std::make_shared<UIMiniShopProperties>();
    props->visibleOffers = _offers;
    IUIPanelController* panel = frame->ShowPanel(UIMiniShopPanel::kId, props);
    if (panel == nullptr) Log::Warning(kTag, "the strip under " + gameObject()->name() + " did not open");
    return panel;
}

void MiniShopOpenerBehaviour::OnScreenWillHide() {
    if (auto* screen = GetComponent<UIScreenControllerBase>()) {
        auto cleanup = std::dynamic_pointer_cast<UILevelCleanupPopupProperties>(screen->CurrentProperties());
        // Returning before the base handler is what leaves the strip open.
        if (cleanup && !cleanup->CloseMinishop) return;
    }
    // Read before the base handler runs, so the answer describes the strip as it was when the
    // popup began to hide.
    const bool shown = opened();
    BottomPanelOnScreenOpener::OnScreenWillHide();
    if (!shown || _topPanelShown) return;
    if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) frame->HidePanel(kTopPanel);
}

void PlaceMiniShopOpeners(ScreenFactoryRegistry& registry, const MiniShopStripSettings& settings) {
    if (settings.openers.empty()) {
        // An empty map registers a null decorator under the same name, in place of one from
        // earlier settings.
        registry.Decorate(MiniShopOpenerBehaviour::kDecorator, nullptr);
        return;
    }
    // The map is copied into the decorator, so it does not depend on the caller's settings object.
    registry.Decorate(MiniShopOpenerBehaviour::kDecorator, [openers = settings.openers](const ScreenSpec& spec, IUIScreenController& screen) {
        auto it = openers.find(spec.id);
        if (it == openers.end() || screen.screenObject() == nullptr) return;
        auto* opener = screen.screenObject()->AddComponent<MiniShopOpenerBehaviour>();
        opener->_offers = it->second;
    });
}

}  // namespace qb
