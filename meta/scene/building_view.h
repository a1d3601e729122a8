#pragma once
// A map building's link from its scene object to its entity, and its view on that entity:
// clicks, taps, the bounds the camera frames and where the tutorial finger points.
#include <functional>
#include <optional>
#include <string>

#include "app/input/linked_view.h"
#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "meta/camera/camera_limits.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace qb {

/// A building's scene object answers presses with its entity.
class BuildingLink final : public engine::Behaviour, public ILinkedView {
public:
    GameEntity* entity = nullptr;
    GameEntity* linkedEntity() const override { return entity; }
    std::string TypeName() const override { return "BuildingLink"; }
};

/// A building's view on its entity: a click opens its skins; the camera frames its rectangle.
class BuildingController final : public IViewController, public IClickable, public ITappable, public IProvidesBounds,
                                 public IProvidesTutorial, public IProvidesFocusLift, public IProvidesViewObject {
public:
    std::function<void()> onClick;
    /// The building's drawn body.
    engine::Handle<engine::Transform> object;
    engine::Transform* ViewObject() const override { return object.get(); }
    /// While its skin panel is open the building is framed above it.
    bool underPanel = false;
    std::optional<float> FocusLift() const override {
        // Just above the skin panel (the lower 44% of the screen): its centre 0.06 of the
        // screen's height above the middle, its foot clear of the panel, and its flag, once the
        // panel has closed, clear of the corner buttons at the top.
        return underPanel ? std::optional<float>(0.06f) : std::nullopt;
    }
    /// Press (true) and release (false).
    std::function<void(bool)> onTap;
    Limits w, h;
    void OnClick(GameEntity*) override {
        if (onClick) onClick();
    }
    void OnTapDown(GameEntity*) override {
        if (onTap) onTap(true);
    }
    void OnTapUp(GameEntity*) override {
        if (onTap) onTap(false);
    }
    void GetBounds(Limits& outW, Limits& outH) override {
        outW = w;
        outH = h;
    }
    void GetFingerOffset(Vec2& fingerPointer) override { fingerPointer = Vec2(0.f, h.length() * 0.5f); }
};

}  // namespace qb
