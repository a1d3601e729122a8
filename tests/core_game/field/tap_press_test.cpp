// A touch presses the topmost shown tile whose rectangle holds it, also while the field shakes
// and turns; the next touch, wherever it lands, lets every pressed tile up again, and a tile
// hidden while pressed is let up by the first touch after it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

// The rectangles as the field gives them: the topmost shown tile that holds the point, or -1.
int TopmostShownTileAt(Field& f, Vec2 w) {
    const std::vector<int>& order = f.SiblingOrder();
    for (auto k = order.rbegin(); k != order.rend(); ++k) {
        const Tile& t = *f.GetTile(*k);
        const Vec3 c = f.TileWorldPosition(t);
        const Vec2 h = f.TileWorldHalfSize(t);
        if (t.activeSelf() && std::fabs(w.X - c.X) <= h.X && std::fabs(w.Y - c.Y) <= h.Y) return *k;
    }
    return -1;
}

// A half-size offset from a tile's middle in [-1.02, 1.02]: the ends fall just outside it.
float NearEdge(unsigned r) { return (static_cast<float>(r % 21) / 10.f - 1.f) * 1.02f; }

// Presses the point (dx, dy) half sizes from `aim`'s middle when the topmost shown tile there is
// covered, and checks that it, and only it, shakes. False when the point holds no tile or a
// free one (a press would take it).
bool PressCoveredNear(PlayedField& p, const Tile& aim, float dx, float dy) {
    Field& f = *p.field;
    const Vec3 c = f.TileWorldPosition(aim);
    const Vec2 h = f.TileWorldHalfSize(aim);
    const Vec2 w{c.X + h.X * dx, c.Y + h.Y * dy};
    const int want = TopmostShownTileAt(f, w);
    if (want < 0 || f.GetTile(want)->IsAvailable()) return false;
    f.Tap(TapMove::At({10.f, 10.f}, w, TapMove::Phase::Down));
    p.Step(1);
    for (int i = 0; i < f.TileCount(); ++i)
        EXPECT_EQ(f.GetTile(i)->IsWrongTapRunning(), i == want) << "tile " << i;
    return true;
}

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
    ReadyGrid grid;
    ASSERT_TRUE(grid.ready);
    PlayedField& p = grid.p;
    Field& f = *p.field;
    unsigned seed = 7;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    int turnedTrials = 0, pressed = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        f.FieldReaction(trial % 2 ? "boom2" : "boom1", 1.f);
        p.Step(2);
        if (f.rotation() != 0.f) ++turnedTrials;
        // Near a random tile's corner, where a wrong turn or scale would miss or hit another.
        const Tile& aim = *f.GetTile(static_cast<int>(next() % static_cast<unsigned>(f.TileCount())));
        const float dx = NearEdge(next());
        const float dy = NearEdge(next());
        // Only covered tiles: each stays on the board, pressed, and shakes.
        if (PressCoveredNear(p, aim, dx, dy)) ++pressed;
        p.Step(30);
    }
    EXPECT_GT(turnedTrials, 20);
    EXPECT_GT(pressed, 10);
}

