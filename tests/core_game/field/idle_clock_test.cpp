// The field keeps the idle clocks of free tiles that wait on nothing else and walks them densely;
// the tile takes its clock back when it is due or when anything of it changes. A twin field
// that leaves every clock to its tile must show the same board frame by frame: same poses, same
// tiles to redraw, same idle pictures at the same frames (they draw from the field's random).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "platform/tween/tween.h"
#include "tests/core_game/field/pose_diff.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

struct AmbientGuard {
    ~AmbientGuard() { tween::Tweens::AmbientResting(false); }
};

TEST(IdleClockTest, AFieldKeepingTheClocksShowsWhatTheTilesWouldShow) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    AmbientGuard ambient;
    // Plain tiles, then ice, gifts and flycatchers, then ropes and a generator.
    for (int level : {8, 13, 31}) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayedField kept(*packs, level, 77 + level), plain(*packs, level, 77 + level);
        plain.field->KeepIdleClocks(false);
        ASSERT_TRUE(kept.StepUntilActive());
        ASSERT_TRUE(plain.StepUntilActive());
        unsigned seed = static_cast<unsigned>(level) * 7919u;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        int keptOnly = 0, moves = 0;
        // Long still spells let the idle pictures come due; taps, undos and shuffles change
        // tiles while their clocks are kept; the ambient rest stops the clocks for a while.
        for (int frame = 0; frame < 60 * 150; ++frame) {
            Field& a = *kept.field;
            Field& b = *plain.field;
            if (frame % 600 == 300) tween::Tweens::AmbientResting(next() % 3 == 0);
            const bool busy = (frame / 900) % 2 == 1;
            if (busy && frame % 20 == 0 && a.IsActive() && a.Tray().IsStaticAll() && a.Tray().HasFreeSpace()) {
                const unsigned roll = next() % 10;
                if (roll == 0 && a.IsPowerUpPossible(0) != Field::kNotPossible) {
                    a.PowerUpGo(0);
                    b.PowerUpGo(0);
                } else if (roll == 1 && a.IsPowerUpPossible(1) != Field::kNotPossible) {
                    a.PowerUpGo(1);
                    b.PowerUpGo(1);
                } else {
                    int best = -1, bestCount = -1;
                    for (int i = 0; i < a.TileCount(); ++i) {
                        Tile* t = a.GetTile(i);
                        if (!t->activeSelf() || !t->IsAvailable() || !IsColored(*t)) continue;
                        const int inTray = a.Tray().CountTilesWithType(t->Color());
                        if (inTray > bestCount) best = i, bestCount = inTray;
                    }
                    if (best >= 0) {
                        a.Tap(TapMove::OnTile(best));
                        b.Tap(TapMove::OnTile(best));
                        ++moves;
                    }
                }
            }
            kept.Step();
            plain.Step();
            ASSERT_EQ(a.TileCount(), b.TileCount());
            for (int i = 0; i < a.TileCount(); ++i) {
                ASSERT_EQ(PoseDiff(a.GetTile(i)->pose(), b.GetTile(i)->pose()), "") << "tile " << i << ", frame " << frame;
                if (a.IsTileAsleep(i) && !b.IsTileAsleep(i)) ++keptOnly;
            }
            ASSERT_EQ(a.ViewChangedTiles(), b.ViewChangedTiles()) << "frame " << frame;
            a.ClearViewChangedTiles();
            b.ClearViewChangedTiles();
            ASSERT_EQ(a.State(), b.State()) << "frame " << frame;
        }
        EXPECT_GT(moves, 5);
        EXPECT_GT(keptOnly, 10000) << "the field hardly kept a clock";
    }
}

}  // namespace
}  // namespace qb::testing
