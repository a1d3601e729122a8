#include "monetization/offers/offer_views.h"

#include <algorithm>
#include <cstdio>

#include "core/base/log.h"
#include "core/values/date_time.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/goods/drop_effect.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/panels_memento.h"
#include "ui/framework/ui_settings.h"
#include "ui/triggers/trigger_rules.h"
#include "ui/widgets/decorations.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

std::string OffersText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("offers", key) : std::string();
}

std::string OfferText(const std::string& key, const std::string& arg = {}) {
    l10n::Localization* strings = ui::Strings();
    if (!strings || !strings->GetRaw("store", key)) return {};
    return arg.empty() ? strings->Get("store", key) : strings->Get("store", key, {l10n::Value(arg)});
}

/// The offer's texts, sale badge and buy button under "Frame".
void OfferContent(RectTransform* frame, float top) {
    Line(frame, "Product", top, 110.f, "", 60.f);
    Line(frame, "Goods", top - 170.f, 200.f, "", 48.f);
    Line(frame, "TimeLeft", top - 350.f, 90.f, "", 42.f, kGrey);
    RectTransform* badge = ui::AnchoredRect("SaleBadge", frame, {0.f, 1.f}, {110.f, -200.f}, {170.f, 90.f});
    Image* badgeImg = ui::AddImage(badge, Color::white(), false);
    badgeImg->sprite(ArtKit::RoundedPanel(24, kRed, kBorder, 3));
    badgeImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Percent", badge), " ", 48.f, Color::white());
    badge->gameObject()->AddComponent<BadgeEffect>();  // pops in and pulses whenever a sale shows
}

IUIScreenController* BuildOffer(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1100.f}, OfferText("store.offer.title"), true);
    OfferContent(frame, 260.f);
    Action(frame, "BuyButton", {0.f, 130.f}, {460.f, 160.f}, kGreen, " ");
    root->gameObject()->AddComponent<OfferBehaviour>();
    return Finish<UIOfferFirstDealController>(root, s);
}

/// A card over the lower screen, leaving its host screen free above it.
IUIScreenController* BuildOfferPanel(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = ui::AnchoredRect("Frame", root, {0.5f, 0.f}, {0.f, 420.f}, {1000.f, 760.f});
    Image* img = ui::AddImage(frame, Color::white());
    img->sprite(ArtKit::RoundedPanel(40, kFrame, kBorder, 8));
    img->type(Image::Type::Sliced);
    RectTransform* band = ui::AnchoredRect("TitleBand", frame, {0.5f, 1.f}, {0.f, -20.f}, {760.f, 120.f});
    Image* bandImg = ui::AddImage(band, Color::white(), false);
    bandImg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xF2A541), kBorder, 6));
    bandImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Title", band), OfferText("store.offer.title"), 60.f, Color::white());
    OfferContent(frame, 170.f);
    Action(frame, "BuyButton", {-230.f, 80.f}, {420.f, 120.f}, kGreen, " ");
    Action(frame, "CloseButton", {230.f, 80.f}, {420.f, 120.f}, kGrey, OffersText("offers.panel.close"));
    root->gameObject()->AddComponent<OfferBehaviour>();
    return Finish<UIOfferPanel>(root, s);
}

}  // namespace

// ---- OfferBehaviour

void OfferBehaviour::Initialize(const OfferID& id, std::function<void()> close) {
    _offer = id;
    _close = std::move(close);
    _closingWithAnimation = false;
    _closed = false;
    _shownSeconds = -1;
    Contexts& contexts = Contexts::sharedInstance();
    ProfileEntity* offer = contexts.profile().GetEntityWithOffer(_offer);
    StoreBillingService* billing = StoreBillingService::Started();
    IBillingProduct* product = offer && billing ? billing->GetProduct(ProductOfOffer(*offer)) : nullptr;
    SetActive(gameObject(), "Frame/SaleBadge", false);
    if (!offer || !product) {
        Log::Warning("Offers", "offer " + _offer.ToString() + " has no entity or product; its screen closes");
        Close();
        return;
    }
    if (Text* t = FindText(gameObject(), "Frame/Product")) t->text(StoreTitleText(*product));
    if (Text* t = FindText(gameObject(), "Frame/Goods")) t->text(StoreGoodsText(*product));
    if (Text* t = FindText(gameObject(), "Frame/BuyButton/Label")) t->text(StorePriceText(*product));
    const int sale = product->salePercents();
    SetActive(gameObject(), "Frame/SaleBadge", sale > 0);
    if (Text* t = FindText(gameObject(), "Frame/SaleBadge/Percent")) t->text(OfferText("store.sale", std::to_string(sale)));
    RememberOfferShown(contexts, _offer);
    if (offer->hasUIAutoshowID()) RememberAutoshowShown(contexts, offer->uIAutoshowID().id);
    Update();
}

void OfferBehaviour::Close() {
    if (_closed) return;
    _closed = true;
    if (_close) _close();
}

