#include "monetization/offer_chain/offer_chain_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/base/log.h"
#include "core/values/date_time.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_ids.h"
#include "economy/goods/offer_chain_slot.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/goods/with_goods_item.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "monetization/offer_chain/offer_chain_system.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/buy_button_behaviour.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "ui/framework/screen_ids.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/goods/drop_effect.h"
#include "ui/goods/open_present.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/panels_memento.h"

namespace qb {

using namespace engine;
using namespace popup_kit;

namespace {

constexpr const char* kTag = "OfferChain";
constexpr const char* kTable = "offer_chain";
constexpr float kPanelHeight = 330.f;
constexpr int kPlates = 3;

std::string ChainText(const std::string& key, const l10n::Args& args = {}) {
    l10n::Localization* strings = ui::Strings();
    // A missing text shows nothing rather than its key.
    if (!strings || !strings->GetRaw(kTable, key)) return {};
    return strings->Get(kTable, key, args);
}

std::string Panel(int i) { return "Frame/Slot" + std::to_string(i); }

std::string GoodsText(const IOfferChainSlot& slot) {
    std::string out;
    if (auto rewards = slot.Rewards())
        for (const auto& r : rewards->reward()) {
            if (!r) continue;
            const std::string kind = WithGoodsItem::KindName(WithGoodsItem::KindOf(r->Type()));
            const std::string line = ChainText("OFFER_CHAIN_GOODS_" + kind, {l10n::Value(std::to_string(r->Amount()))});
            if (line.empty()) continue;
            out += (out.empty() ? "" : "\n") + line;
        }
    return out;
}

std::string ButtonText(const IOfferChainSlot& slot) {
    const char* key = OfferChainButtonKey(slot);
    switch (slot.CostType()) {
        case OfferCostType::Diamonds: {
            l10n::Args args;
            args.Set("amount", l10n::Value(std::to_string(slot.Price())));
            return ChainText(key, args);
        }
        case OfferCostType::Purchase: {
            StoreBillingService* billing = StoreBillingService::Started();
            IBillingProduct* product = billing ? billing->GetProduct(ProductID(slot.PurchaseId())) : nullptr;
            const std::string price = product ? StorePriceText(*product) : ChainText("OFFER_CHAIN_PRICE_UNKNOWN");
            return ChainText(key, {l10n::Value(price)});
        }
        default: return ChainText(key);
    }
}

ProfileEntity* Chain() {
    ProfileEntity* e = OfferChainEntity(Contexts::sharedInstance().profile());
    return e && e->hasOfferChain() ? e : nullptr;
}

IUIFrame* CurrentFrame() {
    IUIService* service = ServicesInstance::UI();
    return service ? service->ui() : nullptr;
}

float FrameHeight() { return 440.f + UIOfferChainWindowController::kPanels * kPanelHeight; }

}  // namespace

float UIOfferChainWindowController::PanelY(int i) {
    const float top = FrameHeight() / 2.f - 200.f;
    return top - 80.f - static_cast<float>(i) * kPanelHeight - kPanelHeight / 2.f;
}

namespace {

/// One slot's panel: its back, chest, goods (as plates or as text), cost button and lock.
RectTransform* AddSlotPanel(Transform* frame, int i, int slotIndex) {
    RectTransform* panel = ui::AnchoredRect("Slot" + std::to_string(i), frame, {0.5f, 0.5f}, {0.f, UIOfferChainWindowController::PanelY(i)}, {840.f, kPanelHeight - 30.f});
    panel->gameObject()->AddComponent<CanvasGroup>();
    Image* bg = ui::AddImage(panel, Color::white(), false);
    // The backs take turns down the run.
    bg->sprite(ArtKit::RoundedPanel(28, slotIndex % 2 == 0 ? Color::FromHex(0xFBE9C8) : Color::FromHex(0xE8F1FB), kBorder, 3));
    bg->type(Image::Type::Sliced);
    ui::AddLabel(ui::AnchoredRect("Chest", panel, {0.f, 0.5f}, {130.f, 0.f}, {200.f, 200.f}), "🧰", 140.f);
    ui::AddLabel(ui::AnchoredRect("Goods", panel, {0.f, 0.5f}, {410.f, 0.f}, {320.f, 260.f}), "", 38.f, kInk);
    // Plain goods stand as plates: the goods' picture over its amount.
    RectTransform* plates = ui::AnchoredRect("Plates", panel, {0.f, 0.5f}, {295.f, 0.f}, {510.f, 260.f});
    for (int k = 0; k < kPlates; ++k) {
        RectTransform* plate = ui::AnchoredRect("Plate" + std::to_string(k), plates, {0.f, 0.5f}, {85.f + k * 170.f, 0.f}, {160.f, 230.f});
        Text* icon = ui::AddLabel(ui::AnchoredRect("Icon", plate, {0.5f, 0.5f}, {0.f, 30.f}, {130.f, 120.f}), "", 90.f);
        RectTransform* amount = ui::AnchoredRect("Amount", plate, {0.5f, 0.f}, {0.f, 35.f}, {160.f, 60.f});
        ui::AddLabel(amount, "{0}", 40.f, kInk);
        auto* goods = plate->gameObject()->AddComponent<RewardPlate>();
        goods->_icon = icon;
        goods->_label = amount->gameObject()->AddComponent<LabelBehaviour>();
    }
    Button* button = Action(panel, "Button", {-145.f, 0.f}, {250.f, 140.f}, kGreen, " ", {1.f, 0.5f});
    if (Text* label = button ? button->GetComponentInChildren<Text>() : nullptr) label->fontSize(50.f);
    ui::AddLabel(ui::AnchoredRect("Lock", panel, {1.f, 1.f}, {-30.f, -30.f}, {100.f, 100.f}), "🔒", 72.f);
    return panel;
}

}  // namespace

void UIOfferChainWindowController::SetShown(RectTransform* panel, bool shown) {
    if (auto* group = panel->gameObject()->GetComponent<CanvasGroup>()) {
        group->alpha(shown ? 1.f : 0.f);
        group->blocksRaycasts(shown);
    }
}

void UIOfferChainWindowController::Discard(Transform* panel) {
    // Out of the stack at once, so no lookup by name finds it before it is destroyed.
    panel->gameObject()->name("Gone");
    panel->gameObject()->SetActive(false);
    Object::Destroy(panel->gameObject());
}

namespace {

IUIScreenController* BuildWindow(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    const float height = FrameHeight();
    RectTransform* frame = popup_kit::Frame(root, {940.f, height}, ChainText("OFFER_CHAIN_TITLE"), true);
    const float top = height / 2.f - 200.f;
    Line(frame, "TimeLeft", top - 20.f, 70.f, "", 42.f, kGrey);
    Line(frame, "Notice", -height / 2.f + 70.f, 90.f, "", 38.f, kRed);
    return Finish<UIOfferChainWindowController>(root, s);
}

}  // namespace

const char* OfferChainButtonKey(const IOfferChainSlot& slot) {
    switch (slot.CostType()) {
        case OfferCostType::Free: return "OFFER_CHAIN_FREE_LABEL";
        case OfferCostType::Ads: return "OFFER_CHAIN_COST_ADS_LABEL";
        case OfferCostType::Diamonds: return "OFFER_CHAIN_GOODS_COST_LABEL";
        case OfferCostType::Purchase: return "OFFER_FIRST_SENTENCE_BUTTON";
    }
    return "OFFER_CHAIN_FREE_LABEL";
}

UIOfferChainWindowController::UIOfferChainWindowController()
    : _panelsMementoHide(std::make_unique<PanelsMemento>(std::vector<std::string>{"TopRightPanel", "TopLeftPanel", "BottomPanel"})),
      _panelsMementoShow(std::make_unique<PanelsMemento>(true, std::vector<std::string>{"TopPanel"})) {}

UIOfferChainWindowController::~UIOfferChainWindowController() = default;

void UIOfferChainWindowController::AddListeners() {
    _panelsMementoHide->Observe(this);
    _panelsMementoShow->Observe(this);
    Bind(this, "Frame/CloseButton", [](UIOfferChainWindowController& w) { w.Close(); });
}

void UIOfferChainWindowController::OnPropertiesSet() {
    _busy = false;
    _closing = false;
    _closed = false;
    _shownSeconds = -1;
    _builtCount = -1;
    ProfileEntity* e = Chain();
    if (!e || !e->isActive()) {
        // Closed by the first update: a window still coming in ignores a close.
        Log::Warning(kTag, "no chain runs; its window closes");
        _closing = true;
        return;
    }
    Build();
    Refresh();
}

void UIOfferChainWindowController::Clear() {
    for (auto& h : _panels)
        if (RectTransform* panel = h.get()) Discard(panel);
    _panels.clear();
}

void UIOfferChainWindowController::Build() {
    ProfileEntity* e = Chain();
    Notice("");
    Clear();
    if (!e) return;
    const OfferChainComponent& chain = e->offerChain();
    _builtCount = chain.BoughtSlotsCount;
    Transform* frame = gameObject()->transform()->Find("Frame");
    if (!frame) return;
    // One panel per slot left, the current one on top; three show, the rest wait below.
    for (int index = std::max(0, chain.BoughtSlotsCount); index < static_cast<int>(chain.Slots.size()); ++index) {
        if (!chain.Slots[static_cast<std::size_t>(index)]) break;
        const int i = static_cast<int>(_panels.size());
        RectTransform* panel = AddSlotPanel(frame, i, index);
        _panels.emplace_back(panel);
        Fill(i, *chain.Slots[static_cast<std::size_t>(index)]);
        SetShown(panel, i < kPanels);
    }
}

void UIOfferChainWindowController::Fill(int i, const IOfferChainSlot& slot) {
    const bool chest = slot.ChestType() != PresentType::None;
    SetActive(gameObject(), Panel(i) + "/Chest", chest);
    if (Text* t = FindText(gameObject(), Panel(i) + "/Goods"))
        t->text(chest ? ChainText("OFFER_CHAIN_CHEST") + "\n" + GoodsText(slot) : GoodsText(slot));
    const GoodsItemList rewards = slot.Rewards() ? slot.Rewards()->reward() : GoodsItemList{};
    // More goods than plates read as text.
    const bool plates = !chest && !rewards.empty() && rewards.size() <= static_cast<std::size_t>(kPlates);
    SetActive(gameObject(), Panel(i) + "/Goods", !plates);
    SetActive(gameObject(), Panel(i) + "/Plates", plates);
    for (int k = 0; k < kPlates; ++k) {
        Transform* t = gameObject()->transform()->Find(Panel(i) + "/Plates/Plate" + std::to_string(k));
        auto* goods = t ? t->gameObject()->GetComponent<GoodsItemController>() : nullptr;
        const bool used = plates && static_cast<std::size_t>(k) < rewards.size() && rewards[static_cast<std::size_t>(k)];
        if (t) t->gameObject()->SetActive(used);
        if (used && goods) goods->SetGoodsItem(rewards[static_cast<std::size_t>(k)]->Type(), rewards[static_cast<std::size_t>(k)]->Amount());
    }
    BindButton(i, slot);
    if (Text* t = FindText(gameObject(), Panel(i) + "/Button/Label")) t->text(ButtonText(slot));
    SetActive(gameObject(), Panel(i) + "/Lock", i > 0);
}

void UIOfferChainWindowController::OpenTop() {
    ProfileEntity* e = Chain();
    if (_panels.empty() || !e || _builtCount != e->offerChain().BoughtSlotsCount) return;
    auto slot = e->offerChain().CurrentSlot();
    if (!slot) return;
    // Its button takes the slot now (the store's for a purchase); its lock has flown off.
    BindButton(0, *slot);
    if (Text* t = FindText(gameObject(), Panel(0) + "/Button/Label")) t->text(ButtonText(*slot));
    SetActive(gameObject(), Panel(0) + "/Lock", false);
}

void UIOfferChainWindowController::OnPanelButton(Transform* panel) {
    for (std::size_t i = 0; i < _panels.size(); ++i)
        if (_panels[i].get() == panel) {
            OnSlotButton(static_cast<int>(i));
            return;
        }
}

void UIOfferChainWindowController::BindButton(int i, const IOfferChainSlot& slot) {
    Transform* t = gameObject()->transform()->Find(Panel(i) + "/Button");
    Button* button = t ? t->gameObject()->GetComponent<Button>() : nullptr;
    if (!button) return;
    BuyButtonBehaviour* buy = t->gameObject()->GetComponent<BuyButtonBehaviour>();
    // Only the slot on top sells through the store's button; a locked one, purchase or not,
    // answers its press with the locked notice.
    const bool purchase = i == 0 && slot.CostType() == OfferCostType::Purchase;
    if (!purchase || !buy) {
        // A panel's press goes to the window, which tells by the panel where it stands now.
        if (buy) Object::Destroy(buy);  // the store's button goes, and with it its hold on the press
        button->interactable(true);
        button->onClick(UIEvent<>{});
        Handle<UIOfferChainWindowController> self(this);
        Handle<Transform> panel(t->parent());
        button->onClick().AddListener([self, panel] {
            if (UIOfferChainWindowController* w = self.get(); w && panel) w->OnPanelButton(panel.get());
        });
        if (!purchase) return;
    }
    // The store's button takes the press over: it asks for the product at once.
    if (!buy) buy = t->gameObject()->AddComponent<BuyButtonBehaviour>();
    buy->Set(ProductID(slot.PurchaseId()), [](bool) {});
    const int count = _builtCount;
    Handle<UIOfferChainWindowController> self(this);
    // Bought from this window (its confirmation over it), the slot's own goods are granted
    // instead of the product's. A purchase that completes after the window closed pays the
    // product, and the chain takes the slot.
    buy->TryOverrideBought([self, count](const ProductID&, const GoodsItemList&, bool) {
        UIOfferChainWindowController* w = self.get();
        if (!w || w->_closed || w->_closing) return false;
        ProfileEntity* chain = Chain();
        if (!chain || chain->offerChain().BoughtSlotsCount != count) return false;
        // Bought: the slot's button sells nothing more until the stack has handed over.
        if (Transform* t = w->gameObject()->transform()->Find(Panel(0) + "/Button"))
            if (auto* b = t->gameObject()->GetComponent<BuyButtonBehaviour>()) b->Hold();
        w->Take(count);
        return true;
    });
}

void UIOfferChainWindowController::Update() {
    // The goods drop once this window is on top again (a store's confirmation has gone).
    IUIFrame* frame = CurrentFrame();
    if (_dropPending && !IsAnimated() && (!frame || frame->CurrentWindow().value_or(std::string()) == kId)) {
        _dropPending = false;
        DropPlates();
    }
    Refresh();
}

void UIOfferChainWindowController::Refresh() {
    if (_closed) return;
    ProfileEntity* e = Chain();
    // The run ended (or went) while shown: close, unless a slot is being paid.
    if (_closing || (!_busy && (!e || !e->isActive()))) {
        _closing = true;
        if (IsAnimated()) return;
        _closed = true;
        Close();
        return;
    }
    if (!e) return;
    // A slot taken elsewhere (a purchase from the shop) moves the stack on.
    if (!_busy && e->offerChain().BoughtSlotsCount != _builtCount) Build();
    const TimeSpan left = e->hasEndTime() ? e->endTime().value - DateTime::Now() : TimeSpan::Zero;
    const int seconds = static_cast<int>(std::max<long long>(0, left.Ticks() / TimeSpan::TicksPerSecond));
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (Text* t = FindText(gameObject(), "Frame/TimeLeft"))
        t->text(e->hasEndTime() ? ChainText("OFFER_CHAIN_TIME_LEFT", {l10n::Value(OfferClock(left))}) : std::string());
}

void UIOfferChainWindowController::Notice(const std::string& text) {
    if (Text* t = FindText(gameObject(), "Frame/Notice")) t->text(text.empty() ? " " : text);
}

void UIOfferChainWindowController::OnSlotButton(int panel) {
    if (_closing || _closed || _busy || IsAnimated()) return;
    ProfileEntity* e = Chain();
    if (!e || e->offerChain().BoughtSlotsCount != _builtCount) return;
    // Only the slot on top can be taken; a locked one, purchase or not, says so.
    if (panel != 0) {
        Notice(ChainText("OFFER_CHAIN_LOCKED"));
        return;
    }
    auto slot = e->offerChain().CurrentSlot();
    if (!slot) return;
    Notice("");
    const int count = _builtCount;
    Handle<UIOfferChainWindowController> self(this);
    ProfileContext& profile = Contexts::sharedInstance().profile();
    switch (slot->CostType()) {
        case OfferCostType::Free: Take(count); return;
        case OfferCostType::Ads:
            _busy = true;
            if (!ShowCoreRewardedAd(kAdsPlacement, [self, count](bool watched) {
                    UIOfferChainWindowController* w = self.get();
                    if (!w) return;
                    w->_busy = false;
                    if (watched) w->Take(count);
                })) {
                _busy = false;
                Log::Warning(kTag, "no rewarded ads; the ad slot waits");
            }
            return;
        case OfferCostType::Diamonds: {
            // Spent with its source, so that the spend is reported like any other.
            const WithGoodsItem price(WithGoodsItem::GoodsItemType::DiamondsComponent, slot->Price());
            ProfileContextExtension::BuyFor(
                profile, price, SpendSourceIds::ChainOffer,
                [self, count] {
                    if (UIOfferChainWindowController* w = self.get()) w->Take(count);
                },
                [] { Log::Info(kTag, "Алмазов не хватает, открыть магазин"); });
            return;
        }
        case OfferCostType::Purchase:
            // Its button is the store's (BindButton): the press went to the store.
            return;
    }
}

void UIOfferChainWindowController::Take(int count) {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* e = Chain();
    if (!e || e->offerChain().BoughtSlotsCount != count) return;
    auto slot = e->offerChain().CurrentSlot();
    if (!slot) return;
    const GoodsItemList rewards = slot->Rewards() ? slot->Rewards()->reward() : GoodsItemList{};
    const PresentType chest = slot->ChestType();
    // Paid through the reward road and counted in the same frame, so both reach the same save:
    // a quit at any moment neither loses the goods nor offers the paid slot again. A chest's
    // goods wait on the chest window, and the stack behind it moves on only once it has gone.
    // Plain goods wait on the slot's plates and drop from them; goods listed as text fly from
    // the text; a chest's come out of the chest panel.
    Transform* platesRoot = gameObject()->transform()->Find(Panel(0) + "/Plates");
    const bool onPlates = chest == PresentType::None && platesRoot && platesRoot->gameObject()->activeInHierarchy();
    std::shared_ptr<IUIFollower> origin;
    if (chest == PresentType::None && !onPlates)
        if (Transform* from = gameObject()->transform()->Find(Panel(0) + "/Goods")) origin = std::make_shared<UIFollower>(from);
    std::vector<ProfileEntity*> granted =
        IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, rewards, RewardSourceIds::ChainOffer, true, origin);
    if (onPlates)
        for (std::size_t k = 0; k < granted.size() && k < static_cast<std::size_t>(kPlates); ++k)
            if (Transform* t = platesRoot->Find("Plate" + std::to_string(k)))
                if (auto* plate = t->gameObject()->GetComponent<RewardPlate>(); plate && granted[k]) plate->ApplyDrop(*granted[k]);
    TakeOfferChainSlot(profile);
    if (chest != PresentType::None) {
        OpenChest(chest, std::move(granted));
        return;
    }
    // Taken here, the goods show no goods panel: they drop from the slot, and the stack hands
    // over to the next slot once they have gone.
    _busy = true;
    _dropPending = true;
}

