#pragma once
// The engine's own random generator (music choice, pitch variance), apart from the game's
// global Rand. The root seeds both at start-up.
#include <cstdint>

namespace qb {

class EngineRandom {
public:
    static void InitState(std::int32_t seed);
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform in [min, max); min when max <= min.
    static int Range(int min, int max);
};

}  // namespace qb
