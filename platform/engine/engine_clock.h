#pragma once
// The frame clock behind qb::IClock while the engine runs. The headless loop advances it by a
// fixed step per frame (deterministic); the window loop by measured real time.
#include <cstdint>

#include "core/time/clock.h"

namespace qb::engine {

class EngineClock final : public IClock {
public:
    /// Wall-clock readings come from `wall` (not owned); null: the operating system's clock.
    explicit EngineClock(IClock* wall = nullptr);

    std::int64_t UtcNowTicks() const override;
    std::int64_t LocalNowTicks() const override;
    std::int64_t frameCount() const override { return frameCount_; }
    /// Scaled seconds since start; inside FixedUpdate, the fixed-step time.
    float time() const override { return inFixedStep_ ? fixedTime_ : time_; }
    /// Scaled frame duration; inside FixedUpdate, fixedDeltaTime.
    float deltaTime() const override { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledTime() const override { return unscaledTime_; }
    float unscaledDeltaTime() const override { return unscaledDeltaTime_; }
    float timeScale() const override { return timeScale_; }

    /// 0 stops scaled time (and fixed steps); negative values are refused with an error.
    void timeScale(float value);
    /// Seconds per fixed step (default 0.02); must be positive.
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void fixedDeltaTime(float value);
    float fixedTime() const { return fixedTime_; }
    /// A frame longer than this (unscaled seconds, default 1/3) is cut to it.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void maximumDeltaTime(float value) { maximumDeltaTime_ = value > 0.f ? value : maximumDeltaTime_; }
    bool inFixedTimeStep() const { return inFixedStep_; }
    /// Unscaled seconds since start, double precision.
    double realtimeSinceStartup() const { return realtime_; }
    std::int64_t fixedStepCount() const { return fixedSteps_; }

    /// Begins a frame that lasted `unscaledSeconds` (clamped to 0..maximumDeltaTime).
    void BeginFrame(float unscaledSeconds);
    /// True while another fixed step is due this frame; enters it.
    bool NextFixedStep();
    /// Leaves the fixed step entered by NextFixedStep.
    void EndFixedStep();

private:
    IClock* wall_;
    std::int64_t frameCount_ = 0;
    double realtime_ = 0.0;
    double scaled_ = 0.0;
    double fixedScaled_ = 0.0;
    float time_ = 0.f, deltaTime_ = 0.f, unscaledTime_ = 0.f, unscaledDeltaTime_ = 0.f;
    float timeScale_ = 1.f;
    float fixedDeltaTime_ = 0.02f;
    float fixedTime_ = 0.f;
    float maximumDeltaTime_ = 1.f / 3.f;
    std::int64_t fixedSteps_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace qb::engine
