#pragma once
// The map scene: the buildings of the current map scene drawn with the art kit, each a button
// that opens its skin panel; the bottom panel (stars, tasks, play); the tasks popup; the notice
// for too few stars. Everything reads the profile each frame, so a purchase shows when it lands.
#include <string>

namespace qb::engine {
class Scene;
}

namespace qb {

/// Builds a map scene ("Builder-..."); the scene's name picks its buildings.
void BuildMapScene(engine::Scene& scene);

}  // namespace qb
