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
    // Takes one entry per Update, so the index is the frame number, and an expected list checks
    // the number of frames as well as their input.
    std::vector<std::string> seen;
    void Update() override {
        Input& in = Input::Current();
        std::string s;
        if (in.GetMouseButtonDown(0)) s += "down ";
        if (in.GetMouseButton(0)) s += "held ";
        if (in.GetMouseButtonUp(0)) s += "up ";
        // The phase is written as its integer, and the tests build the same suffix from
        // TouchPhase, so renumbering the enum does not break them. A left mouse press shows here
        // as well, as a touch.
        if (in.touchCount() > 0) s += "touch" + std::to_string(static_cast<int>(in.GetTouch(0).phase)) + " ";
        if (in.GetKeyDown(KeyCode::Escape)) s += "esc-down ";
        if (in.GetKey(KeyCode::Escape)) s += "esc ";
        if (in.GetKeyUp(KeyCode::Escape)) s += "esc-up ";
        // Each token ends in a space, so the last one is cut. The check matters because pop_back
        // on an empty string is undefined.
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
    // The fed release leaves both of these frames empty: no "up" and no ended touch.
    fx.Step(2);
    // Queued: the press is an edge of the next frame.
    fx.input().QueueMouseMove({20.f, 30.f});
    fx.input().QueueMouseDown({20.f, 30.f});
    // The move and the press count as two events even though they share a position. The next Step
    // takes both.
    EXPECT_EQ(fx.input().queuedCount(), 2);
    fx.Step();
    EXPECT_EQ(fx.input().queuedCount(), 0);
    EXPECT_EQ(fx.input().mousePosition(), (Vector2{20.f, 30.f}));
    fx.Step();
    fx.input().QueueMouseUp({20.f, 30.f});
    // The eight entries expected below match the frames stepped: 1 + 1 + 2 + 1 + 1 + 2.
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
    // Neither helper steps a frame, so the click and the key share one: both presses land in the
    // first frame and both releases in the second.
    fx.Click(100.f, 200.f);
    fx.PressKey(KeyCode::Escape);
    fx.Step(3);
    const std::string began = "touch" + std::to_string(static_cast<int>(TouchPhase::Began));
    const std::string ended = "touch" + std::to_string(static_cast<int>(TouchPhase::Ended));
    EXPECT_EQ(spy->seen, (std::vector<std::string>{"down held " + began + " esc-down esc", "up " + ended + " esc-up", ""}));
    EXPECT_EQ(fx.input().mousePosition(), (Vector2{100.f, 200.f}));
}

// What a frame's Update read of the fingers, the wheel, the typing and the right button.
struct FrameRead {
    // The fields hold copies, so a frame can still be checked after later frames have replaced the
    // input.
    std::vector<Touch> touches;
    Vector2 scroll, mouse;
    std::vector<TextInputEvent> typed;
    bool rightDown = false, rightUp = false, backspaceUp = false;
};
struct ReadSpy : Behaviour {
    std::vector<FrameRead> frames;
    void Update() override {
        const Input& in = Input::Current();
        // The braces fill FrameRead by position, so this order must follow the order of its
        // fields: the scroll comes before the mouse, and the two button edges before the key.
        frames.push_back({in.touches(), in.mouseScrollDelta(), in.mousePosition(), in.textEvents(), in.GetMouseButtonDown(1),
                          in.GetMouseButtonUp(1), in.GetKeyUp(KeyCode::Backspace)});
    }
};

