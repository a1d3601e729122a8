// The core scene headless: built into a world, played by touches and by tap values, and drawn
// into PNG screenshots for the docs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "board/framework/feature_queries.h"
#include "core_game/anim/anim_func.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/tile_palette.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/assets.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/play_support.h"
#include "tests/support/output_dir.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
        // The tutor's bubble and the titles speak English, as in the game, in the screenshots too.
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        strings.LoadLocale("en", en->text());
        strings.SelectLocale("en");
        ui::Strings(&strings);
    }
    void TearDown() override { ui::Strings(nullptr); }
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
    l10n::Localization strings;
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

// The core screen laid out at phone, tall-phone, 4:3 and landscape sizes: the power-up
// buttons, their badges and the settings button lie inside the screen, the badges clear of the
// tray.
TEST(SceneFitTest, TheHudStandsInsideTheScreenAndItsBadgesClearOfTheTrayAtEverySize) {
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    DevoVarizSettingsSO settings;
    for (auto [w, h] : {std::pair{540, 960}, std::pair{540, 1170}, std::pair{800, 600}, std::pair{1280, 720}}) {
        engine::EngineSettings es;
        es.screenWidth = w;
        es.screenHeight = h;
        engine::HeadlessFixture fx(es);
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = 25;
        o.seed = 2024;
        DevoVarizBehaviour* d = BuildDevoVarizScene(o);
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 600 && !(d->field() && d->field()->IsActive()); ++i) fx.Step();
        fx.Step(90);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const float halfH = camera->orthographicSize(), halfW = halfH * camera->aspect();
        const engine::Vector3 eye = camera->transform()->position();
        auto inside = [&](const engine::Bounds& b) {
            return b.min().x >= eye.x - halfW - 1e-3f && b.max().x <= eye.x + halfW + 1e-3f &&
                   b.min().y >= eye.y - halfH - 1e-3f && b.max().y <= eye.y + halfH + 1e-3f;
        };
        auto bounds = [](engine::GameObject* go) { return go->GetComponent<engine::SpriteRenderer>()->bounds(); };
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        engine::GameObject* tray = engine::GameObject::Find("DropField");
        ASSERT_NE(tray, nullptr);
        const float trayBottom = bounds(tray).min().y;
        for (int type = 0; type < 4; ++type) {
            engine::GameObject* button = engine::GameObject::Find("PowerUp" + std::to_string(type));
            ASSERT_NE(button, nullptr) << size;
            EXPECT_TRUE(inside(bounds(button))) << "power-up " << type << " at " << size;
            engine::Transform* badge = button->transform()->Find("Counter/Badge");
            ASSERT_NE(badge, nullptr);
            EXPECT_TRUE(inside(bounds(badge->gameObject()))) << "badge " << type << " at " << size;
            EXPECT_LT(bounds(badge->gameObject()).max().y, trayBottom) << "badge " << type << " clear of the tray at " << size;
        }
        engine::GameObject* gear = engine::GameObject::Find("SettingsButton");
        ASSERT_NE(gear, nullptr);
        EXPECT_TRUE(inside(bounds(gear))) << "settings at " << size;
    }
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
    // The win's confetti pops in from nothing and then sways at its own size.
    AnimFunc* pop = nullptr;
    for (AnimFunc* a : engine::GameObject::FindObjectsOfType<AnimFunc>(true))
        if (a->name() == "LevelCompleteEffect") pop = a;
    ASSERT_NE(pop, nullptr);
    engine::GameObject* confetti = pop->gameObject();
    StepUntil([&] { return confetti->activeInHierarchy(); }, 120);
    fx.Step(3);
    EXPECT_LT(confetti->transform()->localScale().x, 0.5f * pop->_startLocalScale.x);
    fx.Step(40);
    EXPECT_NEAR(confetti->transform()->localScale().x, pop->_startLocalScale.x, 0.01f * pop->_startLocalScale.x);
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


