#pragma once
// An on/off switch on a slider: the knob slides to either end; pressing flips it, and a drag
// snaps it to the nearer end when released.
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/tween/tween.h"
#include "ui/widgets/slider.h"

namespace qb {

/// How far a mask's edges are pulled in.
struct MaskPadding {
    float left = 0.f, bottom = 0.f, right = 0.f, top = 0.f;
};

class ToggleWidgetHandler : public Slider {
public:
    static constexpr float kDuration = 0.25f;

    /// Reveals the filled part of the track; its padding follows the value.
    engine::Handle<engine::RectMask2D> m_rectMask2D;

    bool isOn() const { return _state; }
    void isOn(bool on) { SetState(on, true); }
    /// Slides (or jumps) to the end for `state` and raises onValueChanged; nothing when unchanged.
    void SetState(bool state, bool animate);
    void SetStateWithNoCallback(bool state, bool animate);
    void Toggle();
    bool ValueToState(float value) const;
    void UI_Click() { Toggle(); }

    engine::UIEvent<>& m_onToggle() { return m_onToggle_; }
    /// The new state (hides the slider's value event).
    engine::UIEvent<bool>& onValueChanged() { return _onValueChanged; }
    /// Left, bottom, right, top padding of the mask for the current value.
    MaskPadding maskPadding() const { return _padding; }
    float medium() const { return _medium; }

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    /// A press is a flip: a drag begins only past the drag threshold.
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { (void)e; }
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnDestroy() override;
    std::string TypeName() const override { return "ToggleWidgetHandler"; }

private:
    void Apply(bool state, bool animate, bool callback);
    void UpdateMask(float v);
    float _medium = 0.5f;
    bool _initialState = false;
    bool _state = false;
    bool _dragged = false;
    MaskPadding _padding;
    engine::UIEvent<bool> _onValueChanged;
    engine::UIEvent<> m_onToggle_;
    tween::TweenPtr _tween;
};

class SmoothSlider : public Slider {
public:
    static constexpr float kDuration = 0.15f;
    void Awake() override;
    void OnDestroy() override;
    /// The target, not the value shown during a glide.
    float value() const override { return _value; }
    /// Glides to a new target; the same target changes nothing.
    void value(float v) override;
    float shownValue() const { return Slider::value(); }
    std::string TypeName() const override { return "SmoothSlider"; }

private:
    float _value = 0.f;
    tween::TweenPtr _tween;
};

}  // namespace qb
