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
#include "ui/framework/ui_settings.h"
#include "ui/triggers/trigger_rules.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

std::string OfferText(const std::string& key, const std::string& arg = {}) {
    l10n::Localization* strings = ui::Strings();
    if (!strings || !strings->GetRaw("store", key)) return {};
    return arg.empty() ? strings->Get("store", key) : strings->Get("store", key, {l10n::Value(arg)});
}

StoreBillingService* Billing() {
    StoreBillingService* s = StoreBillingService::Instance();
    return s && s->state() == IService::State::Started ? s : nullptr;
}

std::string Clock(TimeSpan left) {
    const long long total = std::max<long long>(0, left.Ticks() / TimeSpan::TicksPerSecond);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    return text;
}

IUIScreenController* BuildOffer(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1100.f}, OfferText("store.offer.title"), true);
    Line(frame, "Product", 260.f, 110.f, "", 60.f);
    Line(frame, "Goods", 90.f, 200.f, "", 48.f);
    Line(frame, "TimeLeft", -90.f, 90.f, "", 42.f, kGrey);
    RectTransform* badge = ui::AnchoredRect("SaleBadge", frame, {0.f, 1.f}, {110.f, -200.f}, {170.f, 90.f});
    Image* badgeImg = ui::AddImage(badge, Color::white(), false);
    badgeImg->sprite(ArtKit::RoundedPanel(24, kRed, kBorder, 3));
    badgeImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Percent", badge), " ", 48.f, Color::white());
    Action(frame, "BuyButton", {0.f, 130.f}, {460.f, 160.f}, kGreen, " ");
    return Finish<UIOfferFirstDealController>(root, s);
}

}  // namespace

void UIOfferFirstDealController::AddListeners() {
    Bind(this, "Frame/BuyButton", [](UIOfferFirstDealController& w) { w.UI_Buy(); });
    Bind(this, "Frame/CloseButton", [](UIOfferFirstDealController& w) { w.UI_Close(); });
}

void UIOfferFirstDealController::OnPropertiesSet() {
    auto props = Props();
    _offer = props ? props->offerId : OfferID();
    _paying = false;
    _closing = false;
    _closed = false;
    _shownSeconds = -1;
    Contexts& contexts = Contexts::sharedInstance();
    ProfileEntity* offer = contexts.profile().GetEntityWithOffer(_offer);
    StoreBillingService* billing = Billing();
    IBillingProduct* product = offer && billing ? billing->GetProduct(ProductOfOffer(*offer)) : nullptr;
    if (!offer || !product) {
        // Closed by the first update: a window still coming in ignores a close.
        Log::Warning("Offers", "offer " + _offer.ToString() + " has no entity or product; its window closes");
        _closing = true;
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
    Refresh();
}

void UIOfferFirstDealController::Update() { Refresh(); }

void UIOfferFirstDealController::Refresh() {
    if (_closed) return;
    ProfileEntity* offer = Contexts::sharedInstance().profile().GetEntityWithOffer(_offer);
    // The offer ended (or went) while shown: close, unless its goods are being paid.
    if (_closing || (!_paying && (!offer || !offer->isActive()))) {
        _closing = true;
        if (IsAnimated()) return;
        _closed = true;
        UI_Close();
        return;
    }
    if (!offer) return;
    const TimeSpan left = offer->hasEndTime() ? offer->endTime().value - DateTime::Now() : TimeSpan::Zero;
    const int seconds = static_cast<int>(std::max<long long>(0, left.Ticks() / TimeSpan::TicksPerSecond));
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (Text* t = FindText(gameObject(), "Frame/TimeLeft"))
        t->text(offer->hasEndTime() ? OfferText("store.offer.timeLeft", Clock(left)) : std::string());
}

void UIOfferFirstDealController::UI_Buy() {
    if (_closing || _closed) return;
    StoreBillingService* billing = Billing();
    ProfileEntity* offer = Contexts::sharedInstance().profile().GetEntityWithOffer(_offer);
    if (!billing || !offer) {
        UI_Close();
        return;
    }
    Handle<UIOfferFirstDealController> self(this);
    StoreBillingService::Request request;
    request.productId = ProductOfOffer(*offer);
    // This window pays the goods itself and closes once they are paid.
    request.tryOverride = [self](const ProductID&, const GoodsItemList& payouts, bool) {
        UIOfferFirstDealController* w = self.get();
        if (w) w->_paying = true;
        IWithGoodsItemListExtensions::ToProfileEntityRewardList(Contexts::sharedInstance().profile(), payouts,
                                                                RewardSourceIds::Buy, true);
        if (w) w->_closing = true;
        return true;
    };
    _request = billing->Buy(std::move(request));
}

void UIOfferFirstDealController::WhileHiding() {
    if (StoreBillingService* billing = Billing()) billing->DropOverride(_request);
    _request = 0;
}

void RegisterOfferWindows(ScreenFactoryRegistry& registry) {
    registry.Register(UIOfferFirstDealController::kId, [](const ScreenSpec& s, Transform* p) { return BuildOffer(s, p); });
}

}  // namespace qb
