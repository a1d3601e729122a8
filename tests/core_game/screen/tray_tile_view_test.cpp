// A tray tile in the core scene as a player sees it: its shadow drops and fades while it flies
// and hides under it at rest; its pose is what a flight to it follows; its look follows its
// field tile's style.
#include <gtest/gtest.h>

#include "board/framework/feature_queries.h"
#include "core_game/dropfield/drop_tile_style.h"
#include "core_game/dropfield/shadow_object.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

// Plays one seeded level without a window, sends a tile to the tray by a click on screen, and
// compares what the tray tile shows with the state that drives it. SetUp steps the scene until the
// field is active and the tray rests. Each test then takes a tile through ClickAFreeTile, asks the
// tray for its DropTile and steps on to the moment it measures. OtherStyle, a style with nothing
// but a size, serves the last test as one a tray tile must ignore.
struct OtherStyle : Style<OtherStyle> {
    static inline const ProtoField<int> Size{"size"};
    static std::vector<ProtoFieldID> DeclaredFields() { return {Size}; }
};

class TrayTileViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = 12;  // past the tutorial levels, whose tutor holds the first taps
        o.seed = 2024;
        d = BuildDevoVarizScene(o);
        ASSERT_NE(d, nullptr);
        StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
        ASSERT_TRUE(d->field()->IsActive());
    }
    // Tests the condition before each step, so one that already holds costs no frame. Running out
    // of steps (3600 by default) ends the wait silently, which is why callers assert the state
    // they waited for.
    void StepUntil(const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit && !done(); ++i) fx.Step();
    }
    /// Clicks a free tile at its place on screen and steps `frames`; the tile.
    Tile* ClickAFreeTile(int frames = 2) {
        Field& f = *d->field();
        for (int i = 0; i < f.TileCount(); ++i) {
            Tile& t = *f.GetTile(i);
            // A tile that is inactive, not available or without a colour is passed over; the first
            // one left gets the click.
            if (!t.activeSelf() || !t.IsAvailable() || !IsColored(t)) continue;
            const engine::Vector2 at = d->TileScreenPoint(i);
            fx.Click(at.x, at.y);
            fx.Step(frames);
            // The tile is returned whether or not the click reached it; callers learn that from
            // GetDropTile. Null means no tile qualified.
            return &t;
        }
        return nullptr;
    }
    engine::GameObject* ShadowOf(const DropTile* view) {
        // Shadows are matched by the view they point back to, since several can exist at once.
        for (ShadowObject* s : engine::GameObject::FindObjectsOfType<ShadowObject>())
            if (s->_item == view) return s->gameObject();
        return nullptr;
    }
    // Members are destroyed in reverse order, so fx goes before the settings and packs that the
    // scene was handed as plain pointers.
    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
    DevoVarizBehaviour* d = nullptr;
};

TEST_F(TrayTileViewTest, TheShadowDropsAndFadesInFlightAndHidesUnderTheTileAtRest) {
    Tile* tile = ClickAFreeTile();
    ASSERT_NE(tile, nullptr);
    DropTile* view = d->field()->Tray().GetDropTile(tile);
    ASSERT_NE(view, nullptr);
    // The ratio falls during a flight. The window from 0.3 to 0.6 lies around the middle, where
    // the sine below is above 0.8 and the drop is easy to tell from rest.
    StepUntil([&] { return view->GetFlyRatio() < 0.6f; });
    ASSERT_GT(view->GetFlyRatio(), 0.3f);
    engine::GameObject* shadow = ShadowOf(view);
    ASSERT_NE(shadow, nullptr);
    fx.Step();
    // The ratio is read after the step, to match the shadow's latest frame. At 0.5 the sine is 1
    // and the alpha expected is 0.15; at either end it is 0 and the alpha is the full 0.3.
    const float s = std::sin(3.14159265f * view->GetFlyRatio());
    EXPECT_LT(shadow->transform()->localPosition().y, -1.f);
    EXPECT_NEAR(shadow->GetComponent<engine::SpriteRenderer>()->color().a, 0.3f * (1.f - 0.5f * s), 0.03f);

    StepUntil([&] { return d->field()->Tray().IsStaticAll(); });
    fx.Step();
    EXPECT_FLOAT_EQ(shadow->transform()->localPosition().y, 0.f);
    EXPECT_FLOAT_EQ(shadow->GetComponent<engine::SpriteRenderer>()->color().a, 0.3f);
}

