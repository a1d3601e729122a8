/*
 * Checks float comparison, snapping, range mapping and easing, then three helpers that keep state:
 * an average, a colour sequence and a hash builder. The helpers are driven through short call
 * sequences, because each result depends on the calls before it. Degenerate ranges are pinned to
 * the infinity or NaN they give, so reordering float steps can change an expected result.
 */
#include "core/values/vm_extensions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"

namespace qb {
namespace {

TEST(VmExtensionsTest, ApproximatelyEqual) {
    EXPECT_TRUE(VmExtensions::ApproximatelyEqual(0, 0.0005f, 0.001f));      // absolute near 0
    EXPECT_TRUE(VmExtensions::ApproximatelyEqual(1000, 1000.5f, 0.001f));   // relative: 0.5 / 2000.5
    EXPECT_FALSE(VmExtensions::ApproximatelyEqual(1, 1.01f, 0.001f));
    // Infinity minus infinity is NaN, so a test on the difference alone would fail here.
    EXPECT_TRUE(VmExtensions::ApproximatelyEqual(INFINITY, INFINITY, 0.001f));
}

// The value is divided by the step, rounded and multiplied back: 12.5 / 5 = 2.5 goes to the even 2
// and gives 10, and 7.5 / 5 = 1.5 goes to 2 as well.
TEST(VmExtensionsTest, SnapRoundsHalfToEven) {
    struct Case {
        float v, step, expected;
    } cases[] = {
        {7.5f, 5, 10}, {12.5f, 5, 10}, {0.5f, 1, 0}, {1.5f, 1, 2}, {2.5f, 1, 2}, {-0.5f, 1, 0}, {-1.5f, 1, -2},
        {7.4f, 0.5f, 7.5f}, {3.f, 2, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(VmExtensions::Snap(c.v, c.step), c.expected) << c.v << " by " << c.step;
    // 1 / 0 is infinity, and infinity times 0 is NaN; nothing throws.
    EXPECT_TRUE(std::isnan(VmExtensions::Snap(1, 0)));
    EXPECT_EQ(VmExtensions::Snap(Vec3(7.5f, 1.2f, 3), Vec3(5, 1, 2)), Vec3(10, 1, 4));
}

TEST(VmExtensionsTest, LerpAndSmoothing) {
    EXPECT_EQ(VmExtensions::Lerp(5, 0, 10, 100, 200, false), 150.f);
    // 15 lies 1.5 times the way through 0..10, so it maps to 250; with the last argument true it
    // is held at 200.
    EXPECT_EQ(VmExtensions::Lerp(15, 0, 10, 100, 200, false), 250.f);
    EXPECT_EQ(VmExtensions::Lerp(15, 0, 10, 100, 200, true), 200.f);
    EXPECT_EQ(VmExtensions::Lerp(0.5f, Vec2(0, 10), Vec2(10, 20), false), Vec2(5, 15));
    try {
        VmExtensions::Lerp(1, 4, 2, 0, 1, true);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "'4' cannot be greater than 2.");
    }
    EXPECT_TRUE(std::isinf(VmExtensions::Lerp(1, 2, 2, 0, 1, false)));
    EXPECT_EQ(VmExtensions::SmoothStep(-1, 0, 1), 0.f);
    EXPECT_EQ(VmExtensions::SmoothStep(2, 0, 1), 1.f);
    EXPECT_EQ(VmExtensions::SmoothStep(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(VmExtensions::SmootherStep(0.5f, 0, 1), 0.5f);
    EXPECT_TRUE(std::isnan(VmExtensions::SmoothStep(1, 1, 1)));  // 0 / 0 stays NaN through the clamps
    EXPECT_EQ(VmExtensions::SmoothStep(2, 1, 1), 1.f);            // +infinity clamps to 1
}

// The second argument, 2, caps the sample weight: 10 and 20 average to 15, then 30 closes half the
// gap, 15 + 15 / 2 = 22.5. The start value shows in current() but carries no weight once a sample
// arrives.
TEST(CumulativeAverageTest, PlainMeanThenMovingAverage) {
    CumulativeAverage avg(0, 2);
    EXPECT_EQ(avg.add(10), 10.f);
    EXPECT_EQ(avg.add(20), 15.f);
    EXPECT_EQ(avg.add(30), 22.5f);
    avg.clear(4);
    EXPECT_EQ(avg.current(), 4.f);
    EXPECT_EQ(avg.add(8), 8.f);
}

TEST(PastelColorGeneratorTest, EveryGeneratorYieldsTheSameSequence) {
    PastelColorGenerator a, b;
    // Rand(1).Int(128) + 127, three per colour (worked out from the generator's definition).
    Color32 first = a.GetNext();
    EXPECT_EQ(first, (Color32{158, 141, 186, 255}));
    EXPECT_EQ(a.GetNext(), (Color32{225, 211, 182, 255}));
    EXPECT_EQ(b.GetNext(), first);
}

TEST(HashCodeBuilderTest, CombinesWithWrapAround) {
    HashCodeBuilder empty;
    // Restates one fold to get the expected values. The product is unsigned so that it wraps, and
    // the shift is on the signed value so that it copies the sign bit.
    auto combine = [](std::uint32_t h1, std::uint32_t h2) {
        return static_cast<std::int32_t>((h1 * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(h1) >> 27)) ^ h2);
    };
    EXPECT_EQ(empty.GetHashCode(), combine(0x15051505u, 0));
    HashCodeBuilder b;
    // Each value moves the buffer up by its own bit width, so 1 and then 2 at 4 bits each make
    // 0x12.
    b.AddBits(1, 4).AddBits(2, 4);
    EXPECT_EQ(b.GetHashCode(), combine(0x15051505u, 0x12));
    HashCodeBuilder s;
    s.Add(std::string_view("ab"));
    EXPECT_EQ(s.GetHashCode(), combine(0x15051505u, ('a' << 8) + 'b'));
    HashCodeBuilder big;
    big.Add(INT32_MAX).Add(5);  // the second value no longer fits: the buffer is folded first
    EXPECT_EQ(big.GetHashCode(), combine(static_cast<std::uint32_t>(combine(0x15051505u, INT32_MAX)), 5));
}

}  // namespace
}  // namespace qb
