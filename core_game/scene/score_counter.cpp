/*
 * Draws a line of text into a texture and shows it as a sprite on a child object, redrawing only
 * when the string changes.
 */
#include "core_game/scene/score_counter.h"

#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/text.h"

namespace qb {

using namespace engine;

ScoreCounter* ScoreCounter::Create(GameObject* parent, float below) {
    GameObject* go = GameObject::Create("ScoreCounter", parent ? parent->transform() : nullptr);
    go->transform()->localPosition({0.f, -below, 0.f});
    GameObject* text = GameObject::Create(kTextObject, go->transform());
    text->AddComponent<SpriteRenderer>()->sortingOrder(65);
    // Only the child is switched off, so the counter itself stays active and ChangeText can go on
    // updating the hidden line.
    text->SetActive(false);
    return go->AddComponent<ScoreCounter>();
}

GameObject* ScoreCounter::textObject() const {
    Transform* t = transform()->Find(kTextObject);
    return t ? t->gameObject() : nullptr;
}

void ScoreCounter::ChangeText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    GameObject* go = textObject();
    auto* sr = go ? go->GetComponent<SpriteRenderer>() : nullptr;
    if (!sr) return;
    TextSettings settings;
    settings.fontSize = 22.f;
    settings.color = Color::FromHex(0x3B2A1A);
    settings.wrap = false;
    constexpr float kPixelsPerUnit = 96.f;
    // At 96 pixels a unit the 540 by 40 box spans 5.625 by about 0.42 world units.
    const TextLayout layout = LayoutText(text_, settings, {540.f, 40.f});
    Vector2 origin;
    TexturePtr texture = RenderTextLayout(layout, origin);
    // When rendering gives no texture the sprite is cleared, so the previous text does not linger.
    sr->sprite(texture ? Sprite::Create(texture, kPixelsPerUnit) : nullptr);
}

}  // namespace qb
