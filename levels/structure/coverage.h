#pragma once
// Coverage geometry: whether one tile hides another and how much, and whether two tiles stand
// side by side. Only x and y take part, in single precision.
#include "board/tile/tile_interfaces.h"
#include "board/tile/tile_view_constants.h"
#include "core/values/vec.h"

namespace qb {

struct TileGeometry {
    Vec3 position;
    Vec3 scale;
};

namespace coverage {
constexpr float kCoverageTolerance = 1.1f;
constexpr float kFullThreshold = 0.9f;
constexpr float kDetectibleThreshold = 0.7f;
constexpr float kNeighbourScaler = TileViewConstants::TilePositionConvert;
}  // namespace coverage

/// Per-axis overlap for the scaler, and the mean extents used (through extents).
Vec2 DistanceTwoTiles(const TileGeometry& o1, const TileGeometry& o2, Vec2& extents, float scaler);
/// Overlap divided by the mean extent with the neighbour scaler: 1 when centres coincide, 0 when touching.
Vec2 RelativePosition(const TileGeometry& tile, const TileGeometry& other);
/// The overlap fraction, the smaller of the two axis fractions; 0 without overlap.
float IntersectTwoTiles(const TileGeometry& a, const TileGeometry& b, float tolerance);
/// The fraction of IntersectTwoTiles(tile, other, 1.1) classified; symmetric.
ITileBase::Coverity CoverityWith(const TileGeometry& tile, const TileGeometry& other);
/// Touching along one axis (gap <= 2.5 %, overlap <= 12.5 % of the mean extent) and sharing at
/// least a quarter along the other.
bool IsNeighbours(const TileGeometry& a, const TileGeometry& b);

inline TileGeometry GeometryOf(const ITileBase& base) { return {base.fieldPosition(), base.fieldScale()}; }
inline ITileBase::Coverity CoverityWith(const ITileBase& tile, const ITileBase& other) {
    return CoverityWith(GeometryOf(tile), GeometryOf(other));
}
inline bool IsNeighbours(const ITileBase& a, const ITileBase& b) { return IsNeighbours(GeometryOf(a), GeometryOf(b)); }

}  // namespace qb
