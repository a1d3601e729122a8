/*
 * Builds the band of goods counters at the top of the screen and runs its visibility, its
 * readiness and the button for more diamonds. BuildTopPanelGoods creates the entries and registers
 * some of them in the _resources of TopPanelGoods, which then shows, hides and fades them by type.
 * UITopPanelController tells the counters under it when they may play, following the panel's
 * transitions. DiamondAddButtonBehaviour keeps the "+" beside the diamond count and opens its
 * window when pressed.
 */
#include "ui/goods/top_panel.h"

#include "model/profile/ProfileComponents.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"
#include "core/base/log.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/goods/goods_counters.h"
#include "ui/widgets/time_panel.h"

namespace qb {

using namespace qb::engine;

namespace {

// Null for a missing entry as well as for one without a group, so callers need only one check.
CanvasGroup* GroupOf(Transform* entry) { return entry ? entry->gameObject()->GetComponent<CanvasGroup>() : nullptr; }

// Sets the starting alpha at once, then runs from there. The handle covers a group destroyed
// during the fade, and the owner is the tween's target so that OnDestroy can kill it.
void Fade(TopPanelGoods* owner, CanvasGroup* group, float from, float to, float duration, std::function<void()> done) {
    group->alpha(from);
    Handle<CanvasGroup> h(group);
    auto t = tween::Tweens::To<float>([h] { return h ? h->alpha() : 0.f; },
                                      [h](const float& v) {
                                          if (h) h->alpha(v);
                                      },
                                      to, duration);
    t->SetTarget(owner);
    t->OnComplete(std::move(done));
}

}  // namespace

// The entry is deactivated only when the fade is over, and the callback comes after that. With no
// group to fade, both happen at once; for an unregistered type only the callback runs, so a caller
// waiting on it still goes on.
void TopPanelGoods::HideResource(TopPanelGoodsType type, float duration, std::function<void()> onFinised) {
    auto it = _resources.find(type);
    Transform* entry = it != _resources.end() ? it->second.get() : nullptr;
    CanvasGroup* group = GroupOf(entry);
    if (group == nullptr) {
        if (entry) entry->gameObject()->SetActive(false);
        if (onFinised) onFinised();
        return;
    }
    Handle<Transform> h(entry);
    Fade(this, group, 1.f, 0.f, duration, [h, onFinised] {
        if (Transform* t = h.get()) t->gameObject()->SetActive(false);
        if (onFinised) onFinised();
    });
}

void TopPanelGoods::ShowResource(TopPanelGoodsType type, float duration, std::function<void()> onFinised) {
    auto it = _resources.find(type);
    Transform* entry = it != _resources.end() ? it->second.get() : nullptr;
    if (entry == nullptr) {
        if (onFinised) onFinised();
        return;
    }
    // Activated before the fade, since an inactive entry would not be seen fading in.
    entry->gameObject()->SetActive(true);
    if (CanvasGroup* group = GroupOf(entry)) {
        Fade(this, group, 0.f, 1.f, duration, std::move(onFinised));
    } else if (onFinised) {
        onFinised();
    }
}

// Sets the state at once, without a fade. Activity and alpha are written together because
// HideResource leaves both off: an entry that was only activated again would still be transparent.
void TopPanelGoods::SetDefaultValue(TopPanelGoodsType type, bool visible) {
    auto it = _resources.find(type);
    Transform* entry = it != _resources.end() ? it->second.get() : nullptr;
    if (entry == nullptr) return;
    entry->gameObject()->SetActive(visible);
    if (CanvasGroup* group = GroupOf(entry)) group->alpha(visible ? 1.f : 0.f);
}

void TopPanelGoods::SetDefaults() {
    SetDefaultValue(TopPanelGoodsType::Diamonds, true);
    SetDefaultValue(TopPanelGoodsType::Hearts, true);
    SetDefaultValue(TopPanelGoodsType::Stars, true);
    SetDefaultValue(TopPanelGoodsType::Timer, false);
}

void TopPanelGoods::SetTimerValue(DateTime end) {
    auto it = _resources.find(TopPanelGoodsType::Timer);
    Transform* entry = it != _resources.end() ? it->second.get() : nullptr;
    if (entry == nullptr) return;
    // The search includes inactive objects, because the timer entry is hidden by default and its
    // end is usually wanted before it shows.
    if (auto* timer = entry->gameObject()->GetComponentInChildren<TimePanel>(true)) timer->SetValue(end);
}

// Works through alpha alone, so the countdown's object stays active while it is hidden.
void TopPanelGoods::ShowHeartsCountdown(bool shown) {
    if (Transform* t = _heartsCountdown.get())
        if (auto* group = t->gameObject()->GetComponent<CanvasGroup>()) group->alpha(shown ? 1.f : 0.f);
}

// Fades are targeted at this component, so this stops the ones still running.
void TopPanelGoods::OnDestroy() { tween::Tweens::Kill(this); }

// Starts from an empty list, so it can be called again without listing a counter twice. Inactive
// counters are included, as an entry may be hidden at the time.
void UITopPanelController::Collect() {
    _counters.clear();
    for (GoodsItemEffectBehaviour* c : gameObject()->GetComponentsInChildren<GoodsItemEffectBehaviour>(true))
        _counters.emplace_back(c);
}

// Counters destroyed since Collect give a null handle and are skipped.
void UITopPanelController::SetReady(bool ready) {
    for (auto& h : _counters)
        if (GoodsItemEffectBehaviour* c = h.get()) ready ? c->Ready() : c->Unready();
}

void UITopPanelController::Start() {
    PanelController<PanelProperties>::Start();
    Collect();
    // Shown without a transition still running: the counters may play at once.
    SetReady(!IsAnimated() && IsVisible());
}

void UITopPanelController::AddListeners() {
    // The subscriptions hold a handle and not the bare pointer, so an event that arrives after the
    // panel is gone does nothing.
    Handle<UITopPanelController> self(this);
    inFinished_ = InTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UITopPanelController* c = self.get()) {
            // Covers a transition that finishes before Start has collected anything. A list that
            // already has counters is not gathered again.
            if (c->_counters.empty()) c->Collect();
            c->SetReady(true);
        }
    });
    outStarting_ = OutTransitionStarting().Subscribe([self](IUIScreenController*) {
        // Withdrawn as the panel starts to leave, not when it has left, so the counters are told
        // before they move away.
        if (UITopPanelController* c = self.get()) c->SetReady(false);
    });
}

