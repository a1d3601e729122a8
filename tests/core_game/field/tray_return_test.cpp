// A tile given back from the tray goes back into the level's structure each time, and leaves
// the tile's listeners as they were before its take: the field hears the return only while the
// tile is in the tray.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "board/framework/feature_queries.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

// Takes tiles into the tray and gives them back with power-up 0, checking that structure,
// availability and listeners end up as they began. A taken tile carries one listener more than
// before, and its return must remove exactly that one, or listeners would pile up over the rounds.
// Gives back in reverse order of taking, so the last tile taken is the first to return. Waits for
// the field to be ready between a take and a give-back.
TEST(TrayReturnTest, ATileTakenAndGivenBackAgainAndAgainReturnsToTheStructureEachTime) {
    ReadyGrid grid;
    ASSERT_TRUE(grid.ready);
    PlayedField& p = grid.p;
    Field& f = *p.field;
    const int index = p.FirstAvailable();
    ASSERT_GE(index, 0);
    Tile& tile = *f.GetTile(index);
    // A copy, so later changes to the tile's listeners don't reach it; the comparison at the end
    // of each round covers the same listeners in the same order.
    const auto listenersBefore = tile.Listeners().AsEnumerable();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        f.Tap(TapMove::OnTile(index));
        p.Step();
        ASSERT_TRUE(f.IsRemoved(&tile));
        EXPECT_EQ(tile.Listeners().AsEnumerable().size(), listenersBefore.size() + 1) << "the field hears the return";
        ASSERT_TRUE(p.StepUntilReady());
        ASSERT_TRUE(f.PowerUpGo(0));
        ASSERT_TRUE(p.StepUntilReady());
        EXPECT_FALSE(f.IsRemoved(&tile));
        EXPECT_TRUE(tile.activeSelf());
        EXPECT_TRUE(tile.IsAvailable());
        EXPECT_EQ(f.Tray().DropTilesCount(), 0);
        EXPECT_EQ(tile.Listeners().AsEnumerable(), listenersBefore);
    }
}

// The field's watch on a given-back tile serves a later take of another tile: each return
// puts back the tile given back, and only it, however the takes and returns alternate.
TEST(TrayReturnTest, TilesTakenInTurnBetweenGiveBacksEachReturnThemselves) {
    ReadyGrid grid;
    ASSERT_TRUE(grid.ready);
    PlayedField& p = grid.p;
    Field& f = *p.field;
    std::vector<int> free;
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable()) free.push_back(i);
    ASSERT_GE(free.size(), 3u);
    auto take = [&](int index) {
        f.Tap(TapMove::OnTile(index));
        p.Step();
        ASSERT_TRUE(p.StepUntilReady());
        ASSERT_TRUE(f.IsRemoved(f.GetTile(index)));
    };
    // The index must be that of the latest take still in the tray, and stillTaken must list all
    // the others: their number is compared with the tray's count.
    auto giveBack = [&](int index, const std::vector<int>& stillTaken) {
        ASSERT_TRUE(f.PowerUpGo(0));
        ASSERT_TRUE(p.StepUntilReady());
        EXPECT_FALSE(f.IsRemoved(f.GetTile(index)));
        EXPECT_TRUE(f.GetTile(index)->IsAvailable());
        for (int other : stillTaken) EXPECT_TRUE(f.IsRemoved(f.GetTile(other))) << "tile " << other;
        EXPECT_EQ(f.Tray().DropTilesCount(), static_cast<int>(stillTaken.size()));
    };
    const int a = free[0], b = free[1], c = free[2];
    std::map<int, std::vector<ITileFeatureListener*>> before;
    for (int i : {a, b, c}) before[i] = f.GetTile(i)->Listeners().AsEnumerable();
    {
        SCOPED_TRACE("a alone");
        take(a);
        giveBack(a, {});
    }
    {
        SCOPED_TRACE("b, then c over it");
        take(b);
        take(c);
        giveBack(c, {b});
        giveBack(b, {});
    }
    {
        SCOPED_TRACE("a again, then c");
        take(a);
        take(c);
        giveBack(c, {a});
        giveBack(a, {});
    }
    for (int i : {a, b, c}) EXPECT_EQ(f.GetTile(i)->Listeners().AsEnumerable(), before[i]) << "tile " << i;
}

TEST(TrayReturnTest, AGivenBackTileSetsOffWithABurstWhereItLeavesTheTray) {
    ReadyGrid grid;
    ASSERT_TRUE(grid.ready);
    PlayedField& p = grid.p;
    Field& f = *p.field;
    const int index = p.FirstAvailable();
    ASSERT_GE(index, 0);
    f.Tap(TapMove::OnTile(index));
    p.Step();
    ASSERT_TRUE(p.StepUntilReady());
    const DropTile* view = f.Tray().GetDropTile(f.GetTile(index));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->sortingOrderRaise(), 0);
    // Taken before the power-up starts, because the view leaves this place once the tile flies.
    const TileTransform leaving = f.Tray().ViewTransform(*view);
    const std::size_t before = p.hooks.effects.size();
    ASSERT_TRUE(f.PowerUpGo(0));
    // No step lies between the power-up and this check, so the burst must come from the call
    // itself and not from a later frame.
    ASSERT_EQ(p.hooks.effects.size(), before + 1);
    const auto& [effect, at] = p.hooks.effects.back();
    EXPECT_FALSE(effect.empty());
    EXPECT_NEAR(at.X, leaving.position.X, 0.05f);
    EXPECT_NEAR(at.Y, leaving.position.Y, 0.05f);
    EXPECT_EQ(view->sortingOrderRaise(), 2) << "the tile flies over its burst";
}

}  // namespace
}  // namespace qb::testing
