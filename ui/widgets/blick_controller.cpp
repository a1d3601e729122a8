/*
 * Animates a shine by writing a location from 0 to 1 into the image's material. One timer holds
 * both phases: below zero it counts down a wait, from zero up it measures the sweep.
 */
#include "ui/widgets/blick_controller.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"

namespace qb {

void BlickController::Delay(float seconds) {
    _delay = seconds;
    _timer = -seconds;
}

void BlickController::Awake() {
    auto* image = GetComponent<engine::Image>();
    _material = image ? image->material() : nullptr;
    if (!_material) {
        Log::Warning("BlickController", gameObject()->name() + ": no image material to shine on");
        return;
    }
    _material->SetFloat("_ShineGlow", Glow);
    _material->SetFloat("_ShineWidth", Width);
    _material->SetFloat("_ShineRotate", Rotate);
    _material->SetColor("_ShineColor", Color);
}

void BlickController::OnEnable() {
    // Enabling again restarts with the initial delay, not the pause, and hides any half-finished
    // sweep.
    _timer = -_delay;
    Park();
}

void BlickController::Park() {
    if (_material) _material->SetFloat("_ShineLocation", -1.f);
}

void BlickController::Update() {
    // Returning before the timer advances freezes the remaining wait; a sweep already under way
    // carries on.
    if (_timer < 0.f && Ambient && engine::AmbientResting()) return;  // parked: the rest pose
    _timer += Clock().deltaTime();
    if (_timer < 0.f || !_material) return;
    // With Duration 2, a timer of 0.5 gives location 0.25; a zero Duration skips the division.
    _material->SetFloat("_ShineLocation", Duration > 0.f ? std::clamp(_timer / Duration, 0.f, 1.f) : 1.f);
    if (_timer > Duration) {
        _timer = -Pause;
        Park();
    }
}

}  // namespace qb
