#pragma once
// The map scene: the buildings of the current map scene drawn with the art kit, each a button
// that opens its skin panel; the bottom panel (stars, tasks, play); the tasks popup; the notice
// for too few stars. Everything reads the profile each frame, so a purchase shows when it lands;
// a newly bought skin is built with an animation while the camera and the UI wait.
#include <string>

#include "core/base/event.h"
#include "core/ids/ids.h"

namespace qb::engine {
class Scene;
}

namespace qb {

/// Builds a map scene ("Builder-..."); the scene's name picks its buildings.
void BuildMapScene(engine::Scene& scene);

/// Raised once a newly bought skin has been built on the map (its animation over, the camera and
/// the UI free again): the bonus step, which opens the wheel of fortune.
Event<const PropertyID&>& BuildingBuilt();

}  // namespace qb