// The quick look of the hit test only sets aside tiles the exact test misses: fields scaled
// unevenly or mirrored, turned by any angle, placed far out; tiles with their own uneven,
// vanishing or huge scale, far from the field's centre; touches on and just around the corners.
TEST(TapPressTest, TheHitTestsQuickLookNeverSetsAsideATileTheTouchHits) {
    struct Placement {
        const char* what;
        Vec3 at, scale;
        float degrees;
    };
    const Placement placements[] = {
        {"upright", {0.f, 0.3f, 0.f}, {0.2f, 0.2f, 1.f}, 0.f},
        {"shaken", {0.01f, 0.29f, 0.f}, {0.2012f, 0.2012f, 1.f}, 3.7f},
        {"uneven scale", {0.f, 0.f, 0.f}, {0.05f, 0.4f, 1.f}, 12.f},
        {"uneven and turned back", {-1.f, 2.f, 0.f}, {0.3f, 0.1f, 1.f}, -97.f},
        {"mirrored (only flipped tiles are hit)", {0.5f, -1.f, 0.f}, {-0.3f, 0.2f, 1.f}, 40.f},
        {"far out and turned", {800.f, -650.f, 3.f}, {0.25f, 0.2f, 1.f}, 181.f},
        {"large angle", {2.f, 2.f, 0.f}, {0.3f, 0.3f, 1.f}, 7205.5f},
    };
    unsigned seed = 11;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 100001) / 100000.f; };
    for (const Placement& pl : placements) {
        SCOPED_TRACE(pl.what);
        const FieldTurn turn(pl.degrees);
        const bool quickLook = pl.scale.X > 0.f && pl.scale.Y > 0.f;
        int hitsSeen = 0, clear = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            TilePose pose;
            const bool farTile = trial % 5 == 0;
            pose.position = farTile ? Vec3(uniform(-5000.f, 5000.f), uniform(-5000.f, 5000.f), 0.f)
                                    : Vec3(uniform(-12.f, 12.f), uniform(-12.f, 12.f), uniform(-3.f, 0.f));
            const unsigned kind = next() % 6;
            pose.scale = kind == 0   ? Vec3(0.f, 0.f, 1.f)                                   // not yet shown
                         : kind == 1 ? Vec3(1e-4f, uniform(0.5f, 1.5f), 1.f)                // squashed flat
                         : kind == 2 ? Vec3(uniform(50.f, 400.f), uniform(50.f, 400.f), 1.f)  // huge
                         : kind == 3 ? Vec3(-uniform(0.5f, 1.5f), uniform(0.5f, 1.5f), 1.f)   // flipped
                                     : Vec3(uniform(0.3f, 1.6f), uniform(0.3f, 1.6f), 1.f);
            // The tile's centre and half-size as the field works them out.
            const Vec3 c = pl.at + turn(Vec3(pose.position.X * pl.scale.X, pose.position.Y * pl.scale.Y, pose.position.Z * pl.scale.Z));
            const Vec2 h{Field::kTileHalfExtent * pose.scale.X * pl.scale.X, Field::kTileHalfExtent * pose.scale.Y * pl.scale.Y};
            // On a corner or an edge exactly, just inside or outside it, or anywhere around.
            const float edges[] = {-1.f, 1.f, 0.9999f, -0.9999f, 1.0001f, 0.f};
            const unsigned mode = next() % 4;
            const float fx = mode < 3 ? edges[next() % 6] : uniform(-3.f, 3.f);
            const float fy = mode < 3 ? edges[next() % 6] : uniform(-3.f, 3.f);
            const Vec2 touch = farTile && trial % 10 == 0 ? Vec2(uniform(-5.f, 5.f), uniform(-5.f, 5.f))
                                                          : Vec2(c.X + h.X * fx, c.Y + h.Y * fy);
            const TouchHitTest test(touch, pl.at, pl.scale, pl.degrees);
            const bool exact = test.HitsExactly(pose);
            if (exact) {
                ++hitsSeen;
                EXPECT_FALSE(test.SurelyMisses(pose)) << "trial " << trial;
            }
            EXPECT_EQ(test.Hits(pose), exact) << "trial " << trial;
            // What the quick look is for: a touch well clear of the tile's reach sets it aside
            // (a mirrored field leaves every tile to the exact test).
            const float away = std::hypot(touch.X - c.X, touch.Y - c.Y);
            if (quickLook && away > 2.f * (std::fabs(h.X) + std::fabs(h.Y)) + 1.f) {
                ++clear;
                EXPECT_TRUE(test.SurelyMisses(pose)) << "trial " << trial;
            }
        }
        EXPECT_GT(hitsSeen, 400);
        if (quickLook) {
            EXPECT_GT(clear, 250);
        }
    }
}

