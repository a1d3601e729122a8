// A tap and its undo leave the board as it was: the tile lands back on top of what it covered,
// so every tile is free or covered, and as deep, as before the tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

// What the player sees of each tile: whether it is on the board, free to take, how deep it lies
// (the drawing order and the structure's layer), and the tiles lying on it.
struct Board {
    std::vector<bool> onBoard, available;
    std::vector<int> layerOrder, layers;
    std::vector<std::vector<int>> coverers;
};

Board Look(Field& f) {
    Board b;
    const IReadOnlyLevelStructure& s = *f.CurrentLevelStructure();
    const int n = f.TileCount();
    for (int i = 0; i < n; ++i) {
        Tile& t = *f.GetTile(i);
        b.onBoard.push_back(t.activeSelf());
        b.available.push_back(t.activeSelf() && t.IsAvailable());
        b.layerOrder.push_back(t.LayerOrder());
        b.layers.push_back(s.layers()[i]);
        std::vector<int> over;
        for (int src : s.graph().InBits(i))
            if (src < n && !s.removed()[src]) over.push_back(src);
        b.coverers.push_back(over);
    }
    return b;
}

void ExpectSame(const Board& now, const Board& before, const std::string& where) {
    for (std::size_t i = 0; i < before.onBoard.size(); ++i) {
        SCOPED_TRACE(where + ", tile " + std::to_string(i));
        EXPECT_EQ(now.onBoard[i], before.onBoard[i]);
        EXPECT_EQ(now.available[i], before.available[i]);
        EXPECT_EQ(now.layerOrder[i], before.layerOrder[i]);
        EXPECT_EQ(now.layers[i], before.layers[i]);
        EXPECT_EQ(now.coverers[i], before.coverers[i]);
    }
}

// The free tiles lying on others, from the top of the list down.
std::vector<int> FreeCoveringTiles(Field& f) {
    const auto& g = f.CurrentLevelStructure()->graph();
    std::vector<int> out;
    for (int i = f.TileCount() - 1; i >= 0; --i) {
        Tile& t = *f.GetTile(i);
        if (t.activeSelf() && t.IsAvailable() && IsColored(t) && !g.IsOutEdgesEmpty(i)) out.push_back(i);
    }
    return out;
}
// A tile under top that nothing else on the board covers, -1 when none.
int FreedBy(Field& f, int top) {
    const auto& g = f.CurrentLevelStructure()->graph();
    const int n = f.TileCount();
    for (int below : g.OutBits(top)) {
        if (below >= n || !IsColored(*f.GetTile(below))) continue;
        bool onlyTop = true;
        for (int src : g.InBits(below))
            if (src != top && src < n && f.GetTile(src)->activeSelf()) onlyTop = false;
        if (onlyTop) return below;
    }
    return -1;
}

// Taps through the field's tap path and waits until the tile sits in the tray.
void TapAndSettle(PlayedField& p, int tile) {
    ASSERT_TRUE(p.StepUntilReady());
    ASSERT_TRUE(p.field->GetTile(tile)->IsAvailable()) << "tile " << tile;
    const int inTray = p.field->Tray().DropTilesCount();
    p.field->Tap(TapMove::OnTile(tile));
    p.Step();
    ASSERT_FALSE(p.field->GetTile(tile)->activeSelf()) << "tile " << tile << " was not taken";
    ASSERT_EQ(p.field->Tray().DropTilesCount(), inTray + 1);
    ASSERT_TRUE(p.StepUntilReady());
}

// The undo button's power-up, then frames until the tile has landed and the board is at rest.
void UndoAndSettle(PlayedField& p, int tile) {
    Field& f = *p.field;
    ASSERT_TRUE(p.StepUntilActive());  // the button works once the tray is at rest
    ASSERT_NE(f.IsPowerUpPossible(0), Field::kNotPossible);
    const int inTray = f.Tray().DropTilesCount();
    ASSERT_TRUE(f.PowerUpGo(0));
    for (int frame = 0; frame < 240 && (f.Tray().DropTilesCount() >= inTray || !f.GetTile(tile)->activeSelf()); ++frame)
        p.Step();
    ASSERT_EQ(f.Tray().DropTilesCount(), inTray - 1);
    ASSERT_TRUE(f.GetTile(tile)->activeSelf());
    ASSERT_TRUE(p.StepUntilActive());
    f.CheckTilesIntersectNow();
}

TEST(TapUndoTest, EveryTileIsAsFreeAndAsDeepAsBeforeTheTapsItsUndosTookBack) {
    struct Case {
        const char* what;
        int cols, rows, layers, colours;
        bool alsoTheFreedTile;  // take the tile the first one freed too, then undo both
    };
    const Case cases[] = {
        {"each tile over four in turn", 4, 4, 2, 4, false},
        {"a tile and the one it freed", 4, 4, 2, 4, true},
        {"each top tile of three layers in turn", 5, 5, 3, 6, false},
        {"the top of three layers and the one it freed", 5, 5, 3, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodePack pack;
        pack.levels.push_back(GridLevel(c.cols, c.rows, c.layers, c.colours));
        PlayedField p(pack, 0, 3);
        ASSERT_TRUE(p.StepUntilActive());
        Field& f = *p.field;
        f.CheckTilesIntersectNow();
        const std::vector<int> tops = FreeCoveringTiles(f);
        ASSERT_FALSE(tops.empty());
        const Board start = Look(f);
        for (std::size_t k = 0; k < (c.alsoTheFreedTile ? 1u : tops.size()); ++k) {
            const int top = tops[k];
            SCOPED_TRACE("tile " + std::to_string(top));
            const int freed = c.alsoTheFreedTile ? FreedBy(f, top) : -1;
            if (c.alsoTheFreedTile) {
                ASSERT_GE(freed, 0);
                ASSERT_FALSE(f.GetTile(freed)->IsAvailable());
            }
            TapAndSettle(p, top);
            if (HasFatalFailure()) return;
            if (freed >= 0) {
                const Board afterFirst = Look(f);
                ASSERT_TRUE(f.GetTile(freed)->IsAvailable()) << "taking " << top << " frees " << freed;
                TapAndSettle(p, freed);
                if (HasFatalFailure()) return;
                UndoAndSettle(p, freed);
                if (HasFatalFailure()) return;
                ExpectSame(Look(f), afterFirst, "the freed tile back");
            }
            UndoAndSettle(p, top);
            if (HasFatalFailure()) return;
            ExpectSame(Look(f), start, "the first tile back");
        }
    }
}

}  // namespace
}  // namespace qb::testing
