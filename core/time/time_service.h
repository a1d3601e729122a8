#pragma once
// The game's time service: clocks and one-shot timers on three clocks (frames, scaled game time,
// the local wall clock). Starts and removals take effect at the next UpdateTimers; there frame
// timers fire before game-time timers, which fire before wall-clock timers.
//
// EngineTimeService holds the whole logic as a plain class. The application frame registers it as
// a service by adding its Service base (for example `class TimeService : public Service, public
// EngineTimeService`), and calls UpdateTimers once per frame from the resident execute.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/time/timer.h"
#include "core/values/date_time.h"
#include "core/values/time_span.h"

namespace qb {

class ITimeService {
public:
    virtual ~ITimeService() = default;
    /// Scaled game time since the start, seconds.
    virtual float GetTime() = 0;
    /// Scaled duration of the last frame, seconds.
    virtual float GetDelta() = 0;
    /// Unscaled time since the start, seconds.
    virtual float GetTimeFromStart() = 0;
    /// Due at game time + delay (both as floats); fires at an UpdateTimers after this one.
    virtual std::shared_ptr<ITimer> StartTimer(TimeSpan delay, std::function<void()> onFinish) = 0;
    /// Due at that local date-time, compared by ticks (the kind is not looked at).
    virtual std::shared_ptr<ITimer> StartWallTimer(DateTime time, std::function<void()> onFinish) = 0;
    /// Due at the current frame count + delayTicks (32-bit wrap).
    virtual std::shared_ptr<ITimer> StartUpdatesTimer(std::uint32_t delayTicks, std::function<void()> onFinish) = 0;
    /// Applies removals, then additions, then fires the three buckets in order. A callback's error
    /// passes out to the caller; the buckets after the failing one wait for the next update.
    virtual void UpdateTimers() = 0;
    /// Cancels a pending timer at the next update; nothing for null or a timer that already fired.
    virtual void RemoveTimer(const std::shared_ptr<ITimer>& timer) = 0;
};

class EngineTimeService : public ITimeService {
public:
    EngineTimeService();
    ~EngineTimeService() override;

    float GetTime() override;
    float GetDelta() override;
    float GetTimeFromStart() override;
    std::shared_ptr<ITimer> StartTimer(TimeSpan delay, std::function<void()> onFinish) override;
    std::shared_ptr<ITimer> StartWallTimer(DateTime time, std::function<void()> onFinish) override;
    std::shared_ptr<ITimer> StartUpdatesTimer(std::uint32_t updatesToFire, std::function<void()> onFinish) override;
    void UpdateTimers() override;
    /// A timer still waiting to be added is dropped from the add queue, so it never fires.
    void RemoveTimer(const std::shared_ptr<ITimer>& timer) override;
    /// The engine's frame count.
    std::int32_t GetTick();

private:
    std::unique_ptr<ITimerBucket> _bucketTick;
    std::unique_ptr<ITimerBucket> _bucketVirtual;
    std::unique_ptr<ITimerBucket> _bucketWall;
    std::deque<std::shared_ptr<ITimer>> _addQueue;
    std::vector<std::shared_ptr<ITimer>> _removeStack;
};

}  // namespace qb