// The look over a group of tiles at once sets the group aside only when the quick look would set
// aside each of its tiles: groups near and far, of tiles scaled evenly, unevenly, flipped or
// not shown yet, on fields turned and scaled unevenly.
TEST(TapPressTest, AGroupIsSetAsideOnlyWhenEachOfItsTilesIs) {
    unsigned seed = 23;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 100001) / 100000.f; };
    int setAside = 0, kept = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const Vec3 at{uniform(-3.f, 3.f), uniform(-3.f, 3.f), 0.f};
        const Vec3 scale = trial % 3 ? Vec3(0.2f, 0.2f, 1.f) : Vec3(uniform(0.05f, 0.5f), uniform(0.05f, 0.5f), 1.f);
        const TouchHitTest test({uniform(-4.f, 4.f), uniform(-4.f, 4.f)}, at, scale, trial % 4 ? 0.f : uniform(-180.f, 180.f));
        const Vec3 centre{uniform(-20.f, 20.f), uniform(-20.f, 20.f), 0.f};
        const float spread = trial % 2 ? 1.f : 8.f;
        std::vector<TilePose> poses(1 + next() % 8);
        float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f, sx = -1e30f, sy = -1e30f;
        for (TilePose& pose : poses) {
            pose.position = centre + Vec3(uniform(-spread, spread), uniform(-spread, spread), 0.f);
            const unsigned kind = next() % 4;
            pose.scale = kind == 0   ? Vec3(0.f, 0.f, 1.f)
                         : kind == 1 ? Vec3(-uniform(0.5f, 1.5f), uniform(0.5f, 1.5f), 1.f)
                                     : Vec3(uniform(0.3f, 1.6f), uniform(0.3f, 1.6f), 1.f);
            x0 = std::min(x0, pose.position.X);
            x1 = std::max(x1, pose.position.X);
            y0 = std::min(y0, pose.position.Y);
            y1 = std::max(y1, pose.position.Y);
            sx = std::max(sx, pose.scale.X);
            sy = std::max(sy, pose.scale.Y);
        }
        if (!test.SurelyMissesAll(x0, x1, y0, y1, sx, sy)) {
            ++kept;
            continue;
        }
        ++setAside;
        for (const TilePose& pose : poses) {
            EXPECT_TRUE(test.SurelyMisses(pose)) << "trial " << trial;
            EXPECT_FALSE(test.HitsExactly(pose)) << "trial " << trial;
        }
    }
    EXPECT_GT(setAside, 1000);
    EXPECT_GT(kept, 100);
}

// Tiles moved across the field, away and back, are still found where they are and no longer
// where they were: a touch presses the topmost shown tile whose rectangle holds it.
TEST(TapPressTest, ATouchFindsTilesWhereverTheyMoved) {
    ReadyGrid grid(6);
    ASSERT_TRUE(grid.ready);
    PlayedField& p = grid.p;
    Field& f = *p.field;
    unsigned seed = 5;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    const int n = f.TileCount();
    int pressed = 0, moved = 0;
    for (int trial = 0; trial < 80; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // A tile goes onto another one's place, or far off, or back home.
        Tile& mover = *f.GetTile(static_cast<int>(next() % static_cast<unsigned>(n)));
        const Vec3 there = trial % 3 == 2 ? Vec3(40.f, -40.f, 0.f)
                                          : f.GetTile(static_cast<int>(next() % static_cast<unsigned>(n)))->fieldPosition() +
                                                Vec3(0.3f, -0.2f, 0.f);
        mover.fieldPosition(there);
        ++moved;
        p.Step(30);
        const Tile& aim = *f.GetTile(static_cast<int>(next() % static_cast<unsigned>(n)));
        const float dx = NearEdge(next());
        const float dy = NearEdge(next());
        if (!PressCoveredNear(p, aim, dx, dy)) continue;  // covered tiles only: each stays put
        ++pressed;
        p.Step(30);
    }
    EXPECT_GT(moved, 50);
    EXPECT_GT(pressed, 10);
}

// A field with no usable scale (collapsed, mirrored, or not a number) gives every tile the
// exact test.
TEST(TapPressTest, TheHitTestsQuickLookStandsBackWithoutAUsableFieldScale) {
    TilePose pose;
    pose.position = {3.f, -2.f, 0.f};
    pose.scale = {1.f, 1.f, 1.f};
    const float nan = std::nanf("");
    const Vec3 scales[] = {{0.f, 0.2f, 1.f}, {0.2f, 0.f, 1.f}, {-0.2f, 0.2f, 1.f}, {0.2f, -0.2f, 1.f},
                           {nan, 0.2f, 1.f}, {0.2f, 1e30f * 1e30f, 1.f}};
    for (const Vec3& s : scales) {
        for (const Vec2 touch : {Vec2(0.f, 0.f), Vec2(0.6f, -0.4f), Vec2(400.f, 400.f)}) {
            const TouchHitTest test(touch, {0.f, 0.f, 0.f}, s, 30.f);
            EXPECT_FALSE(test.SurelyMisses(pose));
            EXPECT_EQ(test.Hits(pose), test.HitsExactly(pose));
        }
    }
}

}  // namespace
}  // namespace qb::testing
