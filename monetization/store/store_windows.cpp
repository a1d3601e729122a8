/*
 * Builds and runs the store's three screens: the purchase confirmation, the shop window and the
 * panel of received goods. Each Build function lays out named parts, and the window classes later
 * find those parts by path, so names must match on both sides. The shop works in two modes: a
 * static provider gets its rows once at build time, any other is planned anew at each showing and
 * after each purchase made while it is visible. In both modes InitRows connects the rows and
 * Layout places the active ones. The confirmation reaches the local store through the presenter
 * installed at the end.
 */
#include "monetization/store/store_windows.h"

#include <algorithm>

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/with_goods_item.h"
#include "economy/goods/profile_context_extension.h"
#include "model/manage/services.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_settings.h"
#include "monetization/shop/market_plan.h"
#include "monetization/shop/market_provider.h"
#include "monetization/shop/shop_items.h"
#include "monetization/shop/shop_offer_activators.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/billing_product.h"
#include "monetization/store/buy_button_behaviour.h"
#include "monetization/store/store_billing_service.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/panels_memento.h"
#include "ui/widgets/time_panel.h"
#include "ui/widgets/decorations.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

// Also the range of row names, Row0 to Row7, that rows(), Layout and Populate search; a row with a
// higher number would never be found.
constexpr int kMaxRows = 8;
// The distance from one row to the next. The views are made 20 shorter, 170, which leaves a gap of
// 20 between neighbours.
constexpr float kRowHeight = 190.f;
/// A custom entry of this template shows the running offer that pops up by itself.
constexpr const char* kAutoshowTemplate = "OffersAuto";

// Gives an empty string both when there are no string tables and when the key is missing;
// StoreTitleText and StoreGoodsText rely on that to fall back or skip.
std::string StoreText(const std::string& key, const std::vector<std::string>& args = {}) {
    l10n::Localization* strings = ui::Strings();
    // A missing text shows nothing rather than its key.
    if (!strings || !strings->GetRaw("store", key)) return {};
    l10n::Args a;
    for (const std::string& arg : args) a.indexed.emplace_back(arg);
    return strings->Get("store", key, a);
}

// The path from the window's root. Populate searches from the frame itself and so uses the bare
// name without "Frame/".
std::string Row(int i) { return "Frame/Row" + std::to_string(i); }

IUIScreenController* BuildConfirm(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 900.f}, StoreText("store.confirm.title"), true);
    // Left empty here because the product and price differ at each showing; OnPropertiesSet fills
    // it in.
    Line(frame, "Text", 120.f, 260.f, "", 56.f);
    Line(frame, "Note", -90.f, 100.f, StoreText("store.confirm.note"), 38.f, kGrey);
    Action(frame, "CancelButton", {-200.f, 110.f}, {340.f, 150.f}, kGrey, StoreText("store.confirm.cancel"));
    Action(frame, "BuyButton", {200.f, 110.f}, {340.f, 150.f}, kGreen, StoreText("store.confirm.buy"));
    return Finish<UIStoreConfirmWindow>(root, s);
}

/// A product's view: the parts `ShopItem` fills; `width` 820 for a full row, 400 for half a pair.
RectTransform* ItemView(const std::string& name, RectTransform* parent, Vector2 at, float width) {
    // The two widths in use fall on either side of 600: 820 gives the full layout with text 470
    // wide, 400 gives the half layout with text 400 - 40 = 360 wide.
    const bool half = width < 600.f;
    RectTransform* row = ui::AnchoredRect(name, parent, {0.5f, 0.5f}, at, {width, kRowHeight - 20.f});
    Image* bg = ui::AddImage(row, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0xFBE9C8), kBorder, 3));
    bg->type(Image::Type::Sliced);
    const float text = half ? width - 40.f : 470.f;
    const float textX = half ? width / 2.f : 250.f;
    ui::AddLabel(ui::AnchoredRect("Title", row, {0.f, 0.5f}, {textX, half ? 40.f : 35.f}, {text, 60.f}), "", half ? 30.f : 40.f, kInk);
    ui::AddLabel(ui::AnchoredRect("Goods", row, {0.f, 0.5f}, {textX, half ? 0.f : -40.f}, {text, half ? 36.f : 70.f}), "",
                 half ? 26.f : 34.f, kInk);
    // Half an item's badge hangs over its top right corner, clear of the title.
    RectTransform* badge = half ? ui::AnchoredRect("SaleBadge", row, {1.f, 1.f}, {-50.f, 5.f}, {90.f, 46.f})
                                : ui::AnchoredRect("SaleBadge", row, {0.f, 1.f}, {40.f, -10.f}, {110.f, 60.f});
    Image* badgeImg = ui::AddImage(badge, Color::white(), false);
    badgeImg->sprite(ArtKit::RoundedPanel(20, kRed, kBorder, 2));
    badgeImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Percent", badge), "", 34.f, Color::white());
    badge->gameObject()->AddComponent<SwayingImage>();  // the tag hangs from its corner and rocks
    // The label's text is the price, set on each showing.
    Button* buy = half ? Action(row, "BuyButton", {0.f, 42.f}, {240.f, 66.f}, kGreen, " ", {0.5f, 0.f})
                       : Action(row, "BuyButton", {-145.f, 0.f}, {250.f, 130.f}, kGreen, " ", {1.f, 0.5f});
    // The press asks the store; the item hears the answer.
    buy->gameObject()->AddComponent<BuyButtonBehaviour>();
    // Populate fetches this component to set the product, and InitRows to hook the answer, so
    // every view made here must carry it.
    row->gameObject()->AddComponent<ShopItem>();
    return row;
}

