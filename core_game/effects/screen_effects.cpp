/*
 * Moves the presentation finger after the pointer, counts the level-complete effect's seconds and
 * runs a marker's pulse. The finger works frame by frame: a press restarts the _t1 phase, which
 * shapes the dip, while the finger's own movement feeds its tilt.
 */
#include "core_game/effects/screen_effects.h"

#include <algorithm>
#include <cmath>

#include "core/time/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace qb {

using engine::Vector3;

void Finger::Awake() {
    _mode = 0;
    _zrot = 0.f;
    _t1 = 1.f;
    _scale = transform()->localScale();
    gameObject()->SetActive(false);
}

void Finger::SetMode(int mode) {
    _mode = mode;
    gameObject()->SetActive(mode != 0);
}

void Finger::Update() {
    if (paused && paused()) return;
    const float dt = Clock().deltaTime();
    _t1 = std::min(_t1 + 3.f * dt, 1.f);
    if (_mode != 1) return;
    engine::Camera* cam = engine::Camera::main();
    engine::Transform* t = transform();
    const Vector3 p = t->localPosition();
    const engine::Vector2 mouse = engine::Input::Current().mousePosition();
    Vector3 w = cam ? cam->ScreenToWorldPoint({mouse.x, mouse.y, 10.f}) : Vector3{};
    w.z = -16.f;
    const float c = 1.f - _t1;
    // c falls from 1 to 0 in a third of a second after a press. Its fifth power puts the deepest
    // dip early, near c = 0.87, and leaves a long, soft way back.
    const float d = std::sin(3.14159265f * std::pow(c, 5.f));
    t->localScale(_scale * (1.f - 0.2f * d));
    w.y -= 0.15f * d;
    t->position(w);
    t->localRotation(engine::Quaternion::AngleAxis(_zrot, {0.f, 0.f, 1.f}));
    const Vector3 now = t->position();
    _zrot += (p.y - now.y) * 5.f;
    _zrot = (_zrot + (p.x - now.x) * 5.f) * 0.9f;
    if (engine::Input::Current().GetMouseButtonDown(0)) _t1 = 0.f;
}

void LevelCompleteEffect::Update() { _t += Clock().deltaTime(); }

void SlotBunchMarkZoomAnim::OnEnable() {
    engine::Transform* t = transform();
    // A disable can stop a pulse midway, so each start goes back to 1.
    t->localScale({1.f, 1.f, 1.f});
    auto get = [t] { return t->localScale(); };
    auto set = [t](const Vector3& v) { t->localScale(v); };
    auto seq = tween::Tweens::NewSequence();
    seq->Append(tween::Tweens::To<Vector3>(get, set, {kPeak, kPeak, kPeak}, kHalf)->SetEase(tween::Ease::OutSine));
    seq->Append(tween::Tweens::To<Vector3>(get, set, {1.f, 1.f, 1.f}, kHalf)->SetEase(tween::Ease::InSine));
    seq->SetLoops(-1);
    seq->SetAmbient();
    // OnDisable finds the endless sequence by this target; without it the pulse would go on after
    // the disable.
    seq->SetTarget(t);
}

void SlotBunchMarkZoomAnim::OnDisable() { tween::Tweens::Kill(transform()); }

}  // namespace qb
