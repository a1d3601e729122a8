#pragma once
// The standard easing set. Values are stored in settings as numbers, so the order is fixed.

namespace qb::tween {

enum class Ease {
    Unset = 0,
    Linear = 1,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

/// The ease used when a tween sets none.
constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr float kDefaultOvershoot = 1.70158f;

/// Eased progress for t in [0, 1]. `overshoot` is the back overshoot or elastic amplitude;
/// `period` is the elastic period (0 picks 0.3).
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.f);

/// Ease from its stored number; unknown numbers fall back to the default ease.
Ease EaseFromInt(int value);

}  // namespace qb::tween
