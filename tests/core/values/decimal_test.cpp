/*
 * Pins a 96-bit decimal type to .NET results, feeding in parsed text and reading most results back
 * as text. Text shows the scale, which equality hides, so 2.2 in place of 2.20 fails here although
 * the two are equal as values. The tests share no state and can run in any order.
 */
#include "core/values/decimal.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"

namespace qb {
namespace {

Decimal D(const char* text) { return Decimal::Parse(text); }

// Results that don't fit are rounded to the digits available: 1 / 3 keeps 28 decimals, 100 / 3
// only 27 because the whole part takes room. Exact results can carry an operand's scale, so 1.00 /
// 1 stays 1.00 and 1 - 1.00 gives 0.00.
TEST(DecimalTest, ArithmeticMatchesDotNet) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* expected;
    } cases[] = {
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"100", '/', "3", "33.333333333333333333333333333"},
        {"10", '/', "4", "2.5"},
        {"1.00", '/', "1", "1.00"},
        {"1", '/', "8", "0.125"},
        {"1.10", '*', "2", "2.20"},
        {"0.1111111111111111111111111111", '*', "0.1111111111111111111111111111", "0.0123456790123456790123456790"},
        {"1.5", '+', "1.25", "2.75"},
        {"0.1", '+', "0.2", "0.3"},
        {"1", '-', "1.00", "0.00"},
        {"-5", '+', "2.5", "-2.5"},
        {"7.5", '%', "2", "1.5"},
        {"-7.5", '%', "2", "-1.5"},
        {"79228162514264337593543950335", '-', "1", "79228162514264337593543950334"},
        {"79228162514264337593543950335", '*', "0.1", "7922816251426433759354395033.5"},
    };
    for (const auto& c : cases) {
        Decimal a = D(c.a), b = D(c.b), r;
        switch (c.op) {
            case '+': r = a + b; break;
            case '-': r = a - b; break;
            case '*': r = a * b; break;
            case '/': r = a / b; break;
            // An operator character not listed above is computed as a remainder, so a new operator
            // needs its own case.
            default: r = a % b; break;
        }
        EXPECT_EQ(r.ToString(), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

TEST(DecimalTest, OverflowAndDivisionByZeroThrow) {
    EXPECT_THROW(Decimal::MaxValue + Decimal(1), OverflowException);
    EXPECT_THROW(Decimal::MaxValue * D("1.5"), OverflowException);
    EXPECT_THROW(Decimal::MaxValue / D("0.5"), OverflowException);
    EXPECT_THROW(Decimal(1) / Decimal(0), DivideByZeroException);
    EXPECT_THROW(Decimal(1) % Decimal(0), DivideByZeroException);
    EXPECT_THROW(Decimal(1e30), OverflowException);
    // One more than MaxValue: well-formed text out of range is an overflow, while malformed or
    // empty text is a format error.
    EXPECT_THROW(D("79228162514264337593543950336"), OverflowException);
    EXPECT_THROW(D("1.2.3"), FormatException);
    EXPECT_THROW(D(""), FormatException);
}

TEST(DecimalTest, RoundingModes) {
    struct Case {
        const char* value;
        int decimals;
        MidpointRounding mode;
        const char* expected;
    } cases[] = {
        {"2.5", 0, MidpointRounding::ToEven, "2"},          {"3.5", 0, MidpointRounding::ToEven, "4"},
        {"-2.5", 0, MidpointRounding::ToEven, "-2"},        {"2.5", 0, MidpointRounding::AwayFromZero, "3"},
        {"-2.5", 0, MidpointRounding::AwayFromZero, "-3"},  {"1.235", 2, MidpointRounding::ToEven, "1.24"},
        {"1.245", 2, MidpointRounding::ToEven, "1.24"},     {"1.2451", 2, MidpointRounding::ToEven, "1.25"},
        {"1.2", 3, MidpointRounding::ToEven, "1.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::Round(D(c.value), c.decimals, c.mode).ToString(), c.expected) << c.value;
    EXPECT_EQ(Decimal::Floor(D("-1.5")).ToString(), "-2");
    EXPECT_EQ(Decimal::Ceiling(D("1.01")).ToString(), "2");
    EXPECT_EQ(Decimal::Truncate(D("-1.99")).ToString(), "-1");
}

TEST(DecimalTest, ConversionsAndText) {
    EXPECT_EQ(Decimal(0.1).ToString(), "0.1");
    EXPECT_EQ(Decimal(1.0 / 3).ToString(), "0.333333333333333");
    EXPECT_EQ(Decimal(100.0).ToString(), "100");
    EXPECT_EQ(Decimal(1.5f).ToString(), "1.5");
    EXPECT_EQ(Decimal(-42).ToString(), "-42");
    EXPECT_EQ(Decimal(INT64_MIN).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal::MaxValue.ToString(), "79228162514264337593543950335");
    EXPECT_EQ(D(" -1,234.50 ").ToString(), "-1234.50");
    EXPECT_EQ(D("0.001").ToString(), "0.001");
    EXPECT_EQ(D("1234567.891").ToString("N2"), "1,234,567.89");
    // Formatting rounds midpoints away from zero, unlike ToEven above, which turns 2.5 into 2.
    EXPECT_EQ(D("2.5").ToString("F0"), "3");
    EXPECT_EQ(D("-0.004").ToString("F2"), "0.00");
    EXPECT_EQ(D("1.5").ToString("F3"), "1.500");
    EXPECT_DOUBLE_EQ(D("12.75").ToDouble(), 12.75);
    EXPECT_EQ(D("-12.75").ToInt32(), -12);
    EXPECT_THROW(D("3000000000").ToInt32(), OverflowException);
    // Element 3 holds the sign in bit 31 and the scale from bit 16 up, so 0x80010000 means
    // negative with one decimal. With 15 in element 0 that reads as -15 / 10.
    auto bits = D("-1.5").GetBits();
    EXPECT_EQ(bits[0], 15);
    EXPECT_EQ(static_cast<std::uint32_t>(bits[3]), 0x80010000u);
    EXPECT_EQ(Decimal(15, 0, 0, true, 1), D("-1.5"));
    EXPECT_THROW(Decimal(1, 0, 0, false, 29), ArgumentOutOfRangeException);
}

// 1.0 can be held as 10 with scale 1 and 1 as 1 with scale 0, so the hash must not depend on the
// raw parts. Equal values with unequal hashes would break hash containers.
TEST(DecimalTest, EqualValuesCompareAndHashAlikeWhateverTheScale) {
    EXPECT_EQ(D("1.0"), Decimal(1));
    EXPECT_EQ(D("1.0").GetHashCode(), Decimal(1).GetHashCode());
    EXPECT_EQ(D("-0.00"), Decimal(0));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_GT(D("0.0000000000000000000000000001"), Decimal(0));
    EXPECT_LT(D("1.999"), Decimal(2));
}

}  // namespace
}  // namespace qb
