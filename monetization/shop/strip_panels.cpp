/*
 * Builds the strip's piggy, battle pass and current offer panels and keeps them in step with a
 * yes/no rule. A builder creates the widgets, adds a MiniShopRulePanel and gives it its rule; Init
 * then shows the panel if the rule holds, and Update hides it when the rule stops holding. The
 * battle pass rule is one program-wide value set from outside, while the other two panels read
 * offers from the shared profile context.
 */
#include "monetization/shop/strip_panels.h"

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "model/manage/services.h"
#include "monetization/offers/offer_hotbar.h"
#include "monetization/offers/offer_systems.h"
#include "monetization/offers/offer_views.h"
#include "monetization/piggy/piggy_settings.h"
#include "monetization/piggy/piggy_windows.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/framework/ui_settings.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

constexpr const char* kTag = "MiniShop";
constexpr float kPanelWidth = 900.f, kPanelHeight = 200.f;

// The static is created on first use, so the rule can be set before any panel exists. Until it is
// set both functions are empty, and callers test them before calling.
MiniShopBattlePassRule& BattlePassRule() {
    static MiniShopBattlePassRule rule;
    return rule;
}

std::string Text2(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    // Without loaded strings, or without this key, the label gets a single space, so a panel can
    // be built before its text is there.
    if (!strings || !strings->GetRaw("shop2", key)) return " ";
    return strings->Get("shop2", key);
}

RectTransform* Panel(const std::string& name, Transform* content) {
    RectTransform* rect = ui::AnchoredRect(name, content, {0.5f, 0.5f}, {0.f, 0.f}, {kPanelWidth, kPanelHeight});
    rect->gameObject()->AddComponent<CanvasGroup>();
    Image* bg = ui::AddImage(rect, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0xFBE9C8), kBorder, 3));
    bg->type(Image::Type::Sliced);
    return rect;
}

Text* Title(RectTransform* panel, float left, const std::string& text) {
    // 270 is half the label's width, so `left` is its left edge. A `left` of 20 puts the centre at
    // 290 and the label from 20 to 560, clear of the 260-wide buttons centred 150 in from the
    // right edge, which begin at 620.
    RectTransform* r = ui::AnchoredRect("Title", panel, {0.f, 0.5f}, {left + 270.f, 0.f}, {540.f, 150.f});
    return ui::AddLabel(r, text, 40.f, kInk);
}

IUIFrame* CurrentFrame() {
    IUIService* service = ServicesInstance::UI();
    return service ? service->ui() : nullptr;
}

}  // namespace

void SetMiniShopBattlePassRule(MiniShopBattlePassRule rule) { BattlePassRule() = std::move(rule); }
const MiniShopBattlePassRule& MiniShopBattlePassRuleNow() { return BattlePassRule(); }

bool PiggyOnSale() {
    ProfileEntity* offer = PiggyOfferEntity(Contexts::sharedInstance().profile());
    return offer && offer->isEnabled() && offer->isActive();
}

void MiniShopRulePanel::Init(Callback onActiveChanged) {
    ShopItemActivator::Init(std::move(onActiveChanged));
    _initialized = true;
    // Refresh runs before the object is activated, so the panel never appears with stale text. An
    // empty rule counts as one that does not hold.
    if (rule && rule()) {
        Refresh();
        gameObject()->SetActive(true);
    }
}

void MiniShopRulePanel::Update() {
    // Only a shown panel runs this: a rule that stops holding hides it and turns the strip.
    if (_initialized && !(rule && rule())) SetActive(false);
}

MiniShopCurrentOfferPanel::MiniShopCurrentOfferPanel() {
    // The rule lives in the panel it captures, so `this` stays valid while the panel does. It ties
    // being shown to having an offer to open.
    rule = [this] { return !CurrentOfferId().empty(); };
}

