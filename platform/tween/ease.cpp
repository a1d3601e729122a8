/*
 * Turns linear tween progress into eased progress and keeps no state between calls. Evaluate
 * clamps its input first and then picks one formula per ease, handing the elastic, bounce and
 * flash families to the helpers above it. The back and elastic curves may leave the range 0 to 1
 * on the way, so a caller must not assume a bounded result. EaseFromInt turns a stored number into
 * an ease that Evaluate accepts.
 */
#include "platform/tween/ease.h"

#include <cmath>

namespace qb::tween {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.f;

// Four parabolas share one steepness; each later one shifts t to the middle of its arc and lifts
// the result so the arcs meet at 1. For t = 0.5 the second applies: t becomes about -0.045, the
// square term about 0.0156, and the result about 0.766.
float OutBounce(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float Elastic(float t, float amplitude, float period, bool in) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    // Zero must be replaced here because p is a divisor below.
    float p = period == 0.f ? 0.3f : period;
    float a = amplitude;
    float s;
    // An amplitude under 1 would put 1/a outside the domain of asin and yield NaN, so it is raised
    // to 1, where the shift is a quarter period. Either way the shift makes the sine term equal -1
    // at the resting end, so the out curve leaves from 0 and the in curve lands on 1.
    if (a < 1.f) {
        a = 1.f;
        s = p / 4.f;
    } else {
        s = p / (2.f * kPi) * std::asin(1.f / a);
    }
    if (in) {
        float u = t - 1.f;
        return -(a * std::pow(2.f, 10.f * u) * std::sin((u - s) * (2.f * kPi) / p));
    }
    return a * std::pow(2.f, -10.f * t) * std::sin((t - s) * (2.f * kPi) / p) + 1.f;
}

// A flash blinks between 0 and 1 a few times; the in/out variants fade the blinks.
float Flash(float t, float flashes, int mode) {
    // Odd steps rise and even steps fall. With 4 flashes and t = 0.375, steps is 2, local is 0.125
    // of a 0.25 step, and v is 0.5 on the way down. In mode 0 an even whole count therefore ends
    // at 0 and an odd one at 1.
    int steps = static_cast<int>(std::ceil(t * flashes));
    float stepDuration = 1.f / flashes;
    float local = t - stepDuration * static_cast<float>(steps - 1);
    float dir = (steps % 2 != 0) ? 1.f : -1.f;
    float v = dir > 0 ? local / stepDuration : 1.f - local / stepDuration;
    // The envelope blends between plain t (0) and the full blink (1). Modes 2 and 3 reach envelope
    // 0 at t = 1 and so end at exactly 1, while mode 1 ends on whatever the blink shows there.
    float envelope = 1.f;
    if (mode == 1) envelope = t;          // in: blinks grow
    else if (mode == 2) envelope = 1.f - t;  // out: blinks fade
    else if (mode == 3) envelope = t < 0.5f ? t * 2.f : (1.f - t) * 2.f;
    if (mode == 0) return v;
    return t + (v - t) * envelope;
}

}  // namespace

Ease EaseFromInt(int value) {
    // The range check relies on InOutFlash staying the last enumerator. Zero passes as Unset,
    // which Evaluate resolves to the default.
    if (value < 0 || value > static_cast<int>(Ease::InOutFlash)) return kDefaultEase;
    return static_cast<Ease>(value);
}

float Evaluate(Ease ease, float t, float overshoot, float period) {
    // NaN becomes 0, and the two clamps yield exact 0 and 1, which the equality tests in the expo
    // and flash cases depend on.
    if (std::isnan(t) || t <= 0.f) t = 0.f;
    if (t >= 1.f) t = 1.f;
    switch (ease) {
        case Ease::Unset:
            return Evaluate(kDefaultEase, t, overshoot, period);
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.f);
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.f;
            return u * u * u + 1.f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            float u = 2.f * t - 2.f;
            return 0.5f * u * u * u + 1.f;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.f;
            return 1.f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.f * t * t * t * t;
            float u = t - 1.f;
            return 1.f - 8.f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1.f;
            return u * u * u * u * u + 1.f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.f * t * t * t * t * t;
            float u = t - 1.f;
            return 16.f * u * u * u * u * u + 1.f;
        }
        // The power alone would give about 0.001 at t = 0, so the endpoint is pinned; OutExpo does
        // the same at 1.
        case Ease::InExpo: return t == 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f));
        case Ease::OutExpo: return t == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            if (t == 0.f || t == 1.f) return t;
            if (t < 0.5f) return 0.5f * std::pow(2.f, 20.f * t - 10.f);
            return 1.f - 0.5f * std::pow(2.f, -20.f * t + 10.f);
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: {
            float u = t - 1.f;
            return std::sqrt(1.f - u * u);
        }
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t));
            return 0.5f * (std::sqrt(1.f - (2.f * t - 2.f) * (2.f * t - 2.f)) + 1.f);
        case Ease::InElastic: return Elastic(t, overshoot, period, true);
        case Ease::OutElastic: return Elastic(t, overshoot, period, false);
        case Ease::InOutElastic:
            // Each half runs a whole elastic curve at half height, and the halves meet at 0.5.
            if (t < 0.5f) return 0.5f * Elastic(t * 2.f, overshoot, period, true);
            return 0.5f + 0.5f * Elastic(t * 2.f - 1.f, overshoot, period, false);
        // Negative while t is below overshoot / (overshoot + 1), about 0.63 with the default
        // overshoot; OutBack mirrors this above 1.
        case Ease::InBack: return t * t * ((overshoot + 1.f) * t - overshoot);
        case Ease::OutBack: {
            float u = t - 1.f;
            return u * u * ((overshoot + 1.f) * u + overshoot) + 1.f;
        }
        case Ease::InOutBack: {
            float s = overshoot * 1.525f;
            float u = t * 2.f;
            if (u < 1.f) return 0.5f * (u * u * ((s + 1.f) * u - s));
            u -= 2.f;
            return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
        }
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * (1.f - OutBounce(1.f - 2.f * t));
            return 0.5f * OutBounce(2.f * t - 1.f) + 0.5f;
        // For the flash eases, overshoot carries the number of blinks; raising it to at least 1
        // keeps the step length finite.
        case Ease::Flash: return t == 0.f ? 0.f : Flash(t, overshoot < 1.f ? 1.f : overshoot, 0);
        case Ease::InFlash: return t == 0.f ? 0.f : Flash(t, overshoot < 1.f ? 1.f : overshoot, 1);
        case Ease::OutFlash: return t == 0.f ? 0.f : Flash(t, overshoot < 1.f ? 1.f : overshoot, 2);
        case Ease::InOutFlash: return t == 0.f ? 0.f : Flash(t, overshoot < 1.f ? 1.f : overshoot, 3);
    }
    // Reached only by a value that matches no enumerator, which then behaves as linear.
    return t;
}

}  // namespace qb::tween
