/*
 * Builds a plate and face under its own object on waking, then paints a tile's picture and shade
 * onto them. A tile given too early waits as a pointer until the object is enabled. Side sizes the
 * whole impostor, while CopyTransformTo passes the child's pose on and hides it; the next copy
 * shows it again.
 */
#include "core_game/scene/tile_impostor.h"

#include <algorithm>

#include "board/tile/tile_model.h"
#include "core_game/features/tile_look.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"

namespace qb {

void TileImpostor::Awake() {
    // The field tile's template: a back plate with the face a little above its middle.
    _tileBase = engine::GameObject::Create("Impostor", gameObject()->transform());
    back_ = _tileBase->AddComponent<engine::SpriteRenderer>();
    back_->sprite(engine::ArtKit::TileBack(128));
    back_->sortingOrder(sortingOrder);
    auto* pic = engine::GameObject::Create("tilepic", _tileBase->transform());
    pic->transform()->localPosition({0.f, 0.04f, -0.001f});
    pic_ = pic->AddComponent<engine::SpriteRenderer>();
    pic_->sortingOrder(sortingOrder + 1);
}

void TileImpostor::OnEnable() {
    // Awake has run by now, so the renderers exist. The pointer is cleared first so that a later
    // enabling does not copy the tile again.
    if (TileModel* waiting = _tileToCopy) {
        _tileToCopy = nullptr;
        CopyNow(*waiting);
    }
}

void TileImpostor::CopyFromTile(TileModel& tile) {
    if (!_tileBase || !isActiveAndEnabled()) {
        // Only the latest tile waits, and it is not owned: it must still be alive when the
        // impostor is enabled.
        _tileToCopy = &tile;
        return;
    }
    CopyNow(tile);
}

void TileImpostor::CopyNow(TileModel& tile) {
    picture_ = TilePicture(tile);
    _tileBase->name("Impostor");
    _tileBase->SetActive(true);
    _tileBase->transform()->localScale({1.f, 1.f, 1.f});
    if (!picture_.empty()) pic_->sprite(engine::EmojiAtlas::Instance().Get(picture_));
    // The tile's shade becomes one grey for plate and face: 1 leaves the art's colours as they
    // are, 0 turns it black.
    const float g = std::clamp(tile.darkColor(), 0.f, 1.f);
    back_->color(engine::Color(g, g, g, 1.f));
    pic_->color(engine::Color(g, g, g, 1.f));
    // The face takes the share of the plate it takes on the field.
    const float backSide = back_->sprite() ? std::max(back_->sprite()->size().x, 1e-4f) : 1.f;
    const float picSide = pic_->sprite() ? std::max(pic_->sprite()->size().x, 1e-4f) : 1.f;
    // With a plate 1.28 wide and a face 0.64 wide the scale is 1.24, making the face 0.79, or 62%
    // of the plate.
    const float picScale = 0.62f * backSide / picSide;
    pic_->transform()->localScale({picScale, picScale, 1.f});
}

void TileImpostor::Side(float worldSide) {
    if (!back_) return;
    const float backSide = back_->sprite() ? std::max(back_->sprite()->size().x, 1e-4f) : 1.f;
    const engine::Transform* parent = gameObject()->transform()->parent();
    const float parentScale = parent ? std::max(parent->lossyScale().x, 1e-6f) : 1.f;
    // The parent's scale is divided out: for a side of 2, a plate 1 wide under a parent scaled 0.5
    // gets 4.
    const float s = worldSide / backSide / parentScale;
    gameObject()->transform()->localScale({s, s, 1.f});
}

void TileImpostor::CopyTransformTo(engine::Transform& target) {
    if (!_tileBase) return;
    engine::Transform* copy = _tileBase->transform();
    target.localScale(copy->lossyScale());
    target.position(copy->position());
    target.rotation(copy->rotation());
    _tileBase->SetActive(false);
}

}  // namespace qb
