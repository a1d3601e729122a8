/*
 * Checks the rounding of dates to a multiple of a time span, and the splitting of a span into
 * weeks, days and smaller parts.
 */
#include "core/time/date_time_extensions.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(DateTimeExtensionsTest, FloorCeilRound) {
    TimeSpan five(0, 5, 0);
    DateTime d(2024, 1, 1, 10, 7, 30, DateTimeKind::Local);
    EXPECT_EQ(DateTimeExtensions::Floor(d, five), DateTime(2024, 1, 1, 10, 5, 0));
    EXPECT_EQ(DateTimeExtensions::Ceil(d, five), DateTime(2024, 1, 1, 10, 10, 0));
    // 10:07:30 lies 2:30 past 10:05, exactly half of the five minutes; one second less rounds
    // down.
    EXPECT_EQ(DateTimeExtensions::Round(d, five), DateTime(2024, 1, 1, 10, 10, 0));  // half rounds up
    EXPECT_EQ(DateTimeExtensions::Round(DateTime(2024, 1, 1, 10, 7, 29), five), DateTime(2024, 1, 1, 10, 5, 0));
    // Checked separately because comparing dates ignores the kind.
    EXPECT_EQ(DateTimeExtensions::Floor(d, five).Kind(), DateTimeKind::Local);
    DateTime exact(2024, 1, 1, 10, 5, 0);
    for (auto f : {DateTimeExtensions::Floor, DateTimeExtensions::Ceil, DateTimeExtensions::Round}) EXPECT_EQ(f(exact, five), exact);
}

TEST(TimeSpanExtensionTest, CalendarParts) {
    TimeSpanExtension twenty(TimeSpan(20, 0, 0, 0));
    // Days is what remains after whole weeks: 20 = 2 * 7 + 6.
    EXPECT_EQ(twenty.Weeks(), 2);
    EXPECT_EQ(twenty.Days(), 6);
    TimeSpanExtension almostWeek(TimeSpan(6, 23, 0, 0));
    EXPECT_EQ(almostWeek.Weeks(), 0);
    EXPECT_EQ(almostWeek.Days(), 6);
    EXPECT_EQ(almostWeek.Hours(), 23);
    // Parts truncate toward zero, so -8 days gives -1 week and -1 day.
    TimeSpanExtension negative(TimeSpan(-8, -1, -2, -3, 0));
    EXPECT_EQ(negative.Weeks(), -1);
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Hours(), -1);
    EXPECT_EQ(negative.Seconds(), -3);
}

}  // namespace
}  // namespace qb
