// Input queued between frames arrives in the next frame as if the back end had polled it, so a
// test can click and press keys with Engine::Step alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"

namespace qb::engine {
namespace {

// Writes what the frame's Update saw.
struct InputSpy : Behaviour {
    std::vector<std::string> seen;
    void Update() override {
        Input& in = Input::Current();
        std::string s;
        if (in.GetMouseButtonDown(0)) s += "down ";
        if (in.GetMouseButton(0)) s += "held ";
        if (in.GetMouseButtonUp(0)) s += "up ";
        if (in.touchCount() > 0) s += "touch" + std::to_string(static_cast<int>(in.GetTouch(0).phase)) + " ";
        if (in.GetKeyDown(KeyCode::Escape)) s += "esc-down ";
        if (in.GetKey(KeyCode::Escape)) s += "esc ";
        if (in.GetKeyUp(KeyCode::Escape)) s += "esc-up ";
        if (!s.empty()) s.pop_back();
        seen.push_back(s);
    }
};

TEST(InputQueueTest, AFeedBetweenStepsIsSettledButAQueuedPressIsSeenAsPressed) {
    HeadlessFixture fx;
    auto* spy = GameObject::Create("spy")->AddComponent<InputSpy>();
    fx.Step();
    // Fed outside a frame: the next BeginFrame settles it, and the edge is lost.
    fx.input().FeedMouseButton(0, true, {10.f, 10.f});
    fx.Step();
    fx.input().FeedMouseButton(0, false, {10.f, 10.f});
    fx.Step(2);
    // Queued: the press is an edge of the next frame.
    fx.input().QueueMouseMove({20.f, 30.f});
    fx.input().QueueMouseDown({20.f, 30.f});
    EXPECT_EQ(fx.input().queuedCount(), 2);
    fx.Step();
    EXPECT_EQ(fx.input().queuedCount(), 0);
    EXPECT_EQ(fx.input().mousePosition(), (Vector2{20.f, 30.f}));
    fx.Step();
    fx.input().QueueMouseUp({20.f, 30.f});
    fx.Step(2);
    const std::string began = "touch" + std::to_string(static_cast<int>(TouchPhase::Began));
    const std::string ended = "touch" + std::to_string(static_cast<int>(TouchPhase::Ended));
    const std::string still = "touch" + std::to_string(static_cast<int>(TouchPhase::Stationary));
    // Fed between steps, neither edge is ever seen; queued, both are.
    EXPECT_EQ(spy->seen, (std::vector<std::string>{"", "held " + still, "", "",
                                                   "down held " + began, "held " + still, "up " + ended, ""}));
}

TEST(InputQueueTest, HelpersQueueAClickAndAKeyPressAcrossTwoFrames) {
    HeadlessFixture fx;
    auto* spy = GameObject::Create("spy")->AddComponent<InputSpy>();
    fx.Click(100.f, 200.f);
    fx.PressKey(KeyCode::Escape);
    fx.Step(3);
    const std::string began = "touch" + std::to_string(static_cast<int>(TouchPhase::Began));
    const std::string ended = "touch" + std::to_string(static_cast<int>(TouchPhase::Ended));
    EXPECT_EQ(spy->seen, (std::vector<std::string>{"down held " + began + " esc-down esc", "up " + ended + " esc-up", ""}));
    EXPECT_EQ(fx.input().mousePosition(), (Vector2{100.f, 200.f}));
}

TEST(InputQueueTest, ClearQueueDropsWaitingEvents) {
    HeadlessFixture fx;
    auto* spy = GameObject::Create("spy")->AddComponent<InputSpy>();
    fx.Click(1.f, 1.f);
    fx.input().ClearQueue();
    fx.Step(2);
    EXPECT_EQ(spy->seen, (std::vector<std::string>{"", ""}));
}

TEST(InputQueueTest, AQueuedClickReachesAButtonsOnClick) {
    HeadlessFixture fx;
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();  // no scaler: canvas units are screen pixels
    canvasGo->AddComponent<GraphicRaycaster>();
    auto* es = GameObject::Create("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<StandaloneInputModule>();
    auto* buttonGo = GameObject::Create("button", canvasGo->transform());
    buttonGo->AddComponent<RectTransform>()->sizeDelta({200.f, 100.f});
    buttonGo->AddComponent<Image>();
    auto* button = buttonGo->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    fx.Step();

    fx.Click(270.f, 480.f);  // the centre of the 540 x 960 screen
    fx.Step();
    EXPECT_TRUE(button->IsPressed()) << "pressed in the next frame";
    EXPECT_EQ(clicks, 0);
    fx.Step();
    EXPECT_EQ(clicks, 1) << "released, and clicked, in the frame after";
    fx.Step(3);
    EXPECT_EQ(clicks, 1);

    // A click beside the button does nothing.
    fx.Click(20.f, 20.f);
    fx.Step(2);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qb::engine
