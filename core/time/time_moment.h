#pragma once
// Moments on the time service's three clocks: the frame count, scaled game time and the local
// wall clock. Moments of different clocks never compare (InvalidCastException).
#include <cstdint>
#include <memory>

#include "core/base/errors.h"
#include "core/values/date_time.h"

namespace qb {

class ITimeMoment {
public:
    virtual ~ITimeMoment() = default;
    /// Negative, zero or positive; InvalidCastException for a moment of another clock.
    virtual int CompareTo(const ITimeMoment& other) const = 0;
};

/// A moment with its value in the clock's own unit T.
template <class T>
class ITimeMomentT : public ITimeMoment {
public:
    virtual T Time() const = 0;
};

template <class T>
class TimeMoment : public ITimeMomentT<T> {
public:
    using ValueType = T;
    explicit TimeMoment(T time) : time_(time) {}
    T Time() const override { return time_; }
    void Time(T value) { time_ = value; }
    int CompareTo(const ITimeMomentT<T>& other) const {
        T o = other.Time();
        return time_ < o ? -1 : (o < time_ ? 1 : 0);
    }
    int CompareTo(const ITimeMoment& other) const override {
        auto* same = dynamic_cast<const ITimeMomentT<T>*>(&other);
        if (!same) throw InvalidCastException("Time moments of different clocks cannot be compared.");
        return CompareTo(*same);
    }

private:
    T time_;
};

/// A frame count.
class TimeMoment_Tick : public TimeMoment<std::int32_t> {
public:
    explicit TimeMoment_Tick(std::int32_t frame) : TimeMoment(frame) {}
};

/// Scaled game time in seconds since the start.
class TimeMoment_Virtual : public TimeMoment<float> {
public:
    explicit TimeMoment_Virtual(float seconds) : TimeMoment(seconds) {}
};

/// A local date-time, compared by ticks alone: the kind is ignored, so callers give local times
/// (a date-time marked universal is read as if it were local).
class TimeMoment_Wall : public TimeMoment<DateTime> {
public:
    explicit TimeMoment_Wall(DateTime time) : TimeMoment(time) {}
};

}  // namespace qb
