#include "core_game/features/tile_look.h"

#include "board/tile/tile_model.h"
#include "core_game/scene/tile_palette.h"

namespace qb {

std::string TilePicture(TileModel& tile) {
    if (std::shared_ptr<TileStyle> style = tile.Style())
        if (SpritePtr face = style->PictureSprite(); face && !face->picture.empty()) return face->picture;
    return TilePalette::EmojiFor(tile.Color());
}

}  // namespace qb
