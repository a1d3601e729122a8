#pragma once
// A scroll view: drags its content inside a viewport, with inertia, and clamps it or springs it
// back at the edges. Positions are the content's anchored position (canvas units).
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_event.h"

namespace qb::engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.get(); }
    void content(RectTransform* c) { content_ = c; }
    /// The visible area (null: this object's rect).
    RectTransform* viewport() const { return viewport_.get(); }
    void viewport(RectTransform* v) { viewport_ = v; }
    bool horizontal() const { return horizontal_; }
    void horizontal(bool v) { horizontal_ = v; }
    bool vertical() const { return vertical_; }
    void vertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movement_; }
    void movementType(MovementType m) { movement_ = m; }
    /// Seconds-ish of the spring back for Elastic (default 0.1).
    float elasticity() const { return elasticity_; }
    void elasticity(float v) { elasticity_ = v; }
    bool inertia() const { return inertia_; }
    void inertia(bool v) { inertia_ = v; }
    /// Fraction of the speed kept after one second (default 0.135).
    float decelerationRate() const { return deceleration_; }
    void decelerationRate(float v) { deceleration_ = v; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void scrollSensitivity(float v) { scrollSensitivity_ = v; }
    /// Canvas units per second.
    Vector2 velocity() const { return velocity_; }
    void velocity(Vector2 v) { velocity_ = v; }
    /// 0 at the start (left, bottom) to 1 at the end (right, top).
    Vector2 normalizedPosition() const;
    void normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void horizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void verticalNormalizedPosition(float v);
    /// Raised with the normalised position whenever the content moves.
    UIEvent<Vector2>& onValueChanged() { return onValueChanged_; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void RemapReferences(const CloneMap& map) override {
        map.Remap(content_);
        map.Remap(viewport_);
    }
    std::string TypeName() const override { return "ScrollRect"; }

    /// How far the content must move (x, y) to be back inside the viewport after moving by delta.
    Vector2 CalculateOffset(Vector2 delta) const;
    /// Advances inertia and springs by dt seconds (LateUpdate uses the unscaled frame time).
    void Step(float dt);

private:
    RectTransform* ViewRect() const;
    /// Content and view bounds in the viewport's local space.
    void Bounds(Rect& content, Rect& view) const;
    void SetContentAnchoredPosition(Vector2 p);
    bool LocalPoint(const PointerEventData& e, Vector2& out) const;

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movement_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float deceleration_ = 0.135f;
    float scrollSensitivity_ = 1.f;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_, prevPosition_;
    UIEvent<Vector2> onValueChanged_;
};

}  // namespace qb::engine
