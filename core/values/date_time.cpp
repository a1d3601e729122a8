/*
 * Implements a date-time as one count of 100 ns ticks since 0001-01-01 plus a kind. Constructors
 * turn calendar fields into ticks through DateToTicks and TimeToTicks, GetDate goes the other way,
 * and the Add methods work on ticks and keep the kind. The current time and zone offsets come from
 * Clock(), and those results are clamped into range, whereas arithmetic that leaves the range
 * throws. ToString and TryParse convert to and from text, with TryParse answering false for input
 * it cannot read.
 */
#include "core/values/date_time.h"

#include <cmath>
#include <cstdio>

#include "core/base/errors.h"
#include "core/time/clock.h"

namespace qb {
namespace {

// Entry m - 1 is the number of days before month m, and entry m minus entry m - 1 is that month's
// length. In a leap year February has 60 - 31 = 29.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr std::int64_t kDaysPerYear = 365;
constexpr std::int64_t kDaysPer4Years = kDaysPerYear * 4 + 1;
// 25 blocks of 1461 days less the leap day a century year usually lacks: 36524. Four centuries get
// one such day back: 146097.
constexpr std::int64_t kDaysPer100Years = kDaysPer4Years * 25 - 1;
constexpr std::int64_t kDaysPer400Years = kDaysPer100Years * 4 + 1;
constexpr std::int64_t kMaxMillis = (DateTime::MaxTicks + 1) / TimeSpan::TicksPerMillisecond;
constexpr std::uint64_t kKindShift = 62;
// The low 62 bits carry the ticks and the two above them the kind. MaxTicks is below 2^62, so the
// two do not overlap.
constexpr std::uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;

const char* kUnrepresentable = "Year, Month, and Day parameters describe an un-representable DateTime.";
const char* kBadTime = "Hour, Minute, and Second parameters describe an un-representable DateTime.";
const char* kAddOutOfRange = "The added or subtracted value results in an un-representable DateTime.";

// Counts the days of the full years before this one, with their leap days, then the days before
// the month and the day. For 2000-03-01, y is 1999: 729635 + 499 - 19 + 4 = 730119, plus 60 + 1 -
// 1 gives 730179 days.
std::int64_t DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) throw ArgumentOutOfRangeException(kUnrepresentable);
    const int* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1]) throw ArgumentOutOfRangeException(kUnrepresentable);
    std::int64_t y = year - 1;
    std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * TimeSpan::TicksPerDay;
}

// A second of 60 is refused, so leap seconds have no representation.
std::int64_t TimeToTicks(int hour, int minute, int second) {
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60)
        throw ArgumentOutOfRangeException(kBadTime);
    return (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * TimeSpan::TicksPerSecond;
}

// Used for clock readings and zone shifts, where a value near either end of the range should be
// held at the limit instead of throwing.
std::int64_t ClampTicks(std::int64_t t) { return t < 0 ? 0 : t > DateTime::MaxTicks ? DateTime::MaxTicks : t; }

// The width is a minimum: Pad(2024, 3) keeps all four digits.
std::string Pad(long long v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, v);
    return buf;
}

// The sign is split off first so that the division and remainder work on a non-negative number. An
// offset of minus 330 minutes gives "-05:30"; seconds are dropped.
std::string OffsetText(std::int64_t offsetTicks) {
    std::string s = offsetTicks < 0 ? "-" : "+";
    std::int64_t m = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
    return s + Pad(m / 60, 2) + ":" + Pad(m % 60, 2);
}

}  // namespace

