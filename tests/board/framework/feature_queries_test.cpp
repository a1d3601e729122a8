/*
 * Checks that a tile's colour reads the same by value and by reference, and that the tray treats
 * both ways of keeping it alike. When ColorName() returns null, SafeColorRef() has to fill the
 * caller's scratch string; when it gives a name, that stored string itself is returned.
 */
#include "board/framework/feature_queries.h"

#include <gtest/gtest.h>

#include <string>

#include "board/shelf/shelf_collector.h"
#include "tests/board/tile/board_fixtures.h"

namespace qb {
namespace {

using testing::TileSet;

// A colour that can only be copied out (no name kept where a caller may read it).
class CopiedColour final : public RegularFeatureModel {
public:
    using RegularFeatureModel::RegularFeatureModel;
    const std::string* ColorName() const override { return nullptr; }
};

struct Colours : ::testing::Test {
    TileSet set;
    TileModel* Copied(const std::string& color) {
        TileModel* t = set.Plain();
        t->AddFeature<CopiedColour>(color);
        t->InitializeFeatures(&set.actions);
        return t;
    }
};

TEST_F(Colours, TheColourByReferenceIsTheColourByValue) {
    TileModel* kept = set.Colored("red");
    TileModel* copied = Copied("blue");
    TileModel* rock = set.Rock();
    TileModel* bare = set.Plain();
    // The scratch starts with a stale colour each time: only a copy may land in it.
    struct Case {
        TileModel* tile;
        const char* expected;
        bool inScratch;
    };
    for (const Case& c : {Case{kept, "red", false}, Case{copied, "blue", true}, Case{rock, "", true}, Case{bare, "", true}}) {
        std::string scratch = "stale";
        const std::string& got = SafeColorRef(*c.tile, scratch);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(got, SafeGetColor(*c.tile));
        // Equal text cannot tell a copy from the original, so the addresses are compared.
        EXPECT_EQ(&got == &scratch, c.inScratch) << c.expected;
    }
    // The kept name follows the colour.
    std::string scratch;
    const std::string& name = SafeColorRef(*kept, scratch);
    SetColor(*kept, "green");
    // The name is not fetched again after the change; a copy would still say red.
    EXPECT_EQ(name, "green");
}

TEST_F(Colours, TheTrayGroupsAndMatchesCopiedAndKeptColoursAlike) {
    ShelfCollector<std::string> tray{7};
    TileModel* r1 = set.Colored("red");
    TileModel* b1 = Copied("blue");
    TileModel* r2 = Copied("red");
    TileModel* b2 = set.Colored("blue");
    TileModel* r3 = set.Colored("red");
    for (TileModel* t : {r1, b1, r2, b2}) tray.AddTile(t);
    // The tiles went in as red, blue, red, blue: a new tile goes behind the last one of its
    // colour, not to the end.
    EXPECT_EQ(tray.Tiles(), (std::vector<ITileModel*>{r1, r2, b1, b2}));
    // Two of a colour are no match yet; the third red below makes one that starts at index 0.
    EXPECT_EQ(tray.FindMatchIndex(0), -1);
    tray.AddTile(r3);
    EXPECT_EQ(tray.Tiles(), (std::vector<ITileModel*>{r1, r2, r3, b1, b2}));
    EXPECT_EQ(tray.FindMatchIndex(0), 0);
    // From index 1 only two reds are left, and then two blues.
    EXPECT_EQ(tray.FindMatchIndex(1), -1);
}

}  // namespace
}  // namespace qb
