#pragma once
// A clock that tests drive by hand: wall time (local and universal with a fixed offset), frames,
// scaled and unscaled game time. Install it with qb::ScopedClock; no test ever sleeps.
#include <cstdint>

#include "core/time/clock.h"
#include "core/values/date_time.h"
#include "core/values/time_span.h"

namespace qb {

class ManualClock : public IClock {
public:
    /// Starts at 2024-01-15 12:00:00 UTC with a local offset of 0, frame 0, game time 0.
    ManualClock();

    std::int64_t UtcNowTicks() const override { return utcTicks_; }
    std::int64_t LocalNowTicks() const override { return utcTicks_ + offsetTicks_; }
    std::int64_t frameCount() const override { return frameCount_; }
    float time() const override { return time_; }
    float deltaTime() const override { return deltaTime_; }
    float unscaledTime() const override { return unscaledTime_; }
    float unscaledDeltaTime() const override { return unscaledDeltaTime_; }
    float timeScale() const override { return timeScale_; }
    /// The same offset at every instant (no daylight-saving changes unless a test sets them).
    std::int64_t LocalOffsetTicks(std::int64_t) const override { return offsetTicks_; }

    /// Wall clock: universal time now (local follows with the offset).
    void SetUtcNow(DateTime utc) { utcTicks_ = utc.Ticks(); }
    /// Wall clock: local time now (universal follows with the offset).
    void SetLocalNow(DateTime local) { utcTicks_ = local.Ticks() - offsetTicks_; }
    /// Local time = universal time + offset; keeps the universal instant.
    void SetLocalOffset(TimeSpan offset) { offsetTicks_ = offset.Ticks(); }
    /// Moves the wall clock only.
    void AdvanceWall(TimeSpan span) { utcTicks_ += span.Ticks(); }
    DateTime UtcNow() const { return DateTime(utcTicks_, DateTimeKind::Utc); }
    DateTime LocalNow() const { return DateTime(utcTicks_ + offsetTicks_, DateTimeKind::Local); }

    /// Begins one frame of unscaledDelta seconds: frame count + 1, unscaled time += delta,
    /// game time += delta * time scale. The wall clock moves too when advanceWall is set.
    void AdvanceFrame(float unscaledDelta = 1.f / 60.f, bool advanceWall = false);
    /// Several frames of the same length.
    void AdvanceFrames(int frames, float unscaledDelta = 1.f / 60.f);
    void SetTimeScale(float scale) { timeScale_ = scale; }
    void SetFrameCount(std::int64_t frame) { frameCount_ = frame; }
    /// Sets scaled game time directly (and leaves the rest).
    void SetTime(float seconds) { time_ = seconds; }
    void SetUnscaledTime(float seconds) { unscaledTime_ = seconds; }

private:
    std::int64_t utcTicks_;
    std::int64_t offsetTicks_ = 0;
    std::int64_t frameCount_ = 0;
    float time_ = 0.f;
    float deltaTime_ = 0.f;
    float unscaledTime_ = 0.f;
    float unscaledDeltaTime_ = 0.f;
    float timeScale_ = 1.f;
};

}  // namespace qb
