#pragma once
// The game's own easing curves, shared by the tile animations, the power-up flights, the stars
// and the tutorials. Every curve clamps its argument to [0, 1] first (NaN counts as 0) and works
// in single precision, so results match the shipped game bit for bit.
#include <cstdint>

namespace qb {

struct AnimFunc {
    enum class EASETYPE : std::int32_t {
        linear = 0, easeInQuad = 1, easeOutQuad = 2, easeInOutQuad = 3, easeInCubic = 4, easeOutCubic = 5,
        easeInOutCubic = 6, easeInQuart = 7, easeOutQuart = 8, easeInOutQuart = 9, easeInQuint = 10,
        easeOutQuint = 11, easeInOutQuint = 12, easeOutElastic = 13, easeInExpo = 14,
    };

    /// min(t, 1) when t > 0, else 0.
    static float echeck(float t);
    static float linear(float t);
    static float easeInQuad(float t);
    static float easeOutQuad(float t);
    static float easeInOutQuad(float t);
    static float easeInCubic(float t);
    static float easeOutCubic(float t);
    static float easeInOutCubic(float t);
    static float easeInQuart(float t);
    static float easeOutQuart(float t);
    static float easeInOutQuart(float t);
    static float easeInQuint(float t);
    static float easeOutQuint(float t);
    static float easeInOutQuint(float t);
    /// Period 0.8: 0 at 0, about 1 at 1.
    static float easeOutElastic(float t);
    /// 2^(10c - 10): 2^-10 at 0, no special case.
    static float easeInExpo(float t);
    /// Dispatches on the type; NotImplementedException "Unknown easing type" outside 0..14.
    static float ease(EASETYPE type, float t);

    /// Below 1: adds dt * speed; reaching 1 writes 1 and answers true. Otherwise writes the
    /// (possibly advanced) timer and answers false.
    static bool timercalc(float& timer, float speed, float dt);
    /// The same with the frame time of the clock.
    static bool timercalc(float& timer, float speed);
};

}  // namespace qb
