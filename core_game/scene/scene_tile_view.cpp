/*
 * Builds a tile's back and face and swaps the face's picture, skipping the atlas look-up whenever
 * the sprite is already at hand. Both picture methods keep the recorded name and the sprite in
 * step, and the colour and turn helpers work from memos held in the view or in the caller.
 */
#include "core_game/scene/scene_tile_view.h"

#include <bit>
#include <cstdint>

#include "board/framework/feature_queries.h"
#include "board/regular/regular_feature.h"
#include "core_game/scene/tile_palette.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/emoji_atlas.h"

namespace qb {

SceneTileView SceneTileView::Make(engine::Transform* parent, const std::string& color, const std::string& name) {
    SceneTileView v;
    v.root = engine::GameObject::Create(name, parent);
    v.back = v.root->AddComponent<engine::SpriteRenderer>();
    v.back->sprite(engine::ArtKit::TileBack(128));
    auto* pic = engine::GameObject::Create("tilepic", v.root->transform());
    pic->transform()->localPosition({0.f, 0.04f, -0.001f});
    v.pic = pic->AddComponent<engine::SpriteRenderer>();
    v.ShowPicture(TilePalette::EmojiFor(color));
    v.pic->sortingOrder(1);
    return v;
}

void SceneTileView::ShowPicture(const std::string& shown) {
    if (shown == picture && pic->sprite()) return;
    picture = shown;
    // An empty name is recorded but leaves the old sprite in place; a caller that wants a bare
    // tile clears the sprite itself.
    if (!shown.empty()) pic->sprite(engine::EmojiAtlas::Instance().Get(shown));
}

void SceneTileView::ShowPictureOf(const SceneTileView& other) {
    // The atlas keeps one sprite a picture: the one `other` shows is what a look-up would give.
    if (!other.pic || other.picture.empty()) return ShowPicture(other.picture);
    const engine::SpritePtr& sprite = other.pic->sprite();
    if (!sprite || sprite->name() != other.picture) return ShowPicture(other.picture);
    if (other.picture == picture && pic->sprite()) return;
    picture = other.picture;
    pic->sprite(sprite);
}

// The result refers either to the feature's own string or to `copied`, so `copied` must outlive
// its use; without a colour feature it comes back as passed in.
const std::string& SceneTileView::FaceColor(TileModel& t, std::string& copied) {
    // The colour as SafeGetColor gives it; the feature is looked up again only when the tile's
    // features changed.
    if (colorTile != &t || colorFeatures != t.FeaturesVersion()) {
        IRegularFeature* regular = nullptr;
        // A missing feature is remembered as null too, so such a tile is not searched again until
        // its version moves.
        colorFeature = t.Features().TryGetFeature(regular) ? regular : nullptr;
        colorTile = &t;
        colorFeatures = t.FeaturesVersion();
    }
    IRegularFeature* regular = colorFeature;
    if (!regular) return copied;
    if (const std::string* name = regular->ColorName()) return *name;
    return copied = regular->Color();
}

const engine::Quaternion& TurnMemo::Get(float angle) {
    // `known` keeps a first request for 0 from matching the initial `degrees` before any turn was
    // worked out. Comparing bits makes 0 and -0 differ, and lets a NaN match itself.
    if (!known || std::bit_cast<std::uint32_t>(angle) != std::bit_cast<std::uint32_t>(degrees)) {
        known = true;
        degrees = angle;
        turn = engine::Quaternion::Euler(0.f, 0.f, angle);
    }
    return turn;
}

}  // namespace qb
