// The drop-three power-up pressed on the core screen: the last three tray tiles fly back onto the
// field, each is on the board again as it was before its take (in the structure, free, with the
// listeners it had), and a player can take it once more.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/testing/headless_fixture.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

class TrayDrop3Test : public ::testing::Test {
protected:
    void SetUp() override {
        packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = 12;  // past the tutorial levels, power-ups shown
        o.seed = 2024;
        d = BuildDevoVarizScene(o);
        ASSERT_NE(d, nullptr);
        WaitForRest();
        ASSERT_TRUE(d->field()->IsActive());
    }
    Field& f() { return *d->field(); }
    void StepUntil(const std::function<bool()>& done, int limit = 60 * 20) {
        for (int i = 0; i < limit && !done(); ++i) fx.Step();
    }
    void WaitForRest() {
        StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
        fx.Step(2);
    }
    /// Clicks a free coloured tile whose colour the tray does not hold yet (no match), at its
    /// place on screen; its index, -1 when there is none.
    int ClickAFreshColour() {
        for (int i = 0; i < f().TileCount(); ++i) {
            Tile& t = *f().GetTile(i);
            if (!t.activeSelf() || !t.IsAvailable() || !IsColored(t)) continue;
            if (f().Tray().CountTilesWithType(t.Color()) > 0) continue;
            const engine::Vector2 at = d->TileScreenPoint(i);
            fx.Click(at.x, at.y);
            fx.Step(2);
            WaitForRest();
            return i;
        }
        return -1;
    }
    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizBehaviour* d = nullptr;
};

TEST_F(TrayDrop3Test, TheLastThreeTrayTilesReturnToTheBoardAndCanBeTakenAgain) {
    std::vector<int> taken;
    std::vector<std::vector<ITileFeatureListener*>> listenersBefore;
    for (int k = 0; k < 4; ++k) {
        std::vector<ITileFeatureListener*> before;
        // The listeners of the tile about to be clicked are read before its click.
        int next = -1;
        for (int i = 0; i < f().TileCount() && next < 0; ++i) {
            Tile& t = *f().GetTile(i);
            if (t.activeSelf() && t.IsAvailable() && IsColored(t) && f().Tray().CountTilesWithType(t.Color()) == 0) next = i;
        }
        ASSERT_GE(next, 0);
        before = f().GetTile(next)->Listeners().AsEnumerable();
        ASSERT_EQ(ClickAFreshColour(), next);
        ASSERT_TRUE(f().IsRemoved(f().GetTile(next)));
        taken.push_back(next);
        listenersBefore.push_back(before);
    }
    ASSERT_EQ(f().Tray().DropTilesCount(), 4);

    const engine::Vector2 drop3 = d->ButtonScreenPoint(3);
    fx.Click(drop3.x, drop3.y);
    StepUntil([&] { return f().Tray().DropTilesCount() == 1 && f().Tray().IsStaticAll() && f().IsActive(); });
    fx.Step(2);
    ASSERT_EQ(f().Tray().DropTilesCount(), 1) << "the first tile taken stays in the tray";
    EXPECT_TRUE(f().IsRemoved(f().GetTile(taken[0])));

    for (int k = 1; k < 4; ++k) {
        SCOPED_TRACE("tile " + std::to_string(taken[static_cast<std::size_t>(k)]));
        Tile& t = *f().GetTile(taken[static_cast<std::size_t>(k)]);
        EXPECT_FALSE(f().IsRemoved(&t));
        EXPECT_TRUE(t.activeSelf());
        EXPECT_TRUE(t.IsAvailable()) << "dropped on top of the board";
        EXPECT_EQ(t.Listeners().AsEnumerable(), listenersBefore[static_cast<std::size_t>(k)]);
    }

    // Each goes to the tray again on a click, and the board hears its take as the first time.
    const int again = taken[3];
    const engine::Vector2 at = d->TileScreenPoint(again);
    fx.Click(at.x, at.y);
    fx.Step(2);
    WaitForRest();
    EXPECT_TRUE(f().IsRemoved(f().GetTile(again)));
    EXPECT_EQ(f().Tray().DropTilesCount(), 2);
    EXPECT_EQ(f().GetTile(again)->Listeners().AsEnumerable().size(), listenersBefore[3].size() + 1);
}

}  // namespace
}  // namespace qb::testing
