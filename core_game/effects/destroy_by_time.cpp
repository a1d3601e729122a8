/*
 * Adds up the time of unpaused frames and destroys the object once the sum reaches _time.
 */
#include "core_game/effects/destroy_by_time.h"

#include "core/time/clock.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/game_object.h"

namespace qb {

void DestroyByTime::Update() {
    if (DevoVarizBehaviour::Paused) return;
    _t += Clock().deltaTime();
    if (_time <= _t) engine::Object::Destroy(gameObject());
}

}  // namespace qb
