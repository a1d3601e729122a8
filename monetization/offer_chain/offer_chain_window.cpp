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

IUIScreenController* BuildWindow(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    const float height = 440.f + UIOfferChainWindowController::kPanels * kPanelHeight;
    RectTransform* frame = popup_kit::Frame(root, {940.f, height}, ChainText("OFFER_CHAIN_TITLE"), true);
    const float top = height / 2.f - 200.f;
    Line(frame, "TimeLeft", top - 20.f, 70.f, "", 42.f, kGrey);
    for (int i = 0; i < UIOfferChainWindowController::kPanels; ++i) {
        const float y = top - 80.f - i * kPanelHeight - kPanelHeight / 2.f;
        RectTransform* panel = ui::AnchoredRect("Slot" + std::to_string(i), frame, {0.5f, 0.5f}, {0.f, y}, {840.f, kPanelHeight - 30.f});
        panel->gameObject()->AddComponent<CanvasGroup>();
        Image* bg = ui::AddImage(panel, Color::white(), false);
        // The backs take turns down the stack.
        bg->sprite(ArtKit::RoundedPanel(28, i % 2 == 0 ? Color::FromHex(0xFBE9C8) : Color::FromHex(0xE8F1FB), kBorder, 3));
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
    }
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
    for (int i = 0; i < kPanels; ++i)
        Bind(this, Panel(i) + "/Button", [i](UIOfferChainWindowController& w) { w.OnSlotButton(i); });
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

void UIOfferChainWindowController::Build() {
    ProfileEntity* e = Chain();
    Notice("");
    if (!e) return;
    const OfferChainComponent& chain = e->offerChain();
    _builtCount = chain.BoughtSlotsCount;
    for (int i = 0; i < kPanels; ++i) {
        const int index = chain.BoughtSlotsCount + i;
        const bool shown = index >= 0 && index < static_cast<int>(chain.Slots.size()) && chain.Slots[static_cast<std::size_t>(index)];
        SetActive(gameObject(), Panel(i), shown);
        if (!shown) continue;
        const IOfferChainSlot& slot = *chain.Slots[static_cast<std::size_t>(index)];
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
}

void UIOfferChainWindowController::BindButton(int i, const IOfferChainSlot& slot) {
    Transform* t = gameObject()->transform()->Find(Panel(i) + "/Button");
    Button* button = t ? t->gameObject()->GetComponent<Button>() : nullptr;
    if (!button) return;
    BuyButtonBehaviour* buy = t->gameObject()->GetComponent<BuyButtonBehaviour>();
    // Only the slot on top sells through the store's button; a locked one, purchase or not,
    // answers its press with the locked notice.
    const bool purchase = i == 0 && slot.CostType() == OfferCostType::Purchase;
    if (!purchase) {
        if (!buy) return;
        // The store's button goes, and with it its hold on the press.
        Object::Destroy(buy);
        button->interactable(true);
        button->onClick(UIEvent<>{});
        Handle<UIOfferChainWindowController> self(this);
        button->onClick().AddListener([self, i] {
            if (UIOfferChainWindowController* w = self.get()) w->OnSlotButton(i);
        });
        return;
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
    // Paid through the reward road. A plain slot is counted in the same frame, so a restart
    // neither loses the goods nor grants the slot twice; a chest's slot counts once its window
    // has handed the goods over.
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
    if (chest != PresentType::None) {
        OpenChest(count, chest, std::move(granted));
        return;
    }
    TakeOfferChainSlot(profile);
    // Taken here, the goods show no goods panel: they drop from the slot, and the stack hands
    // over to the next slot once they have gone.
    _busy = true;
    _dropPending = true;
}

void UIOfferChainWindowController::OpenChest(int count, PresentType chest, std::vector<ProfileEntity*> granted) {
    IUIFrame* frame = CurrentFrame();
    if (!frame) {
        // Nowhere to open it: the goods are granted, so the slot is taken at once.
        TakeOfferChainSlot(Contexts::sharedInstance().profile());
        Build();
        return;
    }
    _busy = true;
    _chestTaken = false;
    Handle<UIOfferChainWindowController> self(this);
    auto props = std::make_shared<UIOpenPresentProperties>();
    Transform* picture = gameObject()->transform()->Find(Panel(0) + "/Chest");
    props->AddPresent(chest, picture, std::move(granted));
    // The slot counts once the chest's goods have been handed over.
    props->OnRewardGiven = [self, count] {
        if (UIOfferChainWindowController* w = self.get()) w->ChestTaken(count);
    };
    SetActive(gameObject(), Panel(0) + "/Chest", false);
    IUIPanelController* panel = frame->ShowPanel("OpenPresent", props);
    if (!panel) {
        Log::Warning(kTag, "the chest window did not open; the slot is taken without it");
        ChestTaken(count);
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

void UIOfferChainWindowController::ChestTaken(int count) {
    if (_chestTaken) return;
    _chestTaken = true;
    ProfileEntity* e = Chain();
    if (e && e->offerChain().BoughtSlotsCount == count) TakeOfferChainSlot(Contexts::sharedInstance().profile());
}

void UIOfferChainWindowController::ChestClosed() {
    // A chest window that went without handing over still counts its slot: its goods were paid.
    if (!_chestTaken) ChestTaken(_builtCount);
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

void UIOfferChainWindowController::HandOver(float d) {
    using tween::Ease;
    using tween::Tweens;
    auto rect = [this](int i) { return static_cast<RectTransform*>(gameObject()->transform()->Find(Panel(i))); };
    _panelRest.clear();
    for (int i = 0; i < kPanels; ++i) _panelRest.push_back(rect(i) ? rect(i)->anchoredPosition() : Vector2{});
    auto seq = Tweens::NewSequence();
    seq->SetTarget(this);
    auto moveY = [](RectTransform* r, float y, float seconds, Ease ease) {
        Handle<RectTransform> h(r);
        return Tweens::To<float>([h] { return h ? h->anchoredPosition().y : 0.f; },
                                 [h](const float& v) {
                                     if (RectTransform* x = h.get()) x->anchoredPosition({x->anchoredPosition().x, v});
                                 },
                                 y, seconds)
            ->SetEase(ease)
            .shared_from_this();
    };
    // The taken panel folds away.
    if (RectTransform* first = rect(0)) {
        Handle<Transform> h(first);
        seq->Insert(d, Tweens::To<Vector3>([h] { return h ? h->localScale() : Vector3{1.f, 1.f, 1.f}; },
                                           [h](const Vector3& v) {
                                               if (Transform* x = h.get()) x->localScale(v);
                                           },
                                           Vector3{0.7f, 0.f, 1.f}, 0.3f)
                           ->SetEase(Ease::InBack)
                           .shared_from_this());
        if (auto* group = first->gameObject()->GetComponent<CanvasGroup>()) {
            Handle<CanvasGroup> g(group);
            seq->Insert(d, Tweens::To<float>([g] { return g ? g->alpha() : 1.f; },
                                             [g](const float& a) {
                                                 if (CanvasGroup* x = g.get()) x->alpha(a);
                                             },
                                             0.f, 0.3f)
                               ->SetEase(Ease::InCubic)
                               .shared_from_this());
        }
    }
    d += 0.1f;
    // The ones below move up into the places above them.
    const Ease eases[] = {Ease::InOutBack, Ease::InOutBounce};
    for (int i = 1; i < kPanels; ++i) {
        RectTransform* r = rect(i);
        if (!r || !r->gameObject()->activeSelf()) break;
        seq->Insert(d, moveY(r, _panelRest[static_cast<std::size_t>(i - 1)].y, 0.3f, eases[i == 1 ? 0 : 1]));
        d += 0.1f;
    }
    // The next panel's lock flies off as its button springs up.
    RectTransform* next = rect(1);
    Transform* lock = next && next->gameObject()->activeSelf() ? next->Find("Lock") : nullptr;
    if (lock) {
        GameObject* copy = GameObject::Instantiate(lock->gameObject(), next, false);
        copy->name("FlyingLock");
        lock->gameObject()->SetActive(false);
        if (Transform* button = next->Find("Button")) {
            Handle<Transform> b(button);
            auto punch = Tweens::Punch<Vector3>([b] { return b ? b->localScale() : Vector3{1.f, 1.f, 1.f}; },
                                                [b](const Vector3& v) {
                                                    if (Transform* x = b.get()) x->localScale(v);
                                                },
                                                Vector3{0.2f, 0.2f, 0.2f}, 0.4f, 1, 1.f);
            seq->Insert(d, punch);
        }
        d += 0.13f;
        Handle<Transform> c(copy->transform());
        Transform* frame = gameObject()->transform()->Find("Frame");
        Handle<Transform> area(frame);
        seq->InsertCallback(d, [c, area] {
            if (c && area) c->SetParent(area.get(), true);
        });
        auto start = std::make_shared<std::optional<Vector3>>();
        seq->Insert(d, Tweens::To<float>([] { return 0.f; },
                                         [c, start](const float& k) {
                                             Transform* t = c.get();
                                             if (!t) return;
                                             if (!*start) *start = t->localPosition();
                                             // One hop of 400 on the way out to the side.
                                             const Vector3 p = **start + Vector3{1000.f * k, 250.f * k + 400.f * 4.f * k * (1.f - k), 0.f};
                                             t->localPosition(p);
                                         },
                                         1.f, 1.f)
                           ->SetEase(Ease::Linear)
                           .shared_from_this());
        auto turned = std::make_shared<float>(0.f);
        seq->Insert(d, Tweens::To<float>([turned] { return *turned; },
                                         [c, turned](const float& z) {
                                             if (Transform* t = c.get()) t->Rotate({0.f, 0.f, z - *turned});
                                             *turned = z;
                                         },
                                         -80.f, 0.6f)
                           ->shared_from_this());
        auto scaleTo = [c](float s, float seconds, Ease ease) {
            return Tweens::To<Vector3>([c] { return c ? c->localScale() : Vector3{1.f, 1.f, 1.f}; },
                                       [c](const Vector3& v) {
                                           if (Transform* t = c.get()) t->localScale(v);
                                       },
                                       Vector3{s, s, s}, seconds)
                ->SetEase(ease)
                .shared_from_this();
        };
        seq->Insert(d, scaleTo(3.f, 0.3f, Ease::OutSine));
        seq->Insert(d + 0.3f, scaleTo(0.5f, 0.3f, Ease::InSine));
        if (auto* text = copy->GetComponent<Text>()) {
            Handle<Text> h(text);
            seq->Insert(d + 0.3f, Tweens::To<float>([h] { return h ? h->color().a : 1.f; },
                                                    [h](const float& a) {
                                                        if (Text* t = h.get()) {
                                                            Color col = t->color();
                                                            col.a = a;
                                                            t->color(col);
                                                        }
                                                    },
                                                    0.f, 0.3f)
                                      ->shared_from_this());
        }
        seq->OnKill([c] {
            if (Transform* t = c.get()) Object::Destroy(t->gameObject());
        });
    }
    Handle<UIOfferChainWindowController> self(this);
    seq->OnComplete([self] {
        UIOfferChainWindowController* w = self.get();
        if (!w) return;
        // Back in their places, showing the run from its next slot.
        for (int i = 0; i < kPanels; ++i)
            if (auto* r = static_cast<RectTransform*>(w->gameObject()->transform()->Find(Panel(i)))) {
                if (static_cast<std::size_t>(i) < w->_panelRest.size()) r->anchoredPosition(w->_panelRest[static_cast<std::size_t>(i)]);
                r->localScale({1.f, 1.f, 1.f});
                if (auto* g = r->gameObject()->GetComponent<CanvasGroup>()) g->alpha(1.f);
            }
        w->_busy = false;
        w->Build();
    });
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
