// How the price widgets over the buildings fade towards the screen's edges: distances count in
// half the screen's shorter side, on tall and wide screens alike.
#include <gtest/gtest.h>

#include "meta/panels/building_panel.h"

namespace qb {
namespace {

TEST(BuildingPanelTest, WidgetsFadeByTheirDistanceInHalvesOfTheShorterSide) {
    struct Case {
        engine::Vector2 viewport;
        float width, height;
        float visibility;
    };
    const engine::Vector2 fadeout{1.f, 2.f};
    // 2400 / 1080 = 2.222: 0.675 of the long half is 1.5 short halves, half way through the fade.
    for (const Case& c : {Case{{0.5f, 0.5f}, 1080.f, 2400.f, 1.f}, Case{{0.5f, 0.725f}, 1080.f, 2400.f, 1.f},
                          Case{{0.5f, 0.8375f}, 1080.f, 2400.f, 0.5f}, Case{{0.8375f, 0.5f}, 1080.f, 2400.f, 1.f},
                          Case{{0.8375f, 0.5f}, 2400.f, 1080.f, 0.5f}, Case{{0.5f, 0.8375f}, 2400.f, 1080.f, 1.f},
                          Case{{1.f, 1.f}, 2400.f, 1080.f, 0.f}}) {
        EXPECT_NEAR(BuildingPanel::Visibility(c.viewport, c.width, c.height, fadeout), c.visibility, 1e-3f)
            << c.viewport.x << ", " << c.viewport.y << " on " << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace qb
