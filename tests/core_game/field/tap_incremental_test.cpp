// A tap updates only what it touches: the availability pass revisits the tiles whose cover
// changed, the side neighbours come from the grid of places, the end of turn asks only the
// tiles that act on it. Each answer is checked against the pass over every tile, every frame,
// while shipped levels with special tiles are played at random with undos and shuffles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "levels/structure/coverage.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

void ExpectMatchesFullPasses(Field& f, const std::string& where, bool neighbours) {
    auto* s = dynamic_cast<LevelStructureMutable*>(f.CurrentLevelStructure());
    ASSERT_NE(s, nullptr);
    const int n = f.TileCount();
    // Availability and layer order, as a pass over every tile gives them.
    f.CheckTilesIntersectNow();
    for (int i = 0; i < n; ++i) {
        Tile& t = *f.GetTile(i);
        bool free = t.activeSelf();
        for (int src : s->graph().InBits(i))
            if (src < n && f.GetTile(src)->activeSelf()) free = false;
        ASSERT_EQ(t.darkColorTo() > TileModel::kDarkColorTile, free) << where << " tile " << i;
        ASSERT_EQ(t.LayerOrder(), -s->layers()[i]) << where << " tile " << i;
    }
    // Side neighbours of every tile on the field.
    for (int i = 0; i < n && neighbours; ++i) {
        if (s->removed()[i]) continue;
        std::vector<int> got = s->neighbours()[i].Items();
        std::sort(got.begin(), got.end());
        std::vector<int> want;
        const auto gi = s->GeometryAt(i);
        for (int j = 0; j < n; ++j) {
            if (j == i || s->removed()[j]) continue;
            const auto gj = s->GeometryAt(j);
            if (gi && gj && IsNeighbours(*gi, *gj)) want.push_back(j);
        }
        ASSERT_EQ(got, want) << where << " tile " << i;
    }
    // The tiles the end of turn asks.
    std::vector<int> turn;
    for (int i = 0; i < n; ++i)
        if (f.GetTile(i)->HasTurnActions()) turn.push_back(i);
    ASSERT_EQ(f.TurnTiles(), turn) << where;
}

TEST(TapIncrementalTest, EveryFrameMatchesThePassesOverEveryTile) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    // Plain tiles, ice, gifts, flycatchers, boxes and curtains, ropes and a generator, spiders,
    // a large level.
    int plainLevels = 0, toldLevels = 0;
    for (int level : {8, 13, 28, 26, 31, 32, 37, 40}) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayedField p(*packs, level, 4242 + level);
        ASSERT_TRUE(p.StepUntilActive());
        // Without a tile that hears restructures the field never asks for the side neighbours
        // itself: the sets must still come out right.
        ++(p.field->TilesHearRestructure() ? toldLevels : plainLevels);
        unsigned seed = static_cast<unsigned>(level);
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        int taps = 0;
        using FS = Field::FieldState;
        auto playing = [&] {
            const FS st = p.field->State();
            return st == FS::Active || st == FS::Locked || st == FS::WaitForAction;
        };
        for (int frame = 0; frame < 60 * 60 && playing(); ++frame) {
            Field& f = *p.field;
            bool moved = false;
            if (f.IsActive() && f.Tray().IsStaticAll() && f.Tray().HasFreeSpace()) {
                moved = true;
                const unsigned roll = next() % 12;
                if (roll == 0 && f.IsPowerUpPossible(0) != Field::kNotPossible) {
                    f.PowerUpGo(0);  // undo: the last tile comes back
                } else if (roll == 1 && taps % 5 == 4 && f.IsPowerUpPossible(1) != Field::kNotPossible) {
                    f.PowerUpGo(1);  // shuffle
                } else {
                    // Mostly a tile whose colour the tray holds most of, so the level lasts;
                    // now and then any free tile, special ones included.
                    std::vector<int> free;
                    int best = -1, bestCount = -1;
                    for (int i = 0; i < f.TileCount(); ++i) {
                        Tile* t = f.GetTile(i);
                        if (!t->activeSelf() || !t->IsAvailable()) continue;
                        free.push_back(i);
                        const int inTray = IsColored(*t) ? f.Tray().CountTilesWithType(t->Color()) : -1;
                        if (inTray > bestCount) {
                            best = i;
                            bestCount = inTray;
                        }
                    }
                    if (!free.empty()) {
                        f.Tap(TapMove::OnTile(next() % 4 == 0 ? free[next() % free.size()] : best));
                        ++taps;
                    }
                }
            }
            p.Step();
            // Side neighbours change with the moves: checked after each and now and then.
            ExpectMatchesFullPasses(f, "frame " + std::to_string(frame), moved || frame % 30 == 0);
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_GT(taps, 10);
    }
    EXPECT_GT(plainLevels, 0);
    EXPECT_GT(toldLevels, 0);
}

// A covering tile hidden or shown again while it stays in the structure (features and the
// spawner do that): the tiles under it follow at the next pass.
TEST(TapIncrementalTest, HidingAndShowingACoveringTileFreesAndCoversTheTilesUnderIt) {
    CodePack pack;
    pack.levels.push_back(GridLevel(5, 5, 3, 6));
    PlayedField p(pack, 0, 3);
    ASSERT_TRUE(p.StepUntilActive());
    Field& f = *p.field;
    auto* s = dynamic_cast<LevelStructureMutable*>(f.CurrentLevelStructure());
    ASSERT_NE(s, nullptr);
    int top = -1;
    for (int i = f.TileCount() - 1; i >= 0 && top < 0; --i)
        if (!s->graph().IsOutEdgesEmpty(i) && f.GetTile(i)->IsAvailable()) top = i;
    ASSERT_GE(top, 0);
    f.GetTile(top)->SetActive(false);
    ExpectMatchesFullPasses(f, "hidden", true);
    bool freed = false;
    for (int below : s->graph().OutBits(top)) freed = freed || f.GetTile(below)->IsAvailable();
    EXPECT_TRUE(freed) << "some tile was covered by the hidden one alone";
    f.GetTile(top)->SetActive(true);
    ExpectMatchesFullPasses(f, "shown again", true);
    for (int below : s->graph().OutBits(top)) EXPECT_FALSE(f.GetTile(below)->IsAvailable()) << below;
}

}  // namespace
}  // namespace qb::testing
