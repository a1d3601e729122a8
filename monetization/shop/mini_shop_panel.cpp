/*
 * Builds the strip that shows one offer panel at a time and turns through the active ones.
 * RegisterMiniShopPanel gives the registry a factory, and BuildStrip creates all panels hidden.
 * When properties arrive, UpdateOffers initialises and orders the listed panels and picks the
 * first active one; Update then turns the strip by timer or by finger through Swipe. Taps stay off
 * until the opening transition ends, and are off again while a turn runs and once hiding starts.
 * When the closing transition ends, the panels are deinitialised.
 */
#include "monetization/shop/mini_shop_panel.h"

#include "monetization/store/buy_button_behaviour.h"

#include "monetization/shop/strip_panels.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"
#include "ui/framework/ui_settings.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using mini_shop::AvailableOfferPanels;

namespace {

constexpr const char* kTag = "MiniShop";
constexpr float kStripHeight = 250.f;
constexpr float kPanelWidth = 900.f, kPanelHeight = 200.f;
constexpr float kSlide = 100.f;
// A sideways movement shorter than this counts as a tap and does not turn the strip.
constexpr float kMinSwipe = 10.f;

/// One product's view on a panel: the parts `ShopItem` fills, and its buy button.
void ProductView(RectTransform* panel) {
    Image* bg = ui::AddImage(panel, Color::white(), false);
    bg->sprite(ArtKit::RoundedPanel(24, Color::FromHex(0xFBE9C8), kBorder, 3));
    bg->type(Image::Type::Sliced);
    ui::AddLabel(ui::AnchoredRect("Title", panel, {0.f, 0.5f}, {290.f, 40.f}, {540.f, 70.f}), "", 40.f, kInk);
    ui::AddLabel(ui::AnchoredRect("Goods", panel, {0.f, 0.5f}, {290.f, -38.f}, {540.f, 80.f}), "", 32.f, kInk);
    RectTransform* badge = ui::AnchoredRect("SaleBadge", panel, {0.f, 1.f}, {40.f, -10.f}, {110.f, 60.f});
    Image* badgeImg = ui::AddImage(badge, Color::white(), false);
    badgeImg->sprite(ArtKit::RoundedPanel(20, kRed, kBorder, 2));
    badgeImg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Percent", badge), "", 34.f, Color::white());
    Button* buy = Action(panel, "BuyButton", {-150.f, 0.f}, {260.f, 130.f}, kGreen, " ", {1.f, 0.5f});
    buy->gameObject()->AddComponent<BuyButtonBehaviour>();
    panel->gameObject()->AddComponent<ShopItem>();
}

// The CanvasGroup is required: UpdateOffers considers only children that have one, and Swipe fades
// a panel and blocks its touches through it.
RectTransform* PanelRect(const std::string& name, Transform* content) {
    RectTransform* rect = ui::AnchoredRect(name, content, {0.5f, 0.5f}, {0.f, 0.f}, {kPanelWidth, kPanelHeight});
    rect->gameObject()->AddComponent<CanvasGroup>();
    return rect;
}

IUIScreenController* BuildStrip(const ScreenSpec& s, Transform* parent, const MiniShopStripSettings& settings) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", parent);
    RectTransform* band = ui::StretchRect("Band", root);
    // Pins the band to the bottom edge over the full width, with its pivot at the bottom, so it
    // grows upwards by kStripHeight. Update relies on this when it tests whether a touch began on
    // the strip.
    band->anchorMin({0.f, 0.f});
    band->anchorMax({1.f, 0.f});
    band->pivot({0.5f, 0.f});
    band->sizeDelta({0.f, kStripHeight});
    band->anchoredPosition({0.f, 0.f});
    ui::AddImage(band, Color(0.1f, 0.12f, 0.2f, 0.85f), true);
    auto* group = band->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* content = ui::StretchRect("Content", band);
    auto* shop = band->gameObject()->AddComponent<MiniShopBehaviour>();
    shop->_content = static_cast<Transform*>(content);
    shop->_canvasGroup = group;
    shop->_autoSwipePeriod = settings.autoSwipePeriod;
    shop->_swipeDuration = settings.swipeDuration;

