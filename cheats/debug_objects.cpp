#include "cheats/debug_objects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/time/clock.h"
#include "platform/engine/debug_lines.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/render/camera.h"
#include "platform/tween/tween.h"

namespace qb {

using namespace engine;

void DisableInRelease::Awake() { gameObject()->SetActive(Debug::isDebugBuild()); }

void OnlyInEditor::Awake() { GameObject::Destroy(gameObject()); }

// ---- the mouse camera

void TestCameraController::Update() {
    const Input& in = Input::Current();
    if (in.touchSupported()) return;  // touch steering is not a thing this tool does
    Camera* camera = Camera::main();
    if (!camera) return;
    const float dt = Clock().deltaTime();
    const Vector2 m = in.mousePosition();
    const Vector3 mouse{m.x, m.y, 0.f};
    if (in.GetMouseButtonDown(0)) {
        lastClickPos = mouse;
    } else if (in.GetMouseButton(0)) {
        Transform* t = camera->transform();
        const Vector3 from = t->position();
        const Vector3 to = from - (mouse - lastClickPos) * dt * cameraMoveSpeed;
        Handle<Camera> cam(camera);
        tween::Tweens::To<float>([] { return 0.f; },
                                 [cam, from, to](float k) {
                                     if (Camera* c = cam.get()) c->transform()->position(Vector3::Lerp(from, to, k));
                                 },
                                 1.f, dt)
            ->SetTarget(this);
        lastClickPos = mouse;
    } else if (std::fabs(in.mouseScrollDelta().y) > std::numeric_limits<float>::denorm_min()) {
        camera->orthographicSize(std::clamp(camera->orthographicSize() - in.mouseScrollDelta().y * cameraScaleSpeed * dt,
                                            minScale, maxScale));
    }
}

// ---- arrows

Color DebugDraw::gizmoColor = Color::white();

namespace {

DebugDraw::Arrow3 Lines(Vector3 from, Vector3 to, float fin, float spread) {
    const Vector3 shaft = to - from;
    const float length = shaft.magnitude();
    if (!(length > 0.f)) return {DebugDraw::Line{from, to}, DebugDraw::Line{to, to}, DebugDraw::Line{to, to}};
    const Vector3 dir = shaft / length;
    // Along the depth axis there is no side to put the fins on: they fold onto the shaft.
    const Vector3 side = Vector3::Cross(dir, {0.f, 0.f, 1.f}).normalized();
    const Vector3 a = (dir + side * spread).normalized();
    const Vector3 b = (dir - side * spread).normalized();
    return {DebugDraw::Line{from, to}, DebugDraw::Line{to, to - a * fin}, DebugDraw::Line{to, to - b * fin}};
}

void Draw(const DebugDraw::Arrow3& lines, Color color, float duration) {
    for (const DebugDraw::Line& l : lines) Debug::DrawLine(l.from, l.to, color, duration);
}

}  // namespace

DebugDraw::Arrow3 DebugDraw::ArrowLines(Vector3 from, Vector3 to) {
    return Lines(from, to, 0.05f * (to - from).magnitude(), 0.5f);
}

DebugDraw::Arrow3 DebugDraw::GizmoArrowLines(Vector3 from, Vector3 to, float finSize) {
    const float length = (to - from).magnitude();
    const float fin = length < 1.f ? finSize : length * finSize;
    return Lines(from, to, fin, fin);
}

void DebugDraw::Arrow(Vector3 from, Vector3 to, Color color, float duration) { Draw(ArrowLines(from, to), color, duration); }

void DebugDraw::GizmoArrow(Vector3 from, Vector3 to, float finSize) { Draw(GizmoArrowLines(from, to, finSize), gizmoColor, 0.f); }

void DebugDraw::GizmoArrow(Vector3 from, Vector3 to, Color color, float finSize) {
    const Color previous = gizmoColor;
    gizmoColor = color;
    GizmoArrow(from, to, finSize);
    gizmoColor = previous;
}

}  // namespace qb
