// The price widgets over the map's buildings in the real game, driven by the pointer: a building
// in the camera's view with a skin still to buy wears its cheapest price where its flag is off
// the screen (the flag alone says it where it shows), a press on the widget opens that
// building's skins, the widgets go while a building is in focus, and a building dragged out of
// view loses its widget until it comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta/panels/building_panel.h"
#include "meta/scene/building_flag.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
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

class MapBuildingPanelTest : public GameRunTest {
protected:
    MapBuildingPanelTest() : GameRunTest("qb_map_widgets") {}

    ::testing::AssertionResult ReachMap() { return run->ReachMap(kMap); }
    GameEntity* Camera() { return Contexts::sharedInstance().game().cameraEntity(); }
    engine::Transform* Canvas() {
        engine::GameObject* go = engine::GameObject::Find("Canvas");
        return go ? go->transform() : nullptr;
    }
    /// The widget's price as shown, empty when the building has no widget on screen.
    std::string Widget(const std::string& building) {
        engine::Transform* t = Canvas() ? Canvas()->Find("BuildingPanel/" + building + "Widget") : nullptr;
        if (!t || !t->gameObject()->activeInHierarchy()) return "";
        return t->Find("Price")->gameObject()->GetComponent<engine::Text>()->text();
    }
    std::string FlagText(const std::string& building) {
        engine::Transform* t = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/" + building + "Flag");
        auto* flag = t ? t->gameObject()->GetComponent<BuildingFlag>() : nullptr;
        if (!flag || !flag->shown()) return "";
        return flag->marker()->Find("Price")->gameObject()->GetComponent<engine::Text>()->text();
    }
    bool Active(const std::string& path) {
        engine::Transform* t = Canvas() ? Canvas()->Find(path) : nullptr;
        return t && t->gameObject()->activeInHierarchy();
    }
    /// A press at `from`, moved in steps by `by`, then released.
    void DragBy(engine::Vector2 from, engine::Vector2 by) {
        run->engine.MouseDown(from.x, from.y);
        run->engine.Step();
        for (int i = 1; i <= 12; ++i) {
            const float f = static_cast<float>(i) / 12.f;
            run->engine.MouseMove(from.x + by.x * f, from.y + by.y * f);
            run->engine.Step();
        }
        run->engine.MouseUp(from.x + by.x, from.y + by.y);
        run->engine.Step(2);
    }
    BuildingFlag* Flag(const std::string& building) {
        engine::Transform* t = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/" + building + "Flag");
        return t ? t->gameObject()->GetComponent<BuildingFlag>() : nullptr;
    }
    /// The building's flag is up and some control of the screen lies over it.
    bool FlagCovered(const std::string& building) {
        BuildingFlag* flag = Flag(building);
        if (!flag || !flag->shown()) return false;
        engine::Vector3 corners[4];
        dynamic_cast<engine::RectTransform*>(flag->transform())->GetWorldCorners(corners);
        return BuildingPanel::Live()->Covered(*engine::Camera::main(), corners);
    }
    /// The building's flag is up, wholly on screen and under none of the screen's controls.
    bool FlagInView(const std::string& building) {
        BuildingFlag* flag = Flag(building);
        if (!flag || !flag->shown()) return false;
        engine::Vector3 corners[4];
        dynamic_cast<engine::RectTransform*>(flag->transform())->GetWorldCorners(corners);
        return BuildingPanel::InView(*engine::Camera::main(), corners) && !FlagCovered(building);
    }
    /// Buildings in view whose flag is off the screen while the spot under them, where the
    /// widget stands, is on it.
    std::vector<std::string> FlagsOff(const std::vector<std::string>& buildings) {
        std::vector<std::string> off;
        for (const std::string& b : buildings) {
            engine::Transform* t = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/" + b);
            auto* body = t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
            if (!body || !Seen(b) || FlagText(b) == "" || FlagInView(b)) continue;
            engine::Vector3 corners[4];
            body->GetWorldCorners(corners);
            const engine::Vector3 under((corners[0].x + corners[3].x) * 0.5f, corners[0].y, corners[0].z);
            const engine::Vector3 vp = engine::Camera::main()->WorldToViewportPoint(under);
            if (vp.x > 0.1f && vp.x < 0.9f && vp.y > 0.1f && vp.y < 0.9f) off.push_back(b);
        }
        return off;
    }
    bool Seen(const std::string& building) {
        engine::Transform* t = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/" + building);
        return t && engine::RenderVisibility::SeenBy(*t->gameObject(), *engine::Camera::main());
    }
};