/// A running offer's row: its title, time left, goods plates, sale badge and buy button, filled
/// by its offer view.
RectTransform* OfferRow(const std::string& name, RectTransform* parent) {
    // The position is only a placeholder; Layout moves the row once it is active.
    RectTransform* row = ui::AnchoredRect(name, parent, {0.5f, 0.5f}, {0.f, 0.f}, {820.f, kRowHeight - 20.f});
    Image* bg = ui::AddImage(row, Color::white(), false);
    // A warmer card than the plain products', so the running offer stands out.
    bg->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0xFFE3A3), kBorder, 4));
    bg->type(Image::Type::Sliced);
    ui::AddLabel(ui::AnchoredRect("Product", row, {0.f, 0.5f}, {120.f, 25.f}, {210.f, 80.f}), "", 30.f, kInk);
    ui::AddLabel(ui::AnchoredRect("TimeLeft", row, {0.f, 0.5f}, {120.f, -45.f}, {210.f, 40.f}), "", 22.f, kGrey);
    ui::AddLabel(ui::AnchoredRect("Goods", row, {0.5f, 0.5f}, {-10.f, 0.f}, {330.f, 130.f}), "", 28.f, kInk);
    // Up to four plates between the title and the button.
    AddOfferPlates(row, {-10.f, 0.f}, {66.f, 120.f});
    RectTransform* badge = ui::AnchoredRect("SaleBadge", row, {0.f, 1.f}, {40.f, -10.f}, {110.f, 60.f});
    Image* badgeImg = ui::AddImage(badge, Color::white(), false);
    badgeImg->sprite(ArtKit::RoundedPanel(20, kRed, kBorder, 2));
    badgeImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Percent", badge), "", 34.f, Color::white());
    badge->gameObject()->AddComponent<SaleBadgeBehavior>();
    Button* buy = Action(row, "BuyButton", {-125.f, 0.f}, {220.f, 130.f}, kGreen, " ", {1.f, 0.5f});
    buy->gameObject()->AddComponent<BuyButtonBehaviour>();
    // Bound last, when the labels, plates, badge and button already exist under the row.
    row->gameObject()->AddComponent<OfferBehaviour>()->BindParts(row);
    return row;
}

/// A row of the shop: the product's view and the rule that shows it.
void AddMarketRow(RectTransform* frame, int i, const SpecialOffer& entry) {
    const std::string name = "Row" + std::to_string(i);
    // Two kinds of entry share the offer row: a standard offer, found by its offer id, and the
    // custom entry whose template asks for whichever offer shows itself.
    const bool autoshown = entry._type == SpecialOffer::OfferType::Custom && entry._template == kAutoshowTemplate;
    if (autoshown || entry._type == SpecialOffer::OfferType::StandardOffer) {
        GameObject* go = OfferRow(name, frame)->gameObject();
        if (autoshown) go->AddComponent<ShopItemAutoshowActivator>()->_autoshowId = kAutoshowTemplate;
        else go->AddComponent<ShopItemOfferActivator>()->_offerId = entry.offerId();
        // Rows start hidden, and Layout counts only active ones, so a row takes no space until it
        // has been switched on.
        go->SetActive(false);
        return;
    }
    RectTransform* row = ItemView(name, frame, {0.f, 0.f}, 820.f);
    GameObject* go = row->gameObject();
    // The templates known here are tried first, then those other parts of the game have
    // registered. Whatever neither claims falls through to a plain product row, with a warning
    // unless it is a simple purchase.
    if (entry._type == SpecialOffer::OfferType::Custom && entry._template == "RemoveInterstitials") {
        go->AddComponent<RemoveInterstitialsShopItem>();
    } else if (entry._type == SpecialOffer::OfferType::Custom && AddCustomShopItem(entry._template, *go)) {
        // made by the part of the game that owns the template
    } else {
        if (entry._type != SpecialOffer::OfferType::SimplePurchase)
            Log::Warning("Store", "shop entry " + entry.offerId().ToString() + " is shown as a plain product");
        go->AddComponent<ShopItemSimpleActivator>(entry.productId());
    }
    go->SetActive(false);
}

// Holds the provider set through SetMarketProvider, null until then. Keeping the static inside a
// function means it is created at first use, whatever the order in which other globals start.
std::shared_ptr<MarketProviderSO>& ProviderInUse() {
    static std::shared_ptr<MarketProviderSO> provider;
    return provider;
}

