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
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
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

// A building near the map's edge tapped while the whole map shows: the camera eases in to it,
// and it stands whole above its skin panel, roof and all, inside the screen, at the game's own
// size, with four times its pixels and turned landscape; the panel itself stands whole on the
// screen.
class MapFocusSizeTest : public GameDataTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    MapFocusSizeTest() : GameDataTest("qb_map_focus") {}
};

TEST_P(MapFocusSizeTest, TheHarbourTappedShowsWholeAboveItsSkinPanel) {
    const auto [width, height] = GetParam();
    GameRun run(dataDir, "12345", {}, width, height);
    ASSERT_TRUE(run.ReachMap(kMap));
    engine::Camera* eye = engine::Camera::main();
    ASSERT_NE(eye, nullptr);
    engine::Transform* harbour = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/Harbour");
    ASSERT_NE(harbour, nullptr);
    engine::Transform* canvas = engine::GameObject::Find("Canvas")->transform();
    // The building, or its price widget where the building's flag is off the screen or covered.
    if (auto* widget = dynamic_cast<engine::RectTransform*>(canvas->Find("BuildingPanel/HarbourWidget"));
        widget && widget->gameObject()->activeInHierarchy()) {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector3 at = widget->TransformPoint({widget->rect().center().x, widget->rect().center().y, 0.f});
        run.engine.Click(at.x, at.y);
    } else {
        const engine::Vector3 at = eye->WorldToScreenPoint(harbour->position());
        run.engine.Click(at.x, at.y);
    }
    engine::Transform* panel = canvas->Find("SkinPanel");
    ASSERT_TRUE(run.StepUntil([&] { return panel->gameObject()->activeSelf(); }, 60)) << "the skins open";
    GameEntity* camera = Contexts::sharedInstance().game().cameraEntity();
    ASSERT_TRUE(run.StepUntil([&] { return !camera->isAnimated(); }, 300));
    run.engine.Step(240);  // any spring back into the soft limits has ended
    // Screen pixels, origin bottom-left: the body and its roof, and the panel's top edge.
    engine::Canvas::ForceUpdateCanvases();
    auto screenRect = [&](engine::Transform* t, bool world) {
        engine::Vector3 c[4];
        static_cast<engine::RectTransform*>(t)->GetWorldCorners(c);
        if (world)
            for (auto& p : c) p = eye->WorldToScreenPoint(p);
        return std::pair{c[0], c[2]};  // bottom-left, top-right
    };
    const auto [bodyLow, bodyHigh] = screenRect(harbour, true);
    // The top of what the building shows: the highest of its pictures.
    engine::Vector3 roofLow = bodyLow, roofHigh = bodyHigh;
    for (engine::Image* image : harbour->gameObject()->GetComponentsInChildren<engine::Image>()) {
        const auto [low, high] = screenRect(image->transform(), true);
        roofLow = {std::min(roofLow.x, low.x), std::min(roofLow.y, low.y), 0.f};
        roofHigh = {std::max(roofHigh.x, high.x), std::max(roofHigh.y, high.y), 0.f};
    }
    const auto [panelLow, panelHigh] = screenRect(panel, false);
    EXPECT_GT(bodyLow.y, panelHigh.y) << "the building's foot is under the panel";
    EXPECT_TRUE(panelLow.x >= 0.f && panelLow.y >= 0.f && panelHigh.x <= static_cast<float>(width) &&
                panelHigh.y <= static_cast<float>(height))
        << "the panel leaves the screen";
    EXPECT_LT(roofHigh.y, static_cast<float>(height)) << "the roof is off the top";
    EXPECT_GE(std::min(bodyLow.x, roofLow.x), 0.f);
    EXPECT_LE(std::max(bodyHigh.x, roofHigh.x), static_cast<float>(width));
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    EXPECT_TRUE(SaveScreenshot(run.engine.world(), width, height, ScreensDir() + "/map_harbour_skins_" + size + ".png"));

    // A skin the stars do not pay for, applied by its button: the refusal says so on an opaque
    // plate of its own, in front of the map, so that a building's name under it is covered and
    // never crossed by its text; it stands clear of the bottom panel and inside the screen.
    run.Current()->ReplaceStars(0);
    auto press = [&](const std::string& path) {
        auto* button = static_cast<engine::RectTransform*>(panel->Find(path));
        ASSERT_NE(button, nullptr) << path;
        const auto [low, high] = screenRect(button, false);
        run.engine.Click((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
        run.engine.Step(3);
    };
    press("Skin2");
    press("Apply");
    engine::Transform* notice = canvas->Find("Notice");
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return notice->gameObject()->activeSelf(); }, 60)) << "the refusal is shown";
    engine::Canvas::ForceUpdateCanvases();
    const auto [noticeLow, noticeHigh] = screenRect(notice, false);
    const auto [textLow, textHigh] = screenRect(notice->Find("Text"), false);
    auto* plate = notice->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(plate, nullptr);
    EXPECT_FLOAT_EQ(plate->color().a, 1.f);
    EXPECT_TRUE(textLow.x >= noticeLow.x && textHigh.x <= noticeHigh.x && textLow.y >= noticeLow.y && textHigh.y <= noticeHigh.y)
        << "the text leaves its plate";
    EXPECT_GE(noticeLow.x, 0.f);
    EXPECT_LE(noticeHigh.x, static_cast<float>(width));
    EXPECT_GT(noticeLow.y, screenRect(canvas->Find("BottomPanel"), false).second.y) << "on the bottom panel";
    EXPECT_TRUE(SaveScreenshot(run.engine.world(), width, height, ScreensDir() + "/map_not_enough_stars_" + size + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapFocusSizeTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace qb::testing
