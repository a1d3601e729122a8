// "PiggyFullWindow": the piggy is full.
#include "monetization/piggy/piggy_windows.h"

#include "monetization/piggy/piggy_windows_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace piggy_parts;
using tween::Ease;
using tween::Tweens;

// "PiggyFullWindow".

void UIPiggyFullWindowController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIPiggyFullWindowController& w) { w.UI_Close(); });
    Bind(this, "Frame/GuidePanel/BuyButton", [](UIPiggyFullWindowController& w) { w.UI_Buy(); });
}

// Resets both panels before each showing, then leaves the toss and the panel change for the moment
// the in-transition ends. The guide panel with the buy button stays invisible until the diamonds
// have landed.
void UIPiggyFullWindowController::OnPropertiesSet() {
    UIPiggyWindowControllerBase::OnPropertiesSet();
    if (CanvasGroup* inc = GroupAt(gameObject(), "Frame/IncrementPanel")) inc->alpha(1.f);
    if (CanvasGroup* guide = GroupAt(gameObject(), "Frame/GuidePanel")) guide->alpha(0.f);
    // The result is remembered, so further property sets skip the call, and WhileHiding passes it
    // to HideTopPanel.
    if (!_topPanelShown) _topPanelShown = ShowTopPanel(gameObject());
    // Each showing gets its own number. A callback left from an earlier showing holds an older one
    // and returns, so the diamonds are not thrown twice.
    const int showing = ++_showing;
    Once(this, &IUIScreenController::InTransitionFinished, [showing](UIPiggyFullWindowController& w) {
        if (w._showing != showing) return;
        Handle<UIPiggyFullWindowController> self(&w);
        w.FlyingDiamonds(w.Widget(), TossFunction::Fall, 0.6666667f, [self] {
            UIPiggyFullWindowController* x = self.get();
            if (!x) return;
            // The steps run in order: the guide fades in, 0.15 s pass, then the increment panel
            // fades out.
            auto seq = Tweens::NewSequence();
            seq->SetTarget(x);
            if (CanvasGroup* guide = GroupAt(x->gameObject(), "Frame/GuidePanel")) seq->Append(Fade(guide, 1.f, 0.2f, x));
            seq->AppendInterval(0.15f);
            if (CanvasGroup* inc = GroupAt(x->gameObject(), "Frame/IncrementPanel")) seq->Append(Fade(inc, 0.f, 0.15f, x));
        });
    });
}

void UIPiggyFullWindowController::UI_Buy() {
    auto props = Props();
    if (!props || IsAnimated()) return;
    // The buy popup takes over the queue's continuation.
    std::function<void()> next = props->OnClose();
    // The continuation now lives in `next` alone, so closing this window finds none in the
    // properties and the queue cannot advance before the buy popup is done.
    props->OnClose(nullptr);
    UIFrame* frame = FrameOf(gameObject());
    UI_Bought();
    OpenBuyPopup(frame, std::move(next));
}

void UIPiggyFullWindowController::WhileHiding() {
    UIPiggyWindowControllerBase::WhileHiding();
    HideTopPanel(gameObject(), _topPanelShown);
}

}  // namespace qb
