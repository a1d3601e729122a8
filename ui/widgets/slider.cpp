/*
 * Maps a number between two bounds to a fill and a knob along one axis, and pointer positions back
 * to that number. Presses and drags go through UpdateDrag to the virtual value setter; Set then
 * clamps, redraws and notifies.
 */
#include "ui/widgets/slider.h"

#include <algorithm>
#include <cmath>

namespace qb {

using engine::Vector2;

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero. Swapped bounds work: from 10 to 0, the value 4 gives -6 /
    // -10 = 0.6.
    if (max_ == min_) return 0.f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::Set(float v, bool sendCallback) {
    // std::clamp needs its bounds in order and would let NaN through, so the bounds are sorted and
    // NaN becomes the lower one.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float clamped = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (whole_) clamped = std::round(clamped);
    const bool changed = clamped != value_;
    value_ = clamped;
    UpdateVisuals();
    // Raised last, so a listener already finds the new value stored and shown.
    if (changed && sendCallback) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = vertical() ? 1 : 0;
    auto along = [axis](Vector2 v, float f) {
        if (axis == 0) v.x = f; else v.y = f;
        return v;
    };
    if (engine::RectTransform* fill = fillRect.get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        if (reversed()) {
            lo = along(lo, 1.f - n);
            hi = along(hi, 1.f);
        } else {
            lo = along(lo, 0.f);
            hi = along(hi, n);
        }
        fill->anchorMin(lo);
        fill->anchorMax(hi);
    }
    if (engine::RectTransform* handle = handleRect.get()) {
        const float at = reversed() ? 1.f - n : n;
        handle->anchorMin(along(handle->anchorMin(), at));
        handle->anchorMax(along(handle->anchorMax(), at));
    }
}

void Slider::UpdateDrag(const engine::PointerEventData& e) {
    auto* track = dynamic_cast<engine::RectTransform*>(transform());
    if (!track) return;
    Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e.position, e.pressEventCamera, local))
        return;
    const engine::Rect r = track->rect();
    const float size = vertical() ? r.height : r.width;
    if (size <= 0.f) return;
    float n = ((vertical() ? local.y - r.y : local.x - r.x)) / size;
    n = std::clamp(n, 0.f, 1.f);
    // Reversed tracks count from the far end: a press at 0.25 of the width gives 0.75, or 75 on a
    // slider from 0 to 100.
    if (reversed()) n = 1.f - n;
    value(min_ + n * (max_ - min_));
}

void Slider::OnPointerDown(engine::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnDrag(engine::PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

}  // namespace qb
