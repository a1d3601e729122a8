#include "core/values/time_span.h"

#include <cmath>
#include <cstdio>

#include "core/base/errors.h"

namespace qb {
namespace {

std::int64_t TimeToTicks(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                         std::int64_t milliseconds) {
    // Whole milliseconds first, as .NET, so that the range test is exact.
    __int128 ms = (static_cast<__int128>(days) * 3600 * 24 + hours * 3600 + minutes * 60 + seconds) * 1000 + milliseconds;
    __int128 ticks = ms * TimeSpan::TicksPerMillisecond;
    if (ticks > INT64_MAX || ticks < INT64_MIN)
        throw ArgumentOutOfRangeException("TimeSpan overflowed because the duration is too long.");
    return static_cast<std::int64_t>(ticks);
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : ticks_(TimeToTicks(0, hours, minutes, seconds, 0)) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(TimeToTicks(days, hours, minutes, seconds, milliseconds)) {}

TimeSpan TimeSpan::Interval(double value, double millisecondsPerUnit) {
    if (std::isnan(value)) throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    double tmp = value * millisecondsPerUnit;
    double millis = tmp + (value >= 0 ? 0.5 : -0.5);
    if (millis > static_cast<double>(INT64_MAX / TicksPerMillisecond) ||
        millis < static_cast<double>(INT64_MIN / TicksPerMillisecond))
        throw OverflowException("TimeSpan overflowed because the duration is too long.");
    return TimeSpan(static_cast<std::int64_t>(millis) * TicksPerMillisecond);
}

TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86400000.0); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3600000.0); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60000.0); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000.0); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1.0); }

double TimeSpan::TotalMilliseconds() const {
    double temp = static_cast<double>(ticks_) / TicksPerMillisecond;
    constexpr double kMax = static_cast<double>(INT64_MAX / TicksPerMillisecond);
    constexpr double kMin = static_cast<double>(INT64_MIN / TicksPerMillisecond);
    if (temp > kMax) return kMax;
    if (temp < kMin) return kMin;
    return temp;
}

TimeSpan TimeSpan::Add(TimeSpan other) const {
    std::int64_t r;
    if (__builtin_add_overflow(ticks_, other.ticks_, &r))
        throw OverflowException("TimeSpan overflowed because the duration is too long.");
    return TimeSpan(r);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
    std::int64_t r;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &r))
        throw OverflowException("TimeSpan overflowed because the duration is too long.");
    return TimeSpan(r);
}

TimeSpan TimeSpan::Negate() const {
    if (ticks_ == INT64_MIN) throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-ticks_);
}

TimeSpan TimeSpan::Duration() const {
    if (ticks_ == INT64_MIN) throw OverflowException("The duration cannot be returned for TimeSpan.MinValue because the absolute value of TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue.");
    return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_);
}

std::string TimeSpan::ToString() const {
    // Work on the magnitude as unsigned so that MinValue prints too.
    bool neg = ticks_ < 0;
    std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(ticks_) : static_cast<std::uint64_t>(ticks_);
    std::uint64_t days = mag / TicksPerDay;
    std::uint64_t rest = mag % TicksPerDay;
    char buf[64];
    std::string out = neg ? "-" : "";
    if (days) out += std::to_string(days) + ".";
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", static_cast<unsigned>(rest / TicksPerHour),
                  static_cast<unsigned>(rest / TicksPerMinute % 60), static_cast<unsigned>(rest / TicksPerSecond % 60));
    out += buf;
    if (std::uint64_t fraction = rest % TicksPerSecond) {
        std::snprintf(buf, sizeof buf, ".%07u", static_cast<unsigned>(fraction));
        out += buf;
    }
    return out;
}

bool TimeSpan::TryParse(std::string_view text, TimeSpan& result) {
    std::size_t i = 0, n = text.size();
    auto skipSpace = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    auto number = [&](std::int64_t& v, int maxDigits) {
        std::size_t start = i;
        v = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9' && static_cast<int>(i - start) < maxDigits) v = v * 10 + (text[i++] - '0');
        return i > start;
    };
    skipSpace();
    bool neg = false;
    if (i < n && text[i] == '-') {
        neg = true;
        ++i;
    }
    std::int64_t days = 0, h = 0, m = 0, s = 0, frac = 0;
    std::int64_t first;
    if (!number(first, 8)) return false;
    if (i < n && text[i] == '.') {
        days = first;
        ++i;
        if (!number(h, 2)) return false;
    } else if (i < n && text[i] == ':') {
        h = first;
    } else {
        skipSpace();
        if (i != n) return false;
        days = first;
        __int128 t = static_cast<__int128>(days) * TicksPerDay;
        if (t > INT64_MAX) return false;
        result = TimeSpan(neg ? -static_cast<std::int64_t>(t) : static_cast<std::int64_t>(t));
        return true;
    }
    if (i >= n || text[i] != ':') return false;
    ++i;
    if (!number(m, 2)) return false;
    if (i < n && text[i] == ':') {
        ++i;
        if (!number(s, 2)) return false;
        if (i < n && text[i] == '.') {
            ++i;
            std::size_t start = i;
            if (!number(frac, 7)) return false;
            for (std::size_t k = i - start; k < 7; ++k) frac *= 10;
        }
    }
    skipSpace();
    if (i != n || h > 23 || m > 59 || s > 59) return false;
    __int128 t = static_cast<__int128>(days) * TicksPerDay + h * TicksPerHour + m * TicksPerMinute + s * TicksPerSecond + frac;
    if (t > INT64_MAX) return false;
    result = TimeSpan(neg ? -static_cast<std::int64_t>(t) : static_cast<std::int64_t>(t));
    return true;
}

TimeSpan TimeSpan::Parse(std::string_view text) {
    TimeSpan r;
    if (!TryParse(text, r)) throw FormatException("String '" + std::string(text) + "' was not recognized as a valid TimeSpan.");
    return r;
}

}  // namespace qb
