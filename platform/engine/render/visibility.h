#pragma once
// Tells a behaviour when what its object draws (a sprite, or a graphic on a world canvas) comes
// into some camera's view and when it has left every camera's view. Only listeners are looked
// at, once a frame before drawing, so objects that don't ask cost nothing.
#include <vector>

#include "platform/engine/component.h"

namespace qb::engine {

class World;

class VisibilityListener : public Behaviour {
public:
    VisibilityListener() = default;
    VisibilityListener(const VisibilityListener& other) : Behaviour(other) {}
    ~VisibilityListener() override;
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    /// Seen by a camera at the last check.
    bool isVisible() const { return visible_; }

    void OnEnable() override;
    /// Leaving the check counts as leaving the view.
    void OnDisable() override;
    std::string TypeName() const override { return "VisibilityListener"; }

private:
    friend class RenderVisibility;
    bool visible_ = false;
};

class RenderVisibility {
public:
    /// Compares what every enabled camera of `world` sees with the last check and calls the
    /// listeners whose object came into or left the view.
    static void Update(World& world);
    /// Whether `go`'s drawing overlaps `camera`'s pixels (false when it draws nothing).
    static bool SeenBy(const GameObject& go, const class Camera& camera);
};

}  // namespace qb::engine
