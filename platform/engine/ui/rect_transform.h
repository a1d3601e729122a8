#pragma once
// Rectangles of the UI: a transform placed and sized relative to its parent's rectangle by
// anchors (normalised corners in the parent), a pivot, an anchored position and a size delta.
//
//   size           = parent size * (anchorMax - anchorMin) + sizeDelta
//   anchor point   = parent min + parent size * (anchorMin + (anchorMax - anchorMin) * pivot)
//   localPosition  = anchor point + anchoredPosition      (x, y; z is kept)
//   rect           = (-pivot * size, size), relative to the pivot
//
// Setting localPosition directly (tweens, followers) moves anchoredPosition along with it.
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace qb::engine {

/// The rectangle maths on plain values (no objects), for tests and layout code.
namespace rect_math {
Vector2 Size(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta);
Vector2 AnchorPoint(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot);
Rect LocalRect(Vector2 size, Vector2 pivot);
}  // namespace rect_math

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
    void anchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 v);
    /// Lower-left corner relative to the lower-left anchor.
    Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
    void offsetMin(Vector2 v);
    /// Upper-right corner relative to the upper-right anchor.
    Vector2 offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_); }
    void offsetMax(Vector2 v);

    /// In local space, relative to the pivot.
    Rect rect() const;
    /// The parent's rect (zero when the parent is not a rect transform).
    Rect parentRect() const;
    /// Corners bottom-left, top-left, top-right, bottom-right (the engine's order).
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;
    /// Sets the size along an axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors both ends to one parent edge and places the rect at inset from it with size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// Re-places this rect from its anchored position (after the parent's rect changed) and
    /// re-places its children in turn.
    void ForceUpdateRectTransforms();

    /// Bumped whenever the rect's size or the placement fields change (layout caches read it).
    std::uint64_t rectVersion() const { return rectVersion_; }
    std::string TypeName() const override { return "RectTransform"; }

protected:
    void CopyStateFrom(const Transform& other) override;
    void OnTransformChanged() override;

private:
    void Apply(bool propagate);
    void ChildrenParentRectChanged();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.f, 100.f};
    std::uint64_t rectVersion_ = 1;
    bool applying_ = false;
    Transform* lastParent_ = nullptr;  // the parent the anchored position was last applied under
    Vector2 lastAnchorPoint_{};
};

/// Point conversions between screen pixels and rectangles (null camera: an overlay canvas).
class Camera;
struct RectTransformUtility {
    /// The point in rect's local space under a screen point; false when it cannot be mapped.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
};

}  // namespace qb::engine
