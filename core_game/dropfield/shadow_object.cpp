/*
 * Turns the followed item's remaining flight ratio into the shadow's offset and alpha every frame,
 * starting from the color Start read off the renderer.
 */
#include "core_game/dropfield/shadow_object.h"

#include <cmath>
#include <numbers>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"

namespace qb {

void ShadowObject::Start() {
    if (!_item) {
        Log::Error("ShadowObject", "ShadowObject _item == null");
        gameObject()->SetActive(false);
        return;
    }
    _renderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (_renderer) _startColor = _renderer->color();
}

void ShadowObject::Update() {
    if (!_item || !_renderer) return;
    // Half a sine wave: 0 at ratios 1 and 0, and 1 at 0.5, where y is -1.5 and alpha half the
    // start value.
    const float s = std::sin(std::numbers::pi_v<float> * _item->GetFlyRatio());
    engine::Color c = _startColor;
    c.a = _startColor.a * (1.f - 0.5f * s);
    _renderer->color(c);
    engine::Transform* t = gameObject()->transform();
    t->localPosition({0.f, -1.5f * s, t->localPosition().z});
}

}  // namespace qb
