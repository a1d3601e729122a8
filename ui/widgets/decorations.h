#pragma once
// Decorations that make badges and tags feel alive: a badge that pops in and then pulses, and
// an image whose top edge sways while its bottom stays.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace qb {

/// On a badge: when shown it waits a moment, pops from a third of its size to its own while it
/// fades in, then pulses toward a scale of 1.2 and back once a second for as long as it shows.
class BadgeEffect : public engine::Behaviour {
public:
    static constexpr float kWait = 0.25f;
    static constexpr float kPop = 0.15f;
    static constexpr float kFade = 0.1f;
    static constexpr float kPulse = 1.f;
    static constexpr float kPulseScale = 1.2f;

    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "BadgeEffect"; }
    engine::Vector3 recordedScale() const { return _localScale; }

private:
    engine::Vector3 _localScale{1.f, 1.f, 1.f};
};

/// On a UI image: the top edge rocks sideways by up to _maxAngle degrees once per _duration
/// seconds, each image from its own random start.
class SwayingImage : public engine::Behaviour {
public:
    float _maxAngle = 6.f;   ///< degrees
    float _duration = 2.f;   ///< seconds per sway

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "SwayingImage"; }
    float rockFactor() const { return _rockFactor; }
    /// How far the top edge stands out of line now, local units.
    float TopShift() const;

private:
    float _rockFactor = 0.f;
    float _timeShift = 0.f;
    float _maxAngleRads = 0.f;
    // A sway is ambient: left alone it stops upright and waits, its clock held back by _held.
    float _held = 0.f;
    float _lastTime = 0.f;
    float _lastPhase = 0.f;
    bool _swayed = false;
    bool _resting = false;
};

}  // namespace qb