/// The provider's entries, else (logged) the catalogue's shop products as plain entries.
std::shared_ptr<MarketProviderSO> MarketProvider() {
    if (ProviderInUse()) return ProviderInUse();
    if (auto provider = MarketProviderSO::LoadDefault()) return provider;
    auto provider = std::make_shared<MarketProviderSO>();
    // When the billing service has not started the list stays empty, and the shop then opens with
    // its "Empty" line instead of rows.
    if (StoreBillingService* billing = StoreBillingService::Started())
        for (IBillingProduct* p : billing->shopProducts()) {
            SpecialOffer e;
            e._productId = p->productId();
            provider->_specialOffers.push_back(e);
        }
    return provider;
}

IUIScreenController* BuildMarket(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    std::shared_ptr<MarketProviderSO> provider = MarketProvider();
    // A copy, so that cutting it to the row limit below leaves the provider's own list alone.
    std::vector<SpecialOffer> entries = provider->items();
    if (entries.size() > static_cast<std::size_t>(kMaxRows)) {
        Log::Warning("Store", "the shop shows its first " + std::to_string(kMaxRows) + " entries");
        entries.resize(kMaxRows);
    }
    // A shop laid out at each showing has room for its most rows.
    const std::size_t rows = provider->IsStatic() ? std::max<std::size_t>(entries.size(), 3) : kMaxRows;
    const float height = 420.f + static_cast<float>(rows) * kRowHeight;
    RectTransform* frame = Frame(root, {940.f, height}, StoreText("store.market.title"), true);
    // Rows of a shop that is not static are left to Populate, which needs the state of the game at
    // the time of showing.
    if (provider->IsStatic())
        for (std::size_t i = 0; i < entries.size(); ++i) AddMarketRow(frame, static_cast<int>(i), entries[i]);
    Line(frame, "Empty", 0.f, 200.f, StoreText("store.market.empty"), 50.f);
    Line(frame, "Notice", -height / 2.f + 90.f, 120.f, "", 38.f);
    auto* market = Finish<UIMarketWindow>(root, s);
    market->_top = height / 2.f - 230.f;
    // This pointer is also the mode switch: OnPropertiesSet, OnAnyBought and UI_Buy tell a planned
    // shop from a static one by whether it is set.
    if (!provider->IsStatic()) market->_provider = provider;
    return market;
}

/// The game as the shop's layout reads it; `boughtNow` are products whose purchase has just
/// completed.
MarketQueries GameQueries(const std::set<std::string>& boughtNow) {
    // Apart from the copied boughtNow set, the queries read the game when they are called, not
    // when they are made.
    MarketQueries q;
    q.product = [](const ProductID& id) -> const IBillingProduct* {
        StoreBillingService* billing = StoreBillingService::Started();
        return billing ? billing->GetProduct(id) : nullptr;
    };
    q.offer = [](const OfferID& id) -> std::optional<MarketQueries::Offer> {
        // An offer with no entity gives no value at all, while one whose entity is disabled is
        // still reported, marked as destroyed. The plan can tell the two apart.
        ProfileEntity* e = Contexts::sharedInstance().profile().GetEntityWithOffer(id);
        if (!e) return std::nullopt;
        MarketQueries::Offer o;
        o.destroyed = !e->isEnabled();
        o.active = e->isActive();
        if (e->hasProduct()) o.product = e->product().id;
        if (e->hasEndTime()) o.endTime = e->endTime().value;
        return o;
    };
    // The purchases of this showing are checked before the profile, so a product counts as bought
    // even if its flag has not been set there yet.
    q.flagSet = [boughtNow](const FlagID& flag) {
        for (const std::string& id : boughtNow)
            if (flag == FlagID::Bought(ProductID(id))) return true;
        return ProfileContextExtension::IsFlagSet(Contexts::sharedInstance().profile(), flag);
    };
    // The inner pointer is filled at the first question about a timed offer and then reused. The
    // outer one is shared so that copies of the query use the same loaded settings instead of
    // loading their own.
    auto settings = std::make_shared<std::shared_ptr<OfferSettingsSO>>();
    q.isTimedOffer = [settings](const OfferID& id) {
        if (!*settings) *settings = OfferSettingsSO::LoadDefault();
        for (const auto& o : (*settings)->Offers())
            if (o && o->OfferId() == id) return true;
        return false;
    };
    return q;
}

// Limits the text lines and the plates alike. BuildGetResources makes exactly this many lines, and
// OnPropertiesSet hides those it does not need.
constexpr int kMaxGoodsLines = 5;

// The kind name completes the text key and the amount is its one argument; a kind without a text
// gives an empty line.
std::string GoodsLine(const IWithGoodsItem& item) {
    const std::string kind = WithGoodsItem::KindName(WithGoodsItem::KindOf(item.Type()));
    return StoreText("store.goods." + kind, {std::to_string(item.Amount())});
}

