// A tray tile shows its field tile's look as of the tile's latest style change, and a look set on
// the tray tile itself holds until the field tile's style changes again; a tray tile that took
// another field tile no longer follows the first one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core_game/dropfield/drop_tile.h"
#include "core_game/dropfield/drop_tile_style.h"
#include "core_game/field/tile.h"

namespace qb::testing {
namespace {

SpritePtr Face(const std::string& picture) { return std::make_shared<SpriteAsset>(SpriteAsset{picture, picture}); }

std::shared_ptr<TileStyle> PictureStyle(const SpritePtr& face) {
    auto style = std::make_shared<TileStyle>();
    style->PictureSprite(face);
    return style;
}

// Stand-ins for the features whose layers the tile's style stacks.
const ITileFeature* const kLow = reinterpret_cast<const ITileFeature*>(std::uintptr_t{0x10});
const ITileFeature* const kHigh = reinterpret_cast<const ITileFeature*>(std::uintptr_t{0x20});

struct LookTile {
    Rand rnd{7};
    Tile tile{Vec3(0.f, 0.f, 0.f), Vec3(1.f, 1.f, 1.f), nullptr, &rnd};
};

TEST(DropTileLookTest, TheLookIsTheLatestOfTheTilesChangesAndTheTrayTilesOwn) {
    const SpritePtr a = Face("a"), b = Face("b"), own = Face("own");
    // Each step: the field tile's layer added (low/high) or removed, or the tray tile's own face
    // set; `read` says whether the look is read after the step (a read must not change the end).
    enum class Step { AddLow, AddHigh, RemoveHigh, Own };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool readEach;
        const SpriteAsset* shown;
    };
    const std::vector<Case> cases = {
        {"a layer added after the take", {Step::AddLow}, false, a.get()},
        {"the higher of two layers", {Step::AddLow, Step::AddHigh}, false, b.get()},
        {"the layer left after one goes", {Step::AddLow, Step::AddHigh, Step::RemoveHigh}, false, a.get()},
        {"its own face after the tile's change, unread", {Step::AddLow, Step::Own}, false, own.get()},
        {"its own face after the tile's change, read", {Step::AddLow, Step::Own}, true, own.get()},
        {"the tile's change after its own face, unread", {Step::Own, Step::AddHigh}, false, b.get()},
        {"the tile's change after its own face, read", {Step::Own, Step::AddHigh}, true, b.get()},
        {"own, then two changes, then own", {Step::Own, Step::AddLow, Step::AddHigh, Step::Own}, false, own.get()},
    };
    for (const Case& c : cases) {
        LookTile t;
        DropTile view(nullptr, nullptr, nullptr, nullptr);
        view.RealTile(&t.tile);
        for (Step s : c.steps) {
            switch (s) {
                case Step::AddLow: t.tile.AddStyle(kLow, PictureStyle(a), 1); break;
                case Step::AddHigh: t.tile.AddStyle(kHigh, PictureStyle(b), 2); break;
                case Step::RemoveHigh: t.tile.RemoveStyle(kHigh); break;
                case Step::Own: {
                    DropTileStyle style;
                    style.PictureSprite(own);
                    view.SetStyle(style);
                    break;
                }
            }
            if (c.readEach) (void)view.pictureSprite();
        }
        EXPECT_EQ(view.pictureSprite().get(), c.shown) << c.name;
    }
}

TEST(DropTileLookTest, ATakenTileShowsItsLookAtOnceAndAnotherTileStopsTheFirstsChanges) {
    LookTile first, second;
    const SpritePtr a = Face("a"), b = Face("b"), later = Face("later");
    first.tile.AddStyle(kLow, PictureStyle(a), 1);
    second.tile.AddStyle(kLow, PictureStyle(b), 1);
    DropTile view(nullptr, nullptr, nullptr, nullptr);
    view.RealTile(&first.tile);
    EXPECT_EQ(view.pictureSprite(), a);

    view.RealTile(&second.tile);
    EXPECT_EQ(view.pictureSprite(), b);
    first.tile.AddStyle(kHigh, PictureStyle(later), 2);
    EXPECT_EQ(view.pictureSprite(), b) << "the first tile's change reached the view";
    second.tile.AddStyle(kHigh, PictureStyle(later), 2);
    EXPECT_EQ(view.pictureSprite(), later);
}

}  // namespace
}  // namespace qb::testing
