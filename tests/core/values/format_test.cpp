/*
 * Checks composite formatting and the text of floats and doubles against .NET results. Inputs are
 * paired with their exact output, and malformed templates must throw instead of yielding partial
 * text.
 */
#include "core/base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"

namespace qb {
namespace {

TEST(FormatTest, CompositeItems) {
    EXPECT_EQ(Format("'{0}' cannot be greater than {1}.", 3.f, 1.f), "'3' cannot be greater than 1.");
    EXPECT_EQ(Format("{1}-{0}-{1}", "a", 7), "7-a-7");
    EXPECT_EQ(Format("{0:X}", 255), "FF");
    EXPECT_EQ(Format("{0:x8}", 255), "000000ff");
    EXPECT_EQ(Format("{0:X}", -1), "FFFFFFFF");
    EXPECT_EQ(Format("{0:N0}", 1234567), "1,234,567");
    EXPECT_EQ(Format("{0:N2}", -1234.5), "-1,234.50");
    // 2.25 and 0.125 are exact in binary, so these are true midpoints, and they round away from
    // zero.
    EXPECT_EQ(Format("{0:F1}", 2.25), "2.3");
    EXPECT_EQ(Format("{0:F2}", 0.125), "0.13");
    EXPECT_EQ(Format("{0:F0}", 9.5), "10");
    EXPECT_EQ(Format("{0:D3}", 7), "007");
    EXPECT_EQ(Format("[{0,4}|{0,-4}]", 7), "[   7|7   ]");
    // Doubled braces are literal, so the outer pairs print as { and } around the item.
    EXPECT_EQ(Format("{{{0}}}", true), "{True}");
    EXPECT_EQ(Format("no items"), "no items");
    // "{1}" is well formed but asks for a second argument when one is passed.
    for (const char* bad : {"{", "{0", "}", "{a}", "{1}", "{0:X"}) EXPECT_THROW(Format(bad, 1), FormatException) << bad;
}

TEST(FormatTest, FloatTextIsDotNetShortestRoundTrip) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},           {1.f / 3.f, "0.33333334"}, {-0.f, "-0"},         {1e10f, "1E+10"},
        {12345678.f, "12345678"}, {123456789.f, "1.2345679E+08"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"},
        {-60.f, "-60"},          {1.5f, "1.5"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToString(c.value), c.text);
    EXPECT_EQ(DoubleToString(0.1), "0.1");
    // 1e15 has 16 digits and switches to an exponent; the 15 digits below stay in fixed notation.
    EXPECT_EQ(DoubleToString(1e15), "1E+15");
    EXPECT_EQ(DoubleToString(123456789012345.0), "123456789012345");
}

}  // namespace
}  // namespace qb