IUIScreenController* BuildGetResources(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    ui::AddImage(root, Color(0.06f, 0.09f, 0.16f, 0.92f), true);
    RectTransform* title = ui::AnchoredRect("Title", root, {0.5f, 0.5f}, {0.f, 480.f}, {900.f, 140.f});
    ui::AddLabel(title, StoreText("store.rewards.title"), 84.f, Color::FromHex(0xFFD36B));
    // The plates in a row, the goods' names under them.
    ui::AnchoredRect("Slots", root, {0.5f, 0.5f}, {0.f, 250.f}, {1000.f, 230.f});
    for (int i = 0; i < kMaxGoodsLines; ++i) {
        // The lines step down by 100 from y 60, so the five stand at 60, -40, -140, -240 and -340.
        RectTransform* line = ui::AnchoredRect("Goods" + std::to_string(i), root, {0.5f, 0.5f}, {0.f, 60.f - i * 100.f}, {900.f, 90.f});
        ui::AddLabel(line, " ", 56.f, Color::white());
    }
    RectTransform* hint = ui::AnchoredRect("TapHint", root, {0.5f, 0.f}, {0.f, 260.f}, {900.f, 100.f});
    ui::AddLabel(hint, StoreText("store.rewards.tap"), 46.f, Color(1.f, 1.f, 1.f, 0.8f));
    // A clear button over the whole panel takes the tap.
    RectTransform* tap = ui::StretchRect("TapToContinue", root);
    ui::AddButton(tap, Color(0.f, 0.f, 0.f, 0.f), "", 10.f);
    return Finish<UIGetResourcesScreen>(root, s);
}

}  // namespace

void UIGetResourcesScreen::AddListeners() {
    Bind(this, "TapToContinue", [](UIGetResourcesScreen& w) { w.UI_TapToContinue(); });
}

// A plate may have been destroyed since it was stored, so only handles that still lead to one are
// returned.
std::vector<RewardPlate*> UIGetResourcesScreen::Plates() const {
    std::vector<RewardPlate*> out;
    for (const auto& plate : _plates)
        if (RewardPlate* p = plate.get()) out.push_back(p);
    return out;
}

// The panel is reused, so each showing starts by resetting the flags and stopping the tweens of
// the one before. Without that a running pop-up animation could carry on into the new showing.
void UIGetResourcesScreen::OnPropertiesSet() {
    _tapEnabled = false;
    _closing = false;
    _platesShown = false;
    tween::Tweens::Kill(this);
    auto p = Props();
    const std::size_t count = p ? p->rewards.size() : 0;
    for (int i = 0; i < kMaxGoodsLines; ++i) {
        const bool shown = static_cast<std::size_t>(i) < count;
        SetActive(gameObject(), "Goods" + std::to_string(i), shown);
        if (engine::Text* t = FindText(gameObject(), "Goods" + std::to_string(i)))
            t->text(shown ? GoodsLine(p->rewards[static_cast<std::size_t>(i)]) : std::string());
    }
    SetActive(gameObject(), "TapHint", false);
    // One plate per reward entity with goods to show; the removal of ads has none.
    _plates.clear();
    Transform* slots = gameObject()->transform()->Find("Slots");
    if (slots)
        for (int i = slots->childCount() - 1; i >= 0; --i) engine::Object::Destroy(slots->GetChild(i)->gameObject());
    std::vector<ProfileEntity*> shown;
    if (p)
        for (ProfileEntity* e : p->entities)
            if (e && e->isEnabled() && !e->hasNoInterstitials()) shown.push_back(e);
    // Cut after the filter, so null, disabled and ad-removal entities do not use up any of the
    // five places.
    if (shown.size() > static_cast<std::size_t>(kMaxGoodsLines)) shown.resize(kMaxGoodsLines);
    for (std::size_t i = 0; i < shown.size() && slots; ++i) {
        RewardPlate* plate = MakeRewardPlate(slots);
        // An entity that gives the plate nothing to show costs only its own plate; the rest are
        // still made.
        if (!plate->SetReward(*shown[i])) {
            engine::Object::Destroy(plate->gameObject());
            continue;
        }
        plate->ApplyDrop(*shown[i]);
        auto* rect = static_cast<RectTransform*>(plate->transform());
        // Centres the row on the slot holder, 190 apart. With three plates the offsets are (0 - 1)
        // * 190 = -190, then 0, then 190; with two they are -95 and 95.
        rect->anchoredPosition({(static_cast<float>(i) - (static_cast<float>(shown.size()) - 1.f) / 2.f) * 190.f, 0.f});
        // Plates wait at zero size until Update pops them up, once the panel has finished coming
        // in.
        rect->localScale({0.f, 0.f, 1.f});
        _plates.emplace_back(plate);
    }
}

