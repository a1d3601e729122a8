#pragma once
// Small effects of the core screen: the presentation finger that follows the pointer, the
// level-complete effect's timer and the pulsing zoom of a marker.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace qb {

/// A finger drawn over the board for recordings: hidden in mode 0, following the mouse in mode 1
/// with a dip on each press and a damped tilt that trails the motion.
class Finger final : public engine::Behaviour {
public:
    /// Read every frame; true stops the finger (the core screen is paused). Empty: never paused.
    std::function<bool()> paused;

    void Awake() override;
    void Update() override;
    std::string TypeName() const override { return "Finger"; }

    /// 0 hides the finger; any other mode shows it. The mode is stored either way.
    void SetMode(int mode);
    int GetMode() const { return _mode; }
    float tilt() const { return _zrot; }
    float pressPhase() const { return _t1; }

private:
    int _mode = 0;
    engine::Vector3 _scale{1.f, 1.f, 1.f};
    float _zrot = 0.f;
    float _t1 = 1.f;
};

/// Seconds since the level-complete effect started; its look comes from its object.
class LevelCompleteEffect final : public engine::Behaviour {
public:
    void Start() override { _t = 0.f; }
    void Update() override;
    std::string TypeName() const override { return "LevelCompleteEffect"; }
    float time() const { return _t; }

private:
    float _t = 0.f;
};

/// While enabled the object's scale pulses 1 -> 1.15 -> 1 (0.35 s each way) without end.
class SlotBunchMarkZoomAnim final : public engine::Behaviour {
public:
    static constexpr float kPeak = 1.15f;
    static constexpr float kHalf = 0.35f;
    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "SlotBunchMarkZoomAnim"; }
};

}  // namespace qb
