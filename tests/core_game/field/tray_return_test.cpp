// A tile given back from the tray goes back into the level's structure each time, and leaves
// the tile's listeners as they were before its take: the field hears the return only while the
// tile is in the tray.
#include <gtest/gtest.h>

#include "board/framework/feature_queries.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

TEST(TrayReturnTest, ATileTakenAndGivenBackAgainAndAgainReturnsToTheStructureEachTime) {
    CodePack pack;
    pack.levels.push_back(GridLevel(5, 5, 3, 6));
    PlayedField p(pack, 0, 3);
    ASSERT_TRUE(p.StepUntilActive());
    ASSERT_TRUE(p.StepUntilReady());
    Field& f = *p.field;
    const int index = p.FirstAvailable();
    ASSERT_GE(index, 0);
    Tile& tile = *f.GetTile(index);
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

TEST(TrayReturnTest, AGivenBackTileSetsOffWithABurstWhereItLeavesTheTray) {
    CodePack pack;
    pack.levels.push_back(GridLevel(5, 5, 3, 6));
    PlayedField p(pack, 0, 3);
    ASSERT_TRUE(p.StepUntilActive());
    ASSERT_TRUE(p.StepUntilReady());
    Field& f = *p.field;
    const int index = p.FirstAvailable();
    ASSERT_GE(index, 0);
    f.Tap(TapMove::OnTile(index));
    p.Step();
    ASSERT_TRUE(p.StepUntilReady());
    const DropTile* view = f.Tray().GetDropTile(f.GetTile(index));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->sortingOrderRaise(), 0);
    const TileTransform leaving = f.Tray().ViewTransform(*view);
    const std::size_t before = p.hooks.effects.size();
    ASSERT_TRUE(f.PowerUpGo(0));
    ASSERT_EQ(p.hooks.effects.size(), before + 1);
    const auto& [effect, at] = p.hooks.effects.back();
    EXPECT_FALSE(effect.empty());
    EXPECT_NEAR(at.X, leaving.position.X, 0.05f);
    EXPECT_NEAR(at.Y, leaving.position.Y, 0.05f);
    EXPECT_EQ(view->sortingOrderRaise(), 2) << "the tile flies over its burst";
}

}  // namespace
}  // namespace qb::testing