void UIGetResourcesScreen::Update() {
    // A tap counts once the panel has come in; the plates pop up one after another.
    if (_tapEnabled || _closing || !IsVisible() || IsAnimated()) return;
    _tapEnabled = true;
    SetActive(gameObject(), "TapHint", true);
    if (_platesShown) return;
    _platesShown = true;
    auto seq = tween::Tweens::NewSequence();
    // With the window as target, Tweens::Kill(this) stops the whole sequence on a tap or at a new
    // showing.
    seq->SetTarget(this);
    for (std::size_t i = 0; i < _plates.size(); ++i) {
        // The tween holds a handle rather than a pointer, so a plate destroyed in the middle of
        // the animation is skipped.
        Handle<RewardPlate> plate = _plates[i];
        auto pop = tween::Tweens::To<float>([] { return 0.f; },
                                            [plate](const float& k) {
                                                if (RewardPlate* q = plate.get()) q->transform()->localScale({k, k, 1.f});
                                            },
                                            1.f, 0.3f);
        pop->SetEase(tween::Ease::OutBack);
        // The pops overlap: each lasts 0.3 s and starts 0.15 s after the one before, so five
        // plates are done after 4 * 0.15 + 0.3 = 0.9 s.
        seq->Insert(0.15f * static_cast<float>(i), pop);
    }
}

void UIGetResourcesScreen::UI_TapToContinue() {
    // Taps made before the panel has settled, and any after the first accepted one, do nothing.
    if (!_tapEnabled || _closing) return;
    _closing = true;
    _tapEnabled = false;
    if (auto p = Props(); p && p->OnRewardGiven) {
        // Taken out of the properties before it is called, so the reward callback runs only once
        // even if it leads back here or the same properties are shown again.
        auto given = std::move(p->OnRewardGiven);
        p->OnRewardGiven = nullptr;
        given();
    }
    // The goods leave their plates for the counters, 0.15 s apart.
    tween::Tweens::Kill(this);
    float pause = 0.f;
    for (RewardPlate* plate : Plates()) {
        // The tap may have cut the pop-up short, so each plate is brought to full size before it
        // flies off.
        plate->transform()->localScale({1.f, 1.f, 1.f});
        plate->AnimateDrop(pause);
        pause += 0.15f;
    }
    IUIService* service = ServicesInstance::UI();
    if (IUIFrame* frame = service ? service->ui() : nullptr) frame->HidePanel(ScreenId());
}

// The two lists run in parallel: entities[i] belongs to goods[i]. The entity list may be shorter
// or hold nulls; such goods still get their text line, only no plate.
void ShowPurchasedGoods(const std::vector<ProfileEntity*>& entities, const std::vector<WithGoodsItem>& goods) {
    auto props = std::make_shared<UIGetResourcesProperties>();
    for (std::size_t i = 0; i < goods.size(); ++i) {
        const WithGoodsItem& g = goods[i];
        // A free item is skipped together with its entity. If nothing remains, no panel opens at
        // all.
        if (g.isFree()) continue;
        props->rewards.push_back(g);
        if (i < entities.size()) props->entities.push_back(entities[i]);
    }
    if (props->rewards.empty()) return;
    // Only the text lines are cut here. The entities go along in full, because OnPropertiesSet
    // filters them before it applies the same limit.
    if (props->rewards.size() > static_cast<std::size_t>(kMaxGoodsLines)) props->rewards.resize(kMaxGoodsLines);
    IUIService* service = ServicesInstance::UI();
    IUIFrame* frame = service ? service->ui() : nullptr;
    if (!frame || !frame->ShowPanel(UIGetResourcesScreen::kId, props)) Log::Warning("Store", "the bought goods cannot be shown");
}

// Without entities there are no plates, only text lines. The removal of ads is left out here,
// whereas the overload with entities gives it a line but no plate.
void ShowPurchasedGoods(const std::vector<WithGoodsItem>& goods) {
    auto props = std::make_shared<UIGetResourcesProperties>();
    for (const WithGoodsItem& g : goods)
        if (g.priceType() != WithGoodsItem::GoodsItemType::NoInterstitialsComponent && !g.isFree()) props->rewards.push_back(g);
    if (props->rewards.empty()) return;
    if (props->rewards.size() > static_cast<std::size_t>(kMaxGoodsLines)) props->rewards.resize(kMaxGoodsLines);
    IUIService* service = ServicesInstance::UI();
    IUIFrame* frame = service ? service->ui() : nullptr;
    if (!frame || !frame->ShowPanel(UIGetResourcesScreen::kId, props)) Log::Warning("Store", "the bought goods cannot be shown");
}

std::string StorePriceText(const IBillingProduct& product) {
    const std::string price = product.localizedPriceString();
    // A price that holds a sprite tag is treated like a missing one and replaced by the text for
    // an unknown price.
    if (price.empty() || price.find("<sprite") != std::string::npos) return StoreText("store.price.unknown");
    return price;
}

// Joins the payouts that have a text with " + ", so two named goods read as "first + second".
// Payouts without a type or a text are skipped with no stray separator, and the result may be
// empty.
std::string StoreGoodsText(const IBillingProduct& product) {
    std::string out;
    for (const auto& payout : product.payouts()) {
        if (!payout || payout->Type() == nullptr) continue;
        const std::string kind = WithGoodsItem::KindName(WithGoodsItem::KindOf(payout->Type()));
        const std::string text = StoreText("store.goods." + kind, {std::to_string(payout->Amount())});
        if (text.empty()) continue;
        if (!out.empty()) out += " + ";
        out += text;
    }
    return out;
}