TEST(InputQueueTest, EveryKindQueuedArrivesInItsOrderWithItsValues) {
    HeadlessFixture fx;
    auto* spy = GameObject::Create("spy")->AddComponent<ReadSpy>();
    Input& in = fx.input();
    in.QueueTouchDown(3, {10.f, 20.f});
    // Joins the press in one frame: the touch still reads Began, with position at the last point
    // (15, 25) and rawPosition at the first (10, 20).
    in.QueueTouchMove(3, {15.f, 25.f});
    in.QueueScroll({0.f, 2.f});
    // Scrolls within a frame add up: (0, 2) and (0.5, 1) read as (0.5, 3).
    in.QueueScroll({0.5f, 1.f});
    in.QueueText("h\xC3\xA9");
    in.QueueKeyDown(KeyCode::Backspace);
    // The Backspace stands between two texts, so the typed events must keep the order of the queue
    // across keys and text, not gather one kind first.
    in.QueueText("!");
    in.QueueMouseMove({7.f, 8.f});
    // A press carries its own position, so the pointer ends the frame at (7, 9) and not at the (7,
    // 8) of the move before it.
    in.QueueMouseDown({7.f, 9.f}, 1);
    fx.Step();
    // The last argument cancels the finger, which then reads Canceled where a plain lift reads
    // Ended.
    in.QueueTouchUp(3, {16.f, 26.f}, true);
    in.QueueMouseUp({7.f, 9.f}, 1);
    in.QueueKeyUp(KeyCode::Backspace);
    fx.Step();
    // A finger lifted without a cancel ends; one pressed and lifted in a frame ends the next.
    in.QueueTouchDown(4, {30.f, 40.f});
    in.QueueTouchUp(4, {31.f, 41.f});
    fx.Step(2);
    // Stops the test here if a frame is missing, since the checks below index frames 0 to 3.
    ASSERT_EQ(spy->frames.size(), 4u);

    const FrameRead& pressed = spy->frames[0];
    ASSERT_EQ(pressed.touches.size(), 1u);
    EXPECT_EQ(pressed.touches[0].fingerId, 3);
    EXPECT_EQ(pressed.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(pressed.touches[0].position, (Vector2{15.f, 25.f}));
    EXPECT_EQ(pressed.touches[0].rawPosition, (Vector2{10.f, 20.f}));
    EXPECT_EQ(pressed.scroll, (Vector2{0.5f, 3.f}));
    EXPECT_EQ(pressed.typed, (std::vector<TextInputEvent>{{KeyCode::None, "h\xC3\xA9"}, {KeyCode::Backspace, ""}, {KeyCode::None, "!"}}));
    EXPECT_EQ(pressed.mouse, (Vector2{7.f, 9.f}));
    EXPECT_TRUE(pressed.rightDown);
    EXPECT_FALSE(pressed.rightUp);

    const FrameRead& lifted = spy->frames[1];
    ASSERT_EQ(lifted.touches.size(), 1u);
    EXPECT_EQ(lifted.touches[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(lifted.touches[0].position, (Vector2{16.f, 26.f}));
    // Scroll and typing last a single frame: nothing new was queued for them, so both read empty
    // again.
    EXPECT_EQ(lifted.scroll, (Vector2{0.f, 0.f}));
    EXPECT_TRUE(lifted.typed.empty());
    EXPECT_TRUE(lifted.rightUp);
    EXPECT_TRUE(lifted.backspaceUp);

    ASSERT_EQ(spy->frames[2].touches.size(), 1u);
    EXPECT_EQ(spy->frames[2].touches[0].fingerId, 4);
    EXPECT_EQ(spy->frames[2].touches[0].phase, TouchPhase::Began);
    ASSERT_EQ(spy->frames[3].touches.size(), 1u);
    EXPECT_EQ(spy->frames[3].touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(spy->frames[3].touches[0].position, (Vector2{31.f, 41.f}));
    EXPECT_EQ(in.queuedCount(), 0);
}

TEST(InputQueueTest, ClearQueueDropsWaitingEvents) {
    HeadlessFixture fx;
    auto* spy = GameObject::Create("spy")->AddComponent<InputSpy>();
    fx.Click(1.f, 1.f);
    fx.input().ClearQueue();
    // The click would have filled two frames, press and release, so two empty ones show that both
    // halves were dropped.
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
    // Around the centre (270, 480) this size covers x from 170 to 370 and y from 430 to 530, which
    // leaves the later click at (20, 20) well outside.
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
    // Further frames without input must not repeat the click.
    fx.Step(3);
    EXPECT_EQ(clicks, 1);

    // A click beside the button does nothing.
    fx.Click(20.f, 20.f);
    fx.Step(2);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qb::engine