// Checks its ticks. Code below that has already clamped or checked them passes Raw{} instead.
DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < MinTicks || ticks > MaxTicks)
        throw ArgumentOutOfRangeException("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : ticks_(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)), kind_(kind) {
    if (millisecond < 0 || millisecond >= 1000)
        throw ArgumentOutOfRangeException("Valid values are between 0 and 999, inclusive.");
    ticks_ += static_cast<std::int64_t>(millisecond) * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::Now() { return DateTime(ClampTicks(Clock().LocalNowTicks()), DateTimeKind::Local, Raw{}); }
DateTime DateTime::UtcNow() { return DateTime(ClampTicks(Clock().UtcNowTicks()), DateTimeKind::Utc, Raw{}); }
DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw ArgumentOutOfRangeException("Year must be between 1 and 9999.");
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    // Must come before the lookup, as month indexes the table.
    if (month < 1 || month > 12) throw ArgumentOutOfRangeException("Month must be between one and twelve.");
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

// Peels off 400-year, 100-year, 4-year and single-year cycles in turn, leaving in n the zero-based
// day of the year.
void DateTime::GetDate(int& year, int& month, int& day) const {
    std::int64_t n = ticks_ / TimeSpan::TicksPerDay;
    std::int64_t y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    std::int64_t y100 = n / kDaysPer100Years;
    // The last day of a 400-year cycle has n = 146096, and 146096 / 36524 is 4, but a cycle has
    // only centuries 0 to 3. The extra day belongs to the last one.
    if (y100 == 4) y100 = 3;
    n -= y100 * kDaysPer100Years;
    std::int64_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    std::int64_t y1 = n / kDaysPerYear;
    // Likewise for 31 December of a leap year: 1460 / 365 is 4, yet the day is still in year 3 of
    // the block.
    if (y1 == 4) y1 = 3;
    year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    n -= y1 * kDaysPerYear;
    // y1 == 3 is a year divisible by 4. Block 24 ends in a century year, which is leap only in the
    // last century of the cycle: 1900 has y100 = 2 and is common, 2000 has y100 = 3 and is leap.
    bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // Dividing by 32 gives a first guess that is never past the right month, so the loop only
    // steps forward. Day 59 of a common year starts at m = 2, moves to 3 since 59 >= 59, and
    // becomes 1 March.
    int m = static_cast<int>(n >> 5) + 1;
    while (n >= days[m]) ++m;
    month = m;
    day = static_cast<int>(n - days[m - 1] + 1);
}

int DateTime::Year() const {
    int y, m, d;
    GetDate(y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    GetDate(y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    GetDate(y, m, d);
    return d;
}
int DateTime::DayOfYear() const {
    int y, m, d;
    GetDate(y, m, d);
    return (IsLeapYear(y) ? kDaysToMonth366 : kDaysToMonth365)[m - 1] + d;
}

DateTime DateTime::ToLocalTime() const {
    // An Unspecified value is taken as universal here, while ToUniversalTime takes it as local.
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(ClampTicks(ticks_ + Clock().LocalOffsetTicks(ticks_)), DateTimeKind::Local, Raw{});
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offset belongs to the universal instant, which is what we are looking for: refine once.
    std::int64_t guess = ticks_ - Clock().LocalOffsetTicks(ticks_);
    // Suppose the offset goes from -5 h to -4 h at 07:00 universal. For local 03:30 the first
    // lookup gives -5 h and a guess of 08:30; the lookup there gives -4 h, hence the right answer
    // 07:30.
    std::int64_t utc = ticks_ - Clock().LocalOffsetTicks(guess);
    return DateTime(ClampTicks(utc), DateTimeKind::Utc, Raw{});
}

DateTime DateTime::AddTicks(std::int64_t value) const {
    std::int64_t r;
    // The builtin catches a sum that does not fit 64 bits, which the range tests alone could not
    // detect.
    if (__builtin_add_overflow(ticks_, value, &r) || r < MinTicks || r > MaxTicks)
        throw ArgumentOutOfRangeException(kAddOutOfRange);
    return DateTime(r, kind_, Raw{});
}

DateTime DateTime::Add(TimeSpan value) const { return AddTicks(value.Ticks()); }

DateTime DateTime::Subtract(TimeSpan value) const {
    // INT64_MIN has no positive counterpart, so negating it below would overflow.
    if (value.Ticks() == INT64_MIN) throw ArgumentOutOfRangeException(kAddOutOfRange);
    return AddTicks(-value.Ticks());
}

namespace {
// Rounds to whole milliseconds, halves away from zero: the signed 0.5 is added and the cast
// truncates. AddSeconds(0.0625) gives 62.5 + 0.5 = 63 ms, and -0.0625 gives -63 ms.
std::int64_t MillisToAdd(double value, double scale) {
    // NaN would pass both range comparisons below and reach the cast, where the result is
    // undefined.
    if (std::isnan(value)) throw ArgumentOutOfRangeException("Value to add was out of range.");
    double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    // This bound also keeps the callers' multiplication by TicksPerMillisecond within 64 bits.
    if (millis <= -static_cast<double>(kMaxMillis) || millis >= static_cast<double>(kMaxMillis))
        throw ArgumentOutOfRangeException("Value to add was out of range.");
    return static_cast<std::int64_t>(millis);
}
}  // namespace

DateTime DateTime::AddMilliseconds(double value) const { return AddTicks(MillisToAdd(value, 1) * TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddSeconds(double value) const { return AddTicks(MillisToAdd(value, 1000) * TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddMinutes(double value) const { return AddTicks(MillisToAdd(value, 60000) * TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddHours(double value) const { return AddTicks(MillisToAdd(value, 3600000) * TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddDays(double value) const { return AddTicks(MillisToAdd(value, 86400000) * TimeSpan::TicksPerMillisecond); }

DateTime DateTime::AddMonths(int months) const {
    if (months < -120000 || months > 120000) throw ArgumentOutOfRangeException("Months value must be between +/-120000.");
    int y, m, d;
    GetDate(y, m, d);
    // Zero-based month index counted from January of year y; negative when the result falls in an
    // earlier year.
    int i = m - 1 + months;
    if (i >= 0) {
        m = i % 12 + 1;
        y += i / 12;
    } else {
        // The remainder is zero or negative here. From January, -1 month gives i = -1, so month 12
        // and y - 1; -12 months gives i = -12, so month 1 and y - 1.
        m = 12 + (i + 1) % 12;
        y += (i - 11) / 12;
    }
    if (y < 1 || y > 9999) throw ArgumentOutOfRangeException(kAddOutOfRange);
    int dim = DaysInMonth(y, m);
    // 31 January plus one month becomes 28 or 29 February, so adding and then subtracting the same
    // months need not return to the start.
    if (d > dim) d = dim;
    // The remainder carries the time of day over unchanged.
    return DateTime(DateToTicks(y, m, d) + ticks_ % TimeSpan::TicksPerDay, kind_, Raw{});
}

DateTime DateTime::AddYears(int years) const {
    // 10000 years are 120000 months, the limit of AddMonths. 29 February moved to a common year
    // becomes 28 February there.
    if (years < -10000 || years > 10000) throw ArgumentOutOfRangeException("Years value must be between +/-10000.");
    return AddMonths(years * 12);
}

std::uint64_t DateTime::ToBinaryRaw() const {
    return static_cast<std::uint64_t>(ticks_) | (static_cast<std::uint64_t>(kind_) << kKindShift);
}

DateTime DateTime::FromBinaryRaw(std::uint64_t data) {
    std::int64_t ticks = static_cast<std::int64_t>(data & kTicksMask);
    std::uint64_t k = data >> kKindShift;
    // The mask leaves ticks non-negative, so only the upper limit needs a test.
    if (ticks > MaxTicks) throw ArgumentException("The binary data must result in a DateTime with ticks between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    // Both 2 and 3 in the top bits read as local.
    DateTimeKind kind = k == 1 ? DateTimeKind::Utc : k >= 2 ? DateTimeKind::Local : DateTimeKind::Unspecified;
    return DateTime(ticks, kind, Raw{});
}

std::string DateTime::ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

// Expands the one-letter standard formats into patterns, then walks the pattern by runs of the
// same character, the run length choosing the width.
std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) return ToString();
    if (format == "o" || format == "O") return ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK");
    if (format == "s") return ToString("yyyy'-'MM'-'dd'T'HH':'mm':'ss");
    if (format == "u") return ToString("yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
    int y, mo, d;
    GetDate(y, mo, d);
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
            // One or two letters print the year within its century, more print the full year: 2005
            // is "05" for yy and "2005" for yyyy.
            case 'y': out += run <= 2 ? Pad(y % 100, static_cast<int>(run)) : Pad(y, static_cast<int>(run)); break;
            case 'M': out += Pad(mo, run >= 2 ? 2 : 1); break;
            case 'd': out += Pad(d, run >= 2 ? 2 : 1); break;
            case 'H': out += Pad(Hour(), run >= 2 ? 2 : 1); break;
            // Hours 0 and 12 both show as 12.
            case 'h': out += Pad(Hour() % 12 == 0 ? 12 : Hour() % 12, run >= 2 ? 2 : 1); break;
            case 'm': out += Pad(Minute(), run >= 2 ? 2 : 1); break;
            case 's': out += Pad(Second(), run >= 2 ? 2 : 1); break;
            case 'f': {
                std::size_t digits = run > 7 ? 7 : run;
                std::int64_t frac = ticks_ % TimeSpan::TicksPerSecond;
                // Drops one of the seven fraction digits per pass, so the value is cut and not
                // rounded: 1234567 printed with fff gives 123.
                for (std::size_t k = digits; k < 7; ++k) frac /= 10;
                out += Pad(frac, static_cast<int>(digits));
                break;
            }
            case 't': out += run >= 2 ? (Hour() < 12 ? "AM" : "PM") : (Hour() < 12 ? "A" : "P"); break;
            // An Unspecified value prints nothing. For a local one the offset is its ticks minus
            // those of its universal time.
            case 'K':
                if (kind_ == DateTimeKind::Utc) out += 'Z';
                else if (kind_ == DateTimeKind::Local) out += OffsetText(ticks_ - ToUniversalTime().ticks_);
                break;
            case '\'': {
                std::size_t end = format.find('\'', i + 1);
                if (end == std::string_view::npos) throw FormatException("Cannot find a matching quote character for the character '''.");
                out += format.substr(i + 1, end - i - 1);
                i = end + 1;
                // i already stands past the closing quote, so the common step by run must be
                // skipped.
                continue;
            }
            default: out.append(run, c); break;
        }
        i += run;
    }
    return out;
}

// Reads year-month-day or month/day/year, then an optional time and an optional zone, with i as
// the shared cursor. result is written only on success.
bool DateTime::TryParse(std::string_view text, DateTime& result, bool roundtripKind) {
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    // Takes up to digitsMax digits at i and moves i past them; false when there are fewer than
    // digitsMin. Calls ask for at most four digits, so v cannot overflow.
    auto num = [&](int digitsMin, int digitsMax, int& v) {
        std::size_t start = i;
        v = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9' && static_cast<int>(i - start) < digitsMax) v = v * 10 + (text[i++] - '0');
        return static_cast<int>(i - start) >= digitsMin;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::int64_t frac = 0;
    int first;
    if (!num(1, 4, first)) return false;
    // The separator after the first number decides whether it was the year or the month.
    bool iso = i < n && text[i] == '-';
    if (iso) {
        y = first;
        ++i;
        if (!num(1, 2, mo) || i >= n || text[i] != '-') return false;
        ++i;
        if (!num(1, 2, d)) return false;
    } else {
        if (i >= n || text[i] != '/') return false;
        // Ranges are not checked while reading: 13/01/2024 gets through here and is refused by the
        // constructor further down.
        mo = first;
        ++i;
        if (!num(1, 2, d) || i >= n || text[i] != '/') return false;
        ++i;
        if (!num(4, 4, y)) return false;
    }
    if (i < n && (text[i] == 'T' || text[i] == ' ')) {
        ++i;
        if (!num(1, 2, h) || i >= n || text[i] != ':') return false;
        ++i;
        if (!num(2, 2, mi)) return false;
        if (i < n && text[i] == ':') {
            ++i;
            if (!num(2, 2, s)) return false;
            if (i < n && text[i] == '.') {
                ++i;
                std::size_t start = i;
                while (i < n && text[i] >= '0' && text[i] <= '9') {
                    // Digits after the seventh are consumed but have no effect, as a tick is the
                    // smallest unit.
                    if (i - start < 7) frac = frac * 10 + (text[i] - '0');
                    ++i;
                }
                if (i == start) return false;
                // Scales a short fraction up to ticks: ".5" reads as 5 and becomes 5000000.
                for (std::size_t k = i - start; k < 7; ++k) frac *= 10;
            }
        }
    }
    bool zoned = false, utcZone = false;
    std::int64_t offset = 0;
    if (i < n && text[i] == 'Z') {
        zoned = utcZone = true;
        ++i;
    } else if (i < n && (text[i] == '+' || text[i] == '-')) {
        int sign = text[i] == '-' ? -1 : 1;
        ++i;
        int oh, om = 0;
        if (!num(2, 2, oh)) return false;
        if (i < n && text[i] == ':') ++i;
        // Minutes may be left out only at the end of the text, so +02, +0200 and +02:00 all read
        // as two hours.
        if (i < n && !num(2, 2, om)) return false;
        offset = sign * (static_cast<std::int64_t>(oh) * TimeSpan::TicksPerHour + om * TimeSpan::TicksPerMinute);
        zoned = true;
    }
    // Leftover characters make the whole text invalid.
    if (i != n) return false;
    try {
        DateTime local(y, mo, d, h, mi, s);
        std::int64_t ticks = local.ticks_ + frac;
        if (!zoned) {
            result = DateTime(ticks, DateTimeKind::Unspecified, Raw{});
            return true;
        }
        // The checking constructor is needed because the offset can leave the range:
        // 0001-01-01T00:00:00+01:00 gives negative ticks, throws, and ends as false.
        DateTime utc(ticks - offset, DateTimeKind::Utc);
        // Only a literal Z together with roundtripKind keeps the universal kind; a numeric offset,
        // even +00:00, is converted to local time.
        result = (roundtripKind && utcZone) ? utc : utc.ToLocalTime();
        return true;
    } catch (const ArgumentOutOfRangeException&) {
        return false;
    }
}

// Same rules as TryParse, but a text that cannot be read throws FormatException.
DateTime DateTime::Parse(std::string_view text, bool roundtripKind) {
    DateTime r;
    if (!TryParse(text, r, roundtripKind))
        throw FormatException("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
    return r;
}

}  // namespace qb