// Tries the store's own title first, then the string table under the product id, and last the list
// of goods, so a product named in neither place still shows what it contains.
std::string StoreTitleText(const IBillingProduct& product) {
    if (auto title = product.localizedTitle(); title && !title->empty()) return *title;
    std::string title = StoreText("store.product." + product.productId().ToString());
    return title.empty() ? StoreGoodsText(product) : title;
}

// The close button counts as a refusal, just like the cancel button.
void UIStoreConfirmWindow::AddListeners() {
    Bind(this, "Frame/BuyButton", [](UIStoreConfirmWindow& w) { w.UI_Buy(); });
    Bind(this, "Frame/CancelButton", [](UIStoreConfirmWindow& w) { w.UI_Cancel(); });
    Bind(this, "Frame/CloseButton", [](UIStoreConfirmWindow& w) { w.UI_Cancel(); });
}

void UIStoreConfirmWindow::OnPropertiesSet() {
    // Cleared for each showing; otherwise a reused window would swallow the answer to its second
    // question.
    _answered = false;
    auto p = Props();
    if (engine::Text* t = FindText(gameObject(), "Frame/Text"))
        t->text(p ? StoreText("store.confirm.text", {p->title, p->price}) : std::string());
}

// Lets only the first answer of a showing through. The buttons and WhileHiding can both call it
// for the same closing, and the later call must not change the outcome.
void UIStoreConfirmWindow::Answer(LocalStore::Outcome outcome) {
    if (_answered) return;
    _answered = true;
    auto p = Props();
    if (p && p->OnAnswer) p->OnAnswer(outcome);
}

void UIStoreConfirmWindow::UI_Buy() {
    // The answer has to come before the close: hiding the window reports a cancellation if nothing
    // has been answered yet, which would turn the purchase into a refusal.
    Answer(LocalStore::Outcome::Success);
    UI_Close();
}

void UIStoreConfirmWindow::UI_Cancel() {
    Answer(LocalStore::Outcome::Cancelled);
    UI_Close();
}

// Covers a window that goes away without any button being pressed, so the purchase still gets its
// answer.
void UIStoreConfirmWindow::WhileHiding() { Answer(LocalStore::Outcome::Cancelled); }

UIMarketWindow::UIMarketWindow()
    : _panelsMemento(std::make_unique<PanelsMemento>(
          std::vector<std::string>{"TopPanel", "TopRightPanel", "TopLeftPanel", "MiniShopPanel"})) {}

// The listener entity holds a plain pointer to this window, so it must be gone before the window
// is.
UIMarketWindow::~UIMarketWindow() { StopListening(); }

void UIMarketWindow::AddListeners() {
    _panelsMemento->Observe(this, false);
    Bind(this, "Frame/CloseButton", [](UIMarketWindow& w) { w.UI_Close(); });
}

// Throws away the present rows and builds new ones from a fresh plan. Needs _provider to be set.
// Callers run InitRows afterwards, since the new rows have no callbacks and no positions yet.
void UIMarketWindow::Populate() {
    Transform* frame = gameObject()->transform()->Find("Frame");
    auto* frameRect = frame ? dynamic_cast<RectTransform*>(frame) : nullptr;
    if (!frameRect) return;
    for (int i = 0; i < kMaxRows; ++i)
        if (Transform* old = frame->Find("Row" + std::to_string(i))) {
            // Detached before it is destroyed, because the new rows take the same names: a search
            // for "Row0" must not find the old one, whenever the destruction takes effect.
            old->SetParent(nullptr);
            Object::Destroy(old->gameObject());
        }
    const std::vector<SpecialOffer>& entries = _provider->items();
    // The plan refers to entries by their index in this list, so both have to come from the same
    // call to items().
    std::vector<MarketRowPlan> plan = PlanMarket(entries, GameQueries(_boughtNow));
    if (plan.size() > static_cast<std::size_t>(kMaxRows)) {
        Log::Warning("Store", "the shop shows its first " + std::to_string(kMaxRows) + " rows");
        plan.resize(kMaxRows);
    }
    for (std::size_t r = 0; r < plan.size(); ++r) {
        const std::string name = "Row" + std::to_string(r);
        const MarketRowPlan& row = plan[r];
        if (row.pair) {
            // The holder carries the row's name, so Layout moves both halves as one. At -210 and
            // 210, each 400 wide, they fill its 820 with a gap of 20 between them.
            RectTransform* holder = ui::AnchoredRect(name, frameRect, {0.5f, 0.5f}, {0.f, 0.f}, {820.f, kRowHeight - 20.f});
            for (std::size_t k = 0; k < row.items.size(); ++k) {
                const float x = k == 0 ? -210.f : 210.f;
                // A negative index marks a place with no product. It gets an empty rectangle with
                // no ShopItem, so nothing there can be bought.
                if (row.items[k].entry < 0) {
                    ui::AnchoredRect("mock", holder, {0.5f, 0.5f}, {x, 0.f}, {400.f, kRowHeight - 20.f});
                    continue;
                }
                RectTransform* view = ItemView("Item" + std::to_string(k), holder, {x, 0.f}, 400.f);
                view->gameObject()->GetComponent<ShopItem>()->Set(entries[static_cast<std::size_t>(row.items[k].entry)].productId());
            }
            continue;
        }
        const SpecialOffer& entry = entries[static_cast<std::size_t>(row.items[0].entry)];
        // Custom entries keep their own activator, which decides whether the hidden row appears.
        // The planned products below stay active from the start, since the plan has already chosen
        // them.
        if (entry._type == SpecialOffer::OfferType::Custom) {
            AddMarketRow(frameRect, static_cast<int>(r), entry);
            continue;
        }
        RectTransform* view = ItemView(name, frameRect, {0.f, 0.f}, 820.f);
        view->gameObject()->GetComponent<ShopItem>()->Set(entry.productId());
        // Only a row with an end time in the plan gets a countdown, placed along its lower edge.
        if (row.items[0].endTime) {
            RectTransform* left = ui::AnchoredRect("TimeLeft", view, {0.f, 0.f}, {250.f, 25.f}, {470.f, 40.f});
            ui::AddLabel(left, "", 28.f, kInk);
            left->gameObject()->AddComponent<TimePanel>()->SetValue(*row.items[0].endTime);
        }
    }
}

