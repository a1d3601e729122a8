// The map camera in the real game, moved by the pointer as a player moves it: the wheel zooms
// out, a drag pans the map with the finger, a drag past the edge springs back on release, and a
// tap on a building still opens its skins while a drag over it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/game/GameContext.h"
#include "model/manage/services.h"
#include "model/game/GameEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/text.h"
#include "services/service_interfaces.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";

class MapCameraTest : public GameRunTest {
protected:
    MapCameraTest() : GameRunTest("qb_map_camera") {}

    ::testing::AssertionResult ReachMap() { return run->ReachMap(kMap); }
    GameEntity* Camera() { return Contexts::sharedInstance().game().cameraEntity(); }
    Vec3 Presented() { return Camera() && Camera()->hasTranslation() ? Camera()->translation().value : Vec3(); }
    engine::Camera* Engine() { return engine::Camera::main(); }

    /// A press at `from`, moved in 10 px steps by `by`, then released; a few frames after.
    void DragBy(engine::Vector2 from, engine::Vector2 by) {
        run->engine.MouseDown(from.x, from.y);
        run->engine.Step();
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / steps;
            run->engine.MouseMove(from.x + by.x * f, from.y + by.y * f);
            run->engine.Step();
        }
        run->engine.MouseUp(from.x + by.x, from.y + by.y);
        run->engine.Step(2);
    }
};

TEST_F(MapCameraTest, TheWheelZoomsAndTheFingerPansTheMapWhichSpringsBackFromTheEdge) {
    ASSERT_TRUE(ReachMap());
    ASSERT_NE(Engine(), nullptr);
    const Vec3 start = Presented();
    EXPECT_FLOAT_EQ(Engine()->orthographicSize(), start.Z);

    // The wheel over the middle of the map: each notch back widens the view by 0.0625, and the
    // zoom glides on a little after the last one.
    run->engine.MouseMove(270.f, 560.f);
    for (int i = 0; i < 8; ++i) {
        run->engine.input().QueueScroll({0.f, -1.f});
        run->engine.Step();
    }
    run->engine.Step(40);
    EXPECT_GE(Presented().Z, start.Z + 0.5f - 1e-4f);
    EXPECT_LE(Presented().Z, 3.f + 1e-4f);
    EXPECT_NEAR(Engine()->orthographicSize(), Presented().Z, 1e-5f);

    // A drag to the right and down moves the camera left and up by the same world distance.
    const Vec3 before = Presented();
    DragBy({200.f, 600.f}, {80.f, -60.f});
    const Vec3 after = Presented();
    // 960 px show 2 x 2 world units at this zoom; the first 30 px only start the drag.
    EXPECT_LT(after.X, before.X - 0.05f);
    EXPECT_GT(after.Y, before.Y + 0.05f);
    EXPECT_NEAR(Engine()->transform()->position().x, after.X, 1e-4f);
    EXPECT_TRUE(SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_camera_zoomed.png"));

    // Far past the left edge: the camera stops at the hard limit, then springs back inside.
    DragBy({100.f, 600.f}, {400.f, 0.f});
    DragBy({100.f, 600.f}, {400.f, 0.f});
    GameEntity* camera = Camera();
    ASSERT_TRUE(camera->hasCameraLimits() && camera->hasCameraLimitsHard());
    EXPECT_GE(Presented().X, camera->cameraLimitsHard().limitX.min() - 1e-4f);
    run->engine.Step(240);
    EXPECT_NEAR(Presented().X, camera->cameraLimits().limitX.min(), 0.03f);
}

TEST_F(MapCameraTest, ATapOnABuildingOpensItsSkinsAndADragOverItDoesNot) {
    ASSERT_TRUE(ReachMap());
    engine::GameObject* world = engine::GameObject::Find("MapWorld");
    ASSERT_NE(world, nullptr);
    engine::Transform* lighthouse = world->transform()->Find("Buildings/Lighthouse");
    ASSERT_NE(lighthouse, nullptr);
    const engine::Vector3 at = Engine()->WorldToScreenPoint(lighthouse->position());
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    engine::Transform* panel = canvas->transform()->Find("SkinPanel");
    ASSERT_FALSE(panel->gameObject()->activeSelf());

    DragBy({at.x, at.y}, {150.f, 0.f});
    EXPECT_FALSE(panel->gameObject()->activeSelf());

    // Once the camera has come to rest, a plain tap where the building now stands, the mouse
    // having rested over the play button until then: the tap is the map's, not the button's.
    run->engine.Step(120);
    auto* play = dynamic_cast<engine::RectTransform*>(canvas->transform()->Find("BottomPanel/Play"));
    ASSERT_NE(play, nullptr);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vector3 over = play->TransformPoint({play->rect().center().x, play->rect().center().y, 0.f});
    run->engine.MouseMove(over.x, over.y);
    run->engine.Step(3);
    const engine::Vector3 now = Engine()->WorldToScreenPoint(lighthouse->position());
    run->engine.Click(now.x, now.y);
    run->engine.Step(3);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
}

// The back key on the map asks whether to leave, in the words of the string table; the plain
// screen shows its text, never its id.
TEST_F(MapCameraTest, TheBackKeyOnTheMapAsksToLeaveInWordsOfTheStringTable) {
    ASSERT_TRUE(ReachMap());
    run->engine.PressKey(engine::KeyCode::Escape);
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == "ExitPopup"; }, 120));
    run->engine.Step(30);
    engine::GameObject* popup = engine::GameObject::Find("ExitPopup(Clone)");
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> texts;
    for (engine::Text* t : popup->GetComponentsInChildren<engine::Text>()) texts.push_back(t->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Leave Quillbay?"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Exit"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "ExitPopup"), texts.end());
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_exit_popup.png"));
}

}  // namespace
}  // namespace qb::testing
