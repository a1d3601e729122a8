// "PiggyBuyPopup": the collected diamonds for the current piggy product.
#include "monetization/piggy/piggy_windows.h"

#include "monetization/piggy/piggy_windows_parts.h"
#include "monetization/store/buy_button_behaviour.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace piggy_parts;
using tween::Ease;
using tween::Tweens;

// "PiggyBuyPopup".

void UIPiggyBuyPopupController::AddListeners() {
    Bind(this, "Frame/BuyButton", [](UIPiggyBuyPopupController& w) { w.UI_Buy(); });
    Bind(this, "Frame/CloseButton", [](UIPiggyBuyPopupController& w) { w.UI_Close(); });
}

void UIPiggyBuyPopupController::OnPropertiesSet() {
    _purchaseInProgress = false;
    _closing = false;
    // `_closeIn` doubles as the popup's state: -1 is idle, -2 means paid with the drop still to
    // start, and zero or more is the time left until closing.
    _closeIn = -1.f;
    // The shown seconds are never negative, so -1 makes the next countdown update write its text.
    _shownSeconds = -1;
    auto props = Props();
    _offer = props ? props->offerId : OfferID();
    ProfileContext& profile = Contexts::sharedInstance().profile();
    const int amount = MoneyboxSettings()->currentMaxAmount(profile);
    // Properties may be set again while an unpaid preview from the last showing still exists. It
    // is destroyed unless it has already become a real reward.
    if (_reward && _reward->isEnabled() && !_reward->isReward()) _reward->Destroy();
    _reward = profile.CreateEntity();
    // This entity is both what the plate shows and what PayOut later grants, so the amount is
    // fixed at this moment.
    _reward->AddDiamonds(amount);
    Transform* plateAt = At(gameObject(), "Frame/DiamondsReward");
    _diamondsReward = plateAt ? plateAt->gameObject()->GetComponent<RewardPlate>() : nullptr;
    if (RewardPlate* plate = _diamondsReward.get()) {
        plate->Clear();
        plate->SetReward(*_reward);
        plate->ApplyDrop(*_reward);
    }
    StoreBillingService* billing = StoreBillingService::Started();
    IBillingProduct* product = billing ? billing->GetProduct(MoneyboxSettings()->currentProductId(profile)) : nullptr;
    BindBuyButton(MoneyboxSettings()->currentProductId(profile));
    if (Text* t = FindText(gameObject(), "Frame/BuyButton/Label"))
        t->text(product ? StorePriceText(*product) : PiggyText("piggy.buy.unavailable"));
    if (Button* b = FindButton(gameObject(), "Frame/BuyButton")) b->interactable(product != nullptr);
    if (!product) Log::Warning(kTag, "the piggy's product " + MoneyboxSettings()->currentProductId(profile).ToString() + " is not sold");
    ProfileEntity* offer = profile.GetEntityWithOffer(_offer);
    // A show is recorded only when the offer entity exists.
    if (offer) RememberOfferShown(Contexts::sharedInstance(), _offer);
    // The goods bar shows where the diamonds go.
    if (!_topPanelShown) _topPanelShown = ShowTopPanel(gameObject());
    // Run at once so the time left is filled in, or an expired offer starts closing, without
    // waiting for the next frame.
    Update();
}

void UIPiggyBuyPopupController::Update() {
    if (_closeIn >= 0.f) {
        // Held at 0 rather than going below, so this branch is entered on each update until the
        // close can go through, and the value never falls back into the idle range.
        _closeIn = std::max(0.f, _closeIn - Clock().deltaTime());
        // A popup still coming back from under the store's dialog ignores a close: wait for it.
        if (_closeIn <= 0.f && !_closing && !IsAnimated() && IsVisible()) {
            _closing = true;
            UI_Close();
        }
        // Nothing below runs while the paid goods are landing, so the offer's end cannot close the
        // popup in the middle of the drop.
        return;
    }
    // Halfway between the two negative states, which tells -2 from the idle -1 without comparing
    // floats for equality.
    if (_closeIn < -1.5f) {
        // The frame after the payment: the goods leave the plate.
        RewardPlate* plate = _diamondsReward.get();
        // The plate's drop returns how long to wait before closing. Without a plate the wait is 0
        // and the popup closes on the next update that allows it.
        _closeIn = plate ? std::max(0.f, plate->AnimateDrop(0.f)) : 0.f;
        return;
    }
    if (_closing) return;
    ProfileEntity* offer = Contexts::sharedInstance().profile().GetEntityWithOffer(_offer);
    // The piggy's time ran out while shown: close, unless it is being bought.
    if (!_purchaseInProgress && (!offer || !offer->isActive())) {
        // `_closing` is not set yet, so the check is repeated until the animation is over.
        if (IsAnimated()) return;
        _closing = true;
        UI_Close();
        return;
    }
    if (!offer) return;
    const TimeSpan left = offer->hasEndTime() ? offer->endTime().value - DateTime::Now() : TimeSpan::Zero;
    const int seconds = static_cast<int>(std::max<long long>(0, left.Ticks() / TimeSpan::TicksPerSecond));
    // The text is rebuilt once per whole second, not on each frame.
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (Text* t = FindText(gameObject(), "Frame/TimeLeft"))
        t->text(offer->hasEndTime() ? PiggyText("piggy.buy.timeLeft", {l10n::Value(OfferClock(left))}) : std::string());
}