TEST_F(TrayTileViewTest, AViewPutAwayInFlightShowsItsShadowAsANewOnesWhenItIsTakenAgain) {
    Tile* tile = ClickAFreeTile();
    ASSERT_NE(tile, nullptr);
    DropTile* view = d->field()->Tray().GetDropTile(tile);
    ASSERT_NE(view, nullptr);
    StepUntil([&] { return view->GetFlyRatio() < 0.6f; });
    fx.Step();
    engine::GameObject* shadow = ShadowOf(view);
    ASSERT_NE(shadow, nullptr);
    // Without a displaced shadow here, the zero offset checked after the reuse would prove
    // nothing.
    ASSERT_LT(shadow->transform()->localPosition().y, -1.f) << "the shadow has dropped in flight";

    // A restart puts the flying tile's view away; the first take of the new try reuses it.
    d->Manage("RestartLevel");
    StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
    // One frame instead of two: the shadow must be looked at before the new flight has moved it,
    // as the checks want exactly 0 and 0.3.
    Tile* again = ClickAFreeTile(1);
    ASSERT_NE(again, nullptr);
    DropTile* taken = d->field()->Tray().GetDropTile(again);
    ASSERT_NE(taken, nullptr);
    engine::GameObject* shown = d->TrayTileView(taken);
    ASSERT_NE(shown, nullptr);
    engine::Transform* reused = shown->transform()->Find("Shadow");
    ASSERT_EQ(reused, shadow->transform()) << "the new take reuses the view put away";
    EXPECT_TRUE(shown->activeInHierarchy());
    EXPECT_FLOAT_EQ(reused->localPosition().y, 0.f);
    EXPECT_FLOAT_EQ(reused->localPosition().z, 0.001f);
    EXPECT_FLOAT_EQ(reused->gameObject()->GetComponent<engine::SpriteRenderer>()->color().a, 0.3f);
}

TEST_F(TrayTileViewTest, AFlightFollowsTheTrayTilesPoseAndAFieldTileHasNone) {
    Tile* tile = ClickAFreeTile();
    ASSERT_NE(tile, nullptr);
    DropFieldCollector& tray = d->field()->Tray();
    const IAnimatedTileCollector& animated = tray;
    // At rest the pose has settled on the view's target, which the sum below relies on.
    StepUntil([&] { return tray.IsStaticAll(); });
    const std::optional<TileTransform> pose = animated.GetTileTransform(tile->Model());
    ASSERT_TRUE(pose.has_value());
    const DropTile* view = tray.GetDropTile(tile);
    // The target is in the tray's own units: with an anchor at 1, a target of 2 and a scale of
    // 0.5, the world X is 2.
    EXPECT_FLOAT_EQ(pose->position.X, tray.AnchorWorldPosition().X + view->to().Pos.X * tray.BodyScale());
    EXPECT_GT(pose->size, 0.f);

    // One tile still on the field is enough to show that the tray answers with no pose for a tile
    // it does not hold.
    Field& f = *d->field();
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf()) {
            EXPECT_FALSE(animated.GetTileTransform(f.GetTile(i)).has_value());
            break;
        }
}

TEST_F(TrayTileViewTest, TheTrayTileTakesItsFieldTilesPictureAndIgnoresOtherStyles) {
    Tile* tile = ClickAFreeTile();
    ASSERT_NE(tile, nullptr);
    DropTile* view = d->field()->Tray().GetDropTile(tile);
    ASSERT_NE(view, nullptr);
    auto face = std::make_shared<SpriteAsset>(SpriteAsset{"test_face", "🐙"});
    auto style = std::make_shared<TileStyle>();
    style->PictureSprite(face);
    // The style goes to the field tile, not to the view, so the check that follows shows the
    // change being passed on, with no frame stepped between.
    tile->AddStyle(nullptr, style, 1000);
    EXPECT_EQ(view->pictureSprite(), face);

    // A style that is not a tray tile's shape leaves the look alone.
    OtherStyle other;
    other.Set(OtherStyle::Size, 3);
    view->SetStyle(other);
    EXPECT_EQ(view->pictureSprite(), face);
}

}  // namespace
}  // namespace qb::testing
