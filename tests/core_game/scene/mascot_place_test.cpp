// The mascot by the score line: the regular pack's first three levels keep it out of view, and
// there it brings no tile; later levels and other packs show it from the first frame on.
#include <gtest/gtest.h>

#include <string>

#include "core_game/effects/cat_animations.h"
#include "core_game/scene/devovariz_scene.h"
#include "core_game/settings/devovariz_settings.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"
#include "tests/core_game/play_support.h"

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

}  // namespace
}  // namespace qb::testing
