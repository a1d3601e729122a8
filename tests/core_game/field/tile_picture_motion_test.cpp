// The picture's idle motion follows the tile's style: a plain colour wobbles now and then,
// stones, shelf boxes, flippers, generators, glued tiles and the obstacles over a colour keep
// their picture still, a bonus tile's moves all the time, and a flipper's colour wobbles again
// once the flipper has turned over in the tray.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/framework/feature_queries.h"
#include "core_game/scene/devovariz_scene.h"
#include "levels/tiles/tiles_definition.h"
#include "platform/engine/testing/headless_fixture.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

constexpr int kLevel = 12;
constexpr float kStep = 2.44140625f * 0.5f;  // one tile of scale 0.5

// Six plain tiles of three colours in two rows, and below them, free, the tile under test.
std::shared_ptr<Level> LevelWith(const std::vector<LevelFeature>& features) {
    std::shared_ptr<Level> level = GridLevel(3, 2, 0, 3, "picture");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            level->AddTile(Vec3((static_cast<float>(x) - 1.f) * kStep, static_cast<float>(y) * kStep, 0.f),
                           Vec3(0.5f, 0.5f, 1.f), {LevelFeature{"RegularFeature", ""}});
    level->AddTile(Vec3(0.f, -kStep, 0.f), Vec3(0.5f, 0.5f, 1.f), features);
    return level;
}

// The shipped tile definitions: the colours' own style names their motion.
struct ShippedTiles {
    ShippedTiles() : defs(LoadTilesDefinition(TilesDefinitionSO::DefaultPath())), installed(defs.get()) {}
    std::unique_ptr<TilesDefinitionSO> defs;
    ScopedTilesConfig installed;
};

bool PictureMoves(const TilePose& p) {
    return p.picOffsetY != 0.f || p.picScaleX != 1.f || p.picScaleY != 1.f || p.picRotation != 0.f;
}

TEST(TilePictureMotion, EachKindOfTileMovesItsPictureAsItsStyleSays) {
    using K = Tile::PicAnim;
    // The kinds keep their numbers (saved styles and level data name them so).
    EXPECT_EQ(static_cast<int>(K::Disabled), 0);
    EXPECT_EQ(static_cast<int>(K::Random), 1);
    EXPECT_EQ(static_cast<int>(K::False), 2);
    EXPECT_EQ(static_cast<int>(K::True), 3);
    EXPECT_EQ(static_cast<int>(K::Special), 4);

    ShippedTiles shipped;
    ASSERT_NE(shipped.defs, nullptr);
    const LevelFeature regular{"RegularFeature", R"({"color": "1"})"};
    struct Case {
        const char* name;
        std::vector<LevelFeature> features;
        bool still;      // never moves its picture
        bool special;    // moves it all the time
    };
    const Case cases[] = {
        {"plain colour", {regular}, false, false},
        {"rock", {{"RockFeature", ""}}, true, false},
        {"locked rock", {{"RockLockedFeature", ""}}, true, false},
        {"shelf box", {{"ShelfBoxFeature", ""}}, true, false},
        {"flipper", {regular, {"FlipperFeature", ""}}, true, false},
        {"generator", {{"GeneratorFeature", ""}}, true, false},
        {"glued", {{"GluedFeature", ""}}, true, false},
        {"ice", {regular, {"IceFeature", R"({"counter": 2})"}}, true, false},
        {"box", {regular, {"BoxFeature", R"({"counter": 4})"}}, true, false},
        {"rope", {regular, {"RopeFeature", R"({"counter": 2})"}}, true, false},
        {"curtain", {regular, {"CurtainFeature", R"({"opened": true})"}}, true, false},
        {"gift keeps its colour's motion", {regular, {"GiftFeature", ""}}, false, false},
        {"hint", {{"HintFeature", ""}}, false, true},
        {"boom", {{"Boom9Feature", ""}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodePack pack;
        for (int i = 0; i <= kLevel; ++i) pack.levels.push_back(LevelWith(c.features));
        PlayedField p(pack, kLevel, 5);
        ASSERT_TRUE(p.StepUntilActive());
        Field& f = *p.field;
        const int index = f.TileCount() - 1;
        Tile& tile = *f.GetTile(index);
        ASSERT_TRUE(tile.activeSelf());
        ASSERT_TRUE(tile.IsAvailable());
        if (c.still) {
            EXPECT_EQ(tile.picAnimType(), K::Disabled);
        }
        if (c.special) {
            EXPECT_EQ(tile.picAnimType(), K::Special);
        }
        // The idle motion of a colour comes every 25 to 58 seconds: a minute shows it.
        int movingFrames = 0;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            p.Step();
            if (PictureMoves(tile.pose())) ++movingFrames;
        }
        if (c.still) {
            EXPECT_EQ(movingFrames, 0);
        } else if (c.special) {
            EXPECT_GT(movingFrames, 60 * 30);
        } else {
            EXPECT_GT(movingFrames, 0);
        }
    }
}

TEST(TilePictureMotion, AFlippersColourMovesAgainOnceTheFlipperTurnedOverAndCameBack) {
    ShippedTiles shipped;
    ASSERT_NE(shipped.defs, nullptr);
    const LevelFeature regular{"RegularFeature", R"({"color": "1"})"};
    CodePack pack;
    for (int i = 0; i <= kLevel; ++i) pack.levels.push_back(LevelWith({regular, {"FlipperFeature", ""}}));
    DevoVarizSettingsSO settings;
    settings._automoveUnlockLevel = kNoAutomove;
    engine::HeadlessFixture fx;
    DevoVarizSceneOptions o;
    o.packs = &pack;
    o.settings = &settings;
    o.levelIndex = kLevel;
    o.seed = 5;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    auto stepUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 60 * 20 && !done(); ++i) fx.Step();
    };
    auto atRest = [&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); };
    stepUntil(atRest);
    Field& f = *d->field();
    const int index = f.TileCount() - 1;
    Tile& tile = *f.GetTile(index);
    ASSERT_EQ(tile.picAnimType(), Tile::PicAnim::Disabled);
    // Taken by a click, it turns over in the tray; the undo button brings it back.
    engine::Vector2 at = d->TileScreenPoint(index);
    fx.Click(at.x, at.y);
    fx.Step(2);
    stepUntil(atRest);
    fx.Step(60);
    ASSERT_TRUE(f.IsRemoved(&tile));
    at = d->ButtonScreenPoint(0);
    fx.Click(at.x, at.y);
    fx.Step(2);
    stepUntil([&] { return atRest() && f.Tray().DropTilesCount() == 0; });
    ASSERT_FALSE(f.IsRemoved(&tile));
    EXPECT_NE(tile.picAnimType(), Tile::PicAnim::Disabled);
    EXPECT_NE(tile.picAnimType(), Tile::PicAnim::Special);
}

}  // namespace
}  // namespace qb::testing
