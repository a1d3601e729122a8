#pragma once
// The map camera's scene object: it sits on the main camera, makes the camera entity, and keeps
// the soft and hard limits in step with the zoom. The camera's tuning record is bound onto the
// entity as its `Camera`.
#include <memory>
#include <optional>

#include "meta/camera/camera_limits.h"
#include "model/game/GameComponents.h"
#include "platform/engine/component.h"
#include "services/service_interfaces.h"

namespace qb {

class GameEntity;

class CameraViewBehaviour final : public engine::Behaviour, public ICameraZoomListener {
public:
    /// Set before the object starts.
    void Setup(std::optional<CameraBounds2D> soft, std::optional<CameraBounds2D> hard, CameraComponent options = {});
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnZoom() override { RefreshBounds(); }
    /// Jumps (or eases) the camera to a spot at a zoom.
    void ScrollTo(Vec2 position, float zoom, bool smooth);
    GameEntity* entity() const { return _entity; }
    std::string TypeName() const override { return "CameraViewBehaviour"; }

private:
    void RefreshBounds();
    std::optional<CameraBounds2D> _softBounds, _hardBounds;
    std::shared_ptr<class CameraViewController> _controller;
    GameEntity* _entity = nullptr;
};

}  // namespace qb
