#pragma once
// The picture a tile shows: the face of its merged style (the colour's picture from the tiles
// definition, or a special tile's, which covers it), else the built-in palette's for its colour.
#include <string>

namespace qb {

class DropTile;
class TileModel;

std::string TilePicture(TileModel& tile);
/// The x squash of a tray tile this frame: 1 at rest, towards 0 at the half of a flipper's turn
/// (and a slight swell around it).
float TrayTileTurnScaleX(const DropTile& dropTile);

}  // namespace qb
