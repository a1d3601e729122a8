/*
 * Measures the overlap of two tiles on each axis, then turns it into a coverage class or a
 * side-by-side test, each with its own scaler.
 */
#include "levels/structure/coverage.h"

#include <algorithm>
#include <cmath>

#include "core/values/vm_extensions.h"

namespace qb {

Vec2 DistanceTwoTiles(const TileGeometry& o1, const TileGeometry& o2, Vec2& extents, float scaler) {
    const float ex = std::fabs(o1.scale.X + o2.scale.X) * 0.5f * scaler;
    const float ey = std::fabs(o1.scale.Y + o2.scale.Y) * 0.5f * scaler;
    extents = Vec2(ex, ey);
    // Positive is overlap, negative a gap: extent 1 with centres 0.75 apart gives 0.25.
    return Vec2(ex - std::fabs(o1.position.X - o2.position.X), ey - std::fabs(o1.position.Y - o2.position.Y));
}

Vec2 RelativePosition(const TileGeometry& tile, const TileGeometry& other) {
    Vec2 extents;
    const Vec2 d = DistanceTwoTiles(tile, other, extents, coverage::kNeighbourScaler);
    return d / extents;
}

float IntersectTwoTiles(const TileGeometry& a, const TileGeometry& b, float tolerance) {
    Vec2 e;
    const Vec2 o = DistanceTwoTiles(a, b, e, tolerance + tolerance);
    if (o.X < 0.f || o.Y < 0.f) return 0.f;
    // Cross-multiplying picks the smaller of o.X / e.X and o.Y / e.Y with one division. Two tiles
    // of scale 1 have extents 2.2; 1.1 apart on x alone gives 0.5, Distinguishable.
    return std::min(o.X * e.Y, o.Y * e.X) / (e.X * e.Y);
}

ITileBase::Coverity CoverityWith(const TileGeometry& tile, const TileGeometry& other) {
    const float f = IntersectTwoTiles(tile, other, coverage::kCoverageTolerance);
    if (f >= coverage::kFullThreshold) return ITileBase::Coverity::Full;
    if (f >= coverage::kDetectibleThreshold) return ITileBase::Coverity::Detectible;
    if (f > 0.f) return ITileBase::Coverity::Distinguishable;
    return ITileBase::Coverity::None;
}

bool IsNeighbours(const TileGeometry& a, const TileGeometry& b) {
    const Vec2 r = RelativePosition(a, b);
    using V = VmExtensions;
    // Tiles meeting only at a corner give about 0 on both axes and fail both halves.
    return (V::InRange(r.X, -0.025f, 0.125f) && V::InRange(r.Y, 0.25f, 1.f)) ||
           (V::InRange(r.Y, -0.025f, 0.125f) && V::InRange(r.X, 0.25f, 1.f));
}

}  // namespace qb
