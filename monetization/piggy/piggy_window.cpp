// "PiggyWindow": the piggy filling after a win.
#include "monetization/piggy/piggy_windows.h"

#include "monetization/piggy/piggy_windows_parts.h"
#include "ui/goods/reward_fx.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace piggy_parts;
using tween::Ease;
using tween::Tweens;

// "PiggyWindow".

void UIPiggyWindowController::AddListeners() {
    Bind(this, "TapArea", [](UIPiggyWindowController& w) { w.UI_Tap(); });
    Handle<UIPiggyWindowController> self(this);
    // This fires whenever the window goes out, including when another one covers it; OnClosed
    // tells the cases apart by `_closing`. The handle keeps a late call from reaching a destroyed
    // window.
    OutTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UIPiggyWindowController* w = self.get()) w->OnClosed();
    });
}

void UIPiggyWindowController::OnPropertiesSet() {
    auto props = Props();
    // Shown again once the tutorial's dialogue has gone: everything goes on where it was.
    if (props && props.get() == _shownFor) return;
    _shownFor = props.get();
    UIPiggyWindowControllerBase::OnPropertiesSet();
    // The window takes the continuation out of the properties, so that OnClosed alone decides
    // whether to run it or pass it to the buy popup.
    _onClose = props ? props->OnClose() : nullptr;
    if (props) props->OnClose(nullptr);
    _closing = false;
    _allowToSkip = false;
    _tooltipAmount = -1;
    ProfileContext& profile = Contexts::sharedInstance().profile();
    _needTutorial = !ProfileFlags::IsSet(profile, ProfileFlags::TutorialPiggy());
    if (CanvasGroup* score = GroupAt(gameObject(), "Frame/ScorePanel")) score->alpha(1.f);
    // Undoes the sideways move that StartDiamondAnimation made in an earlier showing.
    if (Transform* piggy = At(gameObject(), "Frame/Slide/Piggy")) piggy->localPosition({0.f, piggy->localPosition().y, 0.f});
    if (CanvasGroup* tip = GroupAt(gameObject(), "Frame/Slide/Tooltip")) {
        tip->alpha(0.f);
        ScaleRect(tip->transform(), 1.f);
    }
    // For the tutorial the piggy waits 400 higher until CompleteTutorial slides it down.
    if (Transform* slide = At(gameObject(), "Frame/Slide")) slide->localPosition({0.f, _needTutorial ? 400.f : 0.f, 0.f});
    const int showing = ++_showing;
    Once(this, &IUIScreenController::InTransitionFinished, [showing](UIPiggyWindowController& w) {
        // Ignores a transition callback registered for an earlier showing, which would start a
        // second run of diamonds.
        if (w._showing != showing) return;
        if (w._needTutorial) {
            w.StartTutorial();
        } else {
            w._allowToSkip = true;
            w.StartDiamondAnimation();
        }
    });
}

void UIPiggyWindowController::OnClosed() {
    if (!_closing) return;  // hidden under another window, not closed
    _closing = false;
    // Forgotten on a real close, so the next properties start afresh even if they are allocated at
    // the same address.
    _shownFor = nullptr;
    std::function<void()> next = std::move(_onClose);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    _onClose = nullptr;
    Piggy* piggy = Widget();
    // Judged by the widget, which has already taken the thrown diamonds, so it does not matter
    // whether the fill intent has been executed yet.
    if (piggy && piggy->Max() > 0 && piggy->Value() >= piggy->Max()) {
        // The queue goes on once the buy popup closes.
        ShowInstantOfferWindow(std::move(next));
        return;
    }
    if (next) next();
}

void UIPiggyWindowController::StartTutorial() {
    ManageEntity* request = Contexts::sharedInstance().manage().CreateEntity();
    Handle<UIPiggyWindowController> self(this);
    // The callback sits on the same entity as the dialogue request and leads back to
    // CompleteTutorial, where the diamonds finally start.
    request->AddCallback([self] {
        if (UIPiggyWindowController* w = self.get()) w->CompleteTutorial();
    });
    request->AddStartDialogueIntent(DialogueID("tutorial-piggy"));
}

