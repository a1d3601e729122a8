/*
 * Runs an offer's view from filling to closing. Initialize resets the view, finds the product and
 * has Show fill the title, plates and buy button; Update then keeps the countdown and closes when
 * the offer ends. A purchase comes back through the override set in Show: PayOut marks the
 * prepared entities as rewards, Update waits for the store's confirmation to go, Drop animates the
 * plates and Close calls the owner's callback. The flags _closingWithAnimation, _dropPending and
 * _closed carry this sequence from frame to frame.
 */
#include <algorithm>

#include "core/base/log.h"
#include "core/values/date_time.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/buy_button_behaviour.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_settings.h"
#include "ui/goods/reward_plate.h"
#include "ui/triggers/trigger_rules.h"
#include "ui/widgets/label_behaviour.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

constexpr int kRewardPlates = 3;
constexpr float kDropStep = 0.15f;

// Yields an empty text when there is no string table or it lacks the key, so the label goes blank.
std::string StoreString(const std::string& key, const std::string& arg) {
    l10n::Localization* strings = ui::Strings();
    if (!strings || !strings->GetRaw("store", key)) return {};
    return strings->Get("store", key, {l10n::Value(arg)});
}

/// A goods plate: the goods' picture over its amount, in ink on the light frame.
RewardPlate* OfferPlate(Transform* parent, const std::string& name, Vector2 size) {
    RectTransform* plate = ui::AnchoredRect(name, parent, {0.5f, 0.5f}, {0.f, 0.f}, size);
    Image* back = ui::AddImage(plate, Color::white(), false);
    back->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0xFBE9C8), kBorder, 3));
    back->type(Image::Type::Sliced);
    // The sizes and offsets below hold for a plate 210 high and scale with the height: at 105, k
    // is 0.5, the icon's font size 45 and the amount's 21.
    const float k = size.y / 210.f;
    Text* icon = ui::AddLabel(ui::AnchoredRect("Icon", plate, {0.5f, 0.5f}, {0.f, 25.f * k}, {size.x * 0.8f, 120.f * k}), "", 90.f * k);
    RectTransform* amount = ui::AnchoredRect("Amount", plate, {0.5f, 0.f}, {0.f, 35.f * k}, {size.x, 56.f * k});
    ui::AddLabel(amount, "{0}", 42.f * k, kInk);
    auto* goods = plate->gameObject()->AddComponent<RewardPlate>();
    goods->_icon = icon;
    goods->_label = amount->gameObject()->AddComponent<LabelBehaviour>();
    // Stays hidden until FillRewards gives it goods.
    plate->gameObject()->SetActive(false);
    return goods;
}

IUIFrame* CurrentFrame() {
    IUIService* service = ServicesInstance::UI();
    return service ? service->ui() : nullptr;
}

}  // namespace

void AddOfferPlates(RectTransform* parent, Vector2 at, Vector2 size) {
    // Wide enough for the diamonds plate and the kRewardPlates others, with 20 between them:
    // plates 180 wide make 4 * 200 = 800. The factor 4 has to follow kRewardPlates.
    RectTransform* plates = ui::AnchoredRect("Plates", parent, {0.5f, 0.5f}, at, {4.f * (size.x + 20.f), size.y});
    OfferPlate(plates, "Diamonds", size);
    RectTransform* rewards = ui::StretchRect("Rewards", plates);
    for (int k = 0; k < kRewardPlates; ++k) OfferPlate(rewards, "Reward" + std::to_string(k), size);
    rewards->gameObject()->SetActive(false);
}

// Finds the parts by object name, so the names must agree with those given where the view is
// built, "Plates/Diamonds" and "Plates/Rewards" by AddOfferPlates above. A part that is not found
// stays unset, and the later code tests each one before using it.
void OfferBehaviour::BindParts(Transform* root) {
    if (!root) root = transform();
    _root = root;
    GameObject* go = root->gameObject();
    _title = FindText(go, "Product");
    _goods = FindText(go, "Goods");
    _timeText = FindText(go, "TimeLeft");
    if (Transform* t = root->Find("SaleBadge")) _saleBadge = t->gameObject();
    if (Transform* t = root->Find("BuyButton")) _buyButton = t->gameObject()->GetComponent<BuyButtonBehaviour>();
    if (Transform* t = root->Find("Plates/Diamonds")) _diamonds = t->gameObject()->GetComponent<RewardPlate>();
    _rewards.clear();
    if (Transform* panel = root->Find("Plates/Rewards")) {
        _rewardsPanel = panel->gameObject();
        for (int k = 0; k < panel->childCount(); ++k)
            if (auto* plate = panel->GetChild(k)->gameObject()->GetComponent<RewardPlate>()) _rewards.emplace_back(plate);
    }
}

