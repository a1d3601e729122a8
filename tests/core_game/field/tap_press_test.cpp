// A touch presses the topmost shown tile whose rectangle holds it, also while the field shakes
// and turns; the next touch, wherever it lands, lets every pressed tile up again, and a tile
// hidden while pressed is let up by the first touch after it shows.
#include <gtest/gtest.h>

#include <cmath>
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

TEST(TapPressTest, ATouchPressesTheTopmostTileWhoseRectangleHoldsItWhileTheFieldTurns) {
    CodePack pack;
    pack.levels.push_back(GridLevel(5, 5, 3, 6));
    PlayedField p(pack, 0, 3);
    ASSERT_TRUE(p.StepUntilActive());
    ASSERT_TRUE(p.StepUntilReady());
    Field& f = *p.field;
    unsigned seed = 7;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    // The rectangles as the field gives them: the topmost shown tile that holds the point.
    auto topmostAt = [&](Vec2 w) {
        const std::vector<int>& order = f.SiblingOrder();
        for (auto k = order.rbegin(); k != order.rend(); ++k) {
            const Tile& t = *f.GetTile(*k);
            const Vec3 c = f.TileWorldPosition(t);
            const Vec2 h = f.TileWorldHalfSize(t);
            if (t.activeSelf() && std::fabs(w.X - c.X) <= h.X && std::fabs(w.Y - c.Y) <= h.Y) return *k;
        }
        return -1;
    };
    int turnedTrials = 0, pressed = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        f.FieldReaction(trial % 2 ? "boom2" : "boom1", 1.f);
        p.Step(2);
        if (f.rotation() != 0.f) ++turnedTrials;
        // Near a random tile's corner, where a wrong turn or scale would miss or hit another.
        const Tile& aim = *f.GetTile(static_cast<int>(next() % static_cast<unsigned>(f.TileCount())));
        const Vec3 c = f.TileWorldPosition(aim);
        const Vec2 h = f.TileWorldHalfSize(aim);
        const float dx = (static_cast<float>(next() % 21) / 10.f - 1.f) * 1.02f;
        const float dy = (static_cast<float>(next() % 21) / 10.f - 1.f) * 1.02f;
        const Vec2 w{c.X + h.X * dx, c.Y + h.Y * dy};
        const int want = topmostAt(w);
        // Only covered tiles: each stays on the board, pressed, and shakes.
        if (want < 0 || f.GetTile(want)->IsAvailable()) {
            p.Step(30);
            continue;
        }
        f.Tap(TapMove::At({10.f, 10.f}, w, TapMove::Phase::Down));
        p.Step(1);
        for (int i = 0; i < f.TileCount(); ++i)
            EXPECT_EQ(f.GetTile(i)->IsWrongTapRunning(), i == want) << "tile " << i;
        ++pressed;
        p.Step(30);
    }
    EXPECT_GT(turnedTrials, 20);
    EXPECT_GT(pressed, 10);
}

}  // namespace
}  // namespace qb::testing