/// The store's button asks for the piggy's current product.
void UIPiggyBuyPopupController::BindBuyButton(const ProductID& productId) {
    Button* b = FindButton(gameObject(), "Frame/BuyButton");
    if (!b) return;
    auto* buy = b->gameObject()->GetComponent<BuyButtonBehaviour>();
    if (!buy) buy = b->gameObject()->AddComponent<BuyButtonBehaviour>();
    // The store may answer after the popup has gone, so the callbacks hold a handle and check it,
    // not a bare `this`.
    Handle<UIPiggyBuyPopupController> self(this);
    buy->Set(productId, [self](bool ok) {
        // A request under way blocks a second one in UI_Buy and keeps the popup open if the offer
        // runs out meanwhile.
        if (UIPiggyBuyPopupController* w = self.get(); w && ok) w->_purchaseInProgress = true;
    });
    // The player gets exactly the diamonds shown, not the product's own payouts.
    Handle<BuyButtonBehaviour> button(buy);
    // Returns true when the popup has taken the result, a failed purchase included, and false when
    // the popup no longer exists. On failure the progress flag is cleared, so the player can try
    // again and the offer's end can close the popup.
    buy->TryOverrideBought([self, button](const ProductID&, const GoodsItemList&, bool success) {
        UIPiggyBuyPopupController* w = self.get();
        if (!w) return false;
        if (success) {
            w->_purchaseInProgress = true;
            if (button) button->Hold();
            w->PayOut();
        } else {
            w->_purchaseInProgress = false;
        }
        return true;
    });
}

void UIPiggyBuyPopupController::UI_Buy() {
    if (_closing || _purchaseInProgress) return;
    Button* b = FindButton(gameObject(), "Frame/BuyButton");
    // The request number is remembered so that WhileHiding can still drop the override if the
    // button no longer reports one.
    if (auto* buy = b ? b->gameObject()->GetComponent<BuyButtonBehaviour>() : nullptr) _request = buy->UI_Buy();
}

void UIPiggyBuyPopupController::PayOut() {
    ProfileEntity* reward = _reward;
    // Cleared before the entity is granted: a second call then finds nothing to pay, and neither
    // WhileHiding nor the next showing can destroy the paid reward.
    _reward = nullptr;
    if (!reward || !reward->isEnabled()) return;
    reward->AddRewardSource(RewardSourceIds::Buy);
    reward->isReward(true);
    _closeIn = -2.f;  // the plate's drop starts next frame
}

void UIPiggyBuyPopupController::WhileHiding() {
    HideTopPanel(gameObject(), _topPanelShown);
    // The diamonds were just a preview if nobody bought them, so the entity must not stay in the
    // profile.
    if (_reward && _reward->isEnabled() && !_reward->isReward()) _reward->Destroy();
    _reward = nullptr;
    Button* b = FindButton(gameObject(), "Frame/BuyButton");
    auto* buy = b ? b->gameObject()->GetComponent<BuyButtonBehaviour>() : nullptr;
    // The button's own request wins; the remembered one is used when the button is missing or
    // reports 0.
    const int request = buy && buy->request() ? buy->request() : _request;
    // With a purchase in progress the override is left in place.
    if (StoreBillingService* billing = StoreBillingService::Started(); billing && !_purchaseInProgress) billing->DropOverride(request);
    _request = 0;
}

}  // namespace qb
