/*
 * Drives a popup through its four states with a scale tween and a fade tween. HandleClick stores
 * the request and starts Appear or Hide only from a settled state; the scale tweens' completion
 * callbacks do the settling. A request arriving mid-animation is just stored, and the end of
 * hiding reads it to decide whether to appear again. Update sends an empty request during a press.
 */
#include "ui/widgets/tooltip.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/ui/layout.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"

namespace qb {

using engine::Vector3;

void ToolTip::Awake() {
    canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!canvasGroup.get()) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    Init();
}

void ToolTip::Init() {
    transform()->localScale({0.f, 0.f, 0.f});
    if (engine::CanvasGroup* g = canvasGroup.get()) g->alpha(0.f);
    _currState = State::Hidden;
}

void ToolTip::SetText(const std::string& key) { textToSet = key; }

void ToolTip::Update() {
    const engine::Input& input = engine::Input::Current();
    // Any press hides a shown tooltip and drops a pending element.
    if (input.GetMouseButton(0) || input.touchCount() > 0) HideTooltip();
}

void ToolTip::HandleClick(std::optional<std::string> name, std::optional<Vector3> position) {
    // Stored before the state is checked: during Hiding neither branch below runs, but Hide's
    // completion reads this name, so a new one brings the tooltip back and an empty one cancels
    // that.
    _elemNameToShow = std::move(name);
    elemPosToShow = position.value_or(Vector3{});
    if (_elemNameToShow && _currState == State::Hidden)
        Appear();
    else if (_currState == State::Shown)
        Hide();
}

void ToolTip::HandleClick(const std::string& name, const engine::RectTransform* element) {
    if (!element) {
        HandleClick(name, std::nullopt);
        return;
    }
    const engine::Rect r = element->rect();
    // The rectangle is in the element's local space, so the point is found there and then taken to
    // world space: x -50, y -20, size 100 by 40 gives (0, 20).
    const Vector3 topCentre = element->TransformPoint({r.x + r.width / 2.f, r.y + r.height, 0.f});
    HandleClick(name, topCentre);
}

float ToolTip::BubbleShift(float centreX, float tooltipX, float bubbleWidth) {
    // The floor of 0 keeps the lower bound from passing the upper one, which std::clamp does not
    // allow. Width 400 gives a limit of 90, so a wanted shift of 200 becomes 90; width 200 gives
    // no shift.
    const float limit = std::max(0.f, bubbleWidth / 2.f - kBubbleMargin);
    return std::clamp(centreX - tooltipX, -limit, limit);
}

void ToolTip::Appear() {
    if (engine::GameObject* base = textBase.get()) base->SetActive(textToSet.has_value());
    if (textToSet)
        if (engine::Text* label = text.get()) {
            l10n::Localization* strings = ui::Strings();
            label->text(strings ? strings->Get(table, *textToSet) : std::string());
        }
    // The new text can change the bubble's width, so layout is settled before BubbleShift is given
    // that width below.
    engine::Canvas::ForceUpdateCanvases();
    if (engine::RectTransform* bubble = rectBubble.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(bubble);
    // Must precede the bubble's shift, which is measured from this x.
    transform()->position(elemPosToShow);
    if (engine::RectTransform* bubble = rectBubble.get(); bubble && !Unset(elemPosToCenterBubble)) {
        Vector3 local = bubble->localPosition();
        local.x = BubbleShift(elemPosToCenterBubble.x, transform()->position().x, bubble->rect().width);
        bubble->localPosition(local);
    }
    _currState = State::Appearing;
    engine::Transform* t = transform();
    tween::Tweens::Kill(t);
    // The callbacks run after this function returns, so they hold handles and check them instead
    // of keeping raw pointers.
    engine::Handle<engine::Transform> target(t);
    engine::Handle<ToolTip> self(this);
    auto scale = tween::Tweens::To<Vector3>(
        [target]() { return target.get() ? target->localScale() : Vector3{}; },
        [target](const Vector3& v) {
            if (auto* tr = target.get()) tr->localScale(v);
        },
        Vector3{1.f, 1.f, 1.f}, duration);
    scale->SetEase(tween::Ease::OutBack).SetTarget(t);
    scale->OnComplete([self]() {
        if (ToolTip* tip = self.get()) tip->_currState = State::Shown;
    });
    if (engine::CanvasGroup* g = canvasGroup.get()) {
        tween::Tweens::Kill(g);
        engine::Handle<engine::CanvasGroup> group(g);
        tween::Tweens::To<float>([group]() { return group.get() ? group->alpha() : 0.f; },
                                 [group](const float& a) {
                                     if (auto* gr = group.get()) gr->alpha(a);
                                 },
                                 1.f, duration / 2.f)
            ->SetTarget(g);
    }
}

void ToolTip::Hide() {
    _currState = State::Hiding;
    engine::Transform* t = transform();
    tween::Tweens::Kill(t);
    engine::Handle<engine::Transform> target(t);
    engine::Handle<ToolTip> self(this);
    auto scale = tween::Tweens::To<Vector3>(
        [target]() { return target.get() ? target->localScale() : Vector3{}; },
        [target](const Vector3& v) {
            if (auto* tr = target.get()) tr->localScale(v);
        },
        Vector3{0.f, 0.f, 0.f}, duration);
    scale->SetEase(tween::Ease::InBack).SetTarget(t);
    scale->OnComplete([self]() {
        ToolTip* tip = self.get();
        if (!tip) return;
        tip->_currState = State::Hidden;
        // The name is set here if a click asked for an element and no press has cleared it since;
        // elemPosToShow then holds that click's position.
        if (tip->_elemNameToShow) tip->Appear();
    });
    if (engine::CanvasGroup* g = canvasGroup.get()) {
        tween::Tweens::Kill(g);
        engine::Handle<engine::CanvasGroup> group(g);
        // Waits 0.11 s, then fades for 0.11 s, so the bubble keeps its alpha through the first
        // half of the shrink and both tweens end at 0.22 s.
        tween::Tweens::To<float>([group]() { return group.get() ? group->alpha() : 0.f; },
                                 [group](const float& a) {
                                     if (auto* gr = group.get()) gr->alpha(a);
                                 },
                                 0.f, duration / 2.f)
            ->SetDelay(duration / 2.f)
            .SetTarget(g);
    }
}

}  // namespace qb
