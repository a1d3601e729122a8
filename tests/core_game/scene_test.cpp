// The core scene headless: built into a world, played by touches and by tap values, and drawn
// into PNG screenshots for the docs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "board/framework/feature_queries.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/tile_palette.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
    }
    DevoVarizBehaviour* Build(int level) {
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = level;
        o.seed = 2024;
        return BuildDevoVarizScene(o);
    }
    int FirstAvailable(Field& f) {
        for (int i = 0; i < f.TileCount(); ++i)
            if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) return i;
        return -1;
    }
    void StepUntil(const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit && !done(); ++i) fx.Step();
    }
    // The packs and settings outlive the world that holds the scene.
    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
};

TEST_F(SceneTest, AMouseClickOnAFreeTileSendsItToTheTray) {
    // Past the tutorial levels, whose tutor holds the first taps.
    DevoVarizBehaviour* d = Build(12);
    ASSERT_NE(d, nullptr);
    StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
    Field& f = *d->field();
    const int tile = FirstAvailable(f);
    ASSERT_GE(tile, 0);
    const engine::Vector2 at = d->TileScreenPoint(tile);
    // One frame by hand, as the back end would: input first, then the driver.
    fx.input().BeginFrame();
    fx.input().FeedMouseButton(0, true, at);
    d->Update();
    fx.input().BeginFrame();
    fx.input().FeedMouseButton(0, false, at);
    d->Update();
    EXPECT_FALSE(f.GetTile(tile)->activeSelf());
    EXPECT_EQ(f.Tray().DropTilesCount(), 1);
}

// On a three-layer level every covered tile that lies under a free one draws wholly below it:
// its back and its face both sort before the free tile's back.
TEST_F(SceneTest, ACoveredTilesBackAndFaceSortBelowTheBackOfTheTileAboveIt) {
    DevoVarizBehaviour* d = Build(20);
    ASSERT_NE(d, nullptr);
    StepUntil([&] { return d->field() && d->field()->IsActive(); });
    fx.Step(2);
    Field& f = *d->field();
    engine::DrawList list;
    engine::DrawContext ctx;
    ctx.list = &list;
    ctx.camera = engine::Camera::main();
    ctx.anySortingGroups = true;
    auto parts = [&](int i) {
        engine::GameObject* root = engine::GameObject::Find("Tile" + std::to_string(i));
        engine::Transform* pic = root ? root->transform()->Find("tilepic") : nullptr;
        EXPECT_NE(pic, nullptr) << i;
        return std::pair{root->GetComponent<engine::SpriteRenderer>()->MakeSortKey(ctx),
                         pic ? pic->gameObject()->GetComponent<engine::SpriteRenderer>()->MakeSortKey(ctx) : engine::SortKey{}};
    };
    const float side = 50.f;  // pixels: less than a tile, so the two overlap
    int pairs = 0;
    for (int covered = 0; covered < f.TileCount(); ++covered) {
        Tile& c = *f.GetTile(covered);
        if (!c.activeSelf() || c.IsAvailable()) continue;
        for (int top = 0; top < f.TileCount(); ++top) {
            Tile& t = *f.GetTile(top);
            if (!t.activeSelf() || !t.IsAvailable()) continue;
            const engine::Vector2 a = d->TileScreenPoint(covered), b = d->TileScreenPoint(top);
            if (std::fabs(a.x - b.x) > side || std::fabs(a.y - b.y) > side) continue;
            const auto [coveredBack, coveredFace] = parts(covered);
            const auto [topBack, topFace] = parts(top);
            EXPECT_TRUE(coveredBack < topBack) << covered << " under " << top;
            EXPECT_TRUE(coveredFace < topBack) << covered << " under " << top;
            EXPECT_TRUE(topBack < topFace) << top;
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 4) << "level 20 has free tiles over covered ones";
}

TEST_F(SceneTest, TheTutorsOutliveTheDriverSafely) {
    // A tutorial level: its tutors read the driver's scene every frame.
    DevoVarizBehaviour* d = Build(1);
    ASSERT_NE(d, nullptr);
    fx.Step(30);
    ASSERT_NE(d->tutorials(), nullptr);
    engine::Handle<Tutorials> tutors(d->tutorials());
    engine::Object::Destroy(d->gameObject());
    fx.Step(5);
    if (Tutorials* t = tutors.get()) {
        EXPECT_EQ(t->scene, nullptr);
    }
}

TEST_F(SceneTest, ScreenshotsOfALevelAtStartMidPlayAndWin) {
    DevoVarizBehaviour* d = Build(6);
    ASSERT_NE(d, nullptr);
    const std::string dir = std::string(QB_SOURCE_DIR) + "/docs/screens/";
    std::filesystem::create_directories(dir);
    StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
    Field& f = *d->field();
    fx.Step(30);
    EXPECT_TRUE(engine::SaveScreenshot(fx.world(), 540, 960, dir + "field_start.png"));
    auto play = [&](int taps) {
        for (int n = 0; n < taps && f.IsActive();) {
            if (f.Tray().HasFreeSpace() && f.Tray().IsUndoStatic() && FirstAvailable(f) >= 0) {
                f.Tap(TapMove::OnTile(FirstAvailable(f)));
                ++n;
            }
            fx.Step(6);
        }
    };
    play(11);
    fx.Step(8);
    EXPECT_GT(f.Tray().DropTilesCount(), 0);
    EXPECT_TRUE(engine::SaveScreenshot(fx.world(), 540, 960, dir + "field_mid.png"));
    play(200);
    StepUntil([&] { return f.State() == Field::FieldState::Complete; });
    ASSERT_EQ(f.State(), Field::FieldState::Complete);
    fx.Step(40);
    EXPECT_TRUE(engine::SaveScreenshot(fx.world(), 540, 960, dir + "field_win.png"));
}

TEST(TilePaletteTest, NumberedColoursGetDistinctPictures) {
    std::set<std::string> seen;
    for (int i = 1; i <= TilePalette::kSize; ++i) seen.insert(TilePalette::EmojiFor(std::to_string(i)));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(TilePalette::kSize));
    EXPECT_EQ(TilePalette::EmojiFor(""), "");
    EXPECT_EQ(TilePalette::EmojiFor("apple"), TilePalette::EmojiFor("apple"));
}

}  // namespace
}  // namespace qb::testing
