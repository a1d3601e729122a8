// The mini-game test window in the real game: opened from the cheat panel it adds the mini
// game's scene, shows its camera's picture, passes swipes on the picture to the mini game's input
// of player 1, and removes the scene when it closes.
#include <gtest/gtest.h>

#include "cheats/cheat_panel.h"
#include "cheats/minigame_scene.h"
#include "cheats/minigame_window.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui/graphic.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

class MiniGameWindowTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the game is built on its data.
        if (HasFatalFailure()) return;
        // The input queues are static and outlive a game run; swipes left by an earlier test would
        // spoil the counts.
        MiniGameInput::Clear();
        run.emplace(dataDir);
        // A stand-in mini game: a camera on a root object.
        run->engine.scenes().RegisterScene(UICheatPanelController::kMiniGameScene, [](engine::Scene&) {
            // The camera is left as created, so the framing the first test checks is not the
            // scene's doing. The object's name is looked up later to tell whether the scene has
            // gone.
            engine::GameObject::Create("MiniCamera")->AddComponent<engine::Camera>();
        });
        ASSERT_TRUE(run->PlaysLevel(1));
        // The condition is never true, so this simply lets 120 frames pass.
        run->StepUntil([] { return false; }, 120);
    }
    void TearDown() override {
        // The game is ended before the input queues are cleared and the base fixture is taken
        // down, so nothing in it is still running by then.
        run.reset();
        MiniGameInput::Clear();
        GameDataTest::TearDown();
    }
    IUIFrame* Frame() { return ServicesInstance::UI()->ui(); }
    // Null until the window exists, is visible and has finished its opening animation. Waiting for
    // the last keeps clicks and picture points from being worked out on a window that is still
    // moving.
    UIMiniGameWindowController* WindowUp() {
        auto* w = engine::GameObject::FindObjectOfType<UIMiniGameWindowController>();
        return w && w->IsVisible() && !w->IsAnimated() ? w : nullptr;
    }
    bool SceneLoaded() { return run->engine.scenes().GetSceneByName(UICheatPanelController::kMiniGameScene) != nullptr; }
    void Wait(int frames) { run->StepUntil([] { return false; }, frames); }
    /// The screen point of the picture's normalised point (u, v).
    engine::Vector2 PicturePoint(UIMiniGameWindowController* w, float u, float v) {
        // Layout is brought up to date first, because the rectangle read below could otherwise be
        // from before the last change.
        engine::Canvas::ForceUpdateCanvases();
        auto* rect = static_cast<engine::RectTransform*>(w->rawImage.get()->transform());
        const engine::Rect r = rect->rect();
        // The fraction is taken along the rectangle and then moved to the screen: with xMin -200
        // and width 400, u = 0.1 gives -160 in the picture's own space. Values outside 0 to 1 are
        // allowed and give points off the picture.
        const engine::Vector3 at = rect->TransformPoint({r.xMin() + u * r.width, r.yMin() + v * r.height, 0.f});
        return {at.x, at.y};
    }
    // Moves in six equal steps with a frame after each, so the game sees a pointer travelling and
    // not a jump: step 3 is halfway and step 6 is exactly the end point. Two more frames after the
    // release let the swipe be handled before the caller checks it.
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        run->engine.MouseDown(from.x, from.y);
        Wait(1);
        for (int i = 1; i <= 6; ++i) {
            const float t = static_cast<float>(i) / 6.f;
            run->engine.MouseMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            Wait(1);
        }
        run->engine.MouseUp(to.x, to.y);
        Wait(2);
    }

    std::optional<GameRun> run;
};

TEST_F(MiniGameWindowTest, TheCheatPanelOpensItOnTheMiniGameWhoseCameraDrawsIntoThePicture) {
    run->engine.PressKey(engine::KeyCode::F1);
    Wait(40);
    IUIScreenController* panel = Frame()->GetPanel(UICheatPanelController::kScreenId);
    ASSERT_TRUE(panel && panel->IsVisible());
    ASSERT_TRUE(run->ClickUI(panel->screenObject()->transform(), "MiniGame"));
    UIMiniGameWindowController* w = nullptr;
    // The condition also stores the window, so w is set as soon as the wait succeeds.
    ASSERT_TRUE(run->StepUntil([&] { return (w = WindowUp()) != nullptr; }, 120));
    EXPECT_TRUE(SceneLoaded());
    engine::Camera* camera = w->minigameCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->targetTexture(), nullptr);
    EXPECT_EQ(w->rawImage.get()->texture(), camera->targetTexture());
    // The mask has one bit for each layer; with this single bit set the camera draws the mini
    // game's layer and nothing else of the running game.
    EXPECT_EQ(camera->cullingMask(), 1 << UIMiniGameWindowController::kMiniGameLayer);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 3.f);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 2.f);
    EXPECT_FLOAT_EQ(camera->transform()->position().z, -10.f);
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "minigame_window.png"));

    // A swipe to the left from the picture's middle: the camera's centre in the mini game.
    Drag(PicturePoint(w, 0.5f, 0.5f), PicturePoint(w, 0.1f, 0.45f));
    // The drag goes 0.4 of the width to the left and only 0.05 of the height down, so the sideways
    // part decides the direction.
    ASSERT_EQ(MiniGameInput::Queue(1).size(), 1u);
    const MiniGameInputElement swipe = MiniGameInput::Queue(1).front();
    EXPECT_EQ(swipe.type, TypeTouch::SwipeLeft);
    EXPECT_EQ(swipe.player, 1);
    // The swipe carries its starting point in the mini game's world. The picture's middle is the
    // centre of the camera's view, here (2, 2), whatever size the picture has on the screen.
    EXPECT_NEAR(swipe.position.x, 2.f, 0.05f);
    EXPECT_NEAR(swipe.position.y, 2.f, 0.05f);
    // Up, and a drag that starts off the picture does not count.
    Drag(PicturePoint(w, 0.5f, 0.3f), PicturePoint(w, 0.52f, 0.9f));
    EXPECT_EQ(MiniGameInput::Queue(1).back().type, TypeTouch::SwipeUp);
    Drag(PicturePoint(w, 0.5f, -0.2f), PicturePoint(w, 0.5f, 0.9f));
    // The third drag began at v = -0.2, below the picture, so the count stays at two although the
    // drag ended inside.
    EXPECT_EQ(MiniGameInput::Queue(1).size(), 2u);

    // Closed: the scene goes and the picture is released.
    ASSERT_TRUE(run->ClickUI(w, "Frame/CloseButton"));
    ASSERT_TRUE(run->StepUntil([&] { return !SceneLoaded(); }, 120));
    // The window's controller is still there after closing, so it can be asked whether it let go
    // of the texture and the camera.
    EXPECT_EQ(w->rawImage.get()->texture(), nullptr);
    EXPECT_EQ(w->minigameCamera(), nullptr);
}

