/*
 * Each call builds a fresh style, so callers can add to theirs without changing another tile's;
 * without a definition it comes back empty, never null.
 */
#include "core_game/features/tile_feature.h"

namespace qb {

std::shared_ptr<TileStyle> GetBaseStyle(const std::string& viewType) {
    auto style = std::make_shared<TileStyle>();
    const TilesDefinitionSO* defs = ZRCoreOptions::TilesConfig();
    if (!defs) return style;
    if (SpritePtr back = defs->GetBackFor(viewType)) style->BackSprite(back);
    if (SpritePtr editor = defs->GetEditorSpriteFor(viewType)) style->EditorSprite(editor);
    if (SpritePtr picture = defs->GetSpriteFor(viewType)) style->PictureSprite(picture);
    return style;
}

}  // namespace qb
