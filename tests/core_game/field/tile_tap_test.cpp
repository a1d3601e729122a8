// A taken tile's feedback: its effect where it stands, one tap sound, whoosh and click a frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/framework/feature_queries.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

// Taps tiles of a small grid level and reads from the recorded hooks which effects, sounds and
// clicks came out. Each test starts on an active field with the hooks emptied, so nothing from the
// level's appearance is counted. Taps given before the same Step share a frame, which is how the
// tests tell feedback per tile from feedback per frame.
class TileTapTest : public ::testing::Test {
protected:
    void SetUp() override {
        pack.levels.push_back(GridLevel(4, 4, 2, 4));
        p = std::make_unique<PlayedField>(pack, 0, 3);
        ASSERT_TRUE(p->StepUntilActive());
        p->hooks = {};
    }
    Field& f() { return *p->field; }
    std::vector<int> Tiles(bool available) {
        std::vector<int> out;
        for (int i = 0; i < f().TileCount(); ++i) {
            Tile* t = f().GetTile(i);
            if (t->activeSelf() && t->IsAvailable() == available && IsColored(*t)) out.push_back(i);
        }
        return out;
    }
    long Count(const std::string& sound) const {
        // Matches the whole name, so "whoosh" does not count "whoosh_a".
        return std::count(p->hooks.sounds.begin(), p->hooks.sounds.end(), sound);
    }
    CodePack pack;
    std::unique_ptr<PlayedField> p;
};

TEST_F(TileTapTest, OnlyATakenTileGivesFeedbackAndSeveralInOneFrameSoundOnce) {
    struct Case {
        const char* what;
        bool available;
        int tiles;
        int effects, taps, clicks;
    };
    const Case cases[] = {
        {"a covered tile only shakes", false, 1, 0, 0, 0},
        {"a free tile", true, 1, 1, 1, 1},
        {"two free tiles in one frame", true, 2, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called again by hand to give each case a fresh field and empty hooks; the pack gains
        // another level, but level 0 is still the one played.
        SetUp();
        const std::vector<int> pick = Tiles(c.available);
        ASSERT_GE(static_cast<int>(pick.size()), c.tiles);
        std::vector<Vec3> where;
        for (int k = 0; k < c.tiles; ++k) {
            where.push_back(f().TileWorldPosition(*f().GetTile(pick[k])));
            f().Tap(TapMove::OnTile(pick[k]));
        }
        // One step for all taps of the case: two free tiles then give two effects but one sound of
        // each kind.
        p->Step();
        EXPECT_EQ(static_cast<int>(p->hooks.effects.size()), c.effects);
        EXPECT_EQ(Count("tile_tap"), c.taps);
        EXPECT_EQ(Count("whoosh"), c.taps);
        EXPECT_EQ(p->hooks.clicks, c.clicks);
        for (std::size_t k = 0; k < p->hooks.effects.size(); ++k) {
            EXPECT_EQ(p->hooks.effects[k].first, "✨");
            EXPECT_FLOAT_EQ(p->hooks.effects[k].second.X, where[k].X);
            EXPECT_FLOAT_EQ(p->hooks.effects[k].second.Z, where[k].Z - 0.01f);
        }
        if (!c.available) {
            EXPECT_TRUE(f().GetTile(pick[0])->IsWrongTapRunning());
        }
    }
}

TEST_F(TileTapTest, TheNextFrameSoundsAgainAndAPickedWhooshComesFromTheList) {
    f().tapBehaviour()._whooshSounds = {"whoosh_a", "whoosh_b"};
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(p->StepUntilReady());
        // The list is built anew each time, since the tile taken in the previous round is no
        // longer in it.
        f().Tap(TapMove::OnTile(Tiles(true).front()));
        p->Step();
    }
    EXPECT_EQ(Count("tile_tap"), 2);
    // Either name may be picked, so only the sum is fixed.
    EXPECT_EQ(Count("whoosh_a") + Count("whoosh_b"), 2);
    EXPECT_EQ(Count("whoosh"), 0);
    EXPECT_EQ(p->hooks.clicks, 2);
}

}  // namespace
}  // namespace qb::testing
