/*
 * Checks float vectors, ranges on one and two axes and integer grid cells, with weight on NaN,
 * infinities, inverted ranges and 32-bit wrap-around. An inverted range is a legal value:
 * depending on the operation it reports zero length, collapses to a point or throws, but its ends
 * are not swapped. Overlap can produce such a range from two ordinary ones, so callers do meet it.
 */
#include "core/values/limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/base/errors.h"
#include "core/values/grid_position.h"

namespace qb {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(VecTest, ArithmeticEqualityAndText) {
    Vec2 a(1, 2), b(3, 5);
    EXPECT_EQ(a + b, Vec2(4, 7));
    EXPECT_EQ(b - a, Vec2(2, 3));
    EXPECT_EQ(a * 2.f, Vec2(2, 4));
    EXPECT_EQ(2.f * a, Vec2(2, 4));
    EXPECT_EQ(a * b, Vec2(3, 10));
    EXPECT_EQ(b / a, Vec2(3, 2.5f));
    EXPECT_EQ(-a, Vec2(-1, -2));
    EXPECT_EQ(Vec2(3, 4).magnitude(), 5.f);
    // The factor is not clamped, so 1.5 runs past the end to 15.
    EXPECT_EQ(Vec2::Lerp(Vec2(0, 0), Vec2(10, 0), 1.5f), Vec2(15, 0));
    EXPECT_TRUE(std::isnan(Vec2::Zero.normalized().X));
    EXPECT_NE(Vec2(kNaN, 0), Vec2(kNaN, 0));
    EXPECT_EQ(Vec2(Vec3(1, 2, 3)), Vec2(1, 2));
    EXPECT_EQ(Vec3(1, 2, 3).sqrMagnitude(), 14.f);
    EXPECT_EQ(Vec2(1.5f, -2).ToString(), "(1.5, -2)");
    EXPECT_EQ(Vec3(0.1f, 0, 1e10f).ToString(), "(0.1, 0, 1E+10)");
}

TEST(VecTest, HashesFollowTheFloatBitPatterns) {
    EXPECT_EQ(FloatHash(0.f), 0);
    // 0 and -0 compare equal though their bits differ, so they must share a hash.
    EXPECT_EQ(FloatHash(-0.f), 0);
    EXPECT_EQ(FloatHash(kNaN), 0x7F800000);
    EXPECT_EQ(FloatHash(1.f), 0x3F800000);
    // The bits of y are shifted left by 2 before the xor, which turns 0x3F800000 into 0xFE000000.
    EXPECT_EQ(Vec2(1, 1).GetHashCode(), 0x3F800000 ^ static_cast<std::int32_t>(0xFE000000u));
    // -1.f = 0xBF800000: << 2 wraps, >> 2 is arithmetic.
    EXPECT_EQ(Vec3(0, 0, -1).GetHashCode(), static_cast<std::int32_t>(0xEFE00000u));
    EXPECT_EQ(Vec2(0.f, 1.f).GetHashCode(), Vec2(-0.f, 1.f).GetHashCode());
    std::unordered_set<Vec2> set{Vec2(1, 2), Vec2(1, 2)};
    EXPECT_EQ(set.size(), 1u);
}

TEST(LimitsTest, RangeQueries) {
    Limits r(2, 4);
    EXPECT_EQ(r.Nearest(3), 2.f);  // the middle goes to min
    EXPECT_EQ(r.Nearest(3.5f), 4.f);
    EXPECT_EQ(r.Complement(3.5f), 0.5f);
    EXPECT_EQ(r.Clearance(3), 1.f);
    EXPECT_EQ(r.Overshoot(1), -1.f);
    EXPECT_EQ(r.Overshoot(5), 1.f);
    EXPECT_EQ(r.Overshoot(3), 0.f);
    EXPECT_TRUE(r.isInside(2) && r.isInside(4) && !r.isOutside(4));
    EXPECT_EQ(r.length(), 2.f);
    EXPECT_EQ(Limits::FromMidPoint(5, 2), Limits(3, 7));
    EXPECT_EQ(r.Expand(1), Limits(1, 5));
    EXPECT_EQ(Limits(7).min(), 7.f);
    EXPECT_EQ(Limits(1, 3).Clamp(5), 3.f);
    EXPECT_EQ(Limits(1, 3).Clamp(0), 1.f);
    EXPECT_EQ(r.ToString(), "min:2, max:4");
}

TEST(LimitsTest, EmptyIsTheNeutralElementOfUnion) {
    EXPECT_FALSE(Limits::Empty.valid());
    EXPECT_EQ(Limits::Empty.Union(Limits(1, 3)), Limits(1, 3));
    EXPECT_EQ(Limits::Empty.Merge(5), Limits(5, 5));
    EXPECT_TRUE(std::isnan(Limits::Empty.mid()));
    Limits box = Limits::Empty;
    // Starting from the empty range needs no special first step: 3 gives 3..3, -1 widens it to
    // -1..3 and 2 changes nothing.
    for (float v : {3.f, -1.f, 2.f}) box.MergeSelf(v);
    EXPECT_EQ(box, Limits(-1, 3));
    Limits2D area = Limits2D::Empty;
    area.UnionSelf(Limits2D(Vec2(1, 2), Vec2(3, 4)));
    EXPECT_EQ(area, Limits2D(Vec2(1, 2), Vec2(3, 4)));
}

TEST(LimitsTest, OverlapMidAndInvalidRanges) {
    // The overlap takes the larger min and the smaller max, here 2 and 1, so a gap shows up as an
    // inverted range that converts to false.
    Limits o = Limits(0, 1).Overlap(Limits(2, 3));
    EXPECT_EQ(o, Limits(2, 1));
    EXPECT_EQ(o.length(), 0.f);
    EXPECT_FALSE(static_cast<bool>(o));
    Limits m(0, 4);
    // Setting the middle keeps the length: 4 around 10 gives 8..12. The inverted range below has
    // length 0, so it collapses to the point 10.
    m.mid(10);
    EXPECT_EQ(m, Limits(8, 12));
    Limits inv(3, 1);
    inv.mid(10);
    EXPECT_EQ(inv, Limits(10, 10));
}

TEST(LimitsTest, ClampOnAnInvertedRangeThrowsTheDotNetMessage) {
    try {
        Limits(3, 1).Clamp(2);
        FAIL() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "'3' cannot be greater than 1.");
    }
    EXPECT_THROW(Limits::Empty.Clamp(0), ArgumentException);
    // The x axis is fine here; one inverted axis is enough to throw.
    EXPECT_THROW(Limits2D(Limits(0, 1), Limits(2, 1)).Clamp(Vec2(0, 0)), ArgumentException);
    // A NaN end never throws: the comparison fails.
    EXPECT_NO_THROW(Limits(kNaN, 1).Clamp(0));
}