void UITopPanelController::RemoveListeners() {
    if (inFinished_) InTransitionFinished().Unsubscribe(inFinished_);
    if (outStarting_) OutTransitionStarting().Unsubscribe(outStarting_);
    // Zero means not subscribed, so a second call does nothing.
    inFinished_ = outStarting_ = 0;
}

DiamondAddButtonBehaviour::DiamondAddButtonBehaviour(Text* goods) : _goods(goods) {}

// Looked up once here; UI_Pressed searches again if no frame was found.
void DiamondAddButtonBehaviour::Start() { _uiFrame = GetComponentInParent<UIFrame>(true); }

// Puts the button one space to the right of the count, or to its left when the right side has no
// room. The text and band width of the last placement are remembered, so an unchanged call returns
// before any text is measured.
void DiamondAddButtonBehaviour::Place() {
    Text* diamonds = _goods.get();
    auto* rect = dynamic_cast<RectTransform*>(transform());
    auto* parent = rect != nullptr ? dynamic_cast<RectTransform*>(rect->parent()) : nullptr;
    // Placed again when the count changes, or the band's width (whether it fits on the right).
    const float width = parent != nullptr ? parent->rect().width : 0.f;
    if (diamonds == nullptr || rect == nullptr || (diamonds->text() == _placedFor && width == _placedInWidth)) return;
    _placedFor = diamonds->text();
    _placedInWidth = width;
    if (_placedFor.empty()) {
        // No count means no button. It is hidden by scale and not deactivated, and the last line
        // of this method brings it back once there is a text.
        rect->localScale({0.f, 0.f, 1.f});
        return;
    }
    TextSettings settings;
    settings.fontSize = diamonds->fontSize();
    // The count is measured as a single line; wrapping could report a narrower width.
    settings.wrap = false;
    const float line = MeasureText(_placedFor, settings).x;
    // A space's width is taken as a difference between two strings: if "x x" is 58 wide and "xx"
    // 46, the space is 12.
    const float space = MeasureText("x x", settings).x - MeasureText("xx", settings).x;
    auto* label = dynamic_cast<RectTransform*>(diamonds->transform());
    auto* band = dynamic_cast<RectTransform*>(rect->parent());
    const float centre = label ? label->anchoredPosition().x : 0.f;
    if (label) {
        // With the label's anchors, the button's x is counted from the same point as the label's,
        // so the offsets below can be added directly.
        rect->anchorMin(label->anchorMin());
        rect->anchorMax(label->anchorMax());
    }
    const float half = rect->sizeDelta().x / 2.f;
    // With the label at 0, a count 100 wide, a space of 12 and a button 54 wide, x is 50 + 12 + 27
    // = 89.
    float x = centre + line / 2.f + space + half;
    // Past the band's right edge it goes to the count's left.
    if (band && label) {
        const float bandWidth = band->rect().width;
        const float anchorX = label->anchorMin().x * bandWidth;
        // The button's right edge must stay 8 units inside the band. With x = 89 and the anchor at
        // 0.82, a band 1000 wide gives 820 + 89 + 27 = 936, within 992, so it stays; at 600 it
        // gives 608, past 592, and x becomes -89.
        if (anchorX + x + half > bandWidth - 8.f) x = centre - line / 2.f - space - half;
    }
    rect->anchoredPosition({x, 0.f});
    rect->localScale({1.f, 1.f, 1.f});
}

