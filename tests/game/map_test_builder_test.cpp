// The developer's test building stands in for a building before the skin panel: placed on the map
// from the cheat panel's second page, a click on it shows "SkinPanel" with it; it cannot list
// skins, so the panel has no plates, and Apply and Close answer in the log.
#include <gtest/gtest.h>

// The test building comes with the cheat panel: a build without cheats has neither.
#if defined(QB_CHEATS) && QB_CHEATS

#include <string>

#include "cheats/cheat_panel.h"
#include "cheats/debug_objects.h"
#include "core/base/log.h"
#include "meta/panels/skin_panel.h"
#include "model/manage/services.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/render/sprite_renderer.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"
#include "ui/framework/ui_frame.h"

namespace qb::testing {
namespace {

class MapTestBuilderTest : public GameRunTest {
protected:
    MapTestBuilderTest() : GameRunTest("qb_map_test_builder") {}

    static IUIFrame* Frame() { return ServicesInstance::UI()->ui(); }
    static engine::Transform* Canvas() { return engine::GameObject::Find("Canvas")->transform(); }
    /// The cheat panel's button, pressed through the pointer; the panel opened with F1 first.
    bool PressCheat(const std::string& button) {
        IUIFrame* frame = Frame();
        if (!frame->IsPanelOpen(UICheatPanelController::kScreenId, true)) {
            run->engine.PressKey(engine::KeyCode::F1);
            run->StepUntil([&] { return frame->IsPanelOpen(UICheatPanelController::kScreenId, false); }, 120);
        }
        IUIScreenController* panel = frame->GetPanel(UICheatPanelController::kScreenId);
        if (!panel || !run->ClickUI(panel->screenObject()->transform(), button)) return false;
        // A developer's next press comes a moment later: the panel takes one press at a time.
        run->engine.Step(40);
        return true;
    }
    /// A click of the pointer on the test building.
    void ClickTestBuilding(TestBuilderObject& object) {
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(object.transform()->position());
        run->engine.Click(at.x, at.y);
        run->engine.Step(3);
    }
};

TEST_F(MapTestBuilderTest, PlacedFromTheCheatPanelAClickShowsTheSkinPanelWithItAndItsAnswersAreLogged) {
    ASSERT_TRUE(run->ReachMap("Builder-Map_01"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty() && ServicesInstance::Input()->enabled(); }, 600));
    // The player has looked at a building's skins once: the first visit's finger, whose panel
    // lies over the cheat panel, has gone with them.
    {
        engine::Transform* chapel = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/Chapel");
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(chapel->position());
        run->engine.Click(at.x, at.y);
        run->engine.Step(3);
        ASSERT_TRUE(Frame()->IsPanelOpen("SkinPanel", false));
        ASSERT_TRUE(run->ClickUI(Canvas(), "SkinPanel/Close"));
        run->engine.Step(40);
    }
    ASSERT_TRUE(PressCheat("MorePage"));
    ASSERT_TRUE(PressCheat("TestBuilder"));
    TestBuilderObject* object = TestBuilderObject::Current();
    ASSERT_NE(object, nullptr) << "the button places the test building";
    EXPECT_EQ(object->getCurrentSkin(), SkinID("TestHouse_1"));
    ASSERT_TRUE(PressCheat("BackPage"));
    ASSERT_TRUE(PressCheat("Close"));
    IUIScreenController* cheats = Frame()->GetPanel(UICheatPanelController::kScreenId);
    ASSERT_TRUE(run->StepUntil([&] { return !cheats->IsVisible() && !cheats->IsAnimated(); }, 120)) << "the cheat panel has gone";

    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_test_builder_placed.png"));
    LogCapture log;
    ClickTestBuilding(*object);
    IUIFrame* frame = Frame();
    ASSERT_TRUE(frame->IsPanelOpen("SkinPanel", false)) << "the click shows the skin panel";
    auto* panel = dynamic_cast<UISkinPanelController*>(frame->GetPanel("SkinPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->item(), static_cast<ISkinableObject*>(object));
    EXPECT_TRUE(panel->skins().empty()) << "an object that cannot list its skins gets no plates";
    EXPECT_FALSE(Canvas()->Find("SkinPanel/Skin0")->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("the object lists no skins"));
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_test_builder.png"));

    // Apply keeps the skin on show: the test object only says so.
    ASSERT_TRUE(run->ClickUI(Canvas(), "SkinPanel/Apply"));
    run->engine.Step(3);
    EXPECT_FALSE(frame->IsPanelOpen("SkinPanel", true));
    EXPECT_TRUE(log.Contains("skin applied TestHouse_1 - save it to profile here"));
    EXPECT_TRUE(log.Contains("ShowSkinPanel: True"));

    // Close puts back the skin on show when the panel came; the answer is false.
    ClickTestBuilding(*object);
    ASSERT_TRUE(frame->IsPanelOpen("SkinPanel", false));
    object->setSkin(SkinID("TestHouse_3"));
    EXPECT_EQ(object->getCurrentSkin(), SkinID("TestHouse_3"));
    ASSERT_TRUE(run->ClickUI(Canvas(), "SkinPanel/Close"));
    run->engine.Step(3);
    EXPECT_TRUE(log.Contains("ShowSkinPanel: False"));
    EXPECT_EQ(object->getCurrentSkin(), SkinID("TestHouse_1"));

    // A skin it has no sprite for shows none; the button takes the building away again.
    object->setSkin(SkinID("NoSuchHouse"));
    EXPECT_FALSE(object->getCurrentSkin().HasName());
    EXPECT_THROW(object->getSkinIds(), NotImplementedException);
    ASSERT_TRUE(PressCheat("MorePage"));
    ASSERT_TRUE(PressCheat("TestBuilder"));
    run->engine.Step(2);
    EXPECT_EQ(TestBuilderObject::Current(), nullptr);
}

}  // namespace
}  // namespace qb::testing

#endif  // QB_CHEATS
