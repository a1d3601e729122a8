// The piggy's windows laid out by the engine on a tall and a wide screen: every frame lies inside
// the screen, the buttons stand inside their frames clear of the frame's border, and the full
// window's button clear of its text.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/core_game/popups/popup_test_bed.h"
#include "monetization/piggy/piggy_windows.h"
#include "platform/engine/render/scene_renderer.h"
#include "tests/support/layout_check.h"
#include "tests/support/output_dir.h"
#include "ui/framework/ui_layers.h"

namespace qb {
namespace {

TEST(PiggyLayoutTest, ButtonsStandInsideTheirFramesAndTheFramesInsideTheScreen) {
    RegisterPiggyWindows(ScreenFactoryRegistry::Default());
    struct Case {
        const char* window;
        const char* control;
        const char* clearOf;  // a sibling the control must not overlap, or null
    };
    const Case cases[] = {
        {UIPiggyFullWindowController::kId, "Frame/GuidePanel/BuyButton", "Frame/GuidePanel/Text"},
        {UIPiggyBuyPopupController::kId, "Frame/BuyButton", "Frame/TimeLeft"},
        {UIPiggyWindowController::kId, "Frame/Slide/Piggy/Bar", nullptr},
    };
    // The frames' border and rounded corners: a button this close to the edge seems to hang off it.
    constexpr float kMargin = 8.f;
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        engine::EngineSettings es;
        es.screenWidth = w;
        es.screenHeight = h;
        testing::UITestBed bed(es);
        ASSERT_NE(testing::BuildGameUI(bed), nullptr);
        const testing::ScreenBox screen{0.f, 0.f, float(w), float(h)};
        for (const Case& c : cases) {
            const std::string at = std::string(c.window) + " at " + std::to_string(w) + "x" + std::to_string(h);
            ScreenSpec spec;
            spec.id = c.window;
            const ScreenFactory* factory = ScreenFactoryRegistry::Default().Find(spec);
            ASSERT_NE(factory, nullptr) << at;
            IUIScreenController* made = (*factory)(spec, bed.windows().transform());
            ASSERT_NE(made, nullptr) << at;
            bed.Step(2);
            engine::Transform* root = made->screenObject()->transform();
            auto rect = [&](const char* path) { return dynamic_cast<engine::RectTransform*>(root->Find(path)); };
            ASSERT_NE(rect("Frame"), nullptr) << at;
            ASSERT_NE(rect(c.control), nullptr) << at << ": " << c.control;
            const testing::ScreenBox frame = testing::BoxOnScreen(*rect("Frame"));
            const testing::ScreenBox control = testing::BoxOnScreen(*rect(c.control));
            EXPECT_TRUE(frame.Inside(screen)) << at << ": frame " << frame;
            const testing::ScreenBox inner{frame.x0 + kMargin, frame.y0 + kMargin, frame.x1 - kMargin, frame.y1 - kMargin};
            EXPECT_TRUE(control.Inside(inner)) << at << ": " << c.control << " " << control << " in frame " << frame;
            if (c.clearOf) {
                ASSERT_NE(rect(c.clearOf), nullptr) << at << ": " << c.clearOf;
                const testing::ScreenBox other = testing::BoxOnScreen(*rect(c.clearOf));
                EXPECT_TRUE(control.ClearOf(other)) << at << ": " << c.control << " " << control << " over " << c.clearOf << " " << other;
            }
            if (c.window == std::string(UIPiggyFullWindowController::kId)) {
                const std::string name = "piggy_full_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
                EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), w, h, testing::ScreensDir() + name));
            }
            engine::GameObject::Destroy(made->screenObject());
            bed.Step();
        }
    }
}

}  // namespace
}  // namespace qb