void UIPiggyWindowController::CompleteTutorial() {
    // Set only once the dialogue is over, so a tutorial broken off midway is shown again next
    // time.
    ProfileFlags::SetOnce(Contexts::sharedInstance().profile(), ProfileFlags::TutorialPiggy());
    _needTutorial = false;
    Handle<UIPiggyWindowController> self(this);
    auto move = MoveLocal(At(gameObject(), "Frame/Slide"), {0.f, 0.f, 0.f}, 0.3f, this);
    move->OnComplete([self] {
        if (UIPiggyWindowController* w = self.get()) {
            w->_allowToSkip = true;
            w->StartDiamondAnimation();
        }
    });
}

void UIPiggyWindowController::UI_Tap() {
    // Taps before the diamonds start are ignored, so the tutorial and its slide cannot be sped up.
    if (_allowToSkip) isSpeedUp = true;
}

void UIPiggyWindowController::StartDiamondAnimation() {
    Piggy* piggy = Widget();
    // Read before the toss, because the widget's value rises as diamonds land and the tooltip
    // needs the difference.
    const int before = piggy ? piggy->Value() : 0;
    Handle<UIPiggyWindowController> self(this);
    FlyingDiamonds(piggy, TossFunction::Jump, 1.f, [self, before] {
        UIPiggyWindowController* w = self.get();
        if (!w) return;
        Piggy* p = w->Widget();
        const int now = p ? p->Value() : before;
        const int max = p ? p->Max() : 0;
        // Shows what really went in: from 950 of 1000 a win of 100 gives min(1000 - 950, 1000 -
        // 950) = 50.
        w->_tooltipAmount = std::min(now - before, std::max(0, max - before));
        if (CanvasGroup* score = GroupAt(w->gameObject(), "Frame/ScorePanel")) Fade(score, 0.f, 0.15f, w);
        // Aside for the tooltip, as far as the frame lets the piggy's bar go: 180 of the 900
        // wide frame leaves the 480 wide bar 30 inside its edge.
        if (Transform* t = At(w->gameObject(), "Frame/Slide/Piggy")) MoveLocal(t, {180.f, t->localPosition().y, 0.f}, 0.3f, w);
        CanvasGroup* tip = GroupAt(w->gameObject(), "Frame/Slide/Tooltip");
        if (Text* t = FindText(w->gameObject(), "Frame/Slide/Tooltip"))
            t->text(PiggyText("piggy.tooltip", {l10n::Value(w->_tooltipAmount)}));
        // The savings are written only here, through the intent. `_closing` must be set before
        // UI_Close, or OnClosed would take it for a mere hiding and never continue the queue.
        auto finish = [self] {
            UIPiggyWindowController* x = self.get();
            if (!x) return;
            Contexts::sharedInstance().manage().CreateEntity()->AddPiggyFillIntent(x->addDiamond());
            x->_closing = true;
            x->UI_Close();
        };
        // Without a tooltip there is no sequence to wait for, so the window finishes at once
        // instead of staying open.
        if (!tip) {
            finish();
            return;
        }
        Transform* tt = tip->transform();
        reward_fx::PlaySound(tip->gameObject(), "reward_text");
        const Vector3 home = tt->localPosition();
        auto seq = Tweens::NewSequence();
        seq->SetTarget(w);
        seq->Append(Fade(tip, 1.f, 0.3f, w));
        seq->Append(MoveLocal(tt, home + Vector3{0.f, 50.f, 0.f}, 1.f, w));
        Handle<Transform> th(tt);
        // Joined to the move: the tooltip grows by a tenth during the first half of its one-second
        // rise.
        seq->Join(Progress(w, 0.5f, [th](float k) { ScaleRect(th.get(), 1.f + 0.1f * k); }));
        seq->Append(Fade(tip, 0.f, 0.15f, w));
        seq->OnComplete([th, home, finish] {
            // Put back after the rise of 50, since OnPropertiesSet resets the tooltip's alpha and
            // scale but not its position.
            if (Transform* x = th.get()) x->localPosition(home);
            finish();
        });
    });
}

void UIPiggyWindowController::ShowInstantOfferWindow(std::function<void()> onClose) {
    OpenBuyPopup(FrameOf(gameObject()), std::move(onClose));
}

}  // namespace qb