void OfferBehaviour::Update() {
    if (_closed) return;
    ProfileEntity* offer = Contexts::sharedInstance().profile().GetEntityWithOffer(_offer);
    // The offer ended (or went) while shown: close, unless its goods are being paid.
    if (!_closingWithAnimation && (!offer || !offer->isActive())) {
        Close();
        return;
    }
    if (!offer) return;
    const TimeSpan left = offer->hasEndTime() ? offer->endTime().value - DateTime::Now() : TimeSpan::Zero;
    const int seconds = static_cast<int>(std::max<long long>(0, left.Ticks() / TimeSpan::TicksPerSecond));
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (Text* t = FindText(gameObject(), "Frame/TimeLeft"))
        t->text(offer->hasEndTime() ? OfferText("store.offer.timeLeft", OfferClock(left)) : std::string());
}

void OfferBehaviour::UI_Buy() {
    if (_closed || _closingWithAnimation) return;
    StoreBillingService* billing = StoreBillingService::Started();
    ProfileEntity* offer = Contexts::sharedInstance().profile().GetEntityWithOffer(_offer);
    if (!billing || !offer) {
        Close();
        return;
    }
    Handle<OfferBehaviour> self(this);
    StoreBillingService::Request request;
    request.productId = ProductOfOffer(*offer);
    // This screen pays the goods itself and closes once they are paid.
    request.tryOverride = [self](const ProductID&, const GoodsItemList& payouts, bool) {
        OfferBehaviour* view = self.get();
        if (view) view->_closingWithAnimation = true;
        // The bought goods fly from the offer's goods line to their counters.
        std::shared_ptr<IUIFollower> origin;
        if (view)
            if (Transform* goods = view->transform()->Find("Frame/Goods")) origin = std::make_shared<UIFollower>(goods);
        IWithGoodsItemListExtensions::ToProfileEntityRewardList(Contexts::sharedInstance().profile(), payouts,
                                                                RewardSourceIds::Buy, true, origin);
        if (view) view->Close();
        return true;
    };
    _request = billing->Buy(std::move(request));
}

void OfferBehaviour::Deinitialize() {
    if (StoreBillingService* billing = StoreBillingService::Started()) billing->DropOverride(_request);
    _request = 0;
    _closed = true;
}

// ---- the window

namespace {

/// The map's panels an offer screen hides while it shows.
std::unique_ptr<PanelsMemento> MapPanelsMemento() {
    return std::make_unique<PanelsMemento>(std::vector<std::string>{"BottomPanel", "TopRightPanel", "TopLeftPanel"});
}

}  // namespace

UIOfferFirstDealController::UIOfferFirstDealController() : _panelsMemento(MapPanelsMemento()) {}
UIOfferFirstDealController::~UIOfferFirstDealController() = default;

void UIOfferFirstDealController::AddListeners() {
    _panelsMemento->Observe(this);
    Bind(this, "Frame/BuyButton", [](UIOfferFirstDealController& w) { w.UI_Buy(); });
    Bind(this, "Frame/CloseButton", [](UIOfferFirstDealController& w) { w.UI_Close(); });
}

void UIOfferFirstDealController::OnPropertiesSet() {
    auto props = Props();
    _closing = false;
    _closed = false;
    // A window still coming in ignores a close: the close waits for the next update.
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>())
        view->Initialize(props ? props->offerId : OfferID(), [this] { _closing = true; });
}

void UIOfferFirstDealController::Update() {
    if (!_closing || _closed || IsAnimated()) return;
    _closed = true;
    UI_Close();
}

void UIOfferFirstDealController::UI_Buy() {
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>()) view->UI_Buy();
}

void UIOfferFirstDealController::WhileHiding() {
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>()) view->Deinitialize();
}

// ---- the panel

UIOfferPanel::UIOfferPanel() : _panelsMemento(MapPanelsMemento()) {}
UIOfferPanel::~UIOfferPanel() = default;

void UIOfferPanel::AddListeners() {
    _panelsMemento->Observe(this);
    Bind(this, "Frame/BuyButton", [](UIOfferPanel& p) {
        if (auto* view = p.gameObject()->GetComponent<OfferBehaviour>()) view->UI_Buy();
    });
    Bind(this, "Frame/CloseButton", [](UIOfferPanel& p) { p.UI_Close(); });
}

void UIOfferPanel::OnPropertiesSet() {
    auto props = Props();
    _closing = false;
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>())
        view->Initialize(props ? props->offerId : OfferID(), [this] { _closing = true; });
}

void UIOfferPanel::Update() {
    // Panels stand over windows: the card steps aside while the store's confirm dialog asks.
    StoreBillingService* billing = StoreBillingService::Started();
    const bool asking = billing && billing->asking();
    if (Transform* card = transform()->Find("Frame"); card && card->gameObject()->activeSelf() == asking)
        card->gameObject()->SetActive(!asking);
    if (!_closing || IsAnimated() || !IsVisible()) return;
    _closing = false;
    UI_Close();
}

void UIOfferPanel::UI_Close() {
    if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) frame->HidePanel(kId);
}

void UIOfferPanel::WhileHiding() {
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>()) view->Deinitialize();
}

std::string OfferClock(TimeSpan left) {
    const long long total = std::max<long long>(0, left.Ticks() / TimeSpan::TicksPerSecond);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    return text;
}

void RegisterOfferWindows(ScreenFactoryRegistry& registry) {
    registry.Register(UIOfferFirstDealController::kId, [](const ScreenSpec& s, Transform* p) { return BuildOffer(s, p); });
    registry.Register(UIOfferPanel::kId, [](const ScreenSpec& s, Transform* p) { return BuildOfferPanel(s, p); });
}

}  // namespace qb
