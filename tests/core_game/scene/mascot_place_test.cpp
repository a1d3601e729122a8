// The mascot by the score line: the regular pack's first three levels keep it out of view, and
// there it brings no tile; later levels and other packs show it from the first frame on, whole
// inside the screen's safe area at every size.
#include <gtest/gtest.h>

#include <string>

#include "core_game/effects/cat_animations.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"
#include "tests/core_game/play_support.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

struct MascotCase {
    const char* pack;
    int level;
    bool inView;
};

class MascotPlaceTest : public ::testing::TestWithParam<MascotCase> {
protected:
    void TearDown() override { tween::Tweens::KillAll(); }

    DevoVarizBehaviour* Build(const MascotCase& c) {
        pack.packName = c.pack;
        for (int i = 0; i <= 25; ++i) pack.levels.push_back(GridLevel(3, 3, 1, 3));
        settings._defaultPackName = c.pack;
        settings._automoveUnlockLevel = kNoAutomove;
        DevoVarizSceneOptions o;
        o.packs = &pack;
        o.settings = &settings;
        o.levelIndex = c.level;
        o.seed = 5;
        return BuildDevoVarizScene(o);
    }
    bool StepUntilActive(DevoVarizBehaviour* d) {
        for (int i = 0; i < 1200 && !(d->field() && d->field()->IsActive()); ++i) fx.Step();
        return d->field() && d->field()->IsActive();
    }
    /// The mascot's collider (radius 0.4) lies wholly inside the camera's view; false when it
    /// lies wholly outside (a mascot half in view fails both checks below).
    static bool WhollyInView(const engine::Vector3& p, const engine::Camera& cam) {
        const engine::Vector3 c = cam.transform()->position();
        const float h = cam.orthographicSize(), w = h * cam.aspect(), r = 0.4f;
        return p.x - r >= c.x - w && p.x + r <= c.x + w && p.y - r >= c.y - h && p.y + r <= c.y + h;
    }
    static bool WhollyOutOfView(const engine::Vector3& p, const engine::Camera& cam) {
        const engine::Vector3 c = cam.transform()->position();
        const float h = cam.orthographicSize(), w = h * cam.aspect(), r = 0.4f;
        return p.x + r < c.x - w || p.x - r > c.x + w || p.y + r < c.y - h || p.y - r > c.y + h;
    }
    void ExpectPlace(DevoVarizBehaviour* d, bool inView, const std::string& when, bool tryDrop = false) {
        ASSERT_NE(d->mascot(), nullptr) << when;
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        const engine::Vector3 p = d->mascot()->transform()->position();
        if (inView) EXPECT_TRUE(WhollyInView(p, *cam)) << when << ": the mascot stands at " << p.x << "," << p.y;
        else EXPECT_TRUE(WhollyOutOfView(p, *cam)) << when << ": the mascot stands at " << p.x << "," << p.y;
        if (!tryDrop) return;
        // A tile the mascot would bring from out of view pops up where it stands instead.
        Vec3 from;
        EXPECT_EQ(d->StartCatDropAnimation([] {}, from), inView) << when;
    }

    CodePack pack;
    DevoVarizSettingsSO settings;
    engine::HeadlessFixture fx;
};

TEST_P(MascotPlaceTest, TheMascotIsInViewFromTheFourthRegularLevelAndInEveryOtherPack) {
    const MascotCase c = GetParam();
    DevoVarizBehaviour* d = Build(c);
    ASSERT_NE(d, nullptr);
    fx.Step();
    ExpectPlace(d, c.inView, "first frame");
    ASSERT_TRUE(StepUntilActive(d));
    ExpectPlace(d, c.inView, "in play", true);
    // A restart builds the level again: the mascot keeps the level's place.
    d->Manage("RestartLevel");
    ASSERT_TRUE(StepUntilActive(d));
    ExpectPlace(d, c.inView, "after a restart");
}

INSTANTIATE_TEST_SUITE_P(Levels, MascotPlaceTest,
                         ::testing::Values(MascotCase{"Levels", 1, false}, MascotCase{"Levels", 2, false},
                                           MascotCase{"Levels", 3, false}, MascotCase{"Levels", 4, true},
                                           MascotCase{"Levels", 20, true}, MascotCase{"Bonus", 2, true}),
                         [](const ::testing::TestParamInfo<MascotCase>& info) {
                             return std::string(info.param.pack) + "_" + std::to_string(info.param.level);
                         });

