// The windows beside the screen: the rules, the gold pass's buy window and the season's first window.
#include "events/battlepass/battle_pass_screen.h"

#include "events/battlepass/battle_pass_screen_parts.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace battle_pass_parts;
using State = CompetitionStateComponent::eState;

// ---- the rules ------------------------------------------------------------------------------

bool ShowBattlePassInfo() {
    // Returns false both without a frame and when the frame shows no panel, so a caller can tell
    // that nothing opened.
    IUIFrame* frame = Frame();
    auto props = std::make_shared<UIBattlePassInfoProperties>();
    props->Priority(PanelPriority::Prioritary);
    return frame && frame->ShowPanel(ScreenIds::BattlePassInfo, props) != nullptr;
}

UIBattlePassInfoController::~UIBattlePassInfoController() { tween::Tweens::Kill(this); }

void UIBattlePassInfoController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIBattlePassInfoController& c) { c.UI_Close(); });
    Bind(this, "Frame/OkButton", [](UIBattlePassInfoController& c) { c.UI_Close(); });
}

void UIBattlePassInfoController::UI_Close() {
    if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::BattlePassInfo);
}

void UIBattlePassInfoController::OnPropertiesSet() {
    // Stops a pop left from an earlier showing, which would otherwise fight with the scales set
    // below.
    tween::Tweens::Kill(this);
    std::vector<Handle<Transform>> items;
    for (int i = 0; i < kItems; ++i)
        if (Transform* t = gameObject()->transform()->Find("Frame/Tip" + std::to_string(i + 1))) {
            // The tips start at zero size so that they stay unseen during the window's own
            // transition, and pop once it has finished. Tip objects are numbered from 1, and a
            // number without an object is skipped.
            t->localScale({0.f, 0.f, 1.f});
            items.emplace_back(t);
        }
    Once(this, &IUIScreenController::InTransitionFinished, [items](UIBattlePassInfoController& c) {
        auto seq = tween::Tweens::NewSequence();
        seq->SetTarget(&c);
        float at = 0.f;
        for (const Handle<Transform>& item : items) {
            Transform* t = item.get();
            // Skipped tips do not advance the time, so they leave no gap in the sequence.
            if (!t || !t->gameObject()->activeInHierarchy()) continue;
            auto pop = tween::Tweens::To<float>([] { return 0.f; },
                                                [item](const float& k) {
                                                    if (Transform* x = item.get()) x->localScale({k, k, 1.f});
                                                },
                                                1.f, 0.5f);
            pop->SetEase(tween::Ease::OutBack);
            seq->Insert(at, pop);
            // The pops overlap: three tips start at 0, 0.05 and 0.1 s and last 0.5 s each, so the
            // last one settles at 0.6 s.
            at += 0.05f;
        }
    });
    Once(this, &IUIScreenController::OutTransitionFinished, [](UIBattlePassInfoController& c) { tween::Tweens::Kill(&c); });
}

// ---- the buy window -------------------------------------------------------------------------

UIBattlePassBuyController::~UIBattlePassBuyController() { StopListening(); }

void UIBattlePassBuyController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIBattlePassBuyController& c) { c.UI_Close(); });
    Bind(this, "Frame/BuyButton", [](UIBattlePassBuyController& c) { c.UI_Buy(); });
}

// Can be called repeatedly: the pointer is cleared at the end, so the destructor finds nothing to
// do after WhileHiding has run. The entity is checked first because it may have gone or lost its
// listener.
void UIBattlePassBuyController::StopListening() {
    if (_ticketListener && _ticketListener->isEnabled() && _ticketListener->hasBattlePassTicketListener())
        _ticketListener->RemoveBattlePassTicketListener(this);
    _ticketListener = nullptr;
}

void UIBattlePassBuyController::OnPropertiesSet() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (ProfileEntity* current = Current(profile)) {
        // The window watches the ticket itself, so it also closes when the ticket changes by a way
        // other than its own buy button.
        current->AddBattlePassTicketListener(this);
        _ticketListener = current;
    }
    const int maxHearts = EconomySettings::Profile().maxHearts();
    int extra = 0;
    if (GlobalSettingsSO* global = TryGlobalSettings())
        if (auto* bp = global->Get<IBattlePassCommonSettings>("BattlePassSettings")) extra = bp->GoldExtraHearts();
    // The text takes the raised maximum first and the normal one second: with 5 hearts and 3 extra
    // it gets 8 and 5. Without settings extra stays 0 and both numbers are equal.
    SetText(gameObject()->transform(), "Frame/Description", T("buy_description", {maxHearts + extra, maxHearts}));
}

void UIBattlePassBuyController::WhileHiding() { StopListening(); }

void UIBattlePassBuyController::UI_Close() {
    if (IUIFrame* frame = Frame()) frame->HidePanel(ScreenIds::BattlePassBuy);
}

// Does nothing without a season that carries a product. The window stays open while the store
// works, and a failed purchase leaves it open for another try.
void UIBattlePassBuyController::UI_Buy() {
    ProfileEntity* season = BattlePass::Entity(Contexts::sharedInstance().profile());
    if (!season || !season->hasProduct()) return;
    const ProductID product = season->product().id;
    if (!Purchase()) {
        Log::Error(kTag, "no store to buy " + product.ToString() + " from");
        return;
    }
    // The store may answer after the window is gone, so the callback holds a handle instead of
    // this.
    engine::Handle<UIBattlePassBuyController> handle(this);
    Purchase()(product, [handle](bool success) {
        UIBattlePassBuyController* c = handle.get();
        // The ticket listener may have closed the window already, hence the visibility check.
        if (c && success && c->IsVisible()) c->UI_Close();
    });
}

void UIBattlePassBuyController::OnBattlePassTicket(ProfileEntity*, int) {
    if (IsVisible()) UI_Close();
}

// ---- the about window -----------------------------------------------------------------------

void UIBattlePassAboutController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIBattlePassAboutController& c) { c.UI_Close(); });
    Bind(this, "Frame/ContinueButton", [](UIBattlePassAboutController& c) { c.UI_Continue(); });
}

void UIBattlePassAboutController::OnPropertiesSet() {
    ProfileEntity* season = BattlePass::Entity(Contexts::sharedInstance().profile());
    // Showing this window uses up the first-show state. Setting Active here, not on a button,
    // means it counts however the player leaves the window.
    if (season && season->hasCompetitionState() && season->competitionState().NeedShowFirst())
        season->ReplaceCompetitionState(State::Active);
}

// Outside the preview the button just closes. In the preview the pass screen follows, and it takes
// over the close callback, so whoever waits on that callback is told after the second window and
// not between the two.
void UIBattlePassAboutController::UI_Continue() {
    auto props = Props();
    if (!props || !props->isPreview) {
        UI_Close();
        return;
    }
    auto screen = std::make_shared<UIBattlePassScreenProperties>();
    screen->OnClose(props->OnClose());
    // Cleared after the copy above; otherwise closing this window would also run the callback, too
    // early.
    props->OnClose(nullptr);
    // Registered before UI_Close so that the end of this closing is not missed. The lambda shares
    // ownership of the new properties, which keeps them alive until then.
    OnceAfterClosing(this, [screen](UIBattlePassAboutController&) {
        IUIFrame* frame = Frame();
        if (!frame || !frame->ShowPanel(ScreenIds::BattlePassScreen, screen)) {
            if (screen->OnClose()) screen->OnClose()();  // the queue must not wait for nothing
        }
    });
    UI_Close();
}

}  // namespace qb
