// Behaviours told when their object's sprite or world-canvas graphic comes into a camera's view
// and leaves it: camera moves, the object's own moves, disabling, and world-canvas graphics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/render/visibility.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb::engine {
namespace {

// Records the visibility callbacks an object receives and compares them with what the camera
// should see after each step. The fixture sets up a camera at the origin looking at 10 units of
// height; a test then puts a recorder beside a sprite or an image, moves or disables something and
// steps the world. The recorder's list is never cleared, so its last entry is the latest change
// and its size counts every change so far.
class Recorder final : public VisibilityListener {
public:
    void OnBecameVisible() override { calls.push_back("visible"); }
    void OnBecameInvisible() override { calls.push_back("invisible"); }
    std::vector<std::string> calls;
};

class VisibilityTest : public ::testing::Test {
public:
    void SetUp() override {
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->transform()->position({0.f, 0.f, -10.f});
        camera->orthographicSize(5.f);
    }
    // Members are constructed before SetUp runs, so the headless world's fixture exists by the
    // time the camera is created.
    HeadlessFixture fx;
    Camera* camera = nullptr;
};

TEST_F(VisibilityTest, SpriteEntersAndLeavesAsTheCameraOrTheObjectMoves) {
    auto* go = GameObject::Create("Sprite");
    go->AddComponent<SpriteRenderer>()->sprite(ArtKit::TileBack(32));
    auto* rec = go->AddComponent<Recorder>();
    fx.Step();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"visible"}));
    EXPECT_TRUE(rec->isVisible());
    // Callbacks mark changes, not states: three more frames in view must add nothing to the list.
    fx.Step(3);
    EXPECT_EQ(rec->calls.size(), 1u) << "no repeat while it stays in view";

    // Only the camera moves here, and the object that stayed put must still be told; next the
    // object follows it to x = 40.
    camera->transform()->position({40.f, 0.f, -10.f});
    fx.Step();
    EXPECT_EQ(rec->calls.back(), "invisible");
    go->transform()->position({40.f, 4.9f, 0.f});  // its lower edge still inside the top
    fx.Step();
    EXPECT_EQ(rec->calls.back(), "visible");
    EXPECT_EQ(rec->calls.size(), 3u);
}

TEST_F(VisibilityTest, LeavingTheCheckCountsAsLeavingTheView) {
    auto* go = GameObject::Create("Sprite");
    go->AddComponent<SpriteRenderer>()->sprite(ArtKit::TileBack(32));
    auto* rec = go->AddComponent<Recorder>();
    fx.Step();
    go->SetActive(false);
    // Checked without a step in between: deactivating the object has to report the loss of view at
    // once. Disabling only the renderer, further down, is checked after a step.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"visible", "invisible"}));
    go->SetActive(true);
    fx.Step();
    EXPECT_EQ(rec->calls.back(), "visible");
    // Without anything drawn there is nothing to see.
    go->GetComponent<SpriteRenderer>()->enabled(false);
    fx.Step();
    EXPECT_EQ(rec->calls.back(), "invisible");
}

TEST_F(VisibilityTest, GraphicOnAWorldCanvasIsSeenThroughItsCamera) {
    auto* canvasObject = GameObject::Create("World");
    // At this scale the 100 x 100 image covers 1 x 1 world unit, so its edges lie 0.5 from its
    // centre.
    canvasObject->AddComponent<RectTransform>()->localScale({0.01f, 0.01f, 1.f});
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode(RenderMode::WorldSpace);
    canvas->worldCamera(camera);
    auto* image = GameObject::Create("House", canvasObject->transform());
    auto* rect = image->AddComponent<RectTransform>();
    rect->sizeDelta({100.f, 100.f});
    image->AddComponent<Image>();
    auto* rec = image->AddComponent<Recorder>();
    struct Case {
        Vector2 at;
        // Expected result, decided by the image's near edge and not its centre. At y = 560 the
        // lower edge is at 5.6 - 0.5 = 5.1, above the view's top at 5; at 540 it is at 4.9,
        // inside. Across, the half width is 2.8125: at x = 340 the left edge is at 2.9, outside,
        // and at -320 the right edge is at -2.7, inside.
        bool seen;
    };
    // 100 canvas units = 1 world unit; the view is 10 units high and 5.625 wide (540x960).
    for (const Case& c : {Case{{0.f, 0.f}, true}, Case{{0.f, 560.f}, false}, Case{{0.f, 540.f}, true},
                          Case{{340.f, 0.f}, false}, Case{{-320.f, 0.f}, true}}) {
        // One image is reused and the expected results alternate, so each case after the first
        // also tests a change from the state before it.
        rect->anchoredPosition(c.at);
        fx.Step();
        EXPECT_EQ(rec->isVisible(), c.seen) << c.at.x << ", " << c.at.y;
    }
}

}  // namespace
}  // namespace qb::engine
