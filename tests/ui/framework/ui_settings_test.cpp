// The game's UI root: the layer of the goods bar and the counters keeps inside the device's safe
// area, so a notch never covers them, while the popups' layer still covers the whole screen.
#include <gtest/gtest.h>

#include "platform/engine/assets.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/ui_settings.h"
#include "ui/widgets/layout_widgets.h"

namespace qb {
namespace {

TEST(UIRootSafeAreaTest, TheCountersLayerFollowsTheSafeAreaAndThePopupsLayerCoversTheScreen) {
    testing::UITestBed bed;
    auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
    ASSERT_TRUE(json.has_value());
    bed.settings = UISettings::FromJson(*json);
    UIFrame& ui = bed.Build();
    auto* backend = dynamic_cast<engine::HeadlessBackend*>(&bed.fx().engine().backend());
    ASSERT_NE(backend, nullptr);
    const engine::ScreenInfo before = bed.fx().engine().screen();
    auto layer = [&](const char* name) {
        engine::Transform* t = ui.transform()->Find(name);
        return t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
    };
    engine::RectTransform* counters = layer("PanelsLow");
    engine::RectTransform* popups = layer("PriorityParaLayer");
    ASSERT_NE(counters, nullptr);
    ASSERT_NE(popups, nullptr);
    EXPECT_NE(counters->gameObject()->GetComponent<SafeArea>(), nullptr);
    bed.Step(2);
    EXPECT_EQ(counters->anchorMin(), (engine::Vector2{0.f, 0.f})) << "the whole screen is safe";
    EXPECT_EQ(counters->anchorMax(), (engine::Vector2{1.f, 1.f}));

    // A notch of a tenth of the height at the top, a rounded strip of a twentieth at the bottom.
    const float w = static_cast<float>(before.width), h = static_cast<float>(before.height);
    backend->screen(engine::ScreenInfo{before.width, before.height, before.dpi,
                                       engine::Rect(0.f, 0.05f * h, w, 0.85f * h)});
    bed.Step(2);
    EXPECT_NEAR(counters->anchorMin().y, 0.05f, 1e-4f);
    EXPECT_NEAR(counters->anchorMax().y, 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(counters->anchorMin().x, 0.f);
    EXPECT_FLOAT_EQ(counters->anchorMax().x, 1.f);
    EXPECT_EQ(popups->anchorMin(), (engine::Vector2{0.f, 0.f})) << "a popup's backdrop still covers all";
    EXPECT_EQ(popups->anchorMax(), (engine::Vector2{1.f, 1.f}));

    // The goods bar on top of the screen now starts below the notch.
    IUIScreenController* top = ui.ShowPanel("TopPanel");
    ASSERT_NE(top, nullptr);
    bed.Run(0.5f);
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(top->screenObject()->transform())->GetWorldCorners(corners);
    engine::Vector3 screenCorners[4];
    static_cast<engine::RectTransform*>(ui.transform())->GetWorldCorners(screenCorners);
    const float full = screenCorners[2].y - screenCorners[0].y;
    EXPECT_NEAR((corners[2].y - screenCorners[0].y) / full, 0.9f, 1e-3f) << "its top edge is the safe area's";
    backend->screen(before);
}

}  // namespace
}  // namespace qb
