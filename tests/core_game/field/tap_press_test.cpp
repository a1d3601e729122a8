// A touch presses the tile it lands on; the next touch, wherever it lands, lets every pressed
// tile up again, and a tile hidden while pressed is let up by the first touch after it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

TEST(TapPressTest, TheNextTouchLetsEveryPressedTileUpAndAHiddenOneOnceItShows) {
    using Phase = TapMove::Phase;
    struct Case {
        const char* what;
        bool hideWhilePressed;
        Phase next;                 // the touch after the press, on another covered tile
        bool nextPressesItsTile;    // a press holds the tile it lands on
    };
    const Case cases[] = {
        {"a release elsewhere", false, Phase::Up, false},
        {"a swipe over another tile", false, Phase::Move, false},
        {"a press on another tile", false, Phase::Down, true},
        {"hidden while pressed", true, Phase::Up, false},
    };
    CodePack pack;
    pack.levels.push_back(GridLevel(5, 5, 3, 6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedField p(pack, 0, 3);
        ASSERT_TRUE(p.StepUntilActive());
        ASSERT_TRUE(p.StepUntilReady());
        Field& f = *p.field;
        std::vector<int> covered;
        for (int i = 0; i < f.TileCount(); ++i)
            if (f.GetTile(i)->activeSelf() && !f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) covered.push_back(i);
        ASSERT_GE(covered.size(), 2u);
        Tile& first = *f.GetTile(covered[0]);
        Tile& second = *f.GetTile(covered[1]);
        auto touch = [&](int index, Phase phase) {
            f.Tap(TapMove::OnTile(index, phase));
            p.Step(20);
        };

        touch(covered[0], Phase::Down);
        EXPECT_FLOAT_EQ(first.tapReactTimer(), 1.f) << "a covered tile stays pressed after its shake";
        if (c.hideWhilePressed) {
            first.SetActive(false);
            touch(covered[1], c.next);
            first.SetActive(true);
            p.Step(20);
            EXPECT_FLOAT_EQ(first.tapReactTimer(), 1.f) << "a hidden tile is not let up";
        }
        touch(covered[1], c.next);
        EXPECT_FLOAT_EQ(first.tapReactTimer(), 0.f);
        EXPECT_FLOAT_EQ(second.tapReactTimer(), c.nextPressesItsTile ? 1.f : 0.f);
        // Every tile the touches left alone is at rest, up.
        for (int i = 0; i < f.TileCount(); ++i) {
            if (i == covered[1] && c.nextPressesItsTile) continue;
            EXPECT_FLOAT_EQ(f.GetTile(i)->tapReactTimer(), 0.f) << i;
        }
    }
}

}  // namespace
}  // namespace qb::testing
