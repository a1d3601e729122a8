#pragma once
// 2D colliders (box, circle) on scene objects, with point, circle and ray queries in world
// space. Colliders follow their transform's world position, z rotation and scale.
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace qb::engine {

class Collider2D : public Behaviour {
public:
    Vector2 offset() const { return offset_; }
    void offset(Vector2 value) { offset_ = value; }
    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool value) { isTrigger_ = value; }
    /// True when the world point lies inside (edges included).
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
    /// Entry distance of a ray (origin, unit direction) up to maxDistance; nullopt when missed.
    /// A ray starting inside hits at distance 0.
    virtual std::optional<float> RaycastDistance(Vector2 origin, Vector2 direction, float maxDistance,
                                                 Vector2* normal) const = 0;
    /// True when the circle overlaps the collider.
    virtual bool OverlapCircle(Vector2 center, float radius) const = 0;
    /// World-space bounds.
    virtual Rect bounds() const = 0;

    void Awake() override;
    void OnDestroy() override;

protected:
    Vector2 offset_{};
    bool isTrigger_ = false;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void size(Vector2 value) { size_ = value; }
    bool OverlapPoint(Vector2 worldPoint) const override;
    std::optional<float> RaycastDistance(Vector2 origin, Vector2 direction, float maxDistance, Vector2* normal) const override;
    bool OverlapCircle(Vector2 center, float radius) const override;
    Rect bounds() const override;
    std::string TypeName() const override { return "BoxCollider2D"; }

private:
    Vector2 size_{1.f, 1.f};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void radius(float value) { radius_ = value; }
    /// World centre and radius (the larger of the x and y scale).
    Vector2 worldCenter() const;
    float worldRadius() const;
    bool OverlapPoint(Vector2 worldPoint) const override;
    std::optional<float> RaycastDistance(Vector2 origin, Vector2 direction, float maxDistance, Vector2* normal) const override;
    bool OverlapCircle(Vector2 center, float radius) const override;
    Rect bounds() const override;
    std::string TypeName() const override { return "CircleCollider2D"; }

private:
    float radius_ = 0.5f;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0.f;
    /// distance / maxDistance (0 for an unbounded ray).
    float fraction = 0.f;
    explicit operator bool() const { return collider != nullptr; }
};

/// Queries over the enabled colliders of active objects in the current world. A layer mask
/// selects object layers (bit n = layer n).
struct Physics2D {
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = 1e30f;
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
    /// Sorted by the object's world z, nearest the camera (lowest z) first; then by creation.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = kAllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = kAllLayers);
    /// The nearest hit along the ray.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity, int layerMask = kAllLayers);
    /// Every hit, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                int layerMask = kAllLayers);
};

}  // namespace qb::engine
