// The core screen's top row under the device's safe area: at the game's 9:16 it goes down a
// little (the aspect correction), on a taller screen it goes up, and a restart places the new
// row the same way once.
#include <gtest/gtest.h>

#include <functional>

#include "core_game/scene/devovariz_scene.h"
#include "core_game/scene/devovariz_view_helpers.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "tests/core_game/play_support.h"

namespace qb::testing {
namespace {

float WorldY(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o ? o->transform()->position().y : -100.f;
}

TEST(SafeAreaTest, TheTopRowSitsUnderTheSafeAreaForTheScreensShape) {
    struct Case {
        int width, height;
        float shift;  // how far down the row goes, world units
    };
    // 9:16: (0.5625 - 0.53) x 3.5 down; 9:19.5: (0.4615 - 0.53) x 3.5, that is up.
    for (const Case c : {Case{540, 960, 0.11375f}, Case{540, 1170, -0.23974f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto packs = LevelPacksSO::LoadDefault();
        ASSERT_NE(packs, nullptr);
        DevoVarizSettingsSO settings;
        engine::EngineSettings es;
        es.screenWidth = c.width;
        es.screenHeight = c.height;
        engine::HeadlessFixture fx(es);
        DevoVarizSceneOptions o;
        o.packs = packs.get();
        o.settings = &settings;
        o.levelIndex = 12;
        o.seed = 2024;
        DevoVarizBehaviour* d = BuildDevoVarizScene(o);
        ASSERT_NE(d, nullptr);
        fx.Step(3);
        EXPECT_NEAR(WorldY("SettingsButton"), devovariz_views::kScoreY - c.shift, 1e-3f);
        EXPECT_NEAR(WorldY("StarsBarObject"), devovariz_views::kBarY - c.shift, 1e-3f);
        // A restart makes the row again and places it once.
        d->Manage("RestartLevel");
        fx.Step(5);
        EXPECT_NEAR(WorldY("SettingsButton"), devovariz_views::kScoreY - c.shift, 1e-3f);
        EXPECT_NEAR(WorldY("StarsBarObject"), devovariz_views::kBarY - c.shift, 1e-3f);
    }
}

}  // namespace
}  // namespace qb::testing
