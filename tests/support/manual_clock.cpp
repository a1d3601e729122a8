/*
 * Keeps wall time in universal ticks apart from game time, which is summed frame by frame in float
 * seconds.
 */
#include "tests/support/manual_clock.h"

namespace qb {

ManualClock::ManualClock() : utcTicks_(DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc).Ticks()) {}

void ManualClock::AdvanceFrame(float unscaledDelta, bool advanceWall) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    // At a scale of 0.5 a frame of 0.1 seconds adds 0.05 here and 0.1 to unscaled time.
    deltaTime_ = unscaledDelta * timeScale_;
    time_ += deltaTime_;
    if (advanceWall) utcTicks_ += static_cast<std::int64_t>(static_cast<double>(unscaledDelta) * TimeSpan::TicksPerSecond);
}

void ManualClock::AdvanceFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames; ++i) AdvanceFrame(unscaledDelta);
}

}  // namespace qb
