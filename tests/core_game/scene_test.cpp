// The core scene headless: built into a world, played by touches and by tap values, and drawn
// into PNG screenshots for the docs.
#include <gtest/gtest.h>

#include "board/framework/feature_queries.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/tile_palette.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "tests/core_game/play_support.h"
#include "tests/support/output_dir.h"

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
    const std::string dir = ScreensDir();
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
