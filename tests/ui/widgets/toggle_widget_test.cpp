// The toggle switch flips on a press and snaps to the nearer end after a drag; the smooth
// slider glides to each new target.
#include "ui/widgets/toggle_widget.h"

#include <gtest/gtest.h>

#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::RectTransform;

// Drives a toggle with simulated mouse input on a small canvas and compares its state, its slider
// value, the knob's anchor and the mask's padding. The fixture records both of the toggle's
// events, so a test can tell a reported change from a silent one. Input tests let frames run
// through the fixture, while the mask and slider tests advance the tweens by hand to stop partway
// through a movement. Tweens are shared by the whole program, so they are killed before and after
// each test.
class ToggleTest : public ::testing::Test {
protected:
    // The toggle is centred at (270, 480), so its track runs from x = 170 to x = 370; At(0.2) is
    // 170 + 40 = 210.
    static constexpr float kX = 270.f, kY = 480.f, kWidth = 200.f;

    ToggleTest() {
        tween::Tweens::KillAll();
        auto* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<engine::Canvas>();  // no scaler: canvas units are screen pixels
        root->AddComponent<engine::GraphicRaycaster>();
        auto* es = GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        auto* go = GameObject::Create("Toggle", root->transform());
        go->AddComponent<RectTransform>()->sizeDelta({kWidth, 40.f});
        go->AddComponent<engine::Image>();
        auto* maskGo = GameObject::Create("Mask", go->transform());
        auto* maskRect = maskGo->AddComponent<RectTransform>();
        maskRect->sizeDelta({kWidth, 40.f});
        auto* knobGo = GameObject::Create("Knob", go->transform());
        knob = knobGo->AddComponent<RectTransform>();
        knob->sizeDelta({40.f, 40.f});
        toggle = go->AddComponent<ToggleWidgetHandler>();
        // The mask and the knob are wired by hand, and this has to happen before the first Step so
        // that the first frame already finds them.
        toggle->m_rectMask2D = maskGo->AddComponent<engine::RectMask2D>();
        toggle->handleRect = knob;
        toggle->onValueChanged().AddListener([this](bool on) { changes.push_back(on); });
        toggle->m_onToggle().AddListener([this] { ++toggles; });
        fx.Step();
    }
    ~ToggleTest() override { tween::Tweens::KillAll(); }
    /// Screen x of a point at `f` (0..1) along the track.
    static float At(float f) { return kX - kWidth / 2.f + kWidth * f; }
    // Moves in five equal parts with a frame after each, so the input is seen as a movement and
    // not as one jump. Drag(0.1, 0.55) presses at x = 190, passes 0.19, 0.28, 0.37 and 0.46, and
    // lets go at x = 280.
    void Drag(float from, float to) {
        fx.MouseDown(At(from), kY);
        fx.Step();
        for (int i = 1; i <= 5; ++i) {
            fx.MouseMove(At(from + (to - from) * static_cast<float>(i) / 5.f), kY);
            fx.Step();
        }
        fx.MouseUp(At(to), kY);
        fx.Step();
    }

    engine::HeadlessFixture fx;
    ToggleWidgetHandler* toggle = nullptr;
    RectTransform* knob = nullptr;
    std::vector<bool> changes;
    int toggles = 0;
};

TEST_F(ToggleTest, APressFlipsTheSwitchAndTheKnobSlidesToTheEnd) {
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FLOAT_EQ(toggle->value(), 0.f);
    fx.Click(At(0.2f), kY);
    fx.Step(2);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(toggles, 1);
    // Twenty frames are a third of a second, by which time the slide must have reached its end.
    fx.Step(20);
    EXPECT_FLOAT_EQ(toggle->value(), 1.f);
    EXPECT_FLOAT_EQ(knob->anchorMin().x, 1.f);
    EXPECT_FLOAT_EQ(toggle->maskPadding().right, 0.f);

    // The place of a press does not choose the state: 0.2 lay in the off half and switched on, 0.9
    // lies in the on half and switches off.
    fx.Click(At(0.9f), kY);
    fx.Step(22);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FLOAT_EQ(toggle->value(), 0.f);
    EXPECT_FLOAT_EQ(toggle->maskPadding().right, kWidth);
}

