// The map's panels are screens of the UI frame, opened and closed by their ids: a tap on a
// building shows "SkinPanel" (the bottom panel making way), the tasks button opens the window
// "TasksPopup", and the frame tells of both as it tells the trigger queue of every screen.
#include <gtest/gtest.h>

#include <string>

#include "meta/panels/bottom_panel.h"
#include "meta/panels/skin_panel.h"
#include "meta/panels/tasks_panel.h"
#include "meta/scene/skinable_object.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "tests/game/game_run.h"
#include "ui/framework/ui_frame.h"

namespace qb::testing {
namespace {

// Drives the map with pointer clicks and checks the result from two sides: the UI frame, asked by
// screen id, and the objects under the Canvas, asked by path. Listen gathers the frame's panel and
// window events into one string, so a test calls it before the click whose events it reads. Each
// test first reaches the map and waits until input is enabled or no window is open, and only then
// clicks.
class MapScreensTest : public GameRunTest {
protected:
    MapScreensTest() : GameRunTest("qb_map_screens") {}

    static IUIFrame* Frame() { return ServicesInstance::UI()->ui(); }
    // Looked up anew on every call and dereferenced at once, so the object must already exist: the
    // tests call it only after ReachMap has succeeded.
    static engine::Transform* Canvas() { return engine::GameObject::Find("Canvas")->transform(); }
    /// What the frame told of the screens' comings and goings, as "id+" and "id-", in order.
    void Listen(IUIFrame* frame) {
        // Both events append to the same string, so the order between panels and windows is kept
        // as well. The space after each mark lets a test search for neighbours: A closing right
        // before B opens reads "A- B+ ".
        frame->PanelChange().Subscribe([this](IUIPanelController* p, bool v) { told += p->ScreenId() + (v ? "+ " : "- "); });
        frame->WindowChange().Subscribe([this](IUIWindowController* w, bool v) { told += w->ScreenId() + (v ? "+ " : "- "); });
    }
    std::string told;
    /// A press of the pointer on the middle of the building.
    void Tap(const std::string& building) {
        engine::Transform* t = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/" + building);
        // A missing building ends only this helper, not the test, so the callers check the panel
        // themselves after the tap.
        ASSERT_NE(t, nullptr);
        // The world position is projected at the moment of the tap, so the click follows wherever
        // the camera stands by then.
        const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(t->position());
        run->engine.Click(at.x, at.y);
        run->engine.Step(3);
    }
};

TEST_F(MapScreensTest, ATapOnABuildingShowsTheSkinPanelByIdAndTheBottomPanelMakesWayUntilItCloses) {
    ASSERT_TRUE(run->ReachMap("Builder-Map_01"));
    run->Current()->ReplaceStars(10);
    ASSERT_TRUE(run->StepUntil([] { return ServicesInstance::Input()->enabled(); }, 300));
    IUIFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    // The map's own panels stand under their ids, the bottom panel shown with the map.
    auto* bottom = dynamic_cast<UIBottomPanelController*>(frame->GetPanel("BottomPanel"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->gameObject(), Canvas()->Find("BottomPanel")->gameObject());
    EXPECT_TRUE(frame->IsPanelOpen("BottomPanel", true));
    EXPECT_FALSE(frame->IsPanelOpen("SkinPanel", true));

    Listen(frame);
    Tap("Bakery");
    ASSERT_TRUE(frame->IsPanelOpen("SkinPanel", false)) << "the tap shows the skins";
    auto* skins = dynamic_cast<UISkinPanelController*>(frame->GetPanel("SkinPanel"));
    ASSERT_NE(skins, nullptr);
    EXPECT_EQ(skins->gameObject(), Canvas()->Find("SkinPanel")->gameObject());
    ASSERT_NE(skins->item(), nullptr);
    EXPECT_EQ(skins->item()->titleKey(), "map_building_Bakery");
    EXPECT_EQ(skins->skins().size(), 3u);
    // Neighbours in the text prove the order: the bottom panel closes and the skin panel opens
    // next, with no event between them. A search instead of an equality allows other events before
    // and after.
    EXPECT_NE(told.find("BottomPanel- SkinPanel+"), std::string::npos) << told;
    EXPECT_FALSE(frame->IsPanelOpen("BottomPanel", true)) << "the bottom panel makes way";
    EXPECT_FALSE(Canvas()->Find("BottomPanel")->gameObject()->activeSelf());

    ASSERT_TRUE(run->ClickUI(Canvas(), "SkinPanel/Close"));
    run->engine.Step(3);
    EXPECT_FALSE(frame->IsPanelOpen("SkinPanel", true));
    // The text still holds the events of the opening, but "BottomPanel- SkinPanel+ " cannot match
    // this search because its signs are the other way round.
    EXPECT_NE(told.find("SkinPanel- BottomPanel+"), std::string::npos) << told;
    EXPECT_TRUE(frame->IsPanelOpen("BottomPanel", true)) << "the bottom panel comes back";
    EXPECT_TRUE(Canvas()->Find("BottomPanel/Play")->gameObject()->activeInHierarchy());
}

TEST_F(MapScreensTest, ThePanelPreviewsASkinOnItsBuildingAndCloseShowsTheSkinOnShowAgain) {
    ASSERT_TRUE(run->ReachMap("Builder-Map_01"));
    run->Current()->ReplaceStars(10);
    ASSERT_TRUE(run->StepUntil([] { return ServicesInstance::Input()->enabled(); }, 300));
    Tap("Bakery");
    auto* skins = dynamic_cast<UISkinPanelController*>(Frame()->GetPanel("SkinPanel"));
    ASSERT_TRUE(skins && skins->gameObject()->activeSelf());
    engine::Transform* bakery = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings/Bakery");
    // False for a hidden child and for a missing one alike, so a negative check means something
    // only once the same name has been seen active, as Bakery_2 is below.
    auto shows = [&](const std::string& child) {
        engine::Transform* t = bakery->Find(child);
        return t && t->gameObject()->activeSelf();
    };
    ASSERT_TRUE(shows("Site")) << "nothing built yet";
    // Plates count from 0 and the building's skins from 1, so Skin1 previews Bakery_2.
    ASSERT_TRUE(run->ClickUI(Canvas(), "SkinPanel/Skin1"));
    run->engine.Step(2);
    EXPECT_TRUE(shows("Bakery_2")) << "the plate dresses the building for a look";
    EXPECT_EQ(skins->item()->getCurrentSkin(), SkinID("Bakery_2"));
    ASSERT_TRUE(run->ClickUI(Canvas(), "SkinPanel/Close"));
    run->engine.Step(2);
    EXPECT_TRUE(shows("Site")) << "closing shows what was on show";
    EXPECT_FALSE(shows("Bakery_2"));
    // The ten stars set at the start are still there because the test presses Close and never
    // Apply.
    EXPECT_EQ(run->Current()->stars().amount, 10) << "nothing is bought";
}

TEST_F(MapScreensTest, TheTasksButtonOpensTheTasksPopupAsTheCurrentWindowAndItsCloseEndsIt) {
    ASSERT_TRUE(run->ReachMap("Builder-Map_01"));
    // A window still open here would be the current one and could add its own closing to the
    // recorded text, which is compared whole below.
    ASSERT_TRUE(run->StepUntil([&] { return run->Window().empty(); }, 300));
    IUIFrame* frame = Frame();
    Listen(frame);
    ASSERT_TRUE(run->ClickUI(Canvas(), "BottomPanel/TasksButton"));
    run->engine.Step(3);
    // The window's id and its object's name differ: the frame knows it as "TasksPopup", the Canvas
    // holds it as "TasksPanel".
    EXPECT_EQ(frame->CurrentWindow(), std::optional<std::string>("TasksPopup"));
    EXPECT_TRUE(Canvas()->Find("TasksPanel")->gameObject()->activeSelf());
    // The equality also proves that the bottom panel stays: had it made way as it does for the
    // skins, "BottomPanel- " would stand in the text.
    EXPECT_EQ(told, "TasksPopup+ ");
    ASSERT_TRUE(run->ClickUI(Canvas(), "TasksPanel/Close"));
    run->engine.Step(3);
    EXPECT_EQ(frame->CurrentWindow(), std::nullopt);
    EXPECT_FALSE(Canvas()->Find("TasksPanel")->gameObject()->activeSelf());
    EXPECT_EQ(told, "TasksPopup+ TasksPopup- ");
}

}  // namespace
}  // namespace qb::testing
