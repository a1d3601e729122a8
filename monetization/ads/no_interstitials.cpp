#include "monetization/ads/no_interstitials.h"

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/ads/no_ads_icon.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/buy_button_behaviour.h"
#include "monetization/store/store_windows.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/widgets/panels_memento.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

std::string AdsText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings && strings->GetRaw("ads", key) ? strings->Get("ads", key) : std::string();
}

IUIScreenController* BuildWindow(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    // The title names the offer; the product's own title would only say it again. Under it the
    // picture, then what the purchase gives.
    RectTransform* frame = Frame(root, {900.f, 900.f}, AdsText("ads.noads.title"), true);
    RectTransform* picture = ui::AnchoredRect("Picture", frame, {0.5f, 0.5f}, {0.f, 150.f}, {220.f, 220.f});
    ui::AddLabel(ui::StretchRect("Screen", picture), "📺", 150.f);
    ui::AddLabel(ui::StretchRect("Sign", picture), "🚫", 200.f);
    Line(frame, "Goods", -20.f, 120.f, "", 46.f);
    // A sale shows as a tag on the corner (hidden without one).
    RectTransform* badge = ui::AnchoredRect("SaleBadge", frame, {0.f, 1.f}, {110.f, -200.f}, {170.f, 90.f});
    Image* badgeImg = ui::AddImage(badge, Color::white(), false);
    badgeImg->sprite(ArtKit::RoundedPanel(24, kRed, kBorder, 3));
    badgeImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Percent", badge), " ", 48.f, Color::white());
    badge->gameObject()->AddComponent<SaleBadgeBehavior>();
    badge->gameObject()->SetActive(false);
    // The store's button: it shows the price, waits while the store cannot sell, and asks.
    Button* buy = Action(frame, "BuyButton", {0.f, 100.f}, {460.f, 160.f}, kGreen, " ");
    buy->gameObject()->AddComponent<BuyButtonBehaviour>();
    root->gameObject()->AddComponent<OfferBehaviour>()->BindParts(frame);
    return Finish<UIOfferNoInterstitialsController>(root, s);
}

}  // namespace

UIOfferNoInterstitialsController::UIOfferNoInterstitialsController()
    : _panelsMemento(std::make_unique<PanelsMemento>(std::vector<std::string>{"BottomPanel", "TopRightPanel", "TopLeftPanel"})) {}

UIOfferNoInterstitialsController::~UIOfferNoInterstitialsController() = default;

void UIOfferNoInterstitialsController::AddListeners() {
    _panelsMemento->Observe(this);
    // The buy button is the store's own (BuyButtonBehaviour): its press asks for the product.
    Bind(this, "Frame/CloseButton", [](UIOfferNoInterstitialsController& w) { w.UI_Close(); });
}

void UIOfferNoInterstitialsController::OnPropertiesSet() {
    _closing = false;
    _closed = false;
    // The view pays the bought goods itself and then asks for the close, which waits while the
    // window is still coming in.
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>())
        view->Initialize(ProductID(NoInterstitialsExtentions::NoInterstitialsProductId()), [this] { _closing = true; });
    UINoAdsPanelService::ShowPanel();
}

void UIOfferNoInterstitialsController::Update() {
    if (!_closing || _closed || IsAnimated()) return;
    _closed = true;
    UI_Close();
}

void UIOfferNoInterstitialsController::WhileHiding() {
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>()) view->Deinitialize();
    UINoAdsPanelService::HidePanel();
}

void UIOfferNoInterstitialsController::UI_Buy() {
    if (auto* view = gameObject()->GetComponent<OfferBehaviour>()) view->UI_Buy();
}

bool ShowNoInterstitialsOffer::HandleAction(ManageEntity*, std::function<void()> onCompleted) {
    IUIFrame* ui = _ui();
    if (!ui || ui->CurrentWindow().has_value() || !NoInterstitialsExtentions::IsActive()) return false;
    auto props = std::make_shared<WindowPropertiesExt>();
    props->OnClose(std::move(onCompleted));
    return ui->OpenWindow(UIOfferNoInterstitialsController::kId, props) != nullptr;
}

void RegisterNoInterstitialsWindow(ScreenFactoryRegistry& registry) {
    registry.Register(UIOfferNoInterstitialsController::kId, [](const ScreenSpec& s, Transform* p) { return BuildWindow(s, p); });
    RegisterNoAdsIconAndPanel(registry);
}

}  // namespace qb
