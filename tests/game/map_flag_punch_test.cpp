// The stars a skin is bought with fly to its building, and each piece landing after the first
// punches the building's flag: it squashes a little for a tenth of a second and settles back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "meta/scene/map_scene.h"
#include "model/manage/services.h"
#include "model/profile/ProfileEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "tests/game/game_run.h"

namespace qb::testing {
namespace {

class MapFlagPunchTest : public GameRunTest {
protected:
    MapFlagPunchTest() : GameRunTest("qb_map_flag_punch") {}
};

TEST_F(MapFlagPunchTest, EachStarLandingOnTheBoughtBuildingPunchesItsFlagWhichSettlesBack) {
    ASSERT_TRUE(run->ReachMap("Builder-Map_01"));
    run->Current()->ReplaceStars(10);
    ASSERT_TRUE(run->StepUntil([] { return ServicesInstance::Input()->enabled(); }, 300));
    engine::Transform* buildings = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings");
    engine::Transform* flag = buildings->Find("BakeryFlag");
    ASSERT_NE(flag, nullptr);
    const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(buildings->Find("Bakery")->position());
    run->engine.Click(at.x, at.y);
    run->engine.Step(3);
    engine::Transform* canvas = engine::GameObject::Find("Canvas")->transform();
    ASSERT_TRUE(run->ClickUI(canvas, "SkinPanel/Skin2"));
    run->engine.Step(2);
    // Untouched, the flag keeps its size while the panel is up.
    EXPECT_FLOAT_EQ(flag->localScale().x, 1.f);
    bool built = false;
    const auto token = BuildingBuilt().Subscribe([&](const PropertyID& id) { built = built || id == PropertyID("Bakery"); });
    ASSERT_TRUE(run->ClickUI(canvas, "SkinPanel/Apply"));
    float smallest = 1.f, largest = 0.f;
    for (int i = 0; i < 600 && !built; ++i) {
        run->engine.Step();
        smallest = std::min(smallest, flag->localScale().x);
        largest = std::max(largest, flag->localScale().x);
    }
    BuildingBuilt().Unsubscribe(token);
    ASSERT_TRUE(built) << "the skin is built";
    EXPECT_EQ(run->Current()->stars().amount, 5) << "the third skin costs five stars";
    EXPECT_LT(smallest, 0.97f) << "the landing stars punch the flag";
    EXPECT_GT(smallest, 0.8f) << "a punch, not a collapse";
    EXPECT_LE(largest, 1.f + 1e-4f);
    // The flag goes while the skin is built; it keeps its own size for when it comes back.
    run->engine.Step(30);
    EXPECT_NEAR(flag->localScale().x, 1.f, 1e-4f) << "the flag settles back";
}

}  // namespace
}  // namespace qb::testing
