// The tray's takes: every take gets a view of its own that flies in from its tile, also when
// several come in one frame and when earlier views have matched and gone.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

class DropFieldTakesTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack.levels.push_back(GridLevel(4, 4, 2, 4));
        p = std::make_unique<PlayedField>(pack, 0, 3);
        ASSERT_TRUE(p->StepUntilActive());
    }
    DropFieldCollector& tray() { return p->field->Tray(); }
    /// Available coloured tiles not in the tray yet, `n` of them at most, of one colour when
    /// `colour` is given.
    std::vector<Tile*> Free(std::size_t n, const std::string& colour = "") {
        std::vector<Tile*> out;
        for (int i = 0; i < p->field->TileCount() && out.size() < n; ++i) {
            Tile* t = p->field->GetTile(i);
            if (t->activeSelf() && t->IsAvailable() && IsColored(*t) && !tray().HasTile(t->Model()) &&
                (colour.empty() || t->Color() == colour))
                out.push_back(t);
        }
        return out;
    }
    /// Each owned view is a distinct object on a distinct tile; the taken ones fly in.
    void ExpectOwnViews(const std::vector<Tile*>& flying) {
        std::set<const DropTile*> views;
        std::set<const Tile*> tiles;
        for (const auto& v : tray().OwnedViews()) {
            views.insert(v.get());
            if (v->RealTile()) {
                EXPECT_TRUE(tiles.insert(v->RealTile()).second) << "two views on one tile";
            }
        }
        EXPECT_EQ(views.size(), tray().OwnedViews().size());
        for (Tile* t : flying) {
            const DropTile* v = tray().GetDropTile(t->Model());
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->RealTile(), t);
            EXPECT_EQ(v->State(), DropTile::ActionState::MoveFromField);
            EXPECT_TRUE(v->started());
            EXPECT_FALSE(v->destroyed());
        }
    }
    CodePack pack;
    std::unique_ptr<PlayedField> p;
};

TEST_F(DropFieldTakesTest, EveryTakeGetsItsOwnFlyingViewInOneFrameAndAfterAMatch) {
    // Three takes in one frame.
    std::vector<Tile*> first = Free(3);
    ASSERT_EQ(first.size(), 3u);
    for (Tile* t : first) tray().AddDropTile(t);
    ExpectOwnViews(first);
    EXPECT_EQ(tray().DropTilesCount(), 3);

    // Takes in frames one after another.
    p->Step();
    std::vector<Tile*> next;
    for (int k = 0; k < 2; ++k) {
        std::vector<Tile*> one = Free(1);
        ASSERT_EQ(one.size(), 1u);
        tray().AddDropTile(one[0]);
        next.push_back(one[0]);
        ExpectOwnViews({one[0]});
        p->Step();
    }
    EXPECT_EQ(tray().DropTilesCount(), 5);

    // After the tray settles (matches gone with their views), new takes still get fresh views.
    ASSERT_TRUE(p->StepUntilReady());
    const std::string colour = tray().DropTiles().empty() ? "" : tray().DropTiles().back()->Color();
    std::vector<Tile*> later = Free(1, colour);
    if (later.empty()) later = Free(1);
    ASSERT_EQ(later.size(), 1u);
    const int before = tray().DropTilesCount();
    tray().AddDropTile(later[0]);
    ExpectOwnViews(later);
    EXPECT_EQ(tray().DropTilesCount(), before + 1);
}

}  // namespace
}  // namespace qb::testing
