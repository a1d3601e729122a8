/*
 * Checks time spans and dates against the behaviour of their .NET counterparts: calendar parts,
 * arithmetic, range errors, text and binary forms. Both types count ticks of 100 ns, and a date
 * also carries a kind that says whether it is universal, local or unspecified. Comparison ignores
 * the kind, so the tests check it on its own where it matters. Tests that need the current time or
 * a zone offset install a manual clock first, which makes their results independent of the
 * machine.
 */
#include "core/values/date_time.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

TEST(TimeSpanTest, PartsTotalsAndText) {
    TimeSpan t(1, 2, 3, 4, 5);
    EXPECT_EQ(t.Days(), 1);
    EXPECT_EQ(t.Hours(), 2);
    EXPECT_EQ(t.Minutes(), 3);
    EXPECT_EQ(t.Seconds(), 4);
    EXPECT_EQ(t.Milliseconds(), 5);
    // The fraction has seven digits, one per tick decade: 5 ms are 50000 ticks, written .0050000.
    // Days and fraction are left out when zero, as in the 90-second case.
    EXPECT_EQ(t.ToString(), "1.02:03:04.0050000");
    EXPECT_EQ((-t).ToString(), "-1.02:03:04.0050000");
    EXPECT_EQ(TimeSpan(0, 0, 90).ToString(), "00:01:30");
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(1.5).TotalSeconds(), 90.0);
    EXPECT_EQ(TimeSpan::Parse("1.02:03:04.005"), t);
    EXPECT_EQ(TimeSpan::Parse("00:01:30"), TimeSpan(0, 1, 30));
    // A lone number means days.
    EXPECT_EQ(TimeSpan::Parse("3"), TimeSpan(3, 0, 0, 0));
    // The parser rejects 99 minutes, whereas the constructor above carries 90 seconds over into
    // minutes.
    EXPECT_THROW(TimeSpan::Parse("1:99"), FormatException);
}

TEST(TimeSpanTest, FromDoubleRoundsToMillisecondsAndOverflowThrows) {
    // .NET Framework rounds the FromX factories to whole milliseconds.
    EXPECT_EQ(TimeSpan::FromSeconds(0.0004).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromSeconds(0.0006).Ticks(), TimeSpan::TicksPerMillisecond);
    // -1.5 s times 10,000,000 ticks per second.
    EXPECT_EQ(TimeSpan::FromSeconds(-1.5).Ticks(), -15000000);
    EXPECT_THROW(TimeSpan::FromDays(1e20), OverflowException);
    EXPECT_THROW(TimeSpan::MaxValue + TimeSpan(1), OverflowException);
    // The smallest 64-bit value has no positive counterpart, so it cannot be negated.
    EXPECT_THROW(-TimeSpan::MinValue, OverflowException);
}

TEST(DateTimeTest, CalendarParts) {
    // The rows probe the leap rules: 1900 has no leap day, so March 1 is day 31 + 28 + 1 = 60,
    // while in 2000 February 29 is already day 31 + 29 = 60.
    struct Case {
        int y, m, d;
        DayOfWeek dow;
        int dayOfYear;
    } cases[] = {
        {1, 1, 1, DayOfWeek::Monday, 1},          {2000, 2, 29, DayOfWeek::Tuesday, 60},
        {2024, 12, 31, DayOfWeek::Tuesday, 366},  {1900, 3, 1, DayOfWeek::Thursday, 60},
        {9999, 12, 31, DayOfWeek::Friday, 365},   {1970, 1, 1, DayOfWeek::Thursday, 1},
    };
    for (const auto& c : cases) {
        // A time other than midnight shows that Date strips it and that it does not disturb the
        // calendar parts.
        DateTime d(c.y, c.m, c.d, 13, 14, 15);
        EXPECT_EQ(d.Year(), c.y);
        EXPECT_EQ(d.Month(), c.m);
        EXPECT_EQ(d.Day(), c.d);
        EXPECT_EQ(d.DayOfWeek(), c.dow) << c.y;
        EXPECT_EQ(d.DayOfYear(), c.dayOfYear) << c.y;
        EXPECT_EQ(d.Date(), DateTime(c.y, c.m, c.d));
        EXPECT_EQ(d.TimeOfDay(), TimeSpan(13, 14, 15));
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // The constructor stops at milliseconds; 9999 more ticks reach the last tick of the year 9999.
    EXPECT_EQ(DateTime::MaxValue.Ticks(), DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999);
    EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2023, 1, 1, 24, 0, 0), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, ArithmeticKeepsKindAndThrowsOutOfRange) {
    DateTime d(2024, 1, 31, 10, 0, 0, DateTimeKind::Utc);
    // The day is cut to the length of the target month: January 31 becomes February 29 in a leap
    // year, and two months back it becomes November 30.
    EXPECT_EQ(d.AddMonths(1), DateTime(2024, 2, 29, 10, 0, 0));
    EXPECT_EQ(d.AddMonths(-2), DateTime(2023, 11, 30, 10, 0, 0));
    EXPECT_EQ(d.AddYears(1).Kind(), DateTimeKind::Utc);
    EXPECT_EQ((d + TimeSpan(2, 0, 0)).Hour(), 12);
    // 1.5 days are 36 hours, from 10:00 on January 31 to 22:00 on February 1.
    EXPECT_EQ(d.AddDays(1.5), DateTime(2024, 2, 1, 22, 0, 0));
    EXPECT_EQ((DateTime(2024, 1, 2) - DateTime(2024, 1, 1)), TimeSpan(1, 0, 0, 0));
    EXPECT_THROW(DateTime::MaxValue + TimeSpan(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue - TimeSpan(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MaxValue.AddDays(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddMonths(-1), ArgumentOutOfRangeException);
    // Equality and order look at ticks alone, as in .NET.
    EXPECT_EQ(DateTime(5, DateTimeKind::Utc), DateTime(5, DateTimeKind::Local));
    EXPECT_LT(DateTime(4, DateTimeKind::Utc), DateTime(5, DateTimeKind::Unspecified));
}

TEST(DateTimeTest, NowAndLocalConversionFollowTheInstalledClock) {
    ManualClock clock;
    clock.SetLocalOffset(TimeSpan(3, 0, 0));
    // 22:30 universal plus 3 hours is 01:30 on the next day, so Today must give June 2, not June
    // 1.
    clock.SetUtcNow(DateTime(2024, 6, 1, 22, 30, 0, DateTimeKind::Utc));
    ScopedClock scope(clock);

    EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 6, 1, 22, 30, 0));
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now(), DateTime(2024, 6, 2, 1, 30, 0));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::Today(), DateTime(2024, 6, 2));

    DateTime utc = DateTime::UtcNow();
    EXPECT_EQ(utc.ToLocalTime(), DateTime::Now());
    EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);
    // A local date is not shifted a second time.
    EXPECT_EQ(DateTime::Now().ToLocalTime(), DateTime::Now());
    // Unspecified is taken as universal by ToLocalTime and as local by ToUniversalTime.
    DateTime plain(2024, 1, 1, 12, 0, 0);
    // The same noon moves by the offset of 3 hours in opposite directions: 15 here and 9 below.
    EXPECT_EQ(plain.ToLocalTime().Hour(), 15);
    EXPECT_EQ(plain.ToUniversalTime().Hour(), 9);
}

