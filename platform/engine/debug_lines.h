#pragma once
// Debug lines: world-space segments drawn over every camera's picture, without depth test, for
// a given time (0: the next drawn frame only). Drawn only in development builds (QB_CHEATS);
// elsewhere DrawLine keeps nothing.
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/render/color.h"

namespace qb::engine {

struct DebugLine {
    Vector3 from, to;
    Color color;
    float until = 0.f;  ///< game time (Clock().time()) after which it goes
};

class Debug {
public:
    /// True in a development build: the one that carries the cheats.
    static bool isDebugBuild();
    /// A line shown for `duration` seconds of game time.
    static void DrawLine(Vector3 from, Vector3 to, Color color, float duration = 0.f);
    /// The lines still shown at game time `now`: expired ones are dropped first. A line of
    /// duration 0 is drawn once, then goes.
    static const std::vector<DebugLine>& LinesAt(float now);
    /// The lines kept now, expired or not (tests).
    static const std::vector<DebugLine>& lines();
    static void ClearLines();
};

}  // namespace qb::engine
