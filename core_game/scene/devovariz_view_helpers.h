#pragma once
// The core scene's shared layout (where the HUD, tray and mascot stand) and the small view
// helpers its parts use: a tile view's change test, placing a view, text sprites.
#include <algorithm>
#include <string>

#include "board/tile/tile_view_constants.h"
#include "core_game/field/field.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/text.h"

namespace qb::devovariz_views {

using engine::ArtKit;
using engine::Color;
using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

inline constexpr const char* kTag = "DevoVariz";
inline constexpr float kTileArt = TileViewConstants::TilePositionConvert;  // a tile's side at scale 1, field units

inline bool SameShape(const TilePose& a, const TilePose& b) {
    return a.position == b.position && a.scale == b.scale && a.rotation == b.rotation && a.flip == b.flip &&
           a.picOffsetY == b.picOffsetY && a.picScaleX == b.picScaleX && a.picScaleY == b.picScaleY &&
           a.picRotation == b.picRotation && a.visible == b.visible;
}

inline constexpr int kTileColour = 1;  // the shade (uncovered tiles lighten for a while after each move)
inline constexpr int kTileShape = 2;   // place, size, turns, pictures

/// What of a tile's view must be rewritten (and remembered as synced): its pose, its place on
/// the field, the field's own scale and turn, or its pictures against the last sync. Most tiles
/// rest most of the time, so the frame pays only for the tiles that moved.
template <class Synced>
int TileViewChanged(Synced& last, const TilePose& pose, Vec3 world, float fieldScale, float fieldRotation,
                    const void* back, const void* pic) {
    int changed = 0;
    if (!last.valid || last.pose.grey != pose.grey) changed |= kTileColour;
    if (!last.valid || !SameShape(last.pose, pose) || !(last.world == world) || last.fieldScale != fieldScale ||
        last.fieldRotation != fieldRotation || last.backSprite != back || last.picSprite != pic)
        changed |= kTileShape;
    if (!changed) return 0;
    last.valid = true;
    last.pose = pose;
    last.world = world;
    last.fieldScale = fieldScale;
    last.fieldRotation = fieldRotation;
    last.backSprite = back;
    last.picSprite = pic;
    return changed;
}

/// A local place and turn, rewritten together (one change of the subtree) when both changed;
/// a part that stays keeps its stored value.
inline void SetLocalPlaceAndTurn(engine::Transform* t, Vector3 place, const engine::Quaternion& turn) {
    if (!(place == t->localPosition()) && !(turn == t->localRotation())) {
        t->SetLocalPositionAndRotation(place, turn);
    } else {
        t->localPosition(place);
        t->localRotation(turn);
    }
}

/// A view's place (world), turn and size: as position, localRotation and localScale set one
/// by one. A parentless view's world place is its local one.
inline void PlaceView(engine::Transform* t, Vector3 place, const engine::Quaternion& turn, Vector3 size) {
    if (t->parent()) {
        t->position(place);
        t->localRotation(turn);
    } else {
        SetLocalPlaceAndTurn(t, place, turn);
    }
    t->localScale(size);
}

inline constexpr float kTrayY = -3.45f;  // room below for the power-up buttons and their badges
inline constexpr float kPanelY = 3.6f;
inline constexpr float kScoreY = 4.45f;
inline constexpr float kBarY = 3.95f;
inline constexpr float kBarWidth = 3.2f;
inline constexpr float kButtonsY = -4.45f;
inline constexpr float kButtonRadius = 0.38f;
inline const char* const kPowerUpEmoji[4] = {"↩️", "🔀", "💡", "⏬"};

inline engine::SpritePtr TextSprite(const std::string& text, float fontSize, Color color, float ppu, Vector2 box = {540.f, 120.f}) {
    engine::TextSettings settings;
    settings.fontSize = fontSize;
    settings.style = engine::FontStyle::Bold;
    settings.color = color;
    settings.wrap = false;
    const engine::TextLayout layout = engine::LayoutText(text, settings, box);
    Vector2 origin;
    engine::TexturePtr texture = engine::RenderTextLayout(layout, origin);
    return texture ? engine::Sprite::Create(texture, ppu) : nullptr;
}

inline float SpriteWidth(const engine::SpritePtr& s) { return s ? std::max(s->size().x, 1e-4f) : 1.f; }

// In the top-left corner, clear of the stars bar.
inline constexpr float kMascotX = -2.32f;
inline constexpr float kMascotY = 4.28f;

}  // namespace qb::devovariz_views
