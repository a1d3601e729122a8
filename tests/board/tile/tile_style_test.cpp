/*
 * Checks a tile's look on two levels. A single style remembers which of its properties were set,
 * and a tile merges the styles its features bring, by priority, into the one it shows. A counter
 * on the tile's event tells real changes of the merged look from calls that change nothing.
 */
#include <gtest/gtest.h>

#include "board/tile/tile_model.h"
#include "board/tile/tile_style.h"
#include "tests/board/tile/board_fixtures.h"

namespace qb {
namespace {

SpritePtr Sprite(const std::string& name) { return std::make_shared<SpriteAsset>(SpriteAsset{name, name}); }

TEST(TileStyleTest, FreshStyleSetsNothingAndReadsDefaults) {
    TileStyle style;
    bool called = false;
    // The If calls run the callback and return true only for a property that was set, while the
    // plain getters fall back to a default. This keeps "not set" apart from "set to the default".
    EXPECT_FALSE(style.IfBackSprite([&](const SpritePtr&) { called = true; }));
    EXPECT_FALSE(style.IfSortingLayerOrder([&](int) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(style.BackSprite(), nullptr);
    EXPECT_EQ(style.PicAnimType(), PicAnim::Disabled);
    EXPECT_EQ(style.SortingLayerOrder(), 0);

    const SpritePtr back = Sprite("plate");
    style.BackSprite(back).PicAnimType(PicAnim::Special).SortingLayerOrder(7);
    SpritePtr seen;
    EXPECT_TRUE(style.IfBackSprite([&](const SpritePtr& s) { seen = s; }));
    EXPECT_EQ(seen, back);
    EXPECT_EQ(style.PicAnimType(), PicAnim::Special);
    EXPECT_EQ(style.SortingLayerOrder(), 7);
}

TEST(TileStyleTest, TileMergesFeatureLayersByPriorityAndForgetsRemovedFeatures) {
    testing::TileSet set;
    TileModel* tile = set.Colored("3");
    ITileFeature* regular = tile->AsEnumerable().front();
    ITileFeature* ice = tile->AddFeature<testing::IceFeature>();

    int applied = 0;
    tile->StyleApplied += [&](const TileStyle&) { ++applied; };

    auto base = std::make_shared<TileStyle>();
    base->PictureSprite(Sprite("apple")).BackSprite(Sprite("plate")).PicAnimType(PicAnim::Random);
    auto cover = std::make_shared<TileStyle>();
    // Disabled is also what a fresh style reads, but here it is set, so it must win over the
    // Random below it. A merge that skipped default values would get this wrong.
    cover->BackSprite(Sprite("ice")).PicAnimType(PicAnim::Disabled);

    // The higher priority goes in first, so the result has to come from the numbers 10 and 0 and
    // not from the order of the calls.
    tile->AddStyle(ice, cover, 10);
    tile->AddStyle(regular, base, 0);
    EXPECT_EQ(applied, 2);
    // The higher priority wins where both set a property; the lower one shows through elsewhere.
    EXPECT_EQ(tile->Style()->BackSprite()->name, "ice");
    EXPECT_EQ(tile->Style()->PictureSprite()->name, "apple");
    EXPECT_EQ(tile->Style()->PicAnimType(), PicAnim::Disabled);

    tile->AddStyle(ice, cover, 10);  // nothing changed: not re-applied
    EXPECT_EQ(applied, 2);

    // Removing the feature drops its layer and applies the look once more, from 2 to 3.
    // RemoveStyle(ice) then finds no layer and returns false.
    tile->RemoveFeature(ice);  // the destroyed view takes its layer with it
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(tile->Style()->BackSprite()->name, "plate");
    EXPECT_EQ(tile->Style()->PicAnimType(), PicAnim::Random);
    EXPECT_FALSE(tile->RemoveStyle(ice));
    EXPECT_TRUE(tile->RemoveStyle(regular));
    EXPECT_EQ(tile->Style()->PictureSprite(), nullptr);
}

}  // namespace
}  // namespace qb
