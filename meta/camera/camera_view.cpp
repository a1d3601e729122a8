/*
 * Creates the camera entity, gives it a view and a starting pose, and derives its soft and hard
 * limits from the engine camera's aspect and orthographic size. Setup stores the bounds, Awake
 * makes the entity, Start fills it, and each zoom notice recomputes the limits. The controller is
 * shared with the entity and holds its own copies of the bounds, so that the systems can also ask
 * for the limits at a zoom the camera has not reached.
 */
#include "meta/camera/camera_view.h"

#include "app/services/view_controller.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"

namespace qb {

/// The camera entity's view: it hands the tuning record to option binding and answers the hard
/// limits at any zoom.
class CameraViewController final : public IViewController, public ICameraLimitsAtZoom {
public:
    CameraComponent options;
    std::optional<CameraBounds2D> soft, hard;
    engine::Handle<engine::Camera> camera;
    std::vector<BindOption> GetBindOptions() const override { return {BindOption::Of(options)}; }
    std::optional<CameraLimitsBase> SoftLimitsAt(float zoom) const override { return At(soft, zoom); }
    std::optional<CameraLimitsBase> HardLimitsAt(float zoom) const override { return At(hard, zoom); }

private:
    // Combines the camera's present aspect with the zoom asked for. The result is empty without
    // bounds or without a live camera, and callers then keep the limits they have.
    std::optional<CameraLimitsBase> At(const std::optional<CameraBounds2D>& bounds, float zoom) const {
        const engine::Camera* c = camera.get();
        if (!bounds || !c) return std::nullopt;
        return bounds->UpdateLimits(c->aspect(), zoom);
    }
};

void CameraViewBehaviour::Setup(std::optional<CameraBounds2D> soft, std::optional<CameraBounds2D> hard, CameraComponent options) {
    _softBounds = soft;
    _hardBounds = hard;
    if (!_controller) _controller = std::make_shared<CameraViewController>();
    _controller->options = options;
    _controller->soft = soft;
    _controller->hard = hard;
}

void CameraViewBehaviour::Awake() {
    // Setup may have made the controller already; replacing it would lose the options and bounds.
    if (!_controller) _controller = std::make_shared<CameraViewController>();
    _entity = Contexts::sharedInstance().game().CreateEntity();
    if (auto* camera = GetComponent<engine::Camera>()) {
        _controller->camera = engine::Handle<engine::Camera>(camera);
        // Sprites lower on the screen draw in front.
        camera->transparencySortMode(engine::TransparencySortMode::CustomAxis);
        camera->transparencySortAxis({0.f, 1.f, 0.f});
    }
}

void CameraViewBehaviour::Start() {
    if (!_entity) return;
    _entity->isBindOptions(true);
    _entity->isInteractive(true);
    _entity->AddView(_controller);
    _entity->ReplaceDisplace(Vec3(0.f, 0.f, 3.f));
    _entity->ReplaceVelocity(Vec3());
    RefreshBounds();
}

void CameraViewBehaviour::OnDestroy() {
    // The entity may have been destroyed before this object, so only an enabled one is destroyed
    // here.
    if (_entity && _entity->isEnabled()) _entity->Destroy();
    _entity = nullptr;
}

void CameraViewBehaviour::RefreshBounds() {
    auto* camera = GetComponent<engine::Camera>();
    if (!_entity || !camera) return;
    const float aspect = camera->aspect();
    const float size = camera->orthographicSize();
    if (_softBounds) {
        const CameraLimitsBase l = _softBounds->UpdateLimits(aspect, size);
        _entity->ReplaceCameraLimits(l.limitX, l.limitY, l.limitZoom);
    }
    if (_hardBounds) {
        const CameraLimitsBase l = _hardBounds->UpdateLimits(aspect, size);
        _entity->ReplaceCameraLimitsHard(l.limitX, l.limitY, l.limitZoom);
    }
    const bool ellipse = (_softBounds && _softBounds->type == CameraBounds2D::Type::Ellipse) ||
                         (_hardBounds && _hardBounds->type == CameraBounds2D::Type::Ellipse);
    // One flag serves both sets of limits, so it needs both bounds: a soft ellipse with a hard
    // bound of another type has both treated as ellipses.
    _entity->isCameraLimitsEllipse(ellipse && _softBounds && _hardBounds);
}

void CameraViewBehaviour::ScrollTo(Vec2 position, float zoom, bool smooth) {
    if (!_entity) return;
    _entity->isAnimated(smooth);
    _entity->ReplaceDisplace(Vec3(position.X, position.Y, zoom));
}

}  // namespace qb