    // The template's panels, in its order: the spending tier, the removal of interstitials, the
    // piggy bank, the battle pass and the running offer. The popup's list sets the shown order.
    RectTransform* tier = PanelRect("SpendingTier", content);
    auto* rfm = tier->gameObject()->AddComponent<ShopItemRFM>();
    // Each product of the tier gets its own stretched child with a full product view and an
    // activator, all inside the one tier panel. The strip therefore turns past the tier as a
    // single panel.
    for (std::size_t i = 0; i < settings.spendingTier.size(); ++i) {
        RectTransform* c = ui::StretchRect("Tier" + std::to_string(i), tier);
        ProductView(c);
        rfm->_products.emplace_back(c->gameObject()->AddComponent<MiniShopItemSimpleActivator>(settings.spendingTier[i]));
    }
    shop->_offers.emplace_back(AvailableOfferPanels::ShopItemRFM, Handle<ShopItemActivator>(rfm));
    RectTransform* noAds = PanelRect("NoInterstitials", content);
    ProductView(noAds);
    shop->_offers.emplace_back(AvailableOfferPanels::NoInterstitials,
                               Handle<ShopItemActivator>(noAds->gameObject()->AddComponent<RemoveInterstitialsShopItem>()));
    shop->_offers.emplace_back(AvailableOfferPanels::Piggy, Handle<ShopItemActivator>(mini_shop::BuildPiggyPanel(content)));
    shop->_offers.emplace_back(AvailableOfferPanels::BattlePass, Handle<ShopItemActivator>(mini_shop::BuildBattlePassPanel(content)));
    shop->_offers.emplace_back(AvailableOfferPanels::CurrentOffer, Handle<ShopItemActivator>(mini_shop::BuildCurrentOfferPanel(content)));
    // Panels start hidden, and UpdateOffers lets only the listed ones be initialised. A panel left
    // active here would look like an offer before its activator had decided.
    for (auto& [kind, panel] : shop->_offers) panel->gameObject()->SetActive(false);

    auto* controller = Finish<UIMiniShopPanel>(root, s);
    controller->miniShop = shop;
    return controller;
}

}  // namespace

// Names must match exactly, including case. An unknown one gives nullopt, which FromJson logs and
// skips.
std::optional<AvailableOfferPanels> mini_shop::PanelNamed(const std::string& name) {
    if (name == "Piggy") return AvailableOfferPanels::Piggy;
    if (name == "BattlePass") return AvailableOfferPanels::BattlePass;
    if (name == "CurrentOffer") return AvailableOfferPanels::CurrentOffer;
    if (name == "ShopItemRFM") return AvailableOfferPanels::ShopItemRFM;
    if (name == "NoInterstitials") return AvailableOfferPanels::NoInterstitials;
    return std::nullopt;
}