void UIMarketWindow::OnPropertiesSet() {
    _notice.clear();
    // Emptied before Populate, which passes this set to the plan; from here on the profile's own
    // flags decide what counts as bought.
    _boughtNow.clear();
    if (_provider) {
        Populate();
        // Properties may be set again without the window having been hidden, so the old listener
        // is dropped first and only one is ever left.
        StopListening();
        _boughtListener = Contexts::sharedInstance().manage().CreateEntity();
        _boughtListener->AddAnyBoughtListener(static_cast<IAnyBoughtListener*>(this));
    }
    InitRows();
    if (engine::Text* t = FindText(gameObject(), "Frame/Notice")) t->text(_notice);
    // The rows let go of what they listen to once the window has gone.
    Once(this, &IUIScreenController::OutTransitionFinished, [](UIMarketWindow& w) {
        // The rows are looked up when the transition ends, so rows rebuilt by a purchase in the
        // meantime are the ones released.
        for (ShopItemActivator* a : w.rows()) a->Deinitialize();
    });
}

void UIMarketWindow::InitRows() {
    // The callbacks below are kept by rows and items and may be called late, so they hold a handle
    // and check that the window still exists.
    Handle<UIMarketWindow> self(this);
    for (ShopItemActivator* a : rows())
        a->Init([self](ShopItemActivator*, bool) {
            if (UIMarketWindow* w = self.get()) w->Layout();
        });
    // A refused or pending purchase of any item says so under the rows.
    for (ShopItem* item : gameObject()->GetComponentsInChildren<ShopItem>(true)) {
        Handle<ShopItem> h(item);
        item->onAnswered = [self, h](bool bought) {
            UIMarketWindow* w = self.get();
            if (!w || !h) return;
            if (bought) w->Notice("");
            else w->Refused(h->productId());
        };
    }
    // Places the rows once here, whether or not any activator has called back during Init.
    Layout();
}

// Tells a purchase that is still pending from one that failed by looking at the store's newest
// record alone. It must be for this product and in the pending state; otherwise the notice speaks
// of failure.
void UIMarketWindow::Refused(const ProductID& id) {
    StoreBillingService* billing = StoreBillingService::Started();
    const bool pending = billing && !billing->store().records().empty() &&
                         billing->store().records().back().productId == id.ToString() &&
                         billing->store().records().back().state == LocalStore::kPending;
    Notice(pending ? "store.market.pending" : "store.market.failed");
}

void UIMarketWindow::OnAnyBought(ManageEntity*, const ProductID& productId, const GoodsItemList&) {
    // A static shop keeps its rows after a purchase, and a hidden one is planned again at its next
    // showing anyway.
    if (!_provider || !IsVisible()) return;
    _boughtNow.insert(productId.ToString());
    // The old rows have to let go before Populate removes them, because afterwards rows() finds
    // only the new ones.
    for (ShopItemActivator* a : rows()) a->Deinitialize();
    Populate();
    InitRows();
}

void UIMarketWindow::StopListening() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    // The entity may already have left the context, for example if the context was cleared, so it
    // is destroyed only while it is still there and enabled. Calling this again does nothing.
    if (_boughtListener && manage.HasEntity(_boughtListener) && _boughtListener->isEnabled()) _boughtListener->Destroy();
    _boughtListener = nullptr;
}

// Lists only rows that have an activator. Missing numbers are stepped over, so a gap does not hide
// the rows after it.
std::vector<ShopItemActivator*> UIMarketWindow::rows() const {
    std::vector<ShopItemActivator*> out;
    for (int i = 0; i < kMaxRows; ++i) {
        Transform* t = gameObject()->transform()->Find(Row(i));
        if (ShopItemActivator* a = t ? t->gameObject()->GetComponent<ShopItemActivator>() : nullptr) out.push_back(a);
    }
    return out;
}

