/*
 * Checks the geometry of tile pairs with tables of offsets: one tile stays at the origin and the
 * other is moved by dx, dy, both at scale One.
 */
#include "levels/structure/coverage.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TileGeometry At(float x, float y) { return {Vec3(x, y, 0.f), Vec3::One}; }

struct CoverityCase {
    float dx, dy;
    ITileBase::Coverity expected;
    float fraction;  // approximate
};

TEST(Coverage, OverlapClassesAtDistances) {
    using C = ITileBase::Coverity;
    // The fractions fit the smaller of the two axis overlaps on tiles 2.2 wide, twice the 1.1
    // passed in. Offset 0.5 gives (2.2 - 0.5) / 2.2 = 0.77, and (0.1, 0.5) gives the same, where a
    // product of both axes would give 0.74. At 2.2 the edges only touch, which counts as None.
    const CoverityCase cases[] = {
        {0.f, 0.f, C::Full, 1.f},         {0.2f, 0.f, C::Full, 0.909f},
        {0.5f, 0.f, C::Detectible, 0.77f}, {0.1f, 0.5f, C::Detectible, 0.77f},
        {1.0f, 0.f, C::Distinguishable, 0.545f}, {2.1f, 0.f, C::Distinguishable, 0.045f},
        {2.15f, 0.f, C::Distinguishable, 0.023f}, {2.3f, 0.f, C::None, 0.f},
        {2.2f, 0.f, C::None, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(CoverityWith(At(0, 0), At(c.dx, c.dy)), c.expected);
        EXPECT_EQ(CoverityWith(At(c.dx, c.dy), At(0, 0)), c.expected);  // symmetric
        EXPECT_NEAR(IntersectTwoTiles(At(0, 0), At(c.dx, c.dy), 1.1f), c.fraction, 0.01f);
    }
}

TEST(Coverage, SideNeighbours) {
    const struct {
        float dx, dy;
        bool neighbours;
    } cases[] = {
        {2.44140625f, 0.f, true}, {0.f, 2.44140625f, true}, {2.2f, 0.f, true},  {2.15f, 0.f, true},
        {2.1f, 0.f, false},       {2.6f, 0.f, false},       {2.44140625f, 1.9f, false},
        {2.44140625f, 2.44140625f, false}, {0.f, 0.f, false},
    };
    // Neighbours may still overlap a little: 2.15 is true here and Distinguishable in the table
    // above.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(IsNeighbours(At(0, 0), At(c.dx, c.dy)), c.neighbours);
    }
    const Vec2 r = RelativePosition(At(0, 0), At(0, 0));
    EXPECT_EQ(r, Vec2(1.f, 1.f));
}

}  // namespace
}  // namespace qb