void OfferBehaviour::ClearView() {
    if (_saleBadge) _saleBadge->SetActive(false);
    auto clear = [](RewardPlate* plate) {
        if (!plate) return;
        plate->Clear();
        plate->gameObject()->SetActive(false);
    };
    clear(_diamonds.get());
    for (auto& h : _rewards) clear(h.get());
    if (_rewardsPanel) _rewardsPanel->SetActive(false);
}

// The two lists run in parallel: entity i was made with creation index i. Both are emptied at the
// end, so a second call does nothing. An entity already marked as a reward is left alone, as it is
// on its way to being paid.
void OfferBehaviour::ForgetRewards() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // Goods made for the plates and never paid go with the view.
    for (std::size_t i = 0; i < _rewardEntities.size(); ++i) {
        ProfileEntity* e = _rewardEntities[i];
        // Only the entity made here: a pooled one may stand for another by now.
        if (e && profile.HasEntity(e) && e->isEnabled() && e->creationIndex() == _rewardIndices[i] && !e->isReward())
            e->Destroy();
    }
    _rewardEntities.clear();
    _rewardIndices.clear();
}

void OfferBehaviour::Reset(std::function<void()> close) {
    // Parts are bound once, from the "Frame" child, or from the view's own transform when there is
    // no such child.
    if (!_root) BindParts(transform()->Find("Frame"));
    ForgetRewards();
    // Stops a drop sequence left from an earlier showing; its callback would otherwise close the
    // new one.
    tween::Tweens::Kill(this);
    _close = std::move(close);
    _closingWithAnimation = false;
    _dropPending = false;
    _closed = false;
    _shownSeconds = -1;
    ClearView();
}

// Shows an offer by its id. The product comes from the offer's entity, so both the entity and a
// started store are needed; without either the view closes itself.
void OfferBehaviour::Initialize(const OfferID& id, std::function<void()> close) {
    Reset(std::move(close));
    _offer = id;
    _productOnly = false;
    Contexts& contexts = Contexts::sharedInstance();
    ProfileEntity* offer = contexts.profile().GetEntityWithOffer(_offer);
    StoreBillingService* billing = StoreBillingService::Started();
    IBillingProduct* product = offer && billing ? billing->GetProduct(ProductOfOffer(*offer)) : nullptr;
    if (!offer || !product) {
        Log::Warning("Offers", "offer " + _offer.ToString() + " has no entity or product; its screen closes");
        // The owner's callback runs inside this Initialize call.
        Close();
        return;
    }
    Show(*product);
    // Recorded only once there was a product to show, so an opening that failed does not count as
    // shown.
    RememberOfferShown(contexts, _offer);
    if (offer->hasUIAutoshowID()) RememberAutoshowShown(contexts, offer->uIAutoshowID().id);
    // Writes the time left without waiting for the next frame, and closes at once if the offer is
    // not active.
    Update();
}

void OfferBehaviour::Initialize(const ProductID& productId, std::function<void()> close) {
    Reset(std::move(close));
    _offer = OfferID();
    // No offer entity stands behind this showing, so Update skips the countdown and the check for
    // the offer's end.
    _productOnly = true;
    StoreBillingService* billing = StoreBillingService::Started();
    IBillingProduct* product = billing ? billing->GetProduct(productId) : nullptr;
    if (!product) {
        Log::Warning("Offers", "product " + productId.ToString() + " is not in the store; its screen closes");
        Close();
        return;
    }
    Show(*product);
}

