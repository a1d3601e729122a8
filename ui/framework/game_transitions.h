#pragma once
// The game's own screen transitions: the shared blur panel, a blur shared and counted by every
// screen that uses it, and a scale pop.
#include <string>

#include "platform/engine/render/color.h"
#include "ui/framework/transitions.h"

namespace qb {

/// Shows "BlurPanel" with the screen and hides it after; finishes at once.
class BlurActivatorTransitionSO : public TransitionSO {
public:
    bool isOutAnimation = false;
    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    void Complete(engine::Transform* target) override { (void)target; }
};

/// One blur for every screen of the asset: only the first in blurs and only the last out clears.
class BlurWidgetTransitionSO : public TransitionSO {
public:
    bool isOutAnimation = false;
    float duration = 0.5f;
    int ease = 1;
    float size = 3.f;
    float opacity = 0.3f;
    engine::Color tint{0.f, 0.f, 0.f, 0.f};

    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    /// Stops the blur's tweens at their end (which finishes a running change).
    void Complete(engine::Transform* target) override;
    int showCounter() const { return _showCounter; }

private:
    int _showCounter = 0;
};

/// Pops the screen's scale from `from` to `to` (in) or back (out).
class ScaleScreenTransitionSO : public TransitionSO {
public:
    bool isOutAnimation = false;
    float duration = 0.5f;
    bool doFade = false;
    float fadeDurationPercent = 0.5f;
    float from = 0.f;
    float to = 1.f;
    int ease = 1;

    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    void Complete(engine::Transform* target) override;
};

}  // namespace qb