void UIOfferChainWindowController::OpenChest(PresentType chest, std::vector<ProfileEntity*> granted) {
    IUIFrame* frame = CurrentFrame();
    if (!frame) {
        // Nowhere to open it: the goods are granted and the slot taken, so the stack moves on.
        Build();
        return;
    }
    _busy = true;
    Handle<UIOfferChainWindowController> self(this);
    auto props = std::make_shared<UIOpenPresentProperties>();
    Transform* picture = gameObject()->transform()->Find(Panel(0) + "/Chest");
    props->AddPresent(chest, picture, std::move(granted));
    SetActive(gameObject(), Panel(0) + "/Chest", false);
    IUIPanelController* panel = frame->ShowPanel("OpenPresent", props);
    if (!panel) {
        Log::Warning(kTag, "the chest window did not open; the stack moves on without it");
        ChestClosed();
        return;
    }
    auto token = std::make_shared<IUIScreenController::ScreenEvent::Token>(0);
    IUIScreenController* screen = panel;
    *token = screen->OutTransitionFinished().Subscribe([self, token](IUIScreenController* s) {
        if (s) s->OutTransitionFinished().Unsubscribe(*token);
        if (UIOfferChainWindowController* w = self.get()) w->ChestClosed();
    });
}

void UIOfferChainWindowController::ChestClosed() {
    ProfileEntity* e = Chain();
    if (e && e->isActive()) {
        HandOver(0.f);
        return;
    }
    // The run ended with this slot: the window takes taps again and closes.
    _busy = false;
}