std::string MiniShopCurrentOfferPanel::CurrentOfferId() const {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // List order is priority. With A ended and B running the answer is B, and once A runs again it
    // is A.
    for (const std::string& id : _offerIds) {
        ProfileEntity* offer = profile.GetEntityWithOffer(OfferID(id));
        if (offer && offer->isEnabled() && offer->isActive()) return id;
    }
    return {};
}

void MiniShopCurrentOfferPanel::Refresh() {
    Text* title = _title.get();
    if (!title) return;
    // The general text is the fallback; the store's own title replaces it when billing has started
    // and knows the offer's product.
    std::string text = Text2("shop2.strip.offer");
    ProfileContext& profile = Contexts::sharedInstance().profile();
    StoreBillingService* billing = StoreBillingService::Instance();
    if (ProfileEntity* offer = profile.GetEntityWithOffer(OfferID(CurrentOfferId()));
        offer && billing && billing->state() == IService::State::Started)
        if (IBillingProduct* product = billing->GetProduct(ProductOfOffer(*offer))) text = StoreTitleText(*product);
    title->text(text);
}

void MiniShopCurrentOfferPanel::UI_Open() {
    // Looked up again at the press, because the offer may have ended since the last Update.
    const std::string id = CurrentOfferId();
    IUIFrame* frame = CurrentFrame();
    if (id.empty() || !frame) {
        Log::Warning(kTag, "no running offer or no UI frame for the strip's offer panel");
        return;
    }
    auto props = std::make_shared<UIOfferFirstDealProperties>();
    props->offerId = OfferID(id);
    frame->OpenWindow(UIOfferFirstDealController::kId, props);
}

MiniShopRulePanel* mini_shop::BuildPiggyPanel(Transform* content) {
    RectTransform* rect = Panel("Piggy", content);
    MakePiggyEntry(rect, {0.f, 0.5f}, {130.f, 0.f});
    Title(rect, 240.f, Text2("shop2.strip.piggy"));
    auto* panel = rect->gameObject()->AddComponent<MiniShopRulePanel>();
    // The rule must be in place before Init, which evaluates it at once.
    panel->rule = [] { return PiggyOnSale(); };
    return panel;
}

MiniShopRulePanel* mini_shop::BuildBattlePassPanel(Transform* content) {
    RectTransform* rect = Panel("BattlePass", content);
    Title(rect, 20.f, Text2("shop2.strip.battlepass"));
    Button* open = Action(rect, "OpenButton", {-150.f, 0.f}, {260.f, 130.f}, kGreen, Text2("shop2.strip.gold"), {1.f, 0.5f});
    open->onClick().AddListener([] {
        if (const auto& r = BattlePassRule(); r.open) r.open();
    });
    auto* panel = rect->gameObject()->AddComponent<MiniShopRulePanel>();
    // The shared rule is read at each check and not copied here, so one set after the panel was
    // built still counts. A panel that is already hidden takes it up at its next Init.
    panel->rule = [] {
        const auto& r = BattlePassRule();
        return r.shows && r.shows();
    };
    return panel;
}

MiniShopRulePanel* mini_shop::BuildCurrentOfferPanel(Transform* content) {
    RectTransform* rect = Panel("CurrentOffer", content);
    Text* title = Title(rect, 20.f, Text2("shop2.strip.offer"));
    Button* open = Action(rect, "OpenButton", {-150.f, 0.f}, {260.f, 130.f}, kGreen, Text2("shop2.strip.open"), {1.f, 0.5f});
    auto* panel = rect->gameObject()->AddComponent<MiniShopCurrentOfferPanel>();
    panel->_title = title;
    // This is the panel's own copy of the list, taken at build time; later changes to the hot
    // bar's list do not reach it.
    panel->_offerIds = HotbarOffers();
    Handle<MiniShopCurrentOfferPanel> h(panel);
    open->onClick().AddListener([h] {
        if (MiniShopCurrentOfferPanel* p = h.get()) p->UI_Open();
    });
    return panel;
}

}  // namespace qb
