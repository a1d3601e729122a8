/*
 * Starts one-shot timers on three clocks and carries them through a queue into the bucket of their
 * clock. The start methods only work out the due moment and queue the timer; UpdateTimers moves it
 * into a heap and fires it. Time is read through Clock(), so an installed clock drives both the
 * getters and the buckets.
 */
#include "core/time/time_service.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "core/time/clock.h"

namespace qb {
namespace {
// The 64-bit count wraps modulo 2^32 instead of saturating: frame 2147483648 becomes -2147483648.
std::int32_t FrameCount() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Clock().frameCount())); }
}  // namespace

std::string Timer::Name() const {
    if (!_onFinish) return "no callback";
    const char* raw = _onFinish.target_type().name();
    int status = 0;
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : raw;
    // __cxa_demangle allocates its result with malloc, so the text is copied into name first and
    // then freed here. On failure the pointer is null, the raw name is used and free does nothing.
    std::free(readable);
    return name;
}

EngineTimeService::EngineTimeService()
    : _bucketTick(TimerBucket::Create<TimeMoment_Tick>([] { return FrameCount(); })),
      _bucketVirtual(TimerBucket::Create<TimeMoment_Virtual>([] { return Clock().time(); })),
      _bucketWall(TimerBucket::Create<TimeMoment_Wall>([] { return DateTime::Now(); })) {}

EngineTimeService::~EngineTimeService() = default;

float EngineTimeService::GetTime() { return Clock().time(); }
float EngineTimeService::GetDelta() { return Clock().deltaTime(); }
float EngineTimeService::GetTimeFromStart() { return Clock().unscaledTime(); }
std::int32_t EngineTimeService::GetTick() { return FrameCount(); }

std::shared_ptr<ITimer> EngineTimeService::StartTimer(TimeSpan delay, std::function<void()> onFinish) {
    float due = Clock().time() + static_cast<float>(delay.TotalSeconds());
    auto timer = Timer::Create(_bucketVirtual.get(), TimeMoment_Virtual(due), std::move(onFinish));
    _addQueue.push_back(timer);
    return timer;
}

std::shared_ptr<ITimer> EngineTimeService::StartWallTimer(DateTime time, std::function<void()> onFinish) {
    auto timer = Timer::Create(_bucketWall.get(), TimeMoment_Wall(time), std::move(onFinish));
    _addQueue.push_back(timer);
    return timer;
}

std::shared_ptr<ITimer> EngineTimeService::StartUpdatesTimer(std::uint32_t updatesToFire, std::function<void()> onFinish) {
    // Added as unsigned because overflow of a signed sum would be undefined.
    auto due = static_cast<std::int32_t>(static_cast<std::uint32_t>(FrameCount()) + updatesToFire);
    auto timer = Timer::Create(_bucketTick.get(), TimeMoment_Tick(due), std::move(onFinish));
    _addQueue.push_back(timer);
    return timer;
}

void EngineTimeService::RemoveTimer(const std::shared_ptr<ITimer>& timer) {
    if (!timer || !timer->Bucket()) return;
    auto queued = std::find(_addQueue.begin(), _addQueue.end(), timer);
    if (queued != _addQueue.end()) {
        _addQueue.erase(queued);
        // The timer has not reached a heap yet, so no removal needs to be stacked.
        return;
    }
    _removeStack.push_back(timer);
}

void EngineTimeService::UpdateTimers() {
    while (!_removeStack.empty()) {
        auto timer = std::move(_removeStack.back());
        _removeStack.pop_back();
        // A timer can fire between RemoveTimer and this update. Its bucket is then null and there
        // is nothing to take out.
        if (ITimerBucket* bucket = timer->Bucket()) bucket->Remove(timer);
    }
    while (!_addQueue.empty()) {
        auto timer = std::move(_addQueue.front());
        _addQueue.pop_front();
        if (ITimerBucket* bucket = timer->Bucket()) bucket->Add(timer);
    }
    // Callbacks that start or remove timers touch only the queue and the stack, so a heap does not
    // change under the bucket that is firing.
    _bucketTick->Update();
    _bucketVirtual->Update();
    _bucketWall->Update();
}

}  // namespace qb
