#include "monetization/ads/no_interstitials.h"

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/ads/no_ads_icon.h"
#include "monetization/store/store_billing_service.h"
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
    Action(frame, "BuyButton", {0.f, 100.f}, {460.f, 160.f}, kGreen, " ");
    return Finish<UIOfferNoInterstitialsController>(root, s);
}

}  // namespace

UIOfferNoInterstitialsController::UIOfferNoInterstitialsController()
    : _panelsMemento(std::make_unique<PanelsMemento>(std::vector<std::string>{"BottomPanel", "TopRightPanel", "TopLeftPanel"})) {}

UIOfferNoInterstitialsController::~UIOfferNoInterstitialsController() = default;

void UIOfferNoInterstitialsController::AddListeners() {
    _panelsMemento->Observe(this);
    Bind(this, "Frame/BuyButton", [](UIOfferNoInterstitialsController& w) { w.UI_Buy(); });
    Bind(this, "Frame/CloseButton", [](UIOfferNoInterstitialsController& w) { w.UI_Close(); });
}

void UIOfferNoInterstitialsController::OnPropertiesSet() {
    _buying = false;
    StoreBillingService* billing = StoreBillingService::Started();
    IBillingProduct* product = billing ? billing->GetProduct(ProductID(NoInterstitialsExtentions::NoInterstitialsProductId())) : nullptr;
    if (product) {
        if (Text* t = FindText(gameObject(), "Frame/Goods")) t->text(StoreGoodsText(*product));
        if (Text* t = FindText(gameObject(), "Frame/BuyButton/Label")) t->text(StorePriceText(*product));
    } else {
        Log::Warning("Ads", "the no-ads product is not in the store; its window sells nothing");
    }
    SetActive(gameObject(), "Frame/BuyButton", product != nullptr);
    UINoAdsPanelService::ShowPanel();
}

void UIOfferNoInterstitialsController::WhileHiding() { UINoAdsPanelService::HidePanel(); }

void UIOfferNoInterstitialsController::UI_Buy() {
    StoreBillingService* billing = StoreBillingService::Started();
    if (_buying || !billing) return;
    _buying = true;
    Handle<UIOfferNoInterstitialsController> self(this);
    StoreBillingService::Request request;
    request.productId = ProductID(NoInterstitialsExtentions::NoInterstitialsProductId());
    // The store's own delivery pays the goods; the window goes once they are bought.
    request.done = [self](bool bought) {
        UIOfferNoInterstitialsController* w = self.get();
        if (!w) return;
        w->_buying = false;
        if (bought) w->UI_Close();
    };
    billing->Buy(std::move(request));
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
