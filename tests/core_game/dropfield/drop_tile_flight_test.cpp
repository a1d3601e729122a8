// A tray tile's flight in: its first pose is the field tile's, the frames after it go on
// from there without a jump, and it lands on its slot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core_game/dropfield/drop_tile.h"

namespace qb {
namespace {

struct Flight {
    const char* name;
    bool lastColored;
    bool rotationFollows;  ///< a last-coloured flight spins from upright, whatever the tile's angle
};

class DropTileFlightTest : public ::testing::TestWithParam<Flight> {};

TEST_P(DropTileFlightTest, StartsOnTheFieldTileGoesOnSmoothlyAndLands) {
    Rand rnd(11);
    DropTile view(nullptr, nullptr, nullptr, &rnd);
    const Vec3 from(1.5f, 4.f, -5.25f), to(-2.f, 0.f, -4.998f);
    const float fromRot = 12.f, fromSize = 0.9f, toSize = 0.3f;
    view.StartCollectMove(from, fromRot, fromSize, to, toSize, GetParam().lastColored);
    view.Start();
    EXPECT_EQ(view.localPosition(), from);
    EXPECT_EQ(view.localSize(), fromSize);
    EXPECT_EQ(view.localRotation(), fromRot);
    EXPECT_EQ(view.State(), DropTile::ActionState::MoveFromField);

    view.Update(1e-4f);
    const Vec3 moved = view.localPosition() - from;
    EXPECT_LT(std::fabs(moved.X) + std::fabs(moved.Y) + std::fabs(moved.Z), 0.01f);
    EXPECT_NEAR(view.localSize(), fromSize, 0.01f);
    if (GetParam().rotationFollows) {
        EXPECT_NEAR(view.localRotation(), fromRot, 0.05f);
    }

    for (int i = 0; i < 200 && view.State() == DropTile::ActionState::MoveFromField; ++i) view.Update(1.f / 60.f);
    EXPECT_EQ(view.State(), DropTile::ActionState::Static);
    EXPECT_EQ(view.localPosition(), view.to().Pos);
    EXPECT_NEAR(view.localPosition().X, to.X, 1e-5f);
    EXPECT_EQ(view.localSize(), toSize);
    EXPECT_EQ(view.localRotation(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Flights, DropTileFlightTest,
                         ::testing::Values(Flight{"Ordinary", false, true}, Flight{"LastColored", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
