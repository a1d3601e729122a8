/*
 * Checks the power-up that takes up to three tiles from the right end of the tray and lays them on
 * three stacks at the bottom of the field. The stacks are static state that lives from
 * OnStartLevel to OnFinishLevel, so the fixture brackets each of its tests with both calls. A test
 * fills the tray with Tray, calls Use, and reads the new positions. Where a second use has to find
 * occupied stacks, Rejoin first puts the dropped tiles back on the field.
 */
#include "features/drop3/shelf_drop3_algorithm.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/features/board_field.h"

namespace qb {
namespace {

using testing::BoardField;

// The field spans x -2 .. 2 and y -3 .. 3; one tile step is 0.2048 * 2.44140625 = 0.5.
class Drop3Test : public ::testing::Test {
protected:
    static constexpr float kStep = 0.5f;
    void SetUp() override {
        // These tiles reach down to z -6, below the tray tiles used in the tests, so a result of
        // -5 shows that the depth comes from the taken tiles alone.
        for (int i = 0; i < 6; ++i) field.Add("c", 0, Vec3(0.f, 1.f, -1.f - i));
        ShelfDrop3Algorithm::OnStartLevel(&field);
    }
    // Without this the static stacks would carry over into the next test.
    void TearDown() override { ShelfDrop3Algorithm::OnFinishLevel(); }
    TileModel* Tray(const std::string& color, float z = -1.f) {
        TileModel* t = field.InTray(color);
        // Starts at y 2, well away from the stacks' floor at -3, so a tile that was not moved
        // cannot pass for a dropped one.
        t->fieldPosition(Vec3(0.f, 2.f, z));
        return t;
    }
    void Use() {
        const ActivateReason why = ActivateReason::Algorithm<ShelfDrop3Algorithm>();
        ShelfDrop3Algorithm::Apply(&field, &why);
    }
    // A dropped tile rejoins the field as undo brings it back.
    void Rejoin(TileModel* t) {
        // Mark and active flag are both reset, while the position given by the drop stays, since
        // that is what places the tile on its stack.
        field.structure.removedMarks[field.Index(t)] = false;
        t->SetActive(true);
    }
    BoardField field;
};

TEST_F(Drop3Test, ThreeTilesGoRightmostFirstToTheLeftMiddleAndRightStacks) {
    TileModel* a = Tray("A", -3.f);
    TileModel* b = Tray("B", -5.f);
    TileModel* c = Tray("C", -4.f);
    Use();
    EXPECT_TRUE(field.tray.Tiles().empty()) << "each lands and leaves the tray";
    EXPECT_FLOAT_EQ(c->fieldPosition().X, -kStep);
    EXPECT_FLOAT_EQ(b->fieldPosition().X, 0.f);
    EXPECT_FLOAT_EQ(a->fieldPosition().X, kStep);
    for (TileModel* t : {a, b, c}) {
        EXPECT_FLOAT_EQ(t->fieldPosition().Y, -3.f);
        EXPECT_EQ(t->fieldPosition().Z, -5.f) << "one z, the smallest";
    }
}

TEST_F(Drop3Test, SecondUsePilesOnTheStacks) {
    std::vector<TileModel*> first{Tray("A"), Tray("B"), Tray("C")};
    Use();
    for (TileModel* t : first) Rejoin(t);
    TileModel* d = Tray("D");
    TileModel* e = Tray("E");
    TileModel* f = Tray("F");
    Use();
    EXPECT_FLOAT_EQ(f->fieldPosition().X, -kStep);
    EXPECT_FLOAT_EQ(e->fieldPosition().X, 0.f);
    EXPECT_FLOAT_EQ(d->fieldPosition().X, kStep);
    // Each stack already holds one tile, so the second lies a fifth of a step higher: -3 + 0.2 *
    // 0.5 = -2.9.
    for (TileModel* t : {d, e, f}) EXPECT_FLOAT_EQ(t->fieldPosition().Y, -3.f + 0.2f * kStep);
}

TEST_F(Drop3Test, AStackWhoseTileWasTappedAwayIsLowestAgain) {
    TileModel* a = Tray("A");
    TileModel* b = Tray("B");
    TileModel* c = Tray("C");
    Use();
    Rejoin(a);
    Rejoin(c);
    // b went to the middle stack and was tapped into the tray again.
    field.Collect(b);
    TileModel* d = Tray("D");
    TileModel* e = Tray("E");
    Use();
    // The tray holds b, d, e: e goes to the emptied middle stack, then d left, b right.
    EXPECT_FLOAT_EQ(e->fieldPosition().X, 0.f);
    // The first use put c left, b middle and a right. With b gone the middle is lowest, so e lands
    // on its floor; then all three hold one tile and the tie is settled from the left, d before b.
    EXPECT_FLOAT_EQ(e->fieldPosition().Y, -3.f);
    EXPECT_FLOAT_EQ(d->fieldPosition().X, -kStep);
    EXPECT_FLOAT_EQ(b->fieldPosition().X, kStep);
    EXPECT_FLOAT_EQ(d->fieldPosition().Y, -3.f + 0.2f * kStep);
}

TEST_F(Drop3Test, MovedTilesLeaveTheirStack) {
    TileModel* a = Tray("A");
    Use();
    Rejoin(a);
    a->fieldPosition(Vec3(1.f, 1.f, 0.f));  // moved by another feature
    TileModel* b = Tray("B");
    Use();
    // Had a still counted, the left stack would hold one tile and b would have gone to the middle,
    // at x 0.
    EXPECT_FLOAT_EQ(b->fieldPosition().X, -kStep);
    EXPECT_FLOAT_EQ(b->fieldPosition().Y, -3.f);
}

TEST_F(Drop3Test, OneTileTakesTheLeftStack) {
    TileModel* a = Tray("A");
    Use();
    EXPECT_FLOAT_EQ(a->fieldPosition().X, -kStep);
    ASSERT_NE(ShelfDrop3Algorithm::tileStacks(), nullptr);
    EXPECT_EQ(ShelfDrop3Algorithm::tileStacks()->stack(0)._stackedTiles.size(), 1u);
}

TEST_F(Drop3Test, TakesOnlyTheLastThreeAndNudgesAZeroZ) {
    TileModel* keep = Tray("A", 0.f);
    std::vector<TileModel*> taken{Tray("B", 0.f), Tray("C", 0.f), Tray("D", 0.f)};
    Use();
    EXPECT_EQ(field.tray.Tiles(), (std::vector<ITileModel*>{keep}));
    for (TileModel* t : taken) {
        EXPECT_LT(t->fieldPosition().Z, 0.f);
        // Compared exactly, because EXPECT_FLOAT_EQ tolerates a few representable steps and would
        // accept plain 0 here.
        EXPECT_EQ(t->fieldPosition().Z, -std::numeric_limits<float>::denorm_min());
    }
}

TEST_F(Drop3Test, TilesWithoutColourAreTakenToo) {
    TileModel* stone = field.Add("");
    stone->AddFeature<testing::InertFeature<&feature_kinds::Rock>>();
    field.Collect(stone);
    ASSERT_TRUE(field.tray.HasTile(stone));
    Use();
    EXPECT_FALSE(field.tray.HasTile(stone));
    EXPECT_FLOAT_EQ(stone->fieldPosition().Y, -3.f);
}

TEST_F(Drop3Test, OutsideALevelOrWithAnEmptyTrayNothingHappens) {
    Use();  // empty tray
    // TearDown calls this again, so finishing a level twice has to be harmless.
    ShelfDrop3Algorithm::OnFinishLevel();
    TileModel* a = Tray("A");
    const Vec3 before = a->fieldPosition();
    Use();
    EXPECT_EQ(a->fieldPosition().Y, before.Y);
    EXPECT_TRUE(field.tray.HasTile(a));
}

TEST(Drop3, HasNoTileOfItsOwn) {
    // This algorithm is reached through Apply. Null arguments suffice because the call throws
    // instead of using them.
    EXPECT_THROW(FeatureAlgorithm::Find<ShelfDrop3Algorithm>()->ActivateAction(nullptr, nullptr, nullptr, nullptr),
                 NotImplementedException);
}

}  // namespace
}  // namespace qb
