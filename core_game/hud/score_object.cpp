/*
 * Bakes a text into a sprite once, then moves and fades that sprite from its age until the object
 * destroys itself.
 */
#include "core_game/hud/score_object.h"

#include <algorithm>

#include "core/time/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"

namespace qb {

using engine::Color;

void ScoreObject::ChangeText(const std::string& text) {
    text_ = text;
    auto* sr = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (!sr) sr = gameObject()->AddComponent<engine::SpriteRenderer>();
    engine::TextSettings settings;
    settings.fontSize = _fontSize;
    settings.style = engine::FontStyle::Bold;
    settings.color = Color::FromHex(0xFFF4DC);
    settings.wrap = false;
    const engine::TextLayout layout = engine::LayoutText(text, settings, {300.f, 100.f});
    engine::Vector2 origin;
    engine::TexturePtr texture = engine::RenderTextLayout(layout, origin);
    sr->sprite(texture ? engine::Sprite::Create(texture, 100.f) : nullptr);
}

// The rise is measured from this height, so the object has to be placed before Start runs; a later
// change of y is overwritten by Update, while x and z are kept.
void ScoreObject::Start() { startY_ = transform()->position().y; }

void ScoreObject::Update() {
    if (paused && paused()) return;
    age_ += Clock().deltaTime();
    // The floor keeps the division below from meeting a zero lifetime.
    const float life = std::max(_lifetime, 0.01f);
    if (age_ >= life) {
        engine::GameObject::Destroy(gameObject());
        return;
    }
    const float u = age_ / life;
    engine::Vector3 p = transform()->position();
    // Eases out as it rises; the second half of its life fades it.
    p.y = startY_ + _rise * (1.f - (1.f - u) * (1.f - u));
    // With the defaults, at u = 0.5 the text has risen 0.6 * 0.75 = 0.45 units; at u = 0.75 its
    // alpha is 0.5.
    transform()->position(p);
    if (auto* sr = gameObject()->GetComponent<engine::SpriteRenderer>())
        sr->color(Color(1.f, 1.f, 1.f, u < 0.5f ? 1.f : 2.f * (1.f - u)));
}

}  // namespace qb
