#pragma once
// The game's own screen transitions: the shared blur panel, a blur shared and counted by every
// screen that uses it, and a scale pop.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"

#include "platform/engine/render/color.h"
#include "ui/framework/transitions.h"

namespace qb {

/// Shows "BlurPanel" with the screen and hides it after; finishes at once. Shared by several
/// screens, it hides the panel only once the last of them that showed it has gone: a popup that
/// hides while another comes in over it leaves the newcomer its backdrop.
class BlurActivatorTransitionSO : public TransitionSO {
public:
    bool isOutAnimation = false;
    void IsOut(bool value) override { isOutAnimation = value; }
    void Animate(engine::Transform* target, std::function<void()> finish) override;
    void Complete(engine::Transform* target) override { (void)target; }
    /// Screens shown with the panel that are still up.
    int showing() const { return static_cast<int>(_showing.size()); }

private:
    void Prune(engine::Transform* leaving);
    std::vector<engine::Handle<engine::Transform>> _showing;
    /// Lets a pending hide know the asset is still there.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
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
