#pragma once
// Base of the two camera limits of the game context.
#include "model/types/model_types.h"
#include "foundation/ecs/types.h"

namespace qb {

/// Limits of the camera on x, y and zoom.
struct CameraLimitsBase : ecs::IComponent {
    Limits limitX;
    Limits limitY;
    Limits limitZoom;
};

}  // namespace qb
