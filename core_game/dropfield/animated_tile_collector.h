#pragma once
// A collector that shows its tiles as moving views: what flies to a collected tile follows the
// view's place this frame.
#include <optional>

#include "core/values/vec.h"

namespace qb {

class ITileModel;

/// A tray tile's pose this frame in world units: centre, side length, turn in degrees.
struct TileTransform {
    Vec3 position;
    float size = 0.f;
    float rotation = 0.f;
};

class IAnimatedTileCollector {
public:
    virtual ~IAnimatedTileCollector() = default;
    /// The pose of the view that shows the tile; none when no view shows it.
    virtual std::optional<TileTransform> GetTileTransform(const ITileModel* tile) const = 0;
};

}  // namespace qb
