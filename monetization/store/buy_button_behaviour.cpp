/*
 * Runs a purchase button from showing a product to passing on the store's answer. Awake replaces
 * the button's click handlers with UI_Buy, and Set binds a product and fills in label, sale badge
 * and lock state. UI_Buy sends the request, whose callback reports the result through _onValidate.
 * While the store is busy, Cover locks the button under a waiting overlay, and Hold locks it until
 * the next Set.
 */
#include "monetization/store/buy_button_behaviour.h"

#include "core/base/log.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_settings.h"
#include "ui/goods/drop_effect.h"
#include "ui/widgets/lock_and_wait_widget.h"

namespace qb {

using namespace engine;

void SaleBadgeBehavior::SetPercent(int value) {
    gameObject()->SetActive(value > 0);
    // The search includes inactive objects, since the line above may just have switched the badge
    // off.
    Text* text = gameObject()->GetComponentInChildren<Text>(true);
    if (!text) return;
    std::string shown;
    if (l10n::Localization* strings = ui::Strings(); strings && strings->GetRaw("store", "store.sale"))
        shown = strings->Get("store", "store.sale", {l10n::Value(std::to_string(value))});
    text->text(value > 0 ? shown : std::string());
}

void BuyButtonBehaviour::Awake() {
    if (!_button) _button = gameObject()->GetComponent<Button>();
    if (!_label) _label = gameObject()->GetComponentInChildren<Text>(true);
    Button* button = _button.get();
    // The takeover happens once; repeating it would throw away click listeners added since.
    if (!button || _tookOver) return;
    _tookOver = true;
    // A callback given through Set before Awake takes precedence, and the template's handlers are
    // then dropped by the reset below.
    if (!_onValidate) {
        // The template's handlers answer a completed purchase, not the press.
        auto kept = std::make_shared<UIEvent<>>(button->onClick());
        _onValidate = [kept](bool bought) {
            if (bought) kept->Invoke();
        };
    }
    button->onClick(UIEvent<>{});
    Handle<BuyButtonBehaviour> self(this);
    button->onClick().AddListener([self] {
        if (BuyButtonBehaviour* b = self.get()) b->UI_Buy();
    });
}

void BuyButtonBehaviour::Bind() {
    if (!_productId.ToString().empty()) {
        Set(_productId);
    } else if (!_initWithOffer.empty()) {
        ProfileEntity* offer = Contexts::sharedInstance().profile().GetEntityWithOffer(OfferID(_initWithOffer));
        // An offer that is missing or has no product falls back to its own id as the product id.
        Set(offer && offer->hasProduct() ? offer->product().id : ProductID(_initWithOffer));
    }
}

void BuyButtonBehaviour::Start() {
    Bind();
    _started = true;
}

// An enable that comes before Start is skipped, since Start does the binding itself.
void BuyButtonBehaviour::OnEnable() {
    // Back on screen: the offer may run another product now.
    if (_started) Bind();
}

// The product is looked up anew at each call, so the answer follows the store's current record. A
// purchase in progress for any product makes this false.
bool BuyButtonBehaviour::Available() const {
    StoreBillingService* billing = StoreBillingService::Started();
    IBillingProduct* product = billing ? billing->GetProduct(_productId) : nullptr;
    return product && product->availableToPurchase() && !billing->asking();
}

bool BuyButtonBehaviour::waiting() const {
    LockAndWaitWidget* w = gameObject()->GetComponentInChildren<LockAndWaitWidget>(true);
    return w && w->gameObject()->activeInHierarchy();
}

void BuyButtonBehaviour::Cover() {
    Button* button = _button.get();
    // Update can call this on every frame, so an overlay that is already there ends the call;
    // otherwise they would pile up.
    if (!button || gameObject()->GetComponentInChildren<LockAndWaitWidget>(true)) return;
    button->interactable(false);
    LockAndWaitWidget* overlay = LockAndWaitWidget::InstantiateFor(transform());
    if (!overlay) return;
    Handle<BuyButtonBehaviour> self(this);
    // The state is read again when the wait ends, because Hold may have been called meanwhile and
    // must keep the button locked.
    overlay->OnConditionMet.Subscribe([self] {
        BuyButtonBehaviour* b = self.get();
        if (b && b->_button && b->_product) b->_button->interactable(!b->_held && b->Available());
    });
    overlay->HideOnCondition([self] {
        BuyButtonBehaviour* b = self.get();
        // A button that has gone counts as ready, so the overlay does not wait for it forever.
        return !b || b->Available();
    });
}

void BuyButtonBehaviour::Hold() {
    _held = true;
    // This may run before Awake has filled _button, hence the direct lookup.
    if (Button* button = _button ? _button.get() : gameObject()->GetComponent<Button>()) button->interactable(false);
}

void BuyButtonBehaviour::Set(const ProductID& productId, std::function<void(bool)> onValidate) {
    _productId = productId;
    _held = false;
    // An empty callback keeps the earlier one, which is how Bind can rebind without losing the
    // handlers saved in Awake.
    if (onValidate) _onValidate = std::move(onValidate);
    StoreBillingService* billing = StoreBillingService::Started();
    _product = billing ? billing->GetProduct(productId) : nullptr;
    Button* button = _button ? _button.get() : gameObject()->GetComponent<Button>();
    Text* label = _label ? _label.get() : gameObject()->GetComponentInChildren<Text>(true);
    SaleBadgeBehavior* badge = _saleBadge ? _saleBadge->GetComponentInChildren<SaleBadgeBehavior>(true) : nullptr;
    // With no product the button stays locked and Update does not cover it; another Set is needed
    // to bring it back.
    if (!_product) {
        if (button) button->interactable(false);
        if (label) label->text("...");
        if (_saleBadge) _saleBadge->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (label) label->text(StorePriceText(*_product));
    // Without a badge component the badge object is just switched on or off, with no percentage
    // text.
    if (badge) badge->SetPercent(_product->salePercents());
    else if (_saleBadge) _saleBadge->SetActive(_product->salePercents() > 0);
    if (button) button->interactable(Available());
    if (!Available()) Cover();
}

void BuyButtonBehaviour::Update() {
    // Another purchase asked from anywhere locks this button too until the store has answered.
    if (_product && !_held && !Available()) Cover();
}

int BuyButtonBehaviour::UI_Buy() {
    // These two cases return without calling _onValidate, whereas a missing store answers it with
    // false. A result of 0 means that no request was made.
    if (_productId.ToString().empty() || _held) return 0;
    StoreBillingService* billing = StoreBillingService::Started();
    if (!billing) {
        Log::Warning("Billing", "no store; " + _productId.ToString() + " cannot be bought");
        if (_onValidate) _onValidate(false);
        return 0;
    }
    StoreBillingService::Request request;
    request.productId = _productId;
    Handle<BuyButtonBehaviour> self(this);
    // The callback outlives a button that went: it answers whoever asked, once.
    auto validate = _onValidate;
    request.done = [self, validate](bool bought) {
        // The request is cleared before the handler runs, so a handler that comes back to this
        // button finds no old request on it.
        if (BuyButtonBehaviour* b = self.get()) b->_request = 0;
        if (validate) validate(bought);
    };
    request.tryOverride = _tryOverrideBought;
    if (Transform* from = _origin.get()) request.origin = std::make_shared<UIFollower>(from);
    // The answer may arrive inside this call and its handler may remove the button, so the lines
    // below reach the button through `self` again.
    const int id = billing->Buy(std::move(request));
    // A store that answered at once has already cleared it.
    if (BuyButtonBehaviour* b = self.get(); b && id && billing->asking()) b->_request = id;
    // The press is being asked: the button waits under its overlay until the store answers.
    if (self && id && !Available()) Cover();
    return id;
}

}  // namespace qb