void UIOfferChainWindowController::DropPlates() {
    float longest = 0.f;
    float pause = 0.f;
    if (Transform* plates = gameObject()->transform()->Find(Panel(0) + "/Plates"))
        for (int k = 0; k < kPlates; ++k)
            if (Transform* t = plates->Find("Plate" + std::to_string(k)))
                if (auto* plate = t->gameObject()->GetComponent<RewardPlate>(); plate && plate->hasDrop()) {
                    longest = std::max(longest, plate->AnimateDrop(pause));
                    pause += 0.15f;
                }
    HandOver(longest);
}

void UIOfferChainWindowController::Close() {
    // Closed for good (not hidden behind the store's confirmation): a purchase still asked for
    // is the store's to deliver.
    Transform* t = gameObject()->transform()->Find(Panel(0) + "/Button");
    BuyButtonBehaviour* buy = t ? t->gameObject()->GetComponent<BuyButtonBehaviour>() : nullptr;
    if (StoreBillingService* billing = StoreBillingService::Started(); billing && buy && buy->request())
        billing->DropOverride(buy->request());
    UI_Close();
}

void RegisterOfferChainWindow(ScreenFactoryRegistry& registry) {
    registry.Register(UIOfferChainWindowController::kId, [](const ScreenSpec& s, Transform* p) { return BuildWindow(s, p); });
}

}  // namespace qb