TEST_F(ToggleTest, AReleaseSnapsToTheNearerEndAndAlwaysReportsIt) {
    toggle->SetStateWithNoCallback(true, false);
    // Pressed (flipping it off), dragged to just past the middle, released: on again, and said so.
    Drag(0.1f, 0.55f);
    fx.Step(20);
    EXPECT_TRUE(toggle->isOn());
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    // Only the last report is compared, because the press may have reported its own flip before
    // the release.
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back());
    EXPECT_FLOAT_EQ(toggle->value(), 1.f);

    changes.clear();
    // The press already flips the switch off and 0.45 is nearer the off end, so the release
    // confirms that state.
    Drag(0.9f, 0.45f);
    fx.Step(20);
    EXPECT_FALSE(toggle->isOn());
    ASSERT_FALSE(changes.empty());
    EXPECT_FALSE(changes.back());
    EXPECT_FLOAT_EQ(toggle->value(), 0.f);
}

TEST_F(ToggleTest, TheMaskPaddingFollowsTheValueAlongTheDirection) {
    // Which edge is pulled in by the unfilled share of a 200 x 40 mask.
    struct Case {
        Slider::Direction direction;
        float left, bottom, right, top;
    };
    const Case cases[] = {
        {Slider::Direction::LeftToRight, 0.f, 0.f, kWidth, 0.f},
        {Slider::Direction::RightToLeft, kWidth, 0.f, 0.f, 0.f},
        {Slider::Direction::BottomToTop, 0.f, 0.f, 0.f, 40.f},
        {Slider::Direction::TopToBottom, 0.f, 40.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        toggle->direction(c.direction);
        toggle->SetStateWithNoCallback(true, true);
        // A quarter of the duration leaves the slide unfinished. The value reached is read back
        // below rather than assumed to be 0.25, so the test does not depend on the easing.
        tween::Tweens::Update(ToggleWidgetHandler::kDuration / 4.f, ToggleWidgetHandler::kDuration / 4.f);
        const float v = toggle->value();
        // At 1 every padding would be zero and all four directions would look alike. At a value of
        // 0.25, for example, LeftToRight would give a right padding of 200 * 0.75 = 150.
        ASSERT_GT(v, 0.f);
        ASSERT_LT(v, 1.f);
        const MaskPadding p = toggle->maskPadding();
        EXPECT_NEAR(p.left, c.left * (1.f - v), 0.01f);
        EXPECT_NEAR(p.bottom, c.bottom * (1.f - v), 0.01f);
        EXPECT_NEAR(p.right, c.right * (1.f - v), 0.01f);
        EXPECT_NEAR(p.top, c.top * (1.f - v), 0.01f);
        // Returns to off without a slide, so the next direction starts from 0 again.
        toggle->SetStateWithNoCallback(false, false);
    }
    EXPECT_TRUE(changes.empty());
}

TEST(SmoothSliderTest, GlidesToANewTargetAndIgnoresTheSameOne) {
    tween::Tweens::KillAll();
    engine::HeadlessFixture fx;
    auto* go = GameObject::Create("Fill");
    go->AddComponent<RectTransform>();
    auto* slider = go->AddComponent<SmoothSlider>();
    slider->value(0.8f);
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
    EXPECT_FLOAT_EQ(slider->shownValue(), 0.f);
    tween::Tweens::Update(0.075f, 0.075f);
    const float half = slider->shownValue();
    EXPECT_GT(half, 0.f);
    EXPECT_LT(half, 0.8f);
    slider->value(0.8f);  // the same target: the glide goes on from where it is
    EXPECT_FLOAT_EQ(slider->shownValue(), half);
    // The two updates add up to 0.15 s, enough for one whole glide. Had the repeated target
    // restarted it, the shown value would still be short of 0.8.
    tween::Tweens::Update(0.075f, 0.075f);
    EXPECT_FLOAT_EQ(slider->shownValue(), 0.8f);
    // A new target during a glide ends the old one first.
    slider->value(0.2f);
    tween::Tweens::Update(0.01f, 0.01f);
    slider->value(0.5f);
    EXPECT_FLOAT_EQ(slider->shownValue(), 0.2f);
    tween::Tweens::Update(0.2f, 0.2f);
    EXPECT_FLOAT_EQ(slider->shownValue(), 0.5f);
    tween::Tweens::KillAll();
}

}  // namespace
}  // namespace qb
