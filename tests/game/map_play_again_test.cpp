// The map's play button pressed again and again, as an impatient finger does, while the level's
// start runs: the start popup comes once and one level starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_game/popups/level_popups.h"
#include "model/manage/ManageContext.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "tests/game/game_run.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

// Drives the real game to the map by winning levels, then records each window the UI frame reports
// as shown while one fixed screen point is clicked repeatedly. The record is counted by screen id,
// and the last start popup seen is used to enter the level. The subscription has to be in place
// before the first click, or an early popup would be missed.
constexpr const char* kMap = "Builder-Map_01";

class MapPlayAgainTest : public GameRunTest {
protected:
    MapPlayAgainTest() : GameRunTest("qb_map_again") {}
};

TEST_F(MapPlayAgainTest, PlayPressedAgainWhileTheStartRunsStartsOneLevel) {
    int level = 1;
    // level ends one past the last win: if winning level 2 brings the map, the loop leaves 3, the
    // level that must start at the end.
    for (; level <= 10 && run->Scene() != kMap; ++level) {
        ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500));
    }
    ASSERT_TRUE(run->StepUntil([&] { return run->Scene() == kMap && run->Window().empty(); }, 900));
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // An empty window name also holds before the consent window has come up, so the accepted flag
    // is awaited as well.
    ASSERT_TRUE(run->StepUntil(
        [&] { return ProfileFlags::IsSet(profile, ProfileFlags::GdprAccepted()) && run->Window().empty(); }, 900));
    run->engine.Step(30);

    // A failed ASSERT returns from the test early; the destructor still drops the handler, which
    // refers to locals of this test.
    struct Watch {
        IUIFrame* frame = nullptr;
        Event<IUIWindowController*, bool>::Token token = 0;
        ~Watch() {
            if (frame && RootController::HasInstance()) frame->WindowChange().Unsubscribe(token);
        }
    } watch;
    std::vector<std::string> shown;
    engine::Component* popup = nullptr;
    watch.frame = ServicesInstance::UI()->ui();
    ASSERT_NE(watch.frame, nullptr);
    watch.token = watch.frame->WindowChange().Subscribe([&](IUIWindowController* w, bool visible) {
        if (!visible || !w) return;
        shown.push_back(w->ScreenId());
        // rfind with position 0 matches only at the start of the id, so any suffix after
        // LevelStart counts.
        if (w->ScreenId().rfind("LevelStart", 0) == 0) popup = dynamic_cast<engine::Component*>(w);
    });
    // The play button's place on the screen, pressed every other frame for a second.
    engine::Transform* play = engine::GameObject::Find("Canvas")->transform()->Find("BottomPanel/Play");
    ASSERT_NE(play, nullptr);
    auto* rect = dynamic_cast<engine::RectTransform*>(play);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vector2 c = rect->rect().center();
    // The point is taken once, so later clicks land there even when a popup covers the button.
    const engine::Vector3 at = rect->TransformPoint({c.x, c.y, 0.f});
    for (int i = 0; i < 60; ++i) {
        // Even frames only: 30 clicks, at i = 0, 2, up to 58.
        if (i % 2 == 0) run->engine.Click(at.x, at.y);
        run->engine.Step();
    }
    // A second popup that opens late would still be recorded in these frames.
    run->engine.Step(60);
    // Whichever start popup the player's streak asks for, it came once.
    std::string seen;
    int starts = 0;
    for (const std::string& id : shown) {
        seen += id + " ";
        starts += id.rfind("LevelStart", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(starts, 1) << seen;
    // Its start button starts the one level.
    ASSERT_NE(popup, nullptr) << seen;
    ASSERT_TRUE(run->ClickUI(popup, "Frame/StartButton"));
    EXPECT_TRUE(run->StepUntil([&] { return run->Scene() == "DevoVariz" && CoreFieldLevel() == level; }, 900))
        << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
}

}  // namespace
}  // namespace qb::testing
