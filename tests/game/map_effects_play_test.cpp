// The map's buildings in the real game, pressed as a player presses them: a building breathes
// while it waits, its flag sinks under the finger, and a tap makes it hop, after which the
// breathing comes back from where it rested.
#include <gtest/gtest.h>

#include <cmath>

#include "services/service_interfaces.h"
#include "meta/scene/building_flag.h"
#include "meta/scene/map_object_fx.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

// Takes one building of the real map through rest, press, tap and rest again, judging it by its
// height and by its flag's scale over stepped frames. The idle and tap effects sit on the
// Lighthouse object itself, while the flag is a sibling whose marker does the sinking. The highest
// point of the first rest is the yardstick for the hop, so that sampling has to come before the
// tap. The last sampling repeats the first with the same bounds.
constexpr const char* kMap = "Builder-Map_01";

class MapEffectsPlayTest : public GameRunTest {
protected:
    MapEffectsPlayTest() : GameRunTest("qb_map_effects") {}

    ::testing::AssertionResult ReachMap() { return run->ReachMap(kMap, 30); }
};

TEST_F(MapEffectsPlayTest, ATappedBuildingHopsUnderItsSinkingFlagAndThenBreathesAgain) {
    ASSERT_TRUE(ReachMap());
    engine::Transform* lighthouse = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/Lighthouse");
    ASSERT_NE(lighthouse, nullptr);
    auto* idle = lighthouse->gameObject()->GetComponent<MapObjectIdleFx>();
    auto* tap = lighthouse->gameObject()->GetComponent<MapObjectTapFx>();
    auto* flag = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/LighthouseFlag")->gameObject()->GetComponent<BuildingFlag>();
    ASSERT_TRUE(idle && tap && flag);
    ASSERT_TRUE(idle->started());
    ASSERT_TRUE(flag->shown());
    // Breathing: the building rises and sinks a little around where it stands.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 90; ++i) {
        run->engine.Step();
        lo = std::min(lo, lighthouse->localPosition().y);
        hi = std::max(hi, lighthouse->localPosition().y);
    }
    EXPECT_GT(hi - lo, 2.f);
    EXPECT_LT(hi - lo, 8.f);
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_buildings_idle.png"));

    // The building stands in the world and the pointer moves in screen pixels, so the main camera
    // converts the position. It is taken once, which makes the release land where the press did.
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(lighthouse->position());
    run->engine.MouseMove(at.x, at.y);
    run->engine.Step(2);
    run->engine.MouseDown(at.x, at.y);
    run->engine.Step(15);
    // The pressed size depends on whether the flag can be bought: 1.045 if so, 0.95 if not, the
    // first being 1.1 times the second.
    EXPECT_NEAR(flag->marker()->localScale().x, flag->canBuy() ? 1.045f : 0.95f, 0.01f) << "the flag sinks under the finger";
    run->engine.MouseUp(at.x, at.y);
    run->engine.Step(2);
    EXPECT_TRUE(tap->running()) << "the tap hops the building";
    EXPECT_FALSE(idle->loopActive);
    EXPECT_TRUE(engine::GameObject::Find("Canvas")->transform()->Find("SkinPanel")->gameObject()->activeSelf());
    float top = -1e9f;
    // The cap of 150 frames keeps a hop that never ends from hanging the test; the running() check
    // after the loop then fails.
    for (int i = 0; i < 150 && tap->running(); ++i) {
        run->engine.Step();
        top = std::max(top, lighthouse->localPosition().y);
    }
    EXPECT_GT(top, hi + 5.f) << "higher than breathing";
    EXPECT_FALSE(tap->running());
    run->engine.Step(2);
    EXPECT_TRUE(idle->loopActive && idle->started()) << "the breathing comes back";
    EXPECT_NEAR(flag->marker()->localScale().x, flag->MarkerScale(), 0.01f);
    // Both extremes start afresh, so the second span holds only heights from after the hop.
    lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 90; ++i) {
        run->engine.Step();
        lo = std::min(lo, lighthouse->localPosition().y);
        hi = std::max(hi, lighthouse->localPosition().y);
    }
    EXPECT_LT(hi - lo, 8.f) << "around the same rest";
    EXPECT_GT(hi - lo, 2.f);
}

}  // namespace
}  // namespace qb::testing
