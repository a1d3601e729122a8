/*
 * Two sliders that glide to their values through one shared tween helper. The switch keeps a
 * boolean state beside the slider value: presses, drags and callers end up in Apply, which stores
 * the state, moves the knob and optionally raises the event, while UpdateMask follows the value.
 * The smooth slider keeps its target apart from the value shown.
 */
#include "ui/widgets/toggle_widget.h"

#include "platform/engine/ui/rect_transform.h"

namespace qb {

namespace {

tween::TweenPtr Glide(Slider* slider, float to, float duration, std::function<void(float)> step) {
    // The tween holds a handle, so if the slider is gone its steps do nothing.
    engine::Handle<Slider> s(slider);
    // The getter names Slider::value() explicitly because SmoothSlider overrides value() to return
    // the target; a virtual call would start the glide at its end.
    auto t = tween::Tweens::To<float>(
        [s]() { return s.get() ? s->Slider::value() : 0.f; },
        [s, step](const float& v) {
            Slider* sl = s.get();
            if (!sl) return;
            sl->SetValueWithoutNotify(v);
            if (step) step(v);
        },
        to, duration);
    // Lets Kill(this) find the glide later.
    t->SetTarget(slider);
    return t;
}

}  // namespace

// ---- toggle ---------------------------------------------------------------------------------

void ToggleWidgetHandler::Awake() {
    Slider::Awake();
    UpdateMask(value_);
    // ValueToState compares against the midpoint, so this comes before it. With a range of 0 to 1,
    // a stored 0.5 starts as on and the knob snaps to 1.
    _medium = (min_ + max_) / 2.f;
    _state = ValueToState(value_);
    _initialState = _state;
    SetValueWithoutNotify(_state ? max_ : min_);
    UpdateMask(value_);
}

void ToggleWidgetHandler::OnDestroy() { tween::Tweens::Kill(this); }

bool ToggleWidgetHandler::ValueToState(float value) const {
    return value >= _medium && (value <= max_ || _initialState);
}

void ToggleWidgetHandler::Apply(bool state, bool animate, bool callback) {
    _state = state;
    // A glide still running would keep writing over the new position.
    tween::Tweens::Kill(this);
    const float end = state ? max_ : min_;
    if (animate) {
        engine::Handle<ToggleWidgetHandler> self(this);
        _tween = Glide(this, end, kDuration, [self](float v) {
            if (ToggleWidgetHandler* t = self.get()) t->UpdateMask(v);
        });
    } else {
        SetValueWithoutNotify(end);
        UpdateMask(end);
    }
    // Raised as the glide starts, not when it ends; isOn() already gives the new state.
    if (callback) _onValueChanged.Invoke(state);
}

void ToggleWidgetHandler::SetState(bool state, bool animate) {
    if (state == _state) return;
    Apply(state, animate, true);
}

void ToggleWidgetHandler::SetStateWithNoCallback(bool state, bool animate) {
    if (state == _state) return;
    Apply(state, animate, false);
}

void ToggleWidgetHandler::Toggle() {
    SetState(!_state, true);
    m_onToggle_.Invoke();
}

void ToggleWidgetHandler::OnPointerDown(engine::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) Toggle();
}

void ToggleWidgetHandler::OnDrag(engine::PointerEventData& e) {
    if (!IsInteractable()) return;
    // The knob follows the finger; the slide the press began gives way.
    tween::Tweens::Kill(this);
    _dragged = true;
    const float before = value_;
    UpdateDrag(e);
    if (value_ != before) UpdateMask(value_);
}

void ToggleWidgetHandler::OnEndDrag(engine::PointerEventData& e) {
    (void)e;
    // A press without a drag was already reported by OnPointerDown, so it stops here.
    if (!_dragged || !IsInteractable()) return;
    _dragged = false;
    // The nearer end wins, and the switch always reports it, even when it was already there.
    const bool released = ValueToState(value_);
    // Set to the opposite so that SetState does not return early as unchanged. A release at 0.8 on
    // a 0 to 1 switch that is already on still raises the event with true.
    _state = !released;
    m_onToggle_.Invoke();
    SetState(released, true);
}

void ToggleWidgetHandler::UpdateMask(float v) {
    _padding = MaskPadding{};
    engine::RectMask2D* mask = m_rectMask2D.get();
    auto* rect = mask ? dynamic_cast<engine::RectTransform*>(mask->transform()) : nullptr;
    if (!rect || max_ == min_) return;
    // The share of the track left unfilled: at 0.25 of a 0 to 1 range, a 200 wide track filling
    // left to right gets 150 of right padding.
    const float f = 1.f - (v - min_) / (max_ - min_);
    const engine::Rect r = rect->rect();
    switch (direction_) {
        case Direction::LeftToRight: _padding.right = r.width * f; break;
        case Direction::RightToLeft: _padding.left = r.width * f; break;
        case Direction::BottomToTop: _padding.top = r.height * f; break;
        case Direction::TopToBottom: _padding.bottom = r.height * f; break;
    }
}

// ---- smooth slider --------------------------------------------------------------------------

void SmoothSlider::Awake() {
    Slider::Awake();
    whole_ = false;
    // Makes value() agree with the slider before any target is set.
    _value = value_;
}

void SmoothSlider::OnDestroy() { tween::Tweens::Kill(this); }

void SmoothSlider::value(float v) {
    if (v == _value) return;
    _value = v;
    tween::Tweens::Kill(this, true);
    _tween = Glide(this, v, kDuration, nullptr);
}

}  // namespace qb