TEST(DateTimeTest, TextFormsAndParsing) {
    ManualClock clock;
    // Only the offset of this clock matters here: it supplies the -05:00 suffix and the shift of
    // zoned input.
    clock.SetLocalOffset(TimeSpan(-5, 0, 0));
    ScopedClock scope(clock);

    DateTime d(2024, 3, 5, 7, 8, 9, 120, DateTimeKind::Utc);
    EXPECT_EQ(d.ToString(), "03/05/2024 07:08:09");
    EXPECT_EQ(d.ToString("o"), "2024-03-05T07:08:09.1200000Z");
    EXPECT_EQ(d.ToString("s"), "2024-03-05T07:08:09");
    EXPECT_EQ(d.ToString("yyyy-MM-dd HH:mm:ss.fff"), "2024-03-05 07:08:09.120");
    EXPECT_EQ(d.ToString("h:mm tt"), "7:08 AM");
    EXPECT_EQ(DateTime(2024, 3, 5, 7, 0, 0, DateTimeKind::Local).ToString("o"), "2024-03-05T07:00:00.0000000-05:00");

    // The fraction is a decimal, so .12 means 120 ms, not 12.
    EXPECT_EQ(DateTime::Parse("2024-03-05T07:08:09.12"), DateTime(2024, 3, 5, 7, 8, 9, 120));
    EXPECT_EQ(DateTime::Parse("2024-03-05").Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(DateTime::Parse("03/05/2024 07:08:09"), DateTime(2024, 3, 5, 7, 8, 9));
    // A zone gives local time, as .NET's Parse does; RoundtripKind keeps "Z" universal.
    DateTime zoned = DateTime::Parse("2024-03-05T12:00:00Z");
    EXPECT_EQ(zoned.Kind(), DateTimeKind::Local);
    EXPECT_EQ(zoned.Hour(), 7);
    EXPECT_EQ(DateTime::Parse("2024-03-05T12:00:00Z", true).Kind(), DateTimeKind::Utc);
    // 12:00 at +02:00 is 10:00 universal, which is 5:00 at the offset of -5 hours.
    EXPECT_EQ(DateTime::Parse("2024-03-05T12:00:00+02:00").Hour(), 5);
    // Without the flag the Z would turn the value into local time, 02:08:09, and the ticks would
    // differ.
    EXPECT_EQ(DateTime::Parse(d.ToString("o"), true), d);
    // Covers empty text, a month and a day out of range, plain words and an hour past 23.
    for (const char* bad : {"", "2024-13-01", "2024-02-30", "yesterday", "2024-03-05T25:00"})
        EXPECT_THROW(DateTime::Parse(bad), FormatException) << bad;
}

TEST(DateTimeTest, BinaryRawCarriesKind) {
    DateTime d(2024, 1, 1, 0, 0, 0, DateTimeKind::Local);
    // The kind sits in the top two bits, above the 62 bits left for ticks; local is stored as 2.
    EXPECT_EQ(d.ToBinaryRaw() >> 62, 2u);
    DateTime back = DateTime::FromBinaryRaw(d.ToBinaryRaw());
    EXPECT_EQ(back, d);
    // Needs its own check, since the comparison before it would pass even if the kind were lost.
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::FromBinaryRaw(DateTime(7, DateTimeKind::Utc).ToBinaryRaw()).Kind(), DateTimeKind::Utc);
}

}  // namespace
}  // namespace qb
