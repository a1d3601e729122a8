#include "core_game/effects/shadow_tile.h"

#include <algorithm>
#include <cmath>

#include "core/time/clock.h"
#include "core_game/field/field.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"

namespace qb {

void ShadowTile::Start() {
    engine::Transform* t = gameObject()->transform();
    _renderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (_renderer) _shadowColor = _renderer->color();
    _startscale = t->localScale().x;
    _startsize = t->parent() ? t->parent()->localScale().x : 1.f;
    _lpos = t->localPosition();
    _prevpos = t->position();
}

void ShadowTile::Update() {
    if (Field::Paused || !_renderer) return;
    engine::Transform* t = gameObject()->transform();
    engine::Transform* parent = t->parent();
    const float parentScale = parent ? parent->localScale().x : 1.f;
    const engine::Vector3 now = t->position();
    if (now.x == _prevpos.x && now.y == _prevpos.y) {
        // At rest: nothing shows, and the rest sizes follow the tile.
        _renderer->color(engine::Color(1.f, 1.f, 1.f, 0.f));
        _startscale = t->localScale().x;
        _startsize = parentScale;
        // Asleep until the tile moves again: whoever moves it wakes the shadow (a tile view
        // that rewrites its tile's pose), so a resting board costs no shadow work.
        if (sleepAtRest) enabled(false);
        return;
    }
    _renderer->color(_shadowColor);
    if (_startscale == 0.f) _startscale = t->localScale().x;
    const float a = std::max((parentScale - _startsize) * 1.2f, 0.f);
    t->localPosition(_lpos);
    engine::Vector3 p = t->position();
    p.y -= a;
    t->position(p);
    const float dx = now.x - _prevpos.x, dy = now.y - _prevpos.y;
    const float dt = Clock().deltaTime();
    if (std::sqrt(dx * dx + dy * dy) < 0.002f) zoommn = std::max(zoommn - 1.8f * dt, 0.f);
    else zoommn = std::min(zoommn + 1.7f * dt, 1.f);
    const float s = (_startscale - 0.1f * a) * zoommn;
    t->localScale({s, s, s});
    _prevpos = t->position();
}

}  // namespace qb