TEST_F(MapBuildingPanelTest, APriceShowsOnceAndAWidgetStandsInForAFlagOffTheScreen) {
    ASSERT_TRUE(ReachMap());
    const std::vector<std::string> buildings{"Lighthouse", "Bakery", "Harbour", "Mill", "Chapel"};
    // A price shows once: on the flag where the flag shows, else on the widget; a flag under a
    // control of the screen (the corner buttons, the bottom panel) hides.
    auto noRepeats = [&] {
        for (const std::string& b : buildings) {
            if (!Seen(b) || FlagText(b) == "") continue;
            EXPECT_EQ(Flag(b)->concealed(), FlagCovered(b)) << b;
            if (FlagInView(b)) {
                EXPECT_EQ(Widget(b), "") << b;
            } else {
                EXPECT_EQ(Widget(b), FlagText(b)) << b;
            }
        }
    };
    run->engine.Step(40);
    int flags = 0;
    for (const std::string& b : buildings) flags += FlagInView(b) ? 1 : 0;
    EXPECT_GE(flags, 2);
    noRepeats();
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_building_widgets.png"));

    // Dragged up, the top buildings' flags leave the screen before the buildings do: those
    // buildings wear the flag's price under them.
    std::vector<std::string> off;
    for (int i = 0; i < 8 && off.empty(); ++i) {
        DragBy({470.f, 450.f}, {0.f, 60.f});
        run->engine.Step(40);  // the camera's spring settles; what lies over the flags is asked anew
        off = FlagsOff(buildings);
    }
    ASSERT_FALSE(off.empty()) << "no flag leaves the screen with its building in view";
    for (const std::string& b : off) {
        EXPECT_NE(Widget(b), "") << b;
        EXPECT_EQ(Widget(b), FlagText(b)) << b;
    }
    noRepeats();
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/map_building_widget_flag_off.png"));

    // A press on a widget opens its building's skins; while the building is in focus every
    // widget is gone, and closing the panel brings them back.
    const std::string pressed = off.front();
    ASSERT_TRUE(run->ClickUI(Canvas(), "BuildingPanel/" + pressed + "Widget"));
    run->engine.Step(3);
    ASSERT_TRUE(Active("SkinPanel"));
    EXPECT_EQ(Canvas()->Find("SkinPanel/Title")->gameObject()->GetComponent<engine::Text>()->text(), pressed);
    for (const std::string& b : buildings) EXPECT_EQ(Widget(b), "") << b;
    ASSERT_TRUE(run->ClickUI(Canvas(), "SkinPanel/Close"));
    run->engine.Step(3);
    EXPECT_FALSE(Active("SkinPanel"));
    if (!FlagInView(pressed) && Seen(pressed)) {
        EXPECT_NE(Widget(pressed), "");
    }

    // Dragged far to the side, the buildings out of view lose their widgets.
    DragBy({450.f, 600.f}, {-400.f, 0.f});
    DragBy({450.f, 600.f}, {-400.f, 0.f});
    std::vector<std::string> gone;
    for (const std::string& b : buildings)
        if (!Seen(b)) gone.push_back(b);
    ASSERT_FALSE(gone.empty()) << "the drag leaves every building in view";
    for (const std::string& b : gone) EXPECT_EQ(Canvas()->Find("BuildingPanel/" + b + "Widget"), nullptr) << b;
    noRepeats();
}

}  // namespace
}  // namespace qb::testing