void OfferBehaviour::Show(const IBillingProduct& product) {
    if (Text* t = _title.get()) t->text(StoreTitleText(product));
    FillRewards(product);
    if (BuyButtonBehaviour* buy = _buyButton.get()) {
        buy->Set(product.productId());
        // A handle instead of a bare pointer, because the override may be called after the view
        // has gone; get() then gives null and the override answers false.
        Handle<OfferBehaviour> self(this);
        // This view pays the goods itself, from its plates, and closes once they have landed.
        buy->TryOverrideBought([self](const ProductID&, const GoodsItemList&, bool) {
            OfferBehaviour* view = self.get();
            return view && view->PayOut();
        });
    }
    // A badge with its own behaviour gets the percentage; a plain one is only shown or hidden, and
    // is hidden at 0 percent.
    if (_saleBadge) {
        if (auto* badge = _saleBadge->GetComponent<SaleBadgeBehavior>()) badge->SetPercent(product.salePercents());
        else _saleBadge->SetActive(product.salePercents() > 0);
    }
}

// Makes one entity for each payout, with a plate or without, since PayOut later hands these
// entities over and the plates only picture them. With three reward plates, the payouts diamonds,
// A, no-interstitials, B, C, D give six entities: diamonds take their own plate, A, B and C the
// reward plates, and D finds none left.
void OfferBehaviour::FillRewards(const IBillingProduct& product) {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    std::vector<RewardPlate*> shown;
    std::size_t next = 0;
    bool platesFull = false;
    for (const auto& payout : product.payouts()) {
        if (!payout) continue;
        ProfileEntity* e = profile.CreateEntity();
        payout->AddToEntity(*e);
        _rewardEntities.push_back(e);
        _rewardIndices.push_back(e->creationIndex());
        const WithGoodsItem::GoodsItemType kind = WithGoodsItem::KindOf(payout->Type());
        if (platesFull || kind == WithGoodsItem::GoodsItemType::NoInterstitialsComponent) continue;
        RewardPlate* plate = nullptr;
        // ClearView hid this plate during Reset, so if it is active here it was taken in this
        // pass; a second diamonds payout then uses a reward plate.
        if (kind == WithGoodsItem::GoodsItemType::DiamondsComponent && _diamonds && !_diamonds->gameObject()->activeSelf()) {
            plate = _diamonds.get();
        } else if (next < _rewards.size()) {
            plate = _rewards[next++].get();
            if (_rewardsPanel) _rewardsPanel->SetActive(true);
        } else {
            // No plate left: the later goods are paid all the same, without one.
            platesFull = true;
            continue;
        }
        if (!plate) continue;
        plate->Clear();
        plate->SetGoodsItem(payout->Type(), payout->Amount());
        plate->ApplyDrop(*e);
        plate->gameObject()->SetActive(true);
        shown.push_back(plate);
    }
    // The shown plates in one row, centred ("Rewards" covers "Plates" exactly).
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* rect = static_cast<RectTransform*>(shown[i]->transform());
        // Spreads the plates evenly around 0, a plate's width plus 20 apart. At width 180, three
        // plates stand at -200, 0 and 200, and two at -100 and 100.
        const float x = (static_cast<float>(i) - (static_cast<float>(shown.size()) - 1.f) / 2.f) * (rect->sizeDelta().x + 20.f);
        rect->anchoredPosition({x, 0.f});
    }
    // Without plates the goods read as a line.
    if (Text* t = _goods.get()) {
        t->gameObject()->SetActive(shown.empty());
        t->text(shown.empty() ? StoreGoodsText(product) : std::string());
    }
}

// Called by the buy button's override. Returning false says this view did not pay, which is the
// case once it is closed.
bool OfferBehaviour::PayOut() {
    if (_closed) return false;
    // From here on Update no longer closes the view if the offer ends, and UI_Buy ignores presses;
    // only the end of the drop closes it.
    _closingWithAnimation = true;
    // Bought: no second purchase while the goods are handed out.
    if (BuyButtonBehaviour* buy = _buyButton.get()) buy->Hold();
    // Paid now through the reward road; their flights wait on the plates.
    for (ProfileEntity* e : _rewardEntities) {
        if (!e || !e->isEnabled()) continue;
        e->isReward(true);
        e->ReplaceRewardSource(RewardSourceIds::Buy);
    }
    // The lists are emptied without destroying anything: the entities are now rewards, and a later
    // ForgetRewards must not find them here.
    _rewardEntities.clear();
    _rewardIndices.clear();
    _dropPending = true;
    return true;
}