// Safe to run at any time: it works out frame height, notice and row positions afresh from the
// rows active now, and activators call it whenever their state changes.
void UIMarketWindow::Layout() {
    // Running offers first, then the products in list order.
    std::vector<RectTransform*> shown;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kMaxRows; ++i) {
            Transform* t = gameObject()->transform()->Find(Row(i));
            // Asks for the row's own flag rather than its state in the hierarchy, so rows count
            // even while the window around them is inactive.
            if (!t || !t->gameObject()->activeSelf()) continue;
            const bool offer = t->gameObject()->GetComponent<ShopItemOfferActivator>() != nullptr;
            // The first pass takes the offer rows, the second all others; within each pass the
            // rows keep their numbers' order.
            if (offer != (pass == 0)) continue;
            if (auto* rect = dynamic_cast<RectTransform*>(t)) shown.push_back(rect);
        }
    // The frame holds the shown rows, closer together when a full shop would leave the screen.
    const float pitch = shown.size() > 7 ? kRowHeight - 10.f : kRowHeight;
    const float height = 420.f + static_cast<float>(std::max<std::size_t>(shown.size(), 3)) * pitch;
    if (auto* frame = dynamic_cast<RectTransform*>(gameObject()->transform()->Find("Frame"))) {
        frame->sizeDelta({frame->sizeDelta().x, height});
        if (auto* notice = dynamic_cast<RectTransform*>(frame->Find("Notice")))
            notice->anchoredPosition({notice->anchoredPosition().x, -height / 2.f + 90.f});
    }
    _top = height / 2.f - 230.f;
    for (std::size_t k = 0; k < shown.size(); ++k)
        shown[k]->anchoredPosition({0.f, _top - static_cast<float>(k) * pitch - pitch / 2.f});
    SetActive(gameObject(), "Frame/Empty", shown.empty());
}

// An empty key clears the notice. It is used that way when a purchase starts and when one
// succeeds, so an old refusal does not linger.
void UIMarketWindow::Notice(const std::string& key) {
    _notice = key.empty() ? std::string() : StoreText(key);
    if (engine::Text* t = FindText(gameObject(), "Frame/Notice")) t->text(_notice);
}

void UIMarketWindow::UI_Buy(int index) {
    if (_provider) return;  // its rows' buttons are bound to their items
    // An index outside the rows, a missing row or one that is not on screen buys nothing.
    Transform* row = index >= 0 && index < kMaxRows ? gameObject()->transform()->Find(Row(index)) : nullptr;
    ShopItem* item = row ? row->gameObject()->GetComponent<ShopItem>() : nullptr;
    if (item && row->gameObject()->activeInHierarchy()) BuyItem(item);
}

void UIMarketWindow::BuyItem(ShopItem* item) {
    StoreBillingService* billing = StoreBillingService::Started();
    if (!billing || !item) return;
    Notice("");
    // The item's own answer hook says whether it was refused.
    _request = item->UI_click();
}

void UIMarketWindow::WhileHiding() {
    StopListening();
    if (StoreBillingService* billing = StoreBillingService::Started()) billing->DropOverride(_request);
    // Reset so that the next hiding does not drop the same request a second time.
    _request = 0;
}

// Takes effect for windows built afterwards, since BuildMarket asks for the provider once. Passing
// null goes back to the default asset or the catalogue.
void SetMarketProvider(std::shared_ptr<MarketProviderSO> provider) { ProviderInUse() = std::move(provider); }

void RegisterStoreWindows(ScreenFactoryRegistry& registry) {
    registry.Register(UIStoreConfirmWindow::kId, [](const ScreenSpec& s, Transform* p) { return BuildConfirm(s, p); });
    registry.Register(UIMarketWindow::kId, [](const ScreenSpec& s, Transform* p) { return BuildMarket(s, p); });
    registry.Register(UIGetResourcesScreen::kId, [](const ScreenSpec& s, Transform* p) { return BuildGetResources(s, p); });
}

// Makes the confirm window the way the local store asks the player. Title and price are worked out
// here, so the window itself knows nothing of the product.
void InstallStoreConfirmPresenter() {
    LocalStore::SetPresenter([](const IBillingProduct& product, std::function<void(LocalStore::Outcome)> answer) {
        IUIService* ui = ServicesInstance::UI();
        IUIFrame* frame = ui ? ui->ui() : nullptr;
        auto props = std::make_shared<UIStoreConfirmProperties>();
        props->title = StoreTitleText(product);
        props->price = StorePriceText(product);
        // Shared between all copies of the callback, so the store hears one answer per question
        // whichever copy is called first.
        auto once = std::make_shared<bool>(false);
        props->OnAnswer = [answer, once](LocalStore::Outcome o) {
            if (*once) return;
            *once = true;
            answer(o);
        };
        if (!frame || !frame->OpenWindow(UIStoreConfirmWindow::kId, props)) {
            Log::Error("Store", "the store's confirm dialog did not open");
            // Without a window nobody could press a button, so the store is told at once rather
            // than left waiting. If the window has already answered while opening, this call has
            // no effect.
            props->OnAnswer(LocalStore::Outcome::Failed);
        }
    });
}

}  // namespace qb
