/*
 * Builds the offer window and the offer panel from code and drives both controllers. The two
 * builders share the same content and buy button, then bind an OfferBehaviour to the finished
 * frame; that behaviour fills the view and handles the purchase. Each controller hands it the
 * offer id with a close action that just raises a flag, and the controller's Update turns the flag
 * into a real close once the screen can accept one. RegisterOfferWindows ties the builders to the
 * screen ids, so it has to run before either screen is requested.
 */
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
#include "monetization/store/buy_button_behaviour.h"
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

// Gives an empty string while no localization is set, so a screen can still be built without one.
std::string OffersText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("offers", key) : std::string();
}

std::string OfferText(const std::string& key, const std::string& arg = {}) {
    l10n::Localization* strings = ui::Strings();
    // The raw lookup comes first so that a missing key yields an empty text instead of whatever
    // Get returns for an unknown key.
    if (!strings || !strings->GetRaw("store", key)) return {};
    return arg.empty() ? strings->Get("store", key) : strings->Get("store", key, {l10n::Value(arg)});
}

/// The offer's texts, goods plates and sale badge under "Frame".
void OfferContent(RectTransform* frame, float top) {
    // OfferBehaviour finds these parts by name, so renaming one here breaks its binding. Positions
    // hang off `top`: the window passes 260, which puts the goods at 90 and the time at -90; the
    // panel passes 170, which gives 0 and -180.
    Line(frame, "Product", top, 110.f, "", 60.f);
    Line(frame, "Goods", top - 170.f, 200.f, "", 48.f);
    AddOfferPlates(frame, {0.f, top - 170.f}, {170.f, 210.f});
    Line(frame, "TimeLeft", top - 350.f, 90.f, "", 42.f, kGrey);
    RectTransform* badge = ui::AnchoredRect("SaleBadge", frame, {0.f, 1.f}, {110.f, -200.f}, {170.f, 90.f});
    Image* badgeImg = ui::AddImage(badge, Color::white(), false);
    badgeImg->sprite(ArtKit::RoundedPanel(24, kRed, kBorder, 3));
    badgeImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Percent", badge), " ", 48.f, Color::white());
    badge->gameObject()->AddComponent<BadgeEffect>();  // pops in and pulses whenever a sale shows
    badge->gameObject()->AddComponent<SaleBadgeBehavior>();
}

/// The offer's buy button: the store's own, paid through the offer's view.
void BuyButton(RectTransform* frame, Vector2 at, Vector2 size) {
    // The behaviour is attached without a product here; the button and its name are what the
    // offer's view looks for.
    Button* buy = Action(frame, "BuyButton", at, size, kGreen, " ");
    buy->gameObject()->AddComponent<BuyButtonBehaviour>();
}

IUIScreenController* BuildOffer(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1100.f}, OfferText("store.offer.title"), true);
    OfferContent(frame, 260.f);
    BuyButton(frame, {0.f, 130.f}, {460.f, 160.f});
    // Binding comes after the content and the button are made, because the parts are looked up by
    // name under `frame`.
    root->gameObject()->AddComponent<OfferBehaviour>()->BindParts(frame);
    return Finish<UIOfferFirstDealController>(root, s);
}

/// A card over the lower screen, leaving its host screen free above it.
IUIScreenController* BuildOfferPanel(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    // Anchored to the bottom edge of the screen, so the card keeps its height above that edge on
    // taller displays.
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
    BuyButton(frame, {-230.f, 80.f}, {420.f, 120.f});
    // The panel draws its own frame instead of using the popup kit's, so it must add the close
    // button itself, under the name AddListeners binds.
    Action(frame, "CloseButton", {230.f, 80.f}, {420.f, 120.f}, kGrey, OffersText("offers.panel.close"));
    root->gameObject()->AddComponent<OfferBehaviour>()->BindParts(frame);
    return Finish<UIOfferPanel>(root, s);
}

}  // namespace

// ---- the window

namespace {

/// The map's panels an offer screen hides while it shows.
std::unique_ptr<PanelsMemento> MapPanelsMemento() {
    return std::make_unique<PanelsMemento>(std::vector<std::string>{"BottomPanel", "TopRightPanel", "TopLeftPanel"});
}

}  // namespace

UIOfferFirstDealController::UIOfferFirstDealController() : _panelsMemento(MapPanelsMemento()) {}
// Defaulted here and not in the header, where PanelsMemento is just a forward declaration and the
// unique_ptr could not delete it.
UIOfferFirstDealController::~UIOfferFirstDealController() = default;

void UIOfferFirstDealController::AddListeners() {
    _panelsMemento->Observe(this);
    Bind(this, "Frame/CloseButton", [](UIOfferFirstDealController& w) { w.UI_Close(); });
}

void UIOfferFirstDealController::OnPropertiesSet() {
    auto props = Props();
    // Both flags are cleared before Initialize, which runs the close action at once when the offer
    // or its product is gone. Clearing them afterwards would lose that request and leave an empty
    // window open.
    _closing = false;
    _closed = false;
    // A window still coming in ignores a close: the close waits for the next update.
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>())
        view->Initialize(props ? props->offerId : OfferID(), [this] { _closing = true; });
}

void UIOfferFirstDealController::Update() {
    // `_closing` stays set while the window animates, so the close is tried again on later
    // updates; `_closed` keeps it from being issued twice while the window goes out.
    if (!_closing || _closed || IsAnimated()) return;
    _closed = true;
    UI_Close();
}

void UIOfferFirstDealController::UI_Buy() {
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>()) view->UI_Buy();
}

void UIOfferFirstDealController::WhileHiding() {
    // Goods that were not paid are destroyed here, so a hidden window leaves no stray entities in
    // the profile.
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>()) view->Deinitialize();
}

// ---- the panel

UIOfferPanel::UIOfferPanel() : _panelsMemento(MapPanelsMemento()) {}
UIOfferPanel::~UIOfferPanel() = default;

void UIOfferPanel::AddListeners() {
    _panelsMemento->Observe(this);
    Bind(this, "Frame/CloseButton", [](UIOfferPanel& p) { p.UI_Close(); });
}

void UIOfferPanel::OnPropertiesSet() {
    auto props = Props();
    // Cleared before Initialize for the same reason as in the window: the close action may run
    // inside that call.
    _closing = false;
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>())
        view->Initialize(props ? props->offerId : OfferID(), [this] { _closing = true; });
}

void UIOfferPanel::Update() {
    // Panels stand over windows: the card steps aside while the store's confirm dialog asks.
    StoreBillingService* billing = StoreBillingService::Started();
    // Without a started billing service this is false, so the card is shown.
    const bool asking = billing && billing->asking();
    // Just the "Frame" child is switched, and only when its state differs from the wanted one. The
    // root, which carries this controller and the offer's view, stays active.
    if (Transform* card = transform()->Find("Frame"); card && card->gameObject()->activeSelf() == asking)
        card->gameObject()->SetActive(!asking);
    // A close asked for during an animation or while the panel is not visible stays pending in
    // `_closing` until a later update can carry it out.
    if (!_closing || IsAnimated() || !IsVisible()) return;
    _closing = false;
    UI_Close();
}

void UIOfferPanel::UI_Close() {
    // Panels are hidden through the UIFrame above them, by id. With no such parent the call does
    // nothing.
    if (UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true)) frame->HidePanel(kId);
}

void UIOfferPanel::WhileHiding() {
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>()) view->Deinitialize();
}

std::string OfferClock(TimeSpan left) {
    // Part seconds are cut off, not rounded: 90.9 s left gives 90 and reads 00:01:30. A negative
    // span is raised to 0 and reads 00:00:00.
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
