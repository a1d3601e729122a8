/*
 * Asks the object's scaler for a slow time scale on enabling, counts unscaled time so that the
 * slowdown does not stretch its own wait, then asks for 1 again. _t is negative while no beat is
 * counting.
 */
#include "ui/effects/slow_motion.h"

#include "core/time/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_clock.h"
#include "platform/engine/game_object.h"
#include "ui/widgets/layout_widgets.h"

namespace qb {

TimeScalerBehaviour* SlowMotionBeat::Scaler() {
    auto* scaler = GetComponent<TimeScalerBehaviour>();
    return scaler ? scaler : gameObject()->AddComponent<TimeScalerBehaviour>();
}

void SlowMotionBeat::OnEnable() {
    _t = 0.f;
    _changed = true;
    Scaler()->SetTimeScale(_scale, _easeIn);
}

void SlowMotionBeat::Update() {
    if (_t < 0.f) return;
    _t += Clock().unscaledDeltaTime();
    if (_t < _easeIn + _hold) return;
    _t = -1.f;
    Scaler()->SetTimeScale(1.f, _easeOut);
}

void SlowMotionBeat::Restore() {
    _t = -1.f;
    // _changed outlives the count, so hiding during the ease back still snaps to 1, while a
    // destroy after a disable does nothing more.
    if (!_changed) return;
    _changed = false;
    // Whatever the scaler was doing, the game does not stay slow once the beat has gone.
    if (auto* scaler = GetComponent<TimeScalerBehaviour>()) scaler->SetTimeScale(1.f, 0.f);
    else if (engine::Engine* e = engine::Engine::Current()) e->clock().timeScale(1.f);
}

}  // namespace qb
