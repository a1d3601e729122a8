#pragma once
// A value between two bounds shown by a fill and a knob, set by pressing or dragging along the
// track; the base of the toggle switch and of the smooth slider.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_event.h"

namespace qb {

class Slider : public engine::Selectable,
               public engine::IInitializePotentialDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    /// Stretched from the start of the track to the value.
    engine::Handle<engine::RectTransform> fillRect;
    /// Placed at the value.
    engine::Handle<engine::RectTransform> handleRect;

    float minValue() const { return min_; }
    void minValue(float v) { min_ = v; Set(value_, false); }
    float maxValue() const { return max_; }
    void maxValue(float v) { max_ = v; Set(value_, false); }
    bool wholeNumbers() const { return whole_; }
    void wholeNumbers(bool v) { whole_ = v; Set(value_, false); }
    Direction direction() const { return direction_; }
    void direction(Direction d) { direction_ = d; UpdateVisuals(); }
    /// The shown value.
    virtual float value() const { return value_; }
    virtual void value(float v) { Set(v, true); }
    /// 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    /// Sets the shown value without raising onValueChanged.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    engine::UIEvent<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override { (void)e; }
    std::string TypeName() const override { return "Slider"; }

protected:
    /// Clamps (and rounds for whole numbers), shows, and raises onValueChanged when it changed.
    void Set(float v, bool sendCallback);
    void UpdateVisuals();
    /// Moves the value to the point under the pointer.
    void UpdateDrag(const engine::PointerEventData& e);
    bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    bool vertical() const { return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom; }

    float min_ = 0.f;
    float max_ = 1.f;
    bool whole_ = false;
    float value_ = 0.f;
    Direction direction_ = Direction::LeftToRight;
    engine::UIEvent<float> onValueChanged_;
};

}  // namespace qb