TEST(LimitsTest, MinAndMaxKeepNaN) {
    EXPECT_TRUE(std::isnan(FloatMin(kNaN, 1)));
    // NaN has to win from either side, whereas std::max(1, NaN) would return 1.
    EXPECT_TRUE(std::isnan(FloatMax(1, kNaN)));
    Limits r(0, 1);
    r.MergeSelf(kNaN);
    EXPECT_TRUE(std::isnan(r.min()) && std::isnan(r.max()));
    EXPECT_EQ(FloatMin(-kInf, 3), -kInf);
}

TEST(Limits2DTest, PerAxisOperations) {
    Limits2D box(Vec2(1, 2), Vec2(5, 8));
    EXPECT_EQ(box.size(), Vec2(4, 6));
    EXPECT_EQ(box.mid(), Vec2(3, 5));
    // y spans 0 to 1, yet its size is 0 as well: one inverted axis empties the whole box. For the
    // same reason mid() further down collapses both axes.
    EXPECT_EQ(Limits2D(Vec2(5, 0), Vec2(1, 1)).size(), Vec2(0, 0));
    EXPECT_EQ(box.Clamp(Vec2(0, 9)), Vec2(1, 8));
    EXPECT_TRUE(box.isInside(Vec2(1, 8)));
    EXPECT_TRUE(box.isOutside(Vec2(0, 5)));
    box.mid(Vec2(0, 0));
    EXPECT_EQ(box, Limits2D(Vec2(-2, -3), Vec2(2, 3)));
    Limits2D bad(Vec2(5, 0), Vec2(1, 1));
    bad.mid(Vec2(7, 7));
    EXPECT_EQ(bad, Limits2D(7, 7));
    EXPECT_EQ(Limits2D(Vec2(1, 2), Vec2(3, 4)).ToString(), "min:(1,2), max:(3,4)");
    EXPECT_EQ(Limits2D(0, 0).Expand(Vec2(1, 2)), Limits2D(Vec2(-1, -2), Vec2(1, 2)));
}

TEST(GridPositionTest, HashAndDistanceWrapIn32Bits) {
    EXPECT_EQ(GridPosition(3, 2).GetHashCode(), 3 + (2 << 16));
    // Shifting y left by 16 drops its upper half, so cells with the same x whose y differs by
    // 65536 share a hash, and equality has to tell them apart.
    EXPECT_EQ(GridPosition(0, 0x10000).GetHashCode(), 0);
    EXPECT_EQ(GridPosition(0, -1).GetHashCode(), static_cast<std::int32_t>(0xFFFF0000u));
    EXPECT_EQ(GridPosition::DistanceSqr({1, 1}, {4, 5}), 25);
    EXPECT_EQ(GridPosition::DistanceSqr({0, 0}, {65536, 0}), 0);  // 2^32 wraps to 0
}

}  // namespace
}  // namespace qb
