#pragma once
// The map's pictures composed at run time from emoji and drawn shapes: the land of a scene, the
// variants of its buildings, and the building site that stands where nothing is built yet.
#include <string>

#include "meta/data/builder_data.h"

namespace qb::engine {
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb {

/// Draws `layers`, bottom first, as images under a new object `name` of `parent` (an object of a
/// canvas), every measure times `scale`. The images take no taps. Returns the new object.
engine::GameObject* DrawArt(engine::Transform* parent, const std::string& name, const ArtLayers& layers,
                            float scale = 1.f);

/// Where a building is still to be built: a staked-out plot with its fence, bricks and a sign.
const ArtLayers& SiteArt();

}  // namespace qb
