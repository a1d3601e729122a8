#pragma once
// The sizes that tie a tile's art to the field's grid: one tile of scale `TileDefaultScale` is
// half a field unit across (2.44140625 x 0.2048 = 0.5).
#include <cmath>

#include "board/tile/tile_interfaces.h"
#include "core/values/vec.h"

namespace qb {

struct TileViewConstants {
    static constexpr int TileColliderSize = 256;
    static constexpr int TileTexturePPU = 100;  ///< texture pixels per unit
    static constexpr float TileGridPerScale = 0.5f;  ///< field units per grid cell
    static constexpr float TileDefaultScale = 0.2048f;
    static constexpr float TilePositionConvert = 2.44140625f;  ///< field units per unit of tile scale
    static constexpr Vec3 SnapGridSize{0.125f, 0.125f, 0.125f};

    /// The base's field scale x TilePositionConvert x 0.5, snapped per axis to SnapGridSize
    /// (halves to the even multiple).
    static Vec3 GridSize(const ITileBase& tile) {
        const Vec3 g = tile.fieldScale() * TilePositionConvert * 0.5f;
        return {Snap(g.X, SnapGridSize.X), Snap(g.Y, SnapGridSize.Y), Snap(g.Z, SnapGridSize.Z)};
    }

private:
    static float Snap(float v, float step) { return std::nearbyint(v / step) * step; }
};

}  // namespace qb
