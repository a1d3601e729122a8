// The camera service's moves of the main camera; the size animations have the service as
// their target, the position animations the camera's transform.
#include "app/services/basic_services.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

// Reaches the listeners on the camera's own object only, and accepts a null camera.
void TellZoom(engine::Camera* camera) {
    if (!camera) return;
    for (auto* listener : camera->gameObject()->GetComponents<ICameraZoomListener>()) listener->OnZoom();
}

}  // namespace

// Size animations are filed under this pointer, so they are ended before the address goes out of
// use.
EngineCameraService::~EngineCameraService() { tween::Tweens::Kill(this); }

float EngineCameraService::OrthoSize() {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->orthographicSize() : 0.f;
}

void EngineCameraService::OrthoSize(float value) {
    // A running size animation would overwrite the new value on its next step. It is stopped even
    // when there is no camera.
    tween::Tweens::Kill(this);
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    camera->orthographicSize(value);
    TellZoom(camera);
}

Vec3 EngineCameraService::Position() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return Vec3();
    const engine::Vector3 p = camera->transform()->position();
    return {p.x, p.y, p.z};
}

void EngineCameraService::Position(const Vec3& value) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // Stops a position animation only; a size animation has another target and goes on.
    tween::Tweens::Kill(camera->transform());
    camera->transform()->position({value.X, value.Y, value.Z});
}

// With no main camera the completion runs at once, inside this call, so a caller waiting for it is
// not left hanging. Otherwise the new animation takes the place of a running one.
void EngineCameraService::AnimateTo(float orthoSize, float duration, std::function<void()> onComplete) {
    tween::Tweens::Kill(this);
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        if (onComplete) onComplete();
        return;
    }
    // The camera may be destroyed while the animation runs; the handle then tests false and the
    // steps leave it alone.
    engine::Handle<engine::Camera> handle(camera);
    tween::Tweens::To<float>(
        [handle] { return handle ? handle->orthographicSize() : 0.f; },
        [handle](const float& v) {
            if (handle) handle->orthographicSize(v);
        },
        orthoSize, duration)
        ->SetEase(tween::Ease::InOutQuart)
        .SetTarget(this)
        .OnComplete([handle, onComplete] {
            // Listeners hear of the zoom once, at the end and before the caller does, not on every
            // step.
            if (handle) TellZoom(handle.get());
            if (onComplete) onComplete();
        });
}

void EngineCameraService::AnimateTo(const Vec3& position, float duration, std::function<void()> onComplete) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        if (onComplete) onComplete();
        return;
    }
    engine::Transform* t = camera->transform();
    // Only an earlier move is replaced, so a zoom and a move can run side by side.
    tween::Tweens::Kill(t);
    engine::Handle<engine::Transform> handle(t);
    tween::Tweens::To<engine::Vector3>(
        [handle] { return handle ? handle->position() : engine::Vector3(); },
        [handle](const engine::Vector3& v) {
            if (handle) handle->position(v);
        },
        engine::Vector3{position.X, position.Y, position.Z}, duration)
        ->SetEase(tween::Ease::InOutQuart)
        .SetTarget(t)
        .OnComplete([onComplete] {
            // The completion is optional, and calling an empty std::function would throw.
            if (onComplete) onComplete();
        });
}

Vec3 EngineCameraService::ViewportToWorldPoint(const Vec3& viewport) {
    const engine::Camera* camera = engine::Camera::main();
    // Without a camera the viewport point comes back unconverted.
    if (!camera) return viewport;
    const engine::Vector3 w = camera->ViewportToWorldPoint({viewport.X, viewport.Y, viewport.Z});
    return {w.x, w.y, w.z};
}

}  // namespace qb