// Each value falls back on its own, so a bad duration does not cost the openers. Only a missing
// "strip" object returns the plain defaults at once.
MiniShopStripSettings MiniShopStripSettings::FromJson(const nlohmann::json& json, const std::string& source) {
    MiniShopStripSettings s;
    auto strip = json.is_object() ? json.find("strip") : json.end();
    if (strip == json.end() || !strip->is_object()) {
        Log::Error(kTag, source + " has no \"strip\"; no popup shows the strip");
        return s;
    }
    if (auto p = strip->find("autoSwipePeriod"); p != strip->end()) {
        // Only whole numbers pass; 5 is taken, while 5.0 is stored as a floating-point value and
        // leaves the default.
        if (p->is_number_integer() && p->get<int>() > 0) s.autoSwipePeriod = p->get<int>();
        else Log::Error(kTag, source + ": \"autoSwipePeriod\" is not a positive whole number; the default stands");
    }
    if (auto p = strip->find("swipeDuration"); p != strip->end()) {
        if (p->is_number() && std::isfinite(p->get<double>()) && p->get<double>() > 0.0) s.swipeDuration = p->get<float>();
        else Log::Error(kTag, source + ": \"swipeDuration\" is not a positive number; the default stands");
    }
    for (const auto& id : strip->value("spendingTier", nlohmann::json::array()))
        if (id.is_string() && !id.get<std::string>().empty()) s.spendingTier.emplace_back(id.get<std::string>());
    if (auto o = strip->find("openers"); o != strip->end() && o->is_object()) {
        for (auto it = o->begin(); it != o->end(); ++it) {
            std::vector<AvailableOfferPanels> panels;
            // A value that is not an array counts as an empty list, so the popup keeps its entry
            // in the map, with no panels. Within an array, an unknown name drops only itself.
            for (const auto& name : it.value().is_array() ? it.value() : nlohmann::json::array()) {
                auto panel = name.is_string() ? mini_shop::PanelNamed(name.get<std::string>()) : std::nullopt;
                if (panel) panels.push_back(*panel);
                else Log::Error(kTag, source + ": " + it.key() + " names an unknown panel " + name.dump());
            }
            s.openers[it.key()] = std::move(panels);
        }
    }
    return s;
}

MiniShopStripSettings MiniShopStripSettings::LoadDefault() {
    auto json = AssetStore::Current().LoadJson("settings/store/mini_shop.json");
    if (!json) {
        Log::Error(kTag, "settings/store/mini_shop.json cannot be read; no popup shows the strip");
        return {};
    }
    return FromJson(*json, "settings/store/mini_shop.json");
}

void UIMiniShopPanel::OnPropertiesSet() {
    auto p = Props();
    if (MiniShopBehaviour* shop = miniShop.get()) {
        // Without properties the list is empty, so every panel is hidden and the strip has no
        // current one.
        shop->UpdateOffers(p ? p->visibleOffers : std::vector<AvailableOfferPanels>{});
        Handle<MiniShopBehaviour> h(shop);
        // Both handlers are registered anew each time properties are set and hold a handle,
        // because the strip may be gone when a transition ends. The first undoes the tap lock that
        // UpdateOffers leaves behind.
        Once(this, &IUIScreenController::InTransitionFinished, [h](UIMiniShopPanel&) {
            if (MiniShopBehaviour* s = h.get()) s->AllowTaps(true);
        });
        Once(this, &IUIScreenController::OutTransitionFinished, [h](UIMiniShopPanel&) {
            if (MiniShopBehaviour* s = h.get()) {
                // The running turn is stopped before the panels are deinitialised. This covers all
                // of them, listed or not, so Deinitialize must be harmless for a panel that was
                // never initialised.
                tween::Tweens::Kill(s);
                for (auto& [kind, panel] : s->_offers)
                    if (ShopItemActivator* a = panel.get()) a->Deinitialize();
            }
        });
    }
}

void UIMiniShopPanel::WhileHiding() {
    // Runs at the start of hiding, so no purchase can begin and no automatic turn falls due while
    // the strip moves out.
    if (MiniShopBehaviour* shop = miniShop.get()) shop->WillHide();
}

void MiniShopItemSimpleActivator::Init(Callback onActiveChanged) {
    ShopItemSimpleActivator::Init(std::move(onActiveChanged));
    // Drops the listener of an earlier Init first. The strip calls Init at each showing, and
    // without this a purchase would be reported once for every listener left over.
    Deinitialize();
    _listener = Contexts::sharedInstance().manage().CreateEntity();
    _listener->AddAnyBoughtListener(static_cast<IAnyBoughtListener*>(this));
}

