// Rotations: the short road for a turn about z alone gives the very bits of the three turns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/math.h"

namespace qb::engine {
namespace {

// Builds a rotation by multiplying the turn about y, then x, then z, and holds Quaternion::Euler
// to that product. Quaternion products depend on their order, so this order is part of what the
// test fixes. The results are compared as raw bits, except for a NaN angle.
Quaternion ThreeTurns(float x, float y, float z) {
    return Quaternion::AngleAxis(y, Vector3::up()) * Quaternion::AngleAxis(x, Vector3::right()) *
           Quaternion::AngleAxis(z, Vector3::forward());
}

// Comparing bits is stricter than ==: it tells -0.f from 0.f, and rounding in the last place
// fails.
void ExpectSameBits(Quaternion got, Quaternion want) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.x), std::bit_cast<std::uint32_t>(want.x));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.y), std::bit_cast<std::uint32_t>(want.y));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.z), std::bit_cast<std::uint32_t>(want.z));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.w), std::bit_cast<std::uint32_t>(want.w));
}

TEST(Rotation, EulerGivesTheBitsOfItsThreeTurns) {
    struct Case {
        float x, y, z;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.f, 0.f, 0.f},    {0.f, 0.f, -0.f},    {0.f, 0.f, 37.5f},  {0.f, 0.f, -90.f},  {0.f, 0.f, 180.f},
        {0.f, 0.f, -720.25f}, {0.f, 0.f, 1e-30f}, {0.f, 0.f, 3e5f},   {-0.f, 0.f, 45.f},  {0.f, -0.f, -45.f},
        {10.f, 0.f, 45.f},  {0.f, 20.f, -30.f},  {90.f, -45.f, 12.f}, {0.f, 0.f, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        const Quaternion got = Quaternion::Euler(c.x, c.y, c.z);
        const Quaternion want = ThreeTurns(c.x, c.y, c.z);
        // A NaN has many bit patterns, so here it only has to reach z and w.
        if (std::isnan(c.z)) {
            EXPECT_TRUE(std::isnan(got.z) && std::isnan(got.w));
            continue;
        }
        ExpectSameBits(got, want);
    }
}

}  // namespace
}  // namespace qb::engine
