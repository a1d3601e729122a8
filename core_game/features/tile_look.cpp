/*
 * Works out a tile's picture and turn squash from live state at each call, caching nothing.
 */
#include "core_game/features/tile_look.h"

#include "board/tile/tile_model.h"
#include "core_game/features/special_tile_views.h"
#include "core_game/scene/tile_palette.h"
#include "platform/engine/game_object.h"

namespace qb {

std::string TilePicture(TileModel& tile) {
    // A face sprite with an empty picture name also falls through to the palette.
    if (std::shared_ptr<TileStyle> style = tile.Style())
        if (SpritePtr face = style->PictureSprite(); face && !face->picture.empty()) return face->picture;
    return TilePalette::EmojiFor(tile.Color());
}

float TrayTileTurnScaleX(const DropTile& dropTile) {
    for (FlipperBehaviour* turn : FlipperBehaviour::Live()) {
        if (turn->dropTile != &dropTile || !turn->enabled()) continue;
        // An inactive, dying or template flipper is passed over, so a later running one can still
        // answer.
        const engine::GameObject* go = turn->gameObject();
        if (go && go->activeInHierarchy() && !go->destroyPending() && !go->isTemplate()) return turn->ScaleX();
    }
    return 1.f;
}

}  // namespace qb