namespace qb::testing {
namespace {

TEST_F(SceneTest, TileViewsAreRewrittenOnlyWhenTheirTilesMove) {
    settings._automoveUnlockLevel = kNoAutomove;  // a board at rest: nothing plays by itself
    DevoVarizBehaviour* d = Build(12);
    ASSERT_NE(d, nullptr);
    StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
    fx.Step(60);  // the appearance's last shakes settle
    Field& f = *d->field();
    engine::Transform* board = engine::GameObject::Find("Field")->transform();
    // Tile views by name: their sibling order follows the drawing order, and special tiles' faces
    // stand beside them.
    auto view = [&](int i) { return board->Find("Tile" + std::to_string(i)); };
    for (int i = 0; i < f.TileCount(); ++i) ASSERT_NE(view(i), nullptr) << i;
    auto versions = [&] {
        std::vector<std::uint64_t> v;
        for (int i = 0; i < f.TileCount(); ++i) v.push_back(view(i)->version());
        return v;
    };
    // Ten seconds of a board at rest: no tile view is touched.
    const std::vector<std::uint64_t> rest = versions();
    fx.Step(600);
    EXPECT_EQ(versions(), rest);

    // A tap through the pointer: the tapped tile's view follows it away, and the views of the
    // tiles that stayed where they were are left alone.
    const int tile = FirstAvailable(f);
    ASSERT_GE(tile, 0);
    const engine::Vector2 at = d->TileScreenPoint(tile);
    std::vector<Vec3> before;
    for (int i = 0; i < f.TileCount(); ++i) before.push_back(f.GetTile(i)->pose().position);
    fx.Click(at.x, at.y);
    fx.Step(3);
    EXPECT_FALSE(f.GetTile(tile)->activeSelf());
    EXPECT_FALSE(view(tile)->gameObject()->activeSelf());
    const std::vector<std::uint64_t> after = versions();
    int touched = 0;
    for (int i = 0; i < f.TileCount(); ++i)
        if (after[i] != rest[i]) {
            ++touched;
            EXPECT_TRUE(i == tile || !(f.GetTile(i)->pose().position == before[i]) || f.GetTile(i)->pose().grey != 1.f)
                << "tile " << i << " was rewritten without moving";
        }
    EXPECT_LT(touched, f.TileCount() / 2);
    // The views still show their tiles where the field has them.
    for (int i = 0; i < f.TileCount(); ++i) {
        const Tile& t = *f.GetTile(i);
        if (!t.activeSelf() || !t.pose().visible) continue;
        const Vec3 w = f.TileWorldPosition(t);
        const engine::Vector3 p = view(i)->position();
        EXPECT_NEAR(p.x, w.X, 1e-4f);
        EXPECT_NEAR(p.y, w.Y, 1e-4f);
    }
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

TEST_F(SceneTest, ATapZoneInWorldUnitsLetsOnlyTheTilesInsideItBeTaken) {
    DevoVarizBehaviour* d = Build(12);
    ASSERT_NE(d, nullptr);
    StepUntil([&] { return d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll(); });
    Field& f = *d->field();
    // Two free tiles far apart: the zone holds the first only.
    std::vector<int> free;
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) free.push_back(i);
    ASSERT_GE(free.size(), 2u);
    const int inside = free.front();
    int outside = -1;
    const Vec3 at = f.TileWorldPosition(*f.GetTile(inside));
    for (int i : free) {
        const Vec3 p = f.TileWorldPosition(*f.GetTile(i));
        if (std::abs(p.X - at.X) > 1.f || std::abs(p.Y - at.Y) > 1.f) outside = i;
    }
    ASSERT_GE(outside, 0);
    d->PushTapZoneInWorldCoords(at.X, at.Y, 1.f, 1.f);
    // Kept in world units, centred on the tile, whatever the screen's pixels.
    EXPECT_FALSE(f.tapZone().current().whole);
    EXPECT_NEAR(f.tapZone().current().x, at.X - 0.5f, 1e-4f);
    EXPECT_NEAR(f.tapZone().current().y, at.Y - 0.5f, 1e-4f);
    EXPECT_NEAR(f.tapZone().current().width, 1.f, 1e-4f);
    for (int tile : {outside, inside}) {
        const engine::Vector2 p = d->TileScreenPoint(tile);
        fx.Click(p.x, p.y);
        fx.Step(2);
    }
    EXPECT_TRUE(f.GetTile(outside)->activeSelf());
    EXPECT_FALSE(f.GetTile(inside)->activeSelf());
    f.tapZone().PopTapZone();
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

struct WindowSize {
    int width, height;
};

// The board in windows of other sizes than the one it was laid out for: taller, with more pixels,
// and turned landscape.
class SceneWindowSizeTest : public ::testing::TestWithParam<WindowSize> {
protected:
    engine::EngineSettings Sized() const {
        engine::EngineSettings s;
        s.screenWidth = GetParam().width;
        s.screenHeight = GetParam().height;
        return s;
    }
    void SetUp() override { packs = LevelPacksSO::LoadDefault(); }
    std::unique_ptr<LevelPacksSO> packs;
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx{Sized()};
};

TEST_P(SceneWindowSizeTest, AClickOnEachCornerTileOfTheBoardTakesIt) {
    ASSERT_NE(packs, nullptr);
    DevoVarizSceneOptions o;
    o.packs = packs.get();
    o.settings = &settings;
    o.levelIndex = 12;
    o.seed = 2024;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 3600 && !(d->field() && d->field()->IsActive() && d->field()->Tray().IsStaticAll()); ++i)
        fx.Step();
    Field& f = *d->field();
    ASSERT_TRUE(f.IsActive());
    // The free tiles furthest left, right, down and up: on screen they lie nearest the edges.
    std::vector<int> free;
    for (int i = 0; i < f.TileCount(); ++i)
        if (f.GetTile(i)->activeSelf() && f.GetTile(i)->IsAvailable() && IsColored(*f.GetTile(i))) free.push_back(i);
    ASSERT_GE(free.size(), 4u);
    auto pos = [&](int i) { return d->TileScreenPoint(i); };
    auto extreme = [&](auto better) {
        int best = free.front();
        for (int i : free)
            if (better(pos(i), pos(best))) best = i;
        return best;
    };
    std::vector<int> corners{extreme([](auto a, auto b) { return a.x < b.x; }),
                             extreme([](auto a, auto b) { return a.x > b.x; }),
                             extreme([](auto a, auto b) { return a.y < b.y; }),
                             extreme([](auto a, auto b) { return a.y > b.y; })};
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    // The board is spread over the window: its corner tiles lie outside a 540x960 corner.
    const bool spread = std::any_of(corners.begin(), corners.end(), [&](int i) {
        return pos(i).x >= 540.f || pos(i).y >= 960.f;
    });
    EXPECT_EQ(spread, GetParam().width != 540) << "the board does not fill the window";
    for (int tile : corners) {
        const engine::Vector2 p = pos(tile);
        SCOPED_TRACE(::testing::Message() << "tile " << tile << " at " << p.x << "," << p.y);
        ASSERT_TRUE(p.x > 0.f && p.x < GetParam().width && p.y > 0.f && p.y < GetParam().height);
        fx.Click(p.x, p.y);
        fx.Step(2);
        EXPECT_FALSE(f.GetTile(tile)->activeSelf());
        for (int i = 0; i < 600 && !f.IsActive(); ++i) fx.Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SceneWindowSizeTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{960, 540}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace qb::testing