// Starts the plates kDropStep apart: diamonds at 0, then goods at 0.15 and 0.30; without a
// diamonds plate the first goods start at 0. The view closes after the longest of the times the
// plates return, not their sum, and with no visible plate that interval is 0.
void OfferBehaviour::Drop() {
    float delay = 0.f;
    float longest = 0.f;
    if (RewardPlate* d = _diamonds.get(); d && d->gameObject()->activeInHierarchy()) {
        longest = std::max(longest, d->AnimateDrop(0.f));
        delay = kDropStep;
    }
    for (auto& h : _rewards)
        if (RewardPlate* r = h.get(); r && r->gameObject()->activeInHierarchy()) {
            longest = std::max(longest, r->AnimateDrop(delay));
            delay += kDropStep;
        }
    Handle<OfferBehaviour> self(this);
    auto seq = tween::Tweens::NewSequence();
    // Tying the sequence to this view is what lets Tweens::Kill(this) in Reset and OnDestroy stop
    // it.
    seq->SetTarget(this);
    seq->AppendInterval(longest);
    seq->AppendCallback([self] {
        if (OfferBehaviour* view = self.get()) view->Close();
    });
}

void OfferBehaviour::Close() {
    if (_closed) return;
    // Set before the callback runs, so if closing leads back here the second call stops at the
    // guard and the owner is told once.
    _closed = true;
    if (_close) _close();
}

void OfferBehaviour::Update() {
    if (_closed) return;
    if (_dropPending) {
        // The goods drop once the store's confirmation has gone from over the plates.
        IUIFrame* frame = CurrentFrame();
        // With no current window the value is an empty string, which counts as not confirming.
        const bool confirming = frame && frame->CurrentWindow().value_or(std::string()) == UIStoreConfirmWindow::kId;
        StoreBillingService* billing = StoreBillingService::Started();
        if (!confirming && !(billing && billing->asking())) {
            _dropPending = false;
            Drop();
        }
        // While a drop is pending, and in the frame it starts, the offer's end and the countdown
        // are not looked at.
        return;
    }
    if (_closingWithAnimation || _productOnly) return;
    ProfileEntity* offer = Contexts::sharedInstance().profile().GetEntityWithOffer(_offer);
    // The offer ended (or went) while shown: close.
    if (!offer || !offer->isActive()) {
        Close();
        return;
    }
    const TimeSpan left = offer->hasEndTime() ? offer->endTime().value - DateTime::Now() : TimeSpan::Zero;
    // Whole seconds, cut off and never below 0: 59.9 s left gives 59, and an end time 3 s past
    // gives 0.
    const int seconds = static_cast<int>(std::max<long long>(0, left.Ticks() / TimeSpan::TicksPerSecond));
    // The text is rebuilt only when the second changes. Reset sets _shownSeconds to -1, a value
    // the clamp above cannot give, so the first pass always writes.
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (Text* t = _timeText.get())
        t->text(offer->hasEndTime() ? StoreString("store.offer.timeLeft", OfferClock(left)) : std::string());
}

void OfferBehaviour::UI_Buy() {
    if (_closed || _closingWithAnimation) return;
    BuyButtonBehaviour* buy = _buyButton.get();
    // A button without a product has nothing to sell, so the press closes the view instead.
    if (!buy || !buy->product()) {
        Close();
        return;
    }
    buy->UI_Buy();
}

// Takes the view out of use without calling the owner's callback. The override is withdrawn both
// from a request the button still has with the store and from the button itself, so a late
// purchase is no longer routed to this view's plates.
void OfferBehaviour::Deinitialize() {
    BuyButtonBehaviour* buy = _buyButton.get();
    if (StoreBillingService* billing = StoreBillingService::Started(); billing && buy && buy->request())
        billing->DropOverride(buy->request());
    if (buy) buy->TryOverrideBought(nullptr);
    ForgetRewards();
    _dropPending = false;
    // Update, PayOut, UI_Buy and Close return at once from now on, including the Close at the end
    // of a drop still running.
    _closed = true;
}

// Covers a view destroyed without Deinitialize: no tween keeps it as target and no unpaid entity
// stays behind in the profile.
void OfferBehaviour::OnDestroy() {
    tween::Tweens::Kill(this);
    ForgetRewards();
}

}  // namespace qb
