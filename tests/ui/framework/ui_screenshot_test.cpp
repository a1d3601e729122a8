// Renders the UI headless and saves the pictures among the test output for a look by eye.
#include <gtest/gtest.h>

#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "tests/support/output_dir.h"
#include "tests/ui/ui_test_bed.h"

namespace qb {
namespace {

// Builds a UI root from the loaded settings, opens a window and a popup over it, then closes both
// in turn, saving a picture at each stage. The checks pin which screens are visible and current.
// The pictures are compared with nothing, and only their saving is checked. The run times matter,
// since each picture has to fall inside a transition or after its end.
TEST(UIScreenshotTest, WindowAndPopupOpenAndCloseWithTheirTransitions) {
    testing::UITestBed bed;
    auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
    ASSERT_TRUE(json.has_value());
    bed.settings = UISettings::FromJson(*json);
    UIFrame& ui = bed.Build();
    const std::string dir = testing::ScreensDir();
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + name)) << name;
    };

    ui.ShowPanel("TopPanel");
    IUIWindowController* market = ui.OpenWindow("MarketWindow");
    ASSERT_NE(market, nullptr);
    bed.Run(0.15f);
    // Only 0.15 s have run, so the entry has to be longer than that for this check and the sliding
    // picture to hold.
    EXPECT_TRUE(market->IsAnimated());
    shot("ui_window_sliding_in.png");
    bed.Run(0.3f);
    EXPECT_TRUE(market->IsVisible());
    shot("ui_window.png");

    IUIWindowController* popup = ui.OpenWindow("RateAppPopup");
    ASSERT_NE(popup, nullptr);
    bed.Run(0.4f);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_TRUE(market->IsVisible());  // a popup leaves the window under it
    shot("ui_window_popup.png");

    ui.CloseCurrentWindow();
    bed.Run(0.1f);
    shot("ui_popup_closing.png");
    bed.Run(0.2f);
    EXPECT_FALSE(popup->screenObject()->activeSelf());
    // Closing the popup makes the window under it current again, so the next close call acts on
    // the market.
    EXPECT_EQ(ui.CurrentWindow(), std::optional<std::string>("MarketWindow"));
    ui.CloseCurrentWindow();
    bed.Run(0.4f);
    EXPECT_FALSE(market->screenObject()->activeSelf());
    EXPECT_FALSE(ui.CurrentWindow());
    shot("ui_closed.png");
}

}  // namespace
}  // namespace qb