void DiamondAddButtonBehaviour::UI_Pressed() {
    // Together with DisableWhileOpen below, this keeps a second press from opening the window
    // again while it is up.
    if (!enabled()) return;
    auto* frame = dynamic_cast<UIFrame*>(_uiFrame.get());
    if (frame == nullptr) frame = GetComponentInParent<UIFrame>(true);
    if (frame == nullptr) {
        Log::Warning("UI", std::string("no UI frame to open ") + kWindow);
        return;
    }
    IUIWindowController* window = frame->OpenWindow(kWindow, std::make_shared<WindowPropertiesExt>());
    // Returning before the button is disabled leaves it usable when no window opened.
    if (window == nullptr) return;
    DisableWhileOpen(*this, *window);
}

Text* BuildTopPanelGoods(RectTransform* band) {
    InlineSprites::RegisterEmoji("infinity", "♾️");
    auto* goods = band->gameObject()->AddComponent<TopPanelGoods>();
    // One entry per counter across the band; the label's own text is its format.
    auto entry = [band](const char* name, const char* format, float x, auto* counter) {
        RectTransform* rect = ui::AnchoredRect(name, band, {x, 0.5f}, {0.f, 10.f}, {250.f, 90.f});
        rect->gameObject()->AddComponent<CanvasGroup>();
        Text* text = ui::AddLabel(rect, format, 48.f);
        auto* c = rect->gameObject()->AddComponent<std::remove_pointer_t<decltype(counter)>>();
        c->_icon = static_cast<Transform*>(rect);
        // Cleared only after the counter has been added, because the counter takes its format from
        // this text. Until a value arrives the entry is then blank and does not show the raw
        // "{0}".
        text->text(std::string());
        return c;
    };
    auto* hearts = entry("Hearts", "❤️ {0}", 0.13f, static_cast<HeartsCountController*>(nullptr));
    auto* stars = entry("Stars", "⭐ {0}", 0.39f, static_cast<StarsCountController*>(nullptr));
    // Coins gets a counter but no place in _resources, so the show, hide and default calls do not
    // reach it.
    entry("Coins", "🪙 {0}", 0.63f, static_cast<CoinsCountController*>(nullptr));
    // Left of the band's end, so that its "+" fits on its right.
    auto* diamonds = entry("Diamonds", "💎 {0}", 0.82f, static_cast<DiamondsCountController*>(nullptr));
    // Immortality lands on the hearts.
    RectTransform* immortal = ui::AnchoredRect("ImmortalLanding", static_cast<Transform*>(hearts->transform()), {0.5f, 0.5f},
                                               {0.f, 0.f}, {90.f, 90.f});
    ui::AddLabel(immortal, "", 10.f);
    auto* landing = immortal->gameObject()->AddComponent<GoodsLandingController>(
        ecs::TypeOf<ImmortalityComponent>(), GoodsGlyph(ecs::TypeOf<ImmortalityComponent>()));
    landing->_icon = static_cast<Transform*>(immortal);
    // The next heart's countdown under the hearts count.
    RectTransform* timerRect = ui::AnchoredRect("HeartsTimer", band, {0.13f, 0.5f}, {0.f, -52.f}, {250.f, 44.f});
    ui::AddLabel(timerRect, "", 28.f, Color(1.f, 1.f, 1.f, 0.85f));
    hearts->_timerLabel = timerRect->gameObject()->AddComponent<TimePanel>();
    // The countdown has its own group, so ShowHeartsCountdown can hide it without touching the
    // hearts count.
    timerRect->gameObject()->AddComponent<CanvasGroup>();
    goods->_heartsCountdown = static_cast<Transform*>(timerRect);
    // The countdown entry of timed events, over the middle of the band, hidden by default.
    RectTransform* timer = ui::AnchoredRect("Timer", band, {0.5f, 0.5f}, {0.f, -52.f}, {300.f, 44.f});
    timer->gameObject()->AddComponent<CanvasGroup>();
    ui::AddLabel(timer, "", 30.f);
    timer->gameObject()->AddComponent<TimePanel>();
    // The position here is provisional; Place moves the button beside the count.
    RectTransform* add = ui::AnchoredRect("DiamondAddButton", band, {0.5f, 0.5f}, {0.f, 0.f}, {54.f, 54.f});
    Button* addButton = ui::AddButton(add, Color::FromBytes(80, 170, 90), "+", 46.f);
    auto* adder = add->gameObject()->AddComponent<DiamondAddButtonBehaviour>(diamonds->textLabel.get());
    // The click listener holds a handle, so a press after the behaviour is destroyed does nothing.
    Handle<DiamondAddButtonBehaviour> pressed(adder);
    addButton->onClick().AddListener([pressed]() {
        if (DiamondAddButtonBehaviour* b = pressed.get()) b->UI_Pressed();
    });
    goods->_resources[TopPanelGoodsType::Hearts] = static_cast<Transform*>(hearts->transform());
    goods->_resources[TopPanelGoodsType::Stars] = static_cast<Transform*>(stars->transform());
    goods->_resources[TopPanelGoodsType::Diamonds] = static_cast<Transform*>(diamonds->transform());
    goods->_resources[TopPanelGoodsType::Timer] = static_cast<Transform*>(timer);
    // Has to follow the registrations above: SetDefaults finds entries through _resources, and on
    // an empty map it would do nothing and leave the timer showing.
    goods->SetDefaults();
    return hearts->textLabel.get();
}

}  // namespace qb
