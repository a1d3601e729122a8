#pragma once
// Rounding of date-times to multiples of an interval, and the calendar parts of a span that the
// localised duration texts read.
#include "core/values/date_time.h"
#include "core/values/time_span.h"

namespace qb {

struct DateTimeExtensions {
    /// The latest multiple of i not after d (kind kept). Intervals must be positive.
    static DateTime Floor(DateTime d, TimeSpan i) { return d.AddTicks(-(d.Ticks() % i.Ticks())); }
    /// The earliest multiple of i not before d.
    static DateTime Ceil(DateTime d, TimeSpan i) {
        std::int64_t r = d.Ticks() % i.Ticks();
        return r == 0 ? d : d.AddTicks(i.Ticks() - r);
    }
    /// The nearest multiple of i; exactly half an interval rounds up.
    static DateTime Round(DateTime d, TimeSpan i) {
        std::int64_t h = (i.Ticks() + 1) / 2;
        DateTime up = d.AddTicks(h);
        return up.AddTicks(-(up.Ticks() % i.Ticks()));
    }
};

/// A span's calendar parts; every part is negative or 0 for a negative span.
class TimeSpanExtension {
public:
    TimeSpanExtension() = default;
    explicit TimeSpanExtension(TimeSpan t) : time(t) {}

    TimeSpan time;

    int Weeks() const { return static_cast<int>(time.TotalDays()) / 7; }
    int Days() const { return time.Days() % 7; }
    int Hours() const { return time.Hours(); }
    int Minutes() const { return time.Minutes(); }
    int Seconds() const { return time.Seconds(); }
};

}  // namespace qb