// The game's own "Match3-Mini": no stand-in registered.
class MiniGameSceneTest : public MiniGameWindowTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        if (HasFatalFailure()) return;
        MiniGameInput::Clear();
        run.emplace(dataDir);
        ASSERT_TRUE(run->PlaysLevel(1));
        run->StepUntil([] { return false; }, 120);
    }
};

TEST_F(MiniGameSceneTest, TheGamesMiniGameShowsItsBoardAndASwipeOnThePictureSwapsTwoCells) {
    run->engine.PressKey(engine::KeyCode::F1);
    Wait(40);
    IUIScreenController* panel = Frame()->GetPanel(UICheatPanelController::kScreenId);
    ASSERT_TRUE(panel && panel->IsVisible());
    ASSERT_TRUE(run->ClickUI(panel->screenObject()->transform(), "MiniGame"));
    UIMiniGameWindowController* w = nullptr;
    ASSERT_TRUE(run->StepUntil([&] { return (w = WindowUp()) != nullptr; }, 120));
    ASSERT_NE(w->minigameCamera(), nullptr) << "the scene brings its camera";
    EXPECT_TRUE(w->rawImage.get()->color() == engine::Color::white()) << "the picture is shown untinted";
    auto* board = engine::GameObject::FindObjectOfType<MiniGameBoard>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "minigame_board.png"));

    // From the picture's middle, the board's (2, 2), to the left: cells (2, 2) and (1, 2) trade.
    const int middle = board->CellAt(2, 2), left = board->CellAt(1, 2);
    // If both cells held the same value, the trade could not be seen in the checks below.
    ASSERT_NE(middle, left);
    Drag(PicturePoint(w, 0.55f, 0.55f), PicturePoint(w, 0.1f, 0.5f));
    EXPECT_EQ(board->swaps(), 1);
    EXPECT_TRUE(MiniGameInput::Queue(1).empty()) << "the board took the swipe";
    EXPECT_EQ(board->CellAt(1, 2), middle);
    EXPECT_EQ(board->CellAt(2, 2), left);
    // A swipe off the board's edge changes nothing.
    Drag(PicturePoint(w, 0.95f, 0.55f), PicturePoint(w, 0.99f, 0.56f));
    EXPECT_EQ(board->swaps(), 1);

    ASSERT_TRUE(run->ClickUI(w, "Frame/CloseButton"));
    ASSERT_TRUE(run->StepUntil([&] { return !SceneLoaded(); }, 120));
}

// Both rounds share one set of properties and one counter: the test button raises it to 1, and the
// close button must leave it there.
TEST_F(MiniGameWindowTest, OnlyTheTestButtonReportsBackAndOnlyOnceTheSceneHasGone) {
    int tests = 0;
    bool sceneGoneAtTest = false;
    auto props = std::make_shared<UIMiniGameWindowProperties>();
    props->minigameName = UICheatPanelController::kMiniGameScene;
    props->OnTest = [&] {
        ++tests;
        // Recorded inside the callback, since the loop itself waits for the scene to go and could
        // no longer tell which came first. Either sign will do: the scene is no longer listed, or
        // its camera object is no longer found.
        sceneGoneAtTest = !engine::SceneManager::Current().GetSceneByName(UICheatPanelController::kMiniGameScene) ||
                          engine::GameObject::Find("MiniCamera") == nullptr;
    };
    for (const char* button : {"Frame/TestButton", "Frame/CloseButton"}) {
        SCOPED_TRACE(button);
        Frame()->OpenWindow(UIMiniGameWindowController::kScreenId, props);
        UIMiniGameWindowController* w = nullptr;
        ASSERT_TRUE(run->StepUntil([&] { return (w = WindowUp()) != nullptr; }, 120));
        ASSERT_TRUE(run->ClickUI(w, button));
        ASSERT_TRUE(run->StepUntil([&] { return !SceneLoaded() && !w->IsVisible(); }, 120));
        // Some extra frames, so that a report arriving late or a second time would still be
        // counted.
        Wait(10);
        EXPECT_EQ(tests, 1);
    }
    EXPECT_TRUE(sceneGoneAtTest);
}

}  // namespace
}  // namespace qb::testing
