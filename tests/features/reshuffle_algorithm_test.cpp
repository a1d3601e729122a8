/*
 * Runs the reshuffle on a headless BoardField and checks which colour goes where. Fill makes
 * distinctly coloured tiles, the algorithm hands out next colours, Pending reads them before the
 * flips end, and Settle finishes the flips and lets the conditional locks go. The permutation
 * tests call GetTiles and ReshuffleTiles directly, while the power-up tests go through Activate
 * and so cover the locks as well. The last group taps a bonus tile whose pawn has to land before
 * the colours change.
 */
#include "features/reshuffle/reshuffle_algorithm.h"

#include <gtest/gtest.h>

#include "tests/features/board_field.h"

namespace qb {
namespace {

using testing::BoardField;
using testing::PawnRecorder;

// Tiles coloured c0, c1, ... in list order.
void Fill(BoardField& f, int n) {
    for (int i = 0; i < n; ++i) f.Add(std::string("c").append(std::to_string(i)));
}

// Reads nexttype, not the shown colour, so it answers while tiles are still flipping. Hidden and
// colourless tiles are left out, so an index here matches the field's index only when the field
// has neither.
std::vector<std::string> Pending(BoardField& f) {
    std::vector<std::string> out;
    for (ITile* t : f.Tiles()) {
        auto* m = dynamic_cast<TileModel*>(t);
        if (m->activeSelf() && IsColored(*m)) out.push_back(m->nexttype());
    }
    return out;
}

// Plays every flip to its end.
void Settle(BoardField& f) {
    // One step of 2 has to finish even the most delayed flip, because the locks are checked right
    // after it and stay while a tile still flips.
    for (ITile* t : f.Tiles()) dynamic_cast<TileModel*>(t)->AdvanceReshuffle(2.f);
    f.locks.CheckConditional();
}

TEST(ReshufflePermutation, FixedByListOrder) {
    // Row n lists the colour each of n tiles receives: with three, tiles 0 and 1 swap and tile 2
    // keeps c2. Rows 1, 2, 4 and 6 change nothing, which is why the next test starts at seven.
    const std::vector<std::vector<std::string>> expected{
        {"c0"},
        {"c0", "c1"},
        {"c1", "c0", "c2"},
        {"c0", "c1", "c2", "c3"},
        {"c1", "c0", "c4", "c2", "c3"},
        {"c0", "c1", "c2", "c3", "c4", "c5"},
        {"c1", "c2", "c0", "c6", "c3", "c4", "c5"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        BoardField f;
        const int n = static_cast<int>(i) + 1;
        Fill(f, n);
        ReshuffleAlgorithm::ReshuffleTiles(ReshuffleAlgorithm::GetTiles(&f));
        EXPECT_EQ(Pending(f), expected[i]) << "n = " << n;
    }
}

TEST(ReshufflePermutation, NoTileKeepsItsColourFromSevenOn) {
    for (int n = 7; n <= 40; ++n) {
        BoardField f;
        Fill(f, n);
        ReshuffleAlgorithm::ReshuffleTiles(ReshuffleAlgorithm::GetTiles(&f));
        const std::vector<std::string> after = Pending(f);
        for (int i = 0; i < n; ++i) EXPECT_NE(after[i], std::string("c").append(std::to_string(i))) << "n = " << n << ", tile " << i;
    }
}

TEST(ReshufflePermutation, PhasesStaggerTheFlipsLastTileFirst) {
    // Both values fit (x / n - 1) * 0.6: -0.6 for tile 0 of 5 and -0.12 for tile 4. The higher
    // phase starts sooner.
    EXPECT_FLOAT_EQ(ReshuffleAlgorithm::Phase(0, 5), -0.6f);
    EXPECT_FLOAT_EQ(ReshuffleAlgorithm::Phase(4, 5), (4.f / 5.f - 1.f) * 0.6f);
    for (int x = 1; x < 5; ++x) EXPECT_GT(ReshuffleAlgorithm::Phase(x, 5), ReshuffleAlgorithm::Phase(x - 1, 5));
}

TEST(ReshufflePowerUp, HoldsTheFieldUntilEveryFlipEnds) {
    BoardField f;
    Fill(f, 3);
    ReshuffleAlgorithm::Activate(&f);
    ITile* first = f.Tiles()[0];
    EXPECT_EQ(f.locks.CountOf(first), 1);
    EXPECT_TRUE(f.locks.HasCondition(first));
    EXPECT_FALSE(f.locks.CheckConditional()) << "still flipping";
    Settle(f);
    EXPECT_TRUE(f.locks.IsEmpty());
    EXPECT_EQ(SafeGetColor(*f.tile(0)), "c1");
    EXPECT_EQ(SafeGetColor(*f.tile(1)), "c0");
}

TEST(ReshufflePowerUp, TwiceOnThreeTilesGivesTheOldColoursBack) {
    BoardField f;
    Fill(f, 3);
    ReshuffleAlgorithm::Activate(&f);
    ReshuffleAlgorithm::Activate(&f);  // still flipping: does nothing
    // With three tiles the permutation is a swap, so a second run taking effect here would already
    // show c0, c1, c2.
    EXPECT_EQ(Pending(f), (std::vector<std::string>{"c1", "c0", "c2"}));
    Settle(f);
    ReshuffleAlgorithm::Activate(&f);
    Settle(f);
    EXPECT_EQ(Pending(f), (std::vector<std::string>{"c0", "c1", "c2"}));
    EXPECT_TRUE(f.locks.IsEmpty());
}

TEST(ReshufflePowerUp, HiddenAndColourlessTilesTakeNoPart) {
    BoardField f;
    f.Add("c0");
    f.Add("");                    // a bonus tile without colour
    f.Add("x")->SetActive(false);  // collected or hidden
    f.Add("c1");
    f.Add("c2");
    ReshuffleAlgorithm::Activate(&f);
    EXPECT_EQ(Pending(f), (std::vector<std::string>{"c1", "c0", "c2"}));
    // Pending skips hidden tiles, so this one is asked directly. The other three took the row for
    // n = 3, not the one for 5.
    EXPECT_EQ(dynamic_cast<TileModel*>(f.tile(2))->nexttype(), "x");
}

TEST(ReshufflePowerUp, EmptyFieldDoesNothing) {
    BoardField f;
    f.Add("");
    ReshuffleAlgorithm::Activate(&f);
    EXPECT_TRUE(f.locks.IsEmpty());
}

class ReshuffleTileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fill(field, 3);
        // Added after the three coloured tiles, which gives it the index 3 that die() relies on.
        feature = field.AddBonus<ReshuffleFeatureModel>(&pawns);
    }
    ITile* die() { return field.tile(3); }
    BoardField field;
    PawnRecorder pawns;
    ReshuffleFeatureModel* feature = nullptr;
};

TEST_F(ReshuffleTileTest, FliesToTheCentreAndReshufflesTheTilesTakenAtTheTap) {
    // The field's centre is a world place; the pawn flies in the tiles' coordinates. The tiles'
    // extent does not move it.
    field.xs = Limits(0.f, 4.f);
    field.ys = Limits(-2.f, 6.f);
    field.origin = Vec3(1.f, -1.f, 0.f);
    field.size = Vec3(0.5f, 0.5f, 1.f);
    field.center = Vec3(2.f, 0.5f, 3.f);
    die()->Events().CallActivateAction(nullptr);
    ASSERT_EQ(pawns.pawns.size(), 1u);
    PawnRecorder::Pawn& pawn = *pawns.pawns[0];
    // World to tile coordinates is (centre - origin) / size: (2 - 1) / 0.5 = 2 and (0.5 + 1) / 0.5
    // = 3, with z flattened to 0.
    EXPECT_FLOAT_EQ(pawn.target.X, 2.f);
    EXPECT_FLOAT_EQ(pawn.target.Y, 3.f);
    EXPECT_FLOAT_EQ(pawn.target.Z, 0.f);
    EXPECT_EQ(field.destroyed, (std::vector<ITileModel*>{die()->Model()}));
    EXPECT_EQ(field.locks.CountOf(field.Tiles()[0]), 1);
    EXPECT_EQ(field.locks.CountOf(die()), 1);

    // This tells the two moments apart: a list taken again at landing would hold two tiles, and
    // two tiles keep their colours, while the three from the tap give the swap checked below.
    field.tile(2)->SetActive(false);  // collected during the flight: still reshuffled
    pawn.Land();
    EXPECT_EQ(field.tile(0)->nexttype(), "c1");
    EXPECT_EQ(field.tile(1)->nexttype(), "c0");
    EXPECT_EQ(field.locks.CountOf(die()), 0);
    Settle(field);
    EXPECT_TRUE(field.locks.IsEmpty());
}

TEST(ReshuffleCentre, WithoutAPlacedCentreTheMiddleOfTheLimitsServes) {
    BoardField f;
    f.xs = Limits(0.f, 4.f);
    f.ys = Limits(-2.f, 6.f);
    f.origin = Vec3(1.f, -1.f, 0.f);
    f.size = Vec3(0.5f, 0.5f, 1.f);
    const Vec3 local = ReshuffleFeatureModel::FieldCenterLocal(f);
    EXPECT_FLOAT_EQ(local.X, 2.f);
    // Y is the telling check: treating the middle, 2, as a world place would give (2 + 1) / 0.5 =
    // 6, whereas X would come out as 2 either way.
    EXPECT_FLOAT_EQ(local.Y, 2.f);
    // A collapsed field keeps the centre on its origin.
    f.size = Vec3(0.f, 0.f, 1.f);
    EXPECT_EQ(ReshuffleFeatureModel::FieldCenterLocal(f), Vec3::Zero);
}

TEST_F(ReshuffleTileTest, DissolvesWhileAPreviousReshuffleStillFlips) {
    ReshuffleAlgorithm::Activate(&field);
    die()->Events().CallActivateAction(nullptr);
    ASSERT_EQ(pawns.pawns.size(), 1u);
    // The pawn is created but does not fly; it dissolves without delay and the tile keeps no lock
    // of its own.
    EXPECT_FALSE(pawns.pawns[0]->flying);
    EXPECT_EQ(pawns.pawns[0]->destroyDelay, 0.f);
    EXPECT_EQ(field.locks.CountOf(die()), 0);
}

TEST_F(ReshuffleTileTest, PickaxPassesOverIt) {
    const ActivateReason pick = ActivateReason::Algorithm<testing::PickaxAlgorithm>();
    die()->Events().CallActivateAction(&pick);
    EXPECT_TRUE(pawns.pawns.empty());
    EXPECT_TRUE(field.destroyed.empty());
    EXPECT_TRUE(field.locks.IsEmpty());
}

}  // namespace
}  // namespace qb
