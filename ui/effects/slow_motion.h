#pragma once
// A beat of slow motion when its object shows: the game's time eases down, holds a moment and
// eases back to normal, all on unscaled time through the object's TimeScalerBehaviour (added when
// missing). Hidden or destroyed before the end, it puts the time back at once.
//
//   confetti->AddComponent<SlowMotionBeat>();   // the win's confetti slows the board a moment
#include <string>

#include "platform/engine/component.h"

namespace qb {

class TimeScalerBehaviour;

class SlowMotionBeat : public engine::Behaviour {
public:
    float _scale = 0.35f;   ///< the time scale at the slowest
    float _easeIn = 0.12f;  ///< unscaled seconds down to it
    float _hold = 0.3f;     ///< unscaled seconds at it (counted from the start of the ease)
    float _easeOut = 0.5f;  ///< unscaled seconds back to 1

    void OnEnable() override;
    void Update() override;
    void OnDisable() override { Restore(); }
    void OnDestroy() override { Restore(); }
    /// True from showing until the time is on its way back.
    bool slowing() const { return _t >= 0.f; }
    std::string TypeName() const override { return "SlowMotionBeat"; }

private:
    void Restore();
    TimeScalerBehaviour* Scaler();
    float _t = -1.f;
    bool _changed = false;
};

}  // namespace qb
