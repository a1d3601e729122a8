#pragma once
// A .NET DateTime: 100-nanosecond ticks since 0001-01-01 00:00 plus a kind. Comparisons and
// equality look at the ticks alone, as in .NET. Local time goes through qb::Clock()'s offset
// (localtime_r for the system clock).
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/values/time_span.h"

namespace qb {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    static constexpr std::int64_t MinTicks = 0;
    static constexpr std::int64_t MaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999
    /// Ticks of 1970-01-01 00:00.
    static constexpr std::int64_t UnixEpochTicks = 621355968000000000LL;

    static const DateTime MinValue;
    static const DateTime MaxValue;

    constexpr DateTime() = default;
    /// ArgumentOutOfRangeException when ticks are outside [MinTicks, MaxTicks].
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    /// ArgumentOutOfRangeException for an un-representable date or time.
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    /// Local time now, read through qb::Clock().
    static DateTime Now();
    /// Universal time now, read through qb::Clock().
    static DateTime UtcNow();
    /// Today's local date at midnight.
    static DateTime Today();

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;
    int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
    /// Midnight of the same day, same kind.
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_, Raw{}); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }
    qb::DayOfWeek DayOfWeek() const { return static_cast<qb::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }

    /// Local is returned as is; Utc and Unspecified are taken as universal time.
    DateTime ToLocalTime() const;
    /// Utc is returned as is; Local and Unspecified are taken as local time.
    DateTime ToUniversalTime() const;

    /// Arithmetic keeps the kind; ArgumentOutOfRangeException when the result leaves the range.
    DateTime Add(TimeSpan value) const;
    DateTime Subtract(TimeSpan value) const;
    DateTime AddTicks(std::int64_t value) const;
    /// Rounded to whole milliseconds, as .NET Framework does.
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    /// The day is cut to the last day of the target month.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;
    /// The span between two date-times; the kinds are ignored.
    TimeSpan Subtract(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }

    friend DateTime operator+(DateTime d, TimeSpan t) { return d.Add(t); }
    friend DateTime operator-(DateTime d, TimeSpan t) { return d.Subtract(t); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return a.Subtract(b); }
    DateTime& operator+=(TimeSpan t) { return *this = Add(t); }
    DateTime& operator-=(TimeSpan t) { return *this = Subtract(t); }
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }
    int CompareTo(DateTime other) const { return ticks_ < other.ticks_ ? -1 : ticks_ > other.ticks_ ? 1 : 0; }
    int GetHashCode() const { return static_cast<int>(ticks_) ^ static_cast<int>(ticks_ >> 32); }

    /// The internal 64-bit form that .NET's binary formatter stores: ticks with the kind in the
    /// top two bits (Utc 01, Local 10).
    std::uint64_t ToBinaryRaw() const;
    /// ArgumentException when the ticks are out of range.
    static DateTime FromBinaryRaw(std::uint64_t data);

    /// Invariant text "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    /// "o"/"O" (round trip), "s" (sortable), "u", or a custom pattern of yyyy, yy, MM, M, dd, d,
    /// HH, H, hh, h, mm, m, ss, s, f..fffffff, tt, K and quoted literals.
    std::string ToString(std::string_view format) const;
    /// Reads "yyyy-MM-dd[(T| )HH:mm[:ss[.fffffff]]][Z|(+|-)hh:mm]" and "MM/dd/yyyy[ HH:mm[:ss]]".
    /// A zone makes the result Local, converted (as .NET), or Utc when roundtripKind is set and
    /// the zone is "Z". FormatException otherwise.
    static DateTime Parse(std::string_view text, bool roundtripKind = false);
    static bool TryParse(std::string_view text, DateTime& result, bool roundtripKind = false);

private:
    struct Raw {};
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind, Raw) : ticks_(ticks), kind_(kind) {}
    void GetDate(int& year, int& month, int& day) const;

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

inline constexpr DateTime DateTime::MinValue{0, DateTimeKind::Unspecified, DateTime::Raw{}};
inline constexpr DateTime DateTime::MaxValue{DateTime::MaxTicks, DateTimeKind::Unspecified, DateTime::Raw{}};

}  // namespace qb

template <>
struct std::hash<qb::DateTime> {
    std::size_t operator()(qb::DateTime t) const noexcept { return std::hash<std::int64_t>()(t.Ticks()); }
};
