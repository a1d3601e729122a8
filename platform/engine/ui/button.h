#pragma once
// Selectable widgets: interactable (with the canvas groups above), a target graphic tinted by
// state (normal, highlighted, pressed, disabled), and Button with its click event.
#include <cstdint>

#include "platform/engine/render/color.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/ui_event.h"

namespace qb::engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };

    bool interactable() const { return interactable_; }
    void interactable(bool v);
    /// Interactable itself and allowed by every canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_ && IsInteractable(); }
    Graphic* targetGraphic() const { return target_.get(); }
    void targetGraphic(Graphic* g) { target_ = g, tintedStamp_ = 0; }
    Transition transition() const { return transition_; }
    void transition(Transition t) { transition_ = t, tintedStamp_ = 0; }
    const ColorBlock& colors() const { return colors_; }
    void colors(const ColorBlock& c) { colors_ = c, tintedStamp_ = 0; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void RemapReferences(const CloneMap& map) override { map.Remap(target_); }

protected:
    void ApplyTint();
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    Handle<Graphic> target_;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    std::uint64_t tintedStamp_ = 0;  ///< FrameChanges when the tint was last worked out
};

class Button : public Selectable, public IPointerClickHandler {
public:
    /// Raised on a click while active and interactable.
    UIEvent<>& onClick() { return onClick_; }
    void onClick(UIEvent<> e) { onClick_ = std::move(e); }
    /// Clicks the button from code (the same rules as a pointer click).
    void Press();
    void OnPointerClick(PointerEventData& e) override;
    std::string TypeName() const override { return "Button"; }

private:
    UIEvent<> onClick_;
};

}  // namespace qb::engine
