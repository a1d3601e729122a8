/*
 * Maps a progress value to an eased one through polynomial, elastic and exponential curves, and
 * advances a 0-to-1 timer that can feed them. ease picks the curve from a stored type; each curve
 * first passes its argument through echeck, so callers may hand in progress below 0 or above 1.
 * Nothing here keeps state: the timer belongs to the caller.
 */
#include "core_game/anim/anim_func.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/time/clock.h"

namespace qb {
namespace {
constexpr float kTwoPi = 6.2831855f;
}

// NaN fails t > 0 and so takes the 0 branch; std::clamp would pass it through.
float AnimFunc::echeck(float t) { return t > 0.f ? (t < 1.f ? t : 1.f) : 0.f; }
float AnimFunc::linear(float t) { return echeck(t); }
float AnimFunc::easeInQuad(float t) {
    const float c = echeck(t);
    return c * c;
}
float AnimFunc::easeOutQuad(float t) {
    const float c = echeck(t);
    return c * (2.f - c);
}
float AnimFunc::easeInOutQuad(float t) {
    const float c = echeck(t);
    // The halves meet at c = 0.5: the first nears 2 * 0.25 = 0.5, the second gives 0.5 * 3 - 1 =
    // 0.5.
    return c < 0.5f ? 2.f * c * c : c * (4.f - 2.f * c) - 1.f;
}
float AnimFunc::easeInCubic(float t) {
    const float c = echeck(t);
    return c * c * c;
}
float AnimFunc::easeOutCubic(float t) {
    const float c = echeck(t) - 1.f;
    return c * c * c + 1.f;
}
float AnimFunc::easeInOutCubic(float t) {
    const float c = echeck(t);
    if (c < 0.5f) return 4.f * c * c * c;
    const float d = 2.f * c - 2.f;
    return (c - 1.f) * d * d + 1.f;
}
float AnimFunc::easeInQuart(float t) {
    const float c = echeck(t);
    return c * c * c * c;
}
float AnimFunc::easeOutQuart(float t) {
    const float c = echeck(t) - 1.f;
    return 1.f - c * c * c * c;
}
float AnimFunc::easeInOutQuart(float t) {
    const float c = echeck(t);
    if (c < 0.5f) return 8.f * c * c * c * c;
    const float d = c - 1.f;
    return 1.f - 8.f * d * d * d * d;
}
float AnimFunc::easeInQuint(float t) {
    const float c = echeck(t);
    return c * c * c * c * c;
}
float AnimFunc::easeOutQuint(float t) {
    const float c = echeck(t) - 1.f;
    return c * c * c * c * c + 1.f;
}
float AnimFunc::easeInOutQuint(float t) {
    const float c = echeck(t);
    if (c < 0.5f) return 16.f * c * c * c * c * c;
    const float d = c - 1.f;
    return 16.f * d * d * d * d * d + 1.f;
}
float AnimFunc::easeOutElastic(float t) {
    const float c = echeck(t);
    // At 0 the sine is sin(-pi/2) = -1 and cancels the + 1; at 0.3 the result is 1 + 0.125 *
    // 0.707, about 1.088, so users must bear values above 1.
    return std::pow(2.f, -10.f * c) * std::sin((c - 0.2f) * kTwoPi / 0.8f) + 1.f;
}
float AnimFunc::easeInExpo(float t) {
    const float c = echeck(t);
    return std::pow(2.f, 10.f * c - 10.f);
}

float AnimFunc::ease(EASETYPE type, float t) {
    switch (type) {
        case EASETYPE::linear: return linear(t);
        case EASETYPE::easeInQuad: return easeInQuad(t);
        case EASETYPE::easeOutQuad: return easeOutQuad(t);
        case EASETYPE::easeInOutQuad: return easeInOutQuad(t);
        case EASETYPE::easeInCubic: return easeInCubic(t);
        case EASETYPE::easeOutCubic: return easeOutCubic(t);
        case EASETYPE::easeInOutCubic: return easeInOutCubic(t);
        case EASETYPE::easeInQuart: return easeInQuart(t);
        case EASETYPE::easeOutQuart: return easeOutQuart(t);
        case EASETYPE::easeInOutQuart: return easeInOutQuart(t);
        case EASETYPE::easeInQuint: return easeInQuint(t);
        case EASETYPE::easeOutQuint: return easeOutQuint(t);
        case EASETYPE::easeInOutQuint: return easeInOutQuint(t);
        case EASETYPE::easeOutElastic: return easeOutElastic(t);
        case EASETYPE::easeInExpo: return easeInExpo(t);
    }
    // The switch has no default: a number cast to the enum from outside its range ends up here.
    throw NotImplementedException("Unknown easing type");
}

bool AnimFunc::timercalc(float& timer, float speed, float dt) {
    // A timer already at 1 answers false, so the end is reported once; speed 2 gets from 0 to 1 in
    // half a second.
    if (timer < 1.f) {
        timer += dt * speed;
        // Landing exactly on 1 counts too: otherwise the end would never be reported.
        if (timer >= 1.f) {
            timer = 1.f;
            return true;
        }
    }
    return false;
}

bool AnimFunc::timercalc(float& timer, float speed) { return timercalc(timer, speed, Clock().deltaTime()); }

}  // namespace qb
