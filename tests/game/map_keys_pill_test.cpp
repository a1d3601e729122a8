// The pass's keys pill stands beside its disc, over the map: a building's flag that comes under
// it hides, as under any hot bar button, and its price shows at the building's foot instead, so
// the pill never covers a price the player needs to read. A tap on the pill opens the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "events/battlepass/battle_pass_screen.h"
#include "meta/data/builder_data.h"
#include "meta/scene/building_flag.h"
#include "meta/tutorial/tutorial_pointer.h"
#include "model/game/GameContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/game/game_run.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"
#include "ui/widgets/hotbar_button.h"

namespace qb::testing {
namespace {

// Starts a run on a fixed day, clears the first visit's finger and panel away, and waits for a
// quiet map with the pass button on show. At each of three screen sizes it then drags the map
// until a flag overlaps the keys pill, and checks that such a flag is concealed with its price
// shown on the canvas instead. Flags are measured through the map camera and the pill without one,
// so both end up in screen pixels and can be compared. A final tap on the pill must open the pass
// screen.
constexpr const char* kMap = "Builder-Map_01";

class MapKeysPillTest : public GameRunTest {
protected:
    MapKeysPillTest() : GameRunTest("qb_map_keys_pill") {}

    // Boxes the four corners by their extremes, so the order of the corners does not matter:
    // corners spanning x 10 to 50 and y 20 to 60 give {10, 20, 40, 40}. With a camera the corners
    // are projected first; with null they are taken as screen pixels already, as for the pill on
    // the canvas.
    static engine::Rect ScreenRectOf(const engine::RectTransform& rect, const engine::Camera* camera) {
        engine::Vector3 corners[4];
        rect.GetWorldCorners(corners);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (engine::Vector3 c : corners) {
            if (camera) c = camera->WorldToScreenPoint(c);
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Null while no slot bears the button's name, so the waiting loop tests the result before
    // using it.
    static const HotbarSlot* Pass() {
        for (const HotbarSlot* slot : HotbarSlot::All())
            if (slot->gameObject()->name() == "BattlePassButton") return slot;
        return nullptr;
    }
};

TEST_F(MapKeysPillTest, AFlagUnderTheKeysPillHidesAndItsPriceShowsAtTheBuildingsFootAtEverySize) {
    // Any run the fixture holds goes first, because the one built below has to start under the
    // manual clock and see the fixed day from its first frame.
    run.reset();
    ManualClock wall;
    // A Thursday noon in the pass's season: the pass has its button, no contest starts.
    wall.SetLocalNow(DateTime(2026, 12, 24, 12, 0, 0, DateTimeKind::Local));
    ScopedClock useWall(wall);
    run.emplace(dataDir);
    ASSERT_TRUE(run->ReachMap(kMap));
    // The first visit's finger: the player takes it, and closes the skins it opens.
    UITutorialPanelController* finger = nullptr;
    ASSERT_TRUE(run->StepUntil([&] {
        finger = engine::GameObject::FindObjectOfType<UITutorialPanelController>();
        return finger && finger->IsVisible() && finger->FingerRect();
    }, 1500));
    run->engine.Step(200);
    // Checked again because 200 frames have passed since the wait ended, and the rectangle is
    // dereferenced on the next line.
    ASSERT_TRUE(finger->FingerRect());
    const engine::Vector2 f = finger->FingerRect()->center();
    run->engine.Click(f.x, f.y);
    engine::Transform* canvas = engine::GameObject::Find("Canvas")->transform();
    ASSERT_TRUE(run->StepUntil([&] { return canvas->Find("SkinPanel")->gameObject()->activeSelf(); }, 60));
    run->engine.Step(30);
    ASSERT_TRUE(run->ClickUI(canvas, "SkinPanel/Close"));
    // Looked up at each check rather than held, so a camera entity that is not there yet simply
    // counts as not calm.
    auto camera = [] { return Contexts::sharedInstance().game().cameraEntity(); };
    int quiet = 0;
    // The map must stay calm for 60 checks in a row, since a window or reward may still follow a
    // short pause. One restless check sets the count back to 0: after 59 calm ones and a window,
    // another 60 are needed.
    ASSERT_TRUE(run->StepUntil([&] {
        const HotbarSlot* pass = Pass();
        const bool calm = run->Window().empty() && !GameRun::RewardScreenUp() && pass && pass->Shown() && !pass->concealed() &&
                          HotbarSlot::ClearRects().empty() && !canvas->Find("SkinPanel")->gameObject()->activeSelf() &&
                          camera() && !camera()->isAnimated();
        return (quiet = calm ? quiet + 1 : 0) >= 60;
    }, 3000)) << "window '" << run->Window() << "'";
    // Pass() cannot be null here, because the last check of the wait demanded it. The transform is
    // kept for the whole test, but its rectangle is measured again after each change of size.
    engine::Transform* pill = Pass()->transform()->Find("KeysPill");
    ASSERT_NE(pill, nullptr);
    engine::Transform* buildings = engine::GameObject::Find("MapWorld")->transform()->Find("Buildings");
    const auto& properties = *MetaBuilderSettings::Current()->getPropertiesCache(kMap);

    auto* backend = dynamic_cast<engine::HeadlessBackend*>(&run->engine.engine().backend());
    ASSERT_NE(backend, nullptr);
    // Two portrait screens of the same shape at different resolutions, and one landscape.
    const struct {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 1920}, {960, 540}};
    // Counts over all the sizes together. The checks in the loop run only for flags that overlap
    // the pill, so without this total the test could pass having checked none.
    int underThePill = 0;
    for (const auto& size : sizes) {
        const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
        backend->screen(engine::ScreenInfo{size.w, size.h, 160.f,
                                           engine::Rect(0.f, 0.f, static_cast<float>(size.w), static_cast<float>(size.h))});
        // The rectangles below are read only after these frames and the canvas update, so that
        // they belong to the new size and not to the one before.
        run->engine.Step(90);
        engine::Canvas::ForceUpdateCanvases();
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const engine::Rect keys = ScreenRectOf(*dynamic_cast<engine::RectTransform*>(pill), nullptr);
        // Flags are found by the property's id with Flag added, so Bakery leads to BakeryFlag.
        // Each property of the map needs such an object under Buildings, as the result is
        // dereferenced at once.
        auto flagOf = [&](const PropertyCache& p) {
            return buildings->Find(p.propertyId.ToString() + "Flag")->gameObject()->GetComponent<BuildingFlag>();
        };
        // concealed() plays no part here: a flag under the pill is expected to be concealed, and
        // leaving it out would make the search pass over the very flag it is after.
        auto onShow = [](const BuildingFlag* flag) { return flag && flag->shown() && flag->gameObject()->activeSelf(); };
        // When no flag stands there the player drags the map until the nearest one does.
        auto nearest = [&](bool& under) {
            // Answers two things in one pass: whether any flag on show overlaps the pill, and the
            // centre of the one closest to it, which is where the next drag starts counting from.
            under = false;
            float best = 1e9f;
            engine::Vector2 from{};
            for (const PropertyCache& p : properties) {
                const BuildingFlag* flag = flagOf(p);
                if (!onShow(flag)) continue;
                const engine::Rect r = ScreenRectOf(*flag->marker(), camera);
                under = under || r.Overlaps(keys);
                const float d = (r.center() - keys.center()).magnitude();
                if (d < best) best = d, from = r.center();
            }
            return from;
        };
        bool under = false;
        engine::Vector2 from = nearest(under);
        // One drag need not bring the map the whole way, so the distance is measured again after
        // each, for up to six drags.
        for (int attempt = 0; attempt < 6 && !under; ++attempt) {
            // The drag is the way from the flag to the pill, begun at the middle of the screen.
            // With the flag at (300, 500) and the pill at (480, 700) it is (180, 200), so on a
            // 540x960 screen the pointer goes from (270, 480) to (450, 680), by (9, 10) a frame.
            const engine::Vector2 by = keys.center() - from;
            const engine::Vector2 start{static_cast<float>(size.w) * 0.5f, static_cast<float>(size.h) * 0.5f};
            run->engine.MouseDown(start.x, start.y);
            run->engine.Step();
            for (int i = 1; i <= 20; ++i) {
                const float k = static_cast<float>(i) / 20.f;
                run->engine.MouseMove(start.x + by.x * k, start.y + by.y * k);
                run->engine.Step();
            }
            // The pointer rests before it lets go, and 120 frames follow the release, so that
            // leftover movement can end before the flags are measured again.
            run->engine.Step(10);
            run->engine.MouseUp(start.x + by.x, start.y + by.y);
            run->engine.Step(120);
            engine::Canvas::ForceUpdateCanvases();
            from = nearest(under);
        }
        // Goes through all the flags and not just the nearest, because more than one may lie under
        // the pill. Those not on show or clear of the pill are passed over.
        for (const PropertyCache& p : properties) {
            const std::string name = p.propertyId.ToString();
            auto* flag = buildings->Find(name + "Flag")->gameObject()->GetComponent<BuildingFlag>();
            ASSERT_NE(flag, nullptr) << name;
            if (!flag->shown() || !flag->gameObject()->activeSelf()) continue;
            if (!ScreenRectOf(*flag->marker(), camera).Overlaps(keys)) continue;
            ++underThePill;
            EXPECT_TRUE(flag->concealed()) << at << ": the keys pill covers " << name << "'s price";
            // The price at the foot is a canvas object named after the property, such as
            // BuildingPanel/BakeryWidget. A missing one fails the expectation instead of being
            // dereferenced.
            engine::Transform* widget = canvas->Find("BuildingPanel/" + name + "Widget");
            EXPECT_TRUE(widget && widget->gameObject()->activeSelf()) << at << ": " << name << "'s price shows at its foot";
        }
        EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), size.w, size.h, OutputDir("map") + "/map_keys_pill_" + at + ".png"));
    }
    EXPECT_GE(underThePill, 1) << "a flag stands where the pill is at the map's first view";

    // The pill, tapped where it stands, opens the pass.
    backend->screen(engine::ScreenInfo{540, 960, 160.f, engine::Rect(0.f, 0.f, 540.f, 960.f)});
    run->engine.Step(40);
    engine::Canvas::ForceUpdateCanvases();
    // Measured anew, because the pill's last known rectangle belongs to the landscape screen.
    const engine::Vector2 c = ScreenRectOf(*dynamic_cast<engine::RectTransform*>(pill), nullptr).center();
    run->engine.Click(c.x, c.y);
    EXPECT_TRUE(run->StepUntil([] {
        auto* screen = engine::GameObject::FindObjectOfType<UIBattlePassScreenController>();
        return screen && screen->IsVisible();
    }, 120));
    // The run goes before the clock it reads.
    run.reset();
}

}  // namespace
}  // namespace qb::testing
