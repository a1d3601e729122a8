/*
 * Turns pointer events into pressed and hovered flags, and those into a tint on the target
 * graphic. Each event retints at once, while Update catches changes from outside, such as a canvas
 * group above. Button adds a click event that goes through the same interactable test.
 */
#include "platform/engine/ui/button.h"

#include "platform/engine/frame_changes.h"
#include "platform/engine/ui/canvas.h"

namespace qb::engine {

void Selectable::interactable(bool v) {
    interactable_ = v;
    // Otherwise a widget disabled while held would come back looking pressed.
    if (!v) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::Resolve(gameObject()).interactable; }

void Selectable::Awake() {
    // A target assigned before Awake is kept.
    if (!target_.get()) target_ = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
    pressed_ = hovered_ = false;
    // Takes the tint off at once, with a duration of 0, as Update no longer runs to do it.
    if (Graphic* g = target_.get(); g && transition_ == Transition::ColorTint) g->CrossFadeColor(Color::white(), 0.f, true, true);
}

void Selectable::Update() {
    // The tint follows the state and the canvas groups above, which change only in frames that
    // mark a change: a quiet frame keeps the tint it has.
    if (FrameChanges::stamp() == tintedStamp_) return;
    ApplyTint();
    // Read after ApplyTint, so a change marked by the tinting itself does not cause another pass.
    // The setters reset this stamp to 0 to force one.
    tintedStamp_ = FrameChanges::stamp();
}

void Selectable::ApplyTint() {
    Graphic* g = target_.get();
    if (!g || transition_ != Transition::ColorTint) return;
    // The first match wins: disabled beats pressed, and pressed beats hovered.
    Color c = !IsInteractable() ? colors_.disabledColor
              : pressed_        ? colors_.pressedColor
              : hovered_        ? colors_.highlightedColor
                                : colors_.normalColor;
    g->CrossFadeColor(c * colors_.colorMultiplier, colors_.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

// No interactable test here, so a release clears the press even if the widget was disabled
// meanwhile.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTint();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

}  // namespace qb::engine
