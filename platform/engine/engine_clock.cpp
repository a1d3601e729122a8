/*
 * Turns frame lengths into game time: BeginFrame adds each frame to the real and scaled totals,
 * and the fixed-step total then follows the scaled one in whole steps. Each NextFixedStep that
 * returns true needs an EndFixedStep, or time() and deltaTime() keep giving fixed-step values.
 */
#include "platform/engine/engine_clock.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"

namespace qb::engine {

EngineClock::EngineClock(IClock* wall) : wall_(wall) {}

std::int64_t EngineClock::UtcNowTicks() const {
    if (wall_) return wall_->UtcNowTicks();
    static SystemClock system;
    return system.UtcNowTicks();
}

std::int64_t EngineClock::LocalNowTicks() const {
    if (wall_) return wall_->LocalNowTicks();
    static SystemClock system;
    return system.LocalNowTicks();
}

void EngineClock::timeScale(float value) {
    // The negated comparison also refuses NaN, which would otherwise stay in the scaled total for
    // good.
    if (!(value >= 0.f) || std::isinf(value)) {
        Log::Error("engine", "Time scale must be a finite value of 0 or more");
        return;
    }
    timeScale_ = value;
}

void EngineClock::fixedDeltaTime(float value) {
    if (!(value > 0.f) || std::isinf(value)) {
        Log::Error("engine", "Fixed delta time must be positive");
        return;
    }
    fixedDeltaTime_ = value;
}

void EngineClock::BeginFrame(float unscaledSeconds) {
    if (!(unscaledSeconds >= 0.f)) unscaledSeconds = 0.f;
    unscaledSeconds = std::min(unscaledSeconds, maximumDeltaTime_);
    ++frameCount_;
    realtime_ += unscaledSeconds;
    scaled_ += static_cast<double>(unscaledSeconds) * timeScale_;
    unscaledDeltaTime_ = unscaledSeconds;
    deltaTime_ = unscaledSeconds * timeScale_;
    unscaledTime_ = static_cast<float>(realtime_);
    time_ = static_cast<float>(scaled_);
}

// With frames of 1/60 s and steps of 0.02 s, the first frame reaches 0.0167 and runs no step; the
// second reaches 0.0333, runs one and carries 0.0133 over.
bool EngineClock::NextFixedStep() {
    // A small tolerance keeps 0.02 s steps from drifting a step late on float sums.
    if (fixedScaled_ + fixedDeltaTime_ > scaled_ + 1e-6) return false;
    fixedScaled_ += fixedDeltaTime_;
    fixedTime_ = static_cast<float>(fixedScaled_);
    ++fixedSteps_;
    inFixedStep_ = true;
    return true;
}

void EngineClock::EndFixedStep() { inFixedStep_ = false; }

}  // namespace qb::engine
