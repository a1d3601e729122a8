#pragma once
// What map views implement to take part in input, camera framing and the tutorial pointer.
#include "core/values/limits.h"
#include "core/values/vec.h"

namespace qb::engine {
class Transform;
}

namespace qb {

class GameEntity;

class IClickable {
public:
    virtual ~IClickable() = default;
    virtual void OnClick(GameEntity* entity) = 0;
};

class ITappable {
public:
    virtual ~ITappable() = default;
    virtual void OnTapDown(GameEntity* entity) = 0;
    virtual void OnTapUp(GameEntity* entity) = 0;
};

class IFocusable {
public:
    virtual ~IFocusable() = default;
    virtual void OnFocused(GameEntity* entity) = 0;
};

class IProvidesBounds {
public:
    virtual ~IProvidesBounds() = default;
    /// The view's horizontal and vertical world extents.
    virtual void GetBounds(Limits& w, Limits& h) = 0;
};

/// A view drawn by a scene object: where goods fly to or from it.
class IProvidesViewObject {
public:
    virtual ~IProvidesViewObject() = default;
    /// Null once the object has gone.
    virtual engine::Transform* ViewObject() const = 0;
};

class IProvidesTutorial {
public:
    virtual ~IProvidesTutorial() = default;
    /// Where the tutorial finger points, from the view's position.
    virtual void GetFingerOffset(Vec2& fingerPointer) = 0;
};

}  // namespace qb