// The mascot and its score line whole on the screen, in the safe area, wherever the window's size or shape puts the
// screen's edges: its drawn parts stay inside while it idles, cheers and sulks.
struct ScreenCase {
    const char* name;
    int width, height;
    engine::Rect safeArea;  // pixels, origin bottom-left
};

class MascotOnScreenTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void TearDown() override { tween::Tweens::KillAll(); }
};

TEST_P(MascotOnScreenTest, ItAndTheScoreLineStayInsideTheSafeArea) {
    const ScreenCase c = GetParam();
    // The packs outlive the fixture: the scene it destroys still holds its level.
    auto packs = LevelPacksSO::LoadDefault();
    ASSERT_NE(packs, nullptr);
    engine::EngineSettings es;
    es.screenWidth = c.width;
    es.screenHeight = c.height;
    engine::HeadlessFixture fx(es);
    auto* backend = dynamic_cast<engine::HeadlessBackend*>(&fx.engine().backend());
    ASSERT_NE(backend, nullptr);
    engine::ScreenInfo screen = backend->screen();
    screen.safeArea = c.safeArea;
    backend->screen(screen);
    DevoVarizSettingsSO settings;
    DevoVarizSceneOptions o;
    o.packs = packs.get();
    o.settings = &settings;
    o.levelIndex = 25;
    o.seed = 2024;
    DevoVarizBehaviour* d = BuildDevoVarizScene(o);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 1200 && !(d->field() && d->field()->IsActive()); ++i) fx.Step();
    ASSERT_TRUE(d->field() && d->field()->IsActive());
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 lo = cam->ScreenToWorldPoint({c.safeArea.x, c.safeArea.y, 0.f});
    const engine::Vector3 hi = cam->ScreenToWorldPoint({c.safeArea.xMax(), c.safeArea.yMax(), 0.f});
    auto check = [&](const std::string& when) {
        int parts = 0;
        for (engine::SpriteRenderer* sr : d->mascot()->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
            if (!sr->sprite()) continue;
            ++parts;
            const engine::Bounds b = sr->bounds();
            ASSERT_TRUE(b.min().x >= lo.x && b.max().x <= hi.x && b.min().y >= lo.y && b.max().y <= hi.y)
                << sr->gameObject()->name() << " " << when << ": [" << b.min().x << ", " << b.max().x << "] x ["
                << b.min().y << ", " << b.max().y << "] outside [" << lo.x << ", " << hi.x << "] x [" << lo.y << ", "
                << hi.y << "]";
        }
        ASSERT_GT(parts, 0) << when;
        // The score line it stands by is read whole too: its text, centred in a wider picture.
        auto* score = d->scoreObject() ? d->scoreObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
        ASSERT_TRUE(score && score->sprite()) << when;
        const engine::Bounds drawn = score->bounds();
        const float half = d->hud().scoreLineWidth() / 2.f;
        ASSERT_GT(half, 0.f) << when;
        const engine::Bounds b({drawn.center.x, drawn.center.y, 0.f}, {2.f * half, drawn.size().y, 0.f});
        ASSERT_TRUE(b.min().x >= lo.x && b.max().x <= hi.x && b.min().y >= lo.y && b.max().y <= hi.y)
            << "the score line " << when << ": [" << b.min().x << ", " << b.max().x << "] x [" << b.min().y << ", "
            << b.max().y << "] outside [" << lo.x << ", " << hi.x << "] x [" << lo.y << ", " << hi.y << "]";
    };
    for (int i = 0; i < 240; ++i) {
        fx.Step();
        check("idling, frame " + std::to_string(i));
    }
    for (const char* reaction : {"win", "lose", "in_happy1"}) {
        d->Mascot(reaction);
        for (int i = 0; i < 120; ++i) {
            fx.Step();
            check(std::string(reaction) + ", frame " + std::to_string(i));
        }
    }
    EXPECT_TRUE(engine::SaveScreenshot(fx.world(), c.width, c.height,
                                       ScreensDir() + "/mascot_" + std::string(c.name) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MascotOnScreenTest,
                         ::testing::Values(ScreenCase{"540x960", 540, 960, {0.f, 0.f, 540.f, 960.f}},
                                           ScreenCase{"1080x1920", 1080, 1920, {0.f, 0.f, 1080.f, 1920.f}},
                                           ScreenCase{"960x540", 960, 540, {0.f, 0.f, 960.f, 540.f}},
                                           // A notch at the top and a rounded corner on the left.
                                           ScreenCase{"540x960_notch", 540, 960, {40.f, 0.f, 500.f, 900.f}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb::testing
