/*
 * Ties small layout reactions to a screen's life. The opener shows its panel when the screen is
 * about to show, lifts the screen on a short display, and undoes the lift from a handler on the
 * end of the out transition; hiding closes the panel and clears the flag that allows the next
 * opening. The other two classes fit one rectangle to another whenever a size changes, and rebuild
 * layout groups at the start.
 */
#include "ui/widgets/screen_openers.h"

#include "core/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/framework/ui_frame.h"

namespace qb {

using engine::RectTransform;

namespace Vellmark {

BottomPanelOnScreenOpener::BottomPanelOnScreenOpener() {
    Message("OnScreenWillShow", &BottomPanelOnScreenOpener::OnScreenWillShow);
    Message("OnScreenWillHide", &BottomPanelOnScreenOpener::OnScreenWillHide);
}

bool BottomPanelOnScreenOpener::IsShortDisplay(int width, int height) {
    // An unknown size counts as not short, which also avoids dividing by zero. 1080 by 1920 gives
    // 1.78 and is short; 1080 by 2340 gives 2.17 and is not.
    if (width <= 0 || height <= 0) return false;
    return static_cast<float>(height) / static_cast<float>(width) < kShortDisplay;
}

bool BottomPanelOnScreenOpener::ShortNow() {
    engine::Engine* e = engine::Engine::Current();
    if (e == nullptr) return false;
    const engine::ScreenInfo s = e->screen();
    return IsShortDisplay(s.width, s.height);
}

RectTransform* BottomPanelOnScreenOpener::DrawnPart(RectTransform* panelRoot) const {
    if (panelRoot == nullptr) return nullptr;
    if (auto* band = dynamic_cast<RectTransform*>(panelRoot->Find("Band"))) return band;
    return panelRoot;
}

float BottomPanelOnScreenOpener::GetHalfHeigth() const {
    RectTransform* panel = DrawnPart(_panelTransform.get());
    return panel != nullptr ? panel->rect().height * kLift : 0.f;
}

void BottomPanelOnScreenOpener::Move(float dy) {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    if (rect == nullptr) return;
    engine::Vector2 p = rect->anchoredPosition();
    p.y += dy;
    rect->anchoredPosition(p);
    // A slide coming in or going out keeps the move.
    if (auto* screen = GetComponent<UIScreenControllerBase>()) {
        engine::Vector2 rest = screen->restPosition();
        rest.y += dy;
        screen->restPosition(rest);
    }
}

void BottomPanelOnScreenOpener::TryShowPanel() {
    // Repeated show messages must not open a second panel or lift the screen twice.
    if (_opened) return;
    if (!NeedShowPanel()) {
        _panel = nullptr;
        return;
    }
    _panel = ShowPanel();
    if (_panel == nullptr) return;
    _opened = true;
    _panelTransform = _panel->screenObject() ? dynamic_cast<RectTransform*>(_panel->screenObject()->transform()) : nullptr;
    if (!ShortNow()) return;
    auto* screen = GetComponent<UIScreenControllerBase>();
    if (screen == nullptr) return;
    // The lift is measured once and captured, so the same distance comes off later even if the
    // panel has changed or gone by then.
    const float lift = GetHalfHeigth();
    Move(lift);
    // Down again once the screen has gone (on the display it is on then).
    auto token = std::make_shared<IUIScreenController::ScreenEvent::Token>(0);
    // Subscribe returns the token only after the handler exists, so both share it through a heap
    // cell that is filled afterwards. The handle lets the handler notice that this component is
    // gone.
    engine::Handle<BottomPanelOnScreenOpener> self(this);
    *token = screen->OutTransitionFinished().Subscribe([self, token, lift](IUIScreenController* c) {
        c->OutTransitionFinished().Unsubscribe(*token);
        if (BottomPanelOnScreenOpener* me = self.get())
            if (ShortNow()) me->Move(-lift);
    });
}

void BottomPanelOnScreenOpener::OnScreenWillHide() {
    // With no panel opened there is nothing to hide.
    if (_panel == nullptr) return;
    UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
    if (frame != nullptr) frame->HideScreen(_panel->ScreenId());
    _opened = false;
}

}  // namespace Vellmark

// ---- FitElementAfter

void FitElementAfter::Fit() {
    auto* own = dynamic_cast<RectTransform*>(transform());
    RectTransform* t = target.get();
    if (own == nullptr || t == nullptr) return;
    // Remembered so that LateUpdate refits on a change of size and not in each frame.
    _size = own->rect().size();
    t->offsetMax(own->offsetMin());
}

void FitElementAfter::LateUpdate() {
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (own != nullptr && own->rect().size() != _size) Fit();
}

// ---- LayoutFix

void LayoutFix::Start() {
    for (engine::LayoutGroup* group : gameObject()->GetComponentsInChildren<engine::LayoutGroup>(false)) group->Rebuild();
}

}  // namespace qb