void MiniShopItemSimpleActivator::Deinitialize() {
    ManageContext& manage = Contexts::sharedInstance().manage();
    // The entity may already have left the context, so membership and the enabled state are
    // checked before it is destroyed. Clearing the pointer makes a second call do nothing.
    if (_listener && manage.HasEntity(_listener) && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void MiniShopItemSimpleActivator::OnAnyBought(ManageEntity*, const ProductID& productId, const GoodsItemList&) {
    // Hears of every purchase and reacts only to its own product, which is no longer on offer once
    // bought.
    if (productId == ProductId()) SetActive(false);
}

// Prepares the strip for one showing in three steps: initialise the listed panels in the given
// order, hide the rest behind them, then rebuild _offersPanels from the children. The order of the
// children is the order of turning, so the rebuild has to come last. The method ends with a new
// turn scheduled and taps locked.
void MiniShopBehaviour::UpdateOffers(const std::vector<Panels>& visible) {
    Transform* content = _content.get();
    if (!content) return;
    Handle<MiniShopBehaviour> self(this);
    auto changed = [self](ShopItemActivator* panel, bool v) {
        if (MiniShopBehaviour* s = self.get()) s->OnPanelStateChanged(panel, v);
    };
    auto find = [this](Panels kind) -> ShopItemActivator* {
        for (auto& [k, panel] : _offers)
            if (k == kind) return panel.get();
        return nullptr;
    };
    std::vector<ShopItemActivator*> placed;
    bool mainOffer = false;
    int sibling = 0;
    for (Panels kind : visible) {
        ShopItemActivator* panel = find(kind);
        // A kind without a panel, or one listed twice, is skipped. This keeps the sibling numbers
        // without gaps and initialises each panel once.
        if (!panel || std::find(placed.begin(), placed.end(), panel) != placed.end()) continue;
        panel->transform()->SetSiblingIndex(sibling++);
        placed.push_back(panel);
        panel->Init(changed);
        // Looks at the state after Init, since being listed is not enough: a piggy that stays
        // inactive does not push the spending tier out.
        if (panel->gameObject()->activeSelf() && (kind == Panels::Piggy || kind == Panels::CurrentOffer)) mainOffer = true;
    }
    // The rest go after them, hidden; a main offer also puts the spending tier away.
    for (auto& [kind, handle] : _offers) {
        ShopItemActivator* panel = handle.get();
        if (!panel) continue;
        const bool listed = std::find(placed.begin(), placed.end(), panel) != placed.end();
        // For the list ShopItemRFM, Piggy with an active piggy, the tier is hidden here although
        // it was listed, and the piggy becomes the first panel shown.
        if (listed && !(mainOffer && kind == Panels::ShopItemRFM)) continue;
        panel->gameObject()->SetActive(false);
        panel->transform()->SetSiblingIndex(sibling++);
    }
    // Stays -1 when no panel is active; current() then gives null and Swipe returns at once.
    _currentOfferIndex = -1;
    _offersPanels.clear();
    // Takes in hidden children too. Swipe checks each one's state as it goes, so a panel that
    // becomes active later is found without a new list.
    for (int i = 0; i < content->childCount(); ++i) _offersPanels.emplace_back(content->GetChild(i));
    for (int i = 0; i < static_cast<int>(_offersPanels.size()); ++i) {
        Transform* t = _offersPanels[static_cast<std::size_t>(i)].get();
        CanvasGroup* g = t ? t->gameObject()->GetComponent<CanvasGroup>() : nullptr;
        if (!g || !t->gameObject()->activeSelf()) continue;
        if (_currentOfferIndex < 0) {
            _currentOfferIndex = i;
            g->alpha(1.f);
            g->blocksRaycasts(true);
            if (auto* r = dynamic_cast<RectTransform*>(t)) r->anchoredPosition({0.f, 0.f});
        } else {
            // The waiting panels stay active but are transparent and let touches through. They lie
            // in the same place as the current one, so otherwise they would cover it or catch its
            // taps.
            g->alpha(0.f);
            g->blocksRaycasts(false);
        }
    }
    ScheduleTurn();
    AllowTaps(false);
}

ShopItemActivator* MiniShopBehaviour::current() const {
    // The range check covers both the -1 of an empty strip and an index beyond the list.
    if (_currentOfferIndex < 0 || _currentOfferIndex >= static_cast<int>(_offersPanels.size())) return nullptr;
    Transform* t = _offersPanels[static_cast<std::size_t>(_currentOfferIndex)].get();
    return t ? t->gameObject()->GetComponent<ShopItemActivator>() : nullptr;
}

// Counts a full period from now, so a turn by hand also puts off the next automatic one.
void MiniShopBehaviour::ScheduleTurn() { _timer = DateTime::Now().AddSeconds(_autoSwipePeriod); }

void MiniShopBehaviour::AllowTaps(bool allow) {
    // Acts on the whole band's group and so on all panels at once, whereas blocksRaycasts is set
    // panel by panel.
    if (CanvasGroup* g = _canvasGroup.get()) g->interactable(allow);
}

void MiniShopBehaviour::WillHide() {
    AllowTaps(false);
    _timer.reset();
}

void MiniShopBehaviour::OnDestroy() {
    _timer.reset();
    tween::Tweens::Kill(this);
}

void MiniShopBehaviour::Swipe(bool toRight) {
    const int count = static_cast<int>(_offersPanels.size());
    if (_currentOfferIndex < 0 || count == 0) return;
    // Ends a turn still under way before the panels are read. Two sequences at once would write
    // different positions and alphas to the same panel.
    tween::Tweens::Kill(this, true);
    const int start = _currentOfferIndex;
    Transform* from = _offersPanels[static_cast<std::size_t>(start)].get();
    Transform* to = nullptr;
    for (;;) {
        // Wraps at both ends. Adding count before subtracting keeps the remainder from going
        // negative: with 5 panels, a step left from 0 gives (0 + 5 - 1) % 5 = 4.
        _currentOfferIndex = toRight ? (_currentOfferIndex + 1) % count : (_currentOfferIndex + count - 1) % count;
        // Back at the start: it is the only one shown.
        if (_currentOfferIndex == start) return;
        Transform* t = _offersPanels[static_cast<std::size_t>(_currentOfferIndex)].get();
        if (t && t->gameObject()->activeSelf()) {
            to = t;
            break;
        }
    }
    auto* fromRect = from ? dynamic_cast<RectTransform*>(from) : nullptr;
    auto* toRect = dynamic_cast<RectTransform*>(to);
    CanvasGroup* fromGroup = from ? from->gameObject()->GetComponent<CanvasGroup>() : nullptr;
    CanvasGroup* toGroup = to->gameObject()->GetComponent<CanvasGroup>();
    // Sets the starting positions. On a turn to the right the old panel goes from 0 to -100 while
    // the new one comes from 100 to 0; a turn to the left mirrors this.
    if (fromRect) fromRect->anchoredPosition({0.f, 0.f});
    if (toRect) toRect->anchoredPosition({toRight ? kSlide : -kSlide, 0.f});
    // Neither panel can be pressed while they cross; the callback at the end of the sequence opens
    // taps again.
    AllowTaps(false);
    if (fromGroup) fromGroup->blocksRaycasts(false);

    using tween::Tweens;
    auto seq = Tweens::NewSequence();
    seq->SetTarget(this);
    auto fade = [](CanvasGroup* g, float target, float duration) {
        // The getters and setters check a handle at each step, so a panel destroyed during the
        // turn is simply no longer written to.
        Handle<CanvasGroup> h(g);
        return Tweens::To<float>([h] { return h ? h->alpha() : 0.f; }, [h](const float& v) { if (h) h->alpha(v); }, target, duration);
    };
    auto move = [](RectTransform* r, float x, float duration) {
        Handle<RectTransform> h(r);
        auto t = Tweens::To<float>([h] { return h ? h->anchoredPosition().x : 0.f; },
                                   [h](const float& v) { if (h) h->anchoredPosition({v, 0.f}); }, x, duration);
        t->SetEase(tween::Ease::InOutQuad);
        return t;
    };
    // The joined tweens start together with this first one. With a duration of 0.4 s the old panel
    // has faded after 0.2 s, while both slides and the fade-in take the full 0.4 s, so the two
    // panels overlap only briefly.
    if (fromGroup) seq->Append(fade(fromGroup, 0.f, _swipeDuration / 2.f));
    if (fromRect) seq->Join(move(fromRect, toRight ? -kSlide : kSlide, _swipeDuration));
    if (toRect) seq->Join(move(toRect, 0.f, _swipeDuration));
    if (toGroup) seq->Join(fade(toGroup, 1.f, _swipeDuration));
    Handle<MiniShopBehaviour> self(this);
    Handle<CanvasGroup> next(toGroup);
    // Only the new panel gets its touches back. The old one stays active and transparent, and its
    // raycasts were turned off before the sequence.
    seq->AppendCallback([self, next] {
        if (MiniShopBehaviour* s = self.get()) s->AllowTaps(true);
        if (CanvasGroup* g = next.get()) g->blocksRaycasts(true);
    });
    ScheduleTurn();
}

void MiniShopBehaviour::OnPanelStateChanged(ShopItemActivator* panel, bool) {
    // Turns away only when the panel on display changes. A change in another panel needs no step
    // here, because Swipe reads the active state at the next turn.
    if (panel && panel == current()) SwipeRight();
}

void MiniShopBehaviour::Update() {
    if (_timer && DateTime::Now() >= *_timer) {
        // Cleared before the turn, because Swipe schedules a new time only if it finds another
        // panel. With a single panel an expired time left in place would start a search in every
        // frame.
        _timer.reset();
        SwipeRight();
    }
    // A sideways swipe that starts on the strip turns it: to the left shows the next panel.
    Input& in = Input::Current();
    // Touch comes before the mouse whenever a finger is down, and only the first finger counts.
    const bool down = in.touchCount() > 0 ? in.GetTouch(0).phase == TouchPhase::Began : in.GetMouseButtonDown(0);
    const bool up = in.touchCount() > 0 ? in.GetTouch(0).phase == TouchPhase::Ended : in.GetMouseButtonUp(0);
    const Vector2 at = in.touchCount() > 0 ? in.GetTouch(0).position : in.mousePosition();
    if (down) {
        auto* rect = dynamic_cast<RectTransform*>(transform());
        // The strip lies along the bottom edge, so comparing heights is enough: the local top is
        // the rect's y plus its height, turned into the space of the touch position. A press above
        // it leaves _touchStart unset, and its release does nothing.
        const float top = rect ? rect->TransformPoint({0.f, rect->rect().y + rect->rect().height, 0.f}).y : 0.f;
        if (rect && at.y <= top) _touchStart = at;
    }
    if (up && _touchStart) {
        const float dx = at.x - _touchStart->x;
        // Cleared on every release, so a short movement does not serve as the start of a later
        // swipe.
        _touchStart.reset();
        // A finger going from x = 500 to 480 gives dx = -20 and shows the next panel; from 500 to
        // 506 the distance is below the limit and the strip stays.
        if (std::abs(dx) >= kMinSwipe) Swipe(dx < 0.f);
    }
}

void RegisterMiniShopPanel(ScreenFactoryRegistry& registry, const MiniShopStripSettings& settings) {
    // The settings are copied into the factory, so a strip built later does not depend on the
    // caller's object.
    registry.Register(UIMiniShopPanel::kId,
                      [settings](const ScreenSpec& s, Transform* p) { return BuildStrip(s, p, settings); });
}

}  // namespace qb
