#pragma once
// The picture a tile shows: the face of its merged style (the colour's picture from the tiles
// definition, or a special tile's, which covers it), else the built-in palette's for its colour.
#include <string>

namespace qb {

class TileModel;

std::string TilePicture(TileModel& tile);

}  // namespace qb
