// The tooltip's cycle and bubble placement, and the click guard's lock.
#include <gtest/gtest.h>

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tween.h"
#include "ui/widgets/click_guard.h"
#include "ui/widgets/tooltip.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;

// Covers two separate widgets. The tooltip tests check the clamped bubble offset as plain
// arithmetic, then follow the tip through Hidden, Appearing, Shown and Hiding by running frames
// between clicks. The click guard tests press a real button on a canvas and count the lock
// requests in the shared Contexts, which must rise with a click and fall again after a moment or
// when the object is switched off. Tweens and Contexts are global, so the fixtures reset them to
// keep tests independent.
TEST(ToolTipBubbleTest, TheBubbleMovesTowardsTheCentreButKeepsItsMargin) {
    EXPECT_FLOAT_EQ(ToolTip::BubbleShift(300.f, 0.f, 400.f), 90.f);  // 200 - 110, not 300
    EXPECT_FLOAT_EQ(ToolTip::BubbleShift(-300.f, 0.f, 400.f), -90.f);
    // The distance of 50 - 10 = 40 is within the limit of 90, so it is used unchanged.
    EXPECT_FLOAT_EQ(ToolTip::BubbleShift(50.f, 10.f, 400.f), 40.f);
    // Half the width less the margin is 50 - 110 = -60; the limit must stop at zero, or the bubble
    // would be pushed the wrong way.
    EXPECT_FLOAT_EQ(ToolTip::BubbleShift(50.f, 0.f, 100.f), 0.f);  // narrower than the margins
}

class ToolTipTest : public ::testing::Test {
protected:
    ToolTipTest() {
        tween::Tweens::KillAll();
        auto* go = GameObject::Create("ToolTip");
        go->AddComponent<RectTransform>();
        auto* bubbleGo = GameObject::Create("Bubble", go->transform());
        bubble = bubbleGo->AddComponent<RectTransform>();
        bubble->sizeDelta({400.f, 120.f});
        tip = go->AddComponent<ToolTip>();
        tip->rectBubble = bubble;
    }
    ~ToolTipTest() override { tween::Tweens::KillAll(); }
    // Turns seconds into frames at 60 a second. The added half rounds to the nearest frame, so 0.3
    // s gives 18 even if the float product falls just below it.
    void Run(float seconds) { fx.Step(static_cast<int>(seconds * 60.f + 0.5f)); }

    engine::HeadlessFixture fx;
    ToolTip* tip = nullptr;
    RectTransform* bubble = nullptr;
};

TEST_F(ToolTipTest, ASecondElementHidesTheTipAndShowsItThere) {
    EXPECT_EQ(tip->currState(), ToolTip::State::Hidden);
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 0.f);
    tip->BubbleCenterWorld({300.f, 0.f, 0.f});
    tip->HandleClick("First", Vector3{0.f, 100.f, 0.f});
    EXPECT_EQ(tip->currState(), ToolTip::State::Appearing);
    EXPECT_FLOAT_EQ(bubble->localPosition().x, 90.f);
    tip->HandleClick("Ignored", Vector3{50.f, 50.f, 0.f});  // while appearing: only the name changes
    EXPECT_EQ(tip->currState(), ToolTip::State::Appearing);
    Run(0.3f);
    EXPECT_EQ(tip->currState(), ToolTip::State::Shown);
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 1.f);

    tip->HandleClick("Second", Vector3{200.f, 100.f, 0.f});
    EXPECT_EQ(tip->currState(), ToolTip::State::Hiding);
    // These 18 frames must cover the whole hiding and the start of the next appearance, but not
    // its end.
    Run(0.3f);
    // Hidden, then shown again at the second element.
    EXPECT_EQ(tip->currState(), ToolTip::State::Appearing);
    EXPECT_FLOAT_EQ(tip->transform()->position().x, 200.f);
    Run(0.3f);
    EXPECT_EQ(tip->currState(), ToolTip::State::Shown);
}

TEST_F(ToolTipTest, AnyPressHidesAShownTip) {
    tip->HandleClick("First", Vector3{0.f, 100.f, 0.f});
    Run(0.3f);
    ASSERT_EQ(tip->currState(), ToolTip::State::Shown);
    // This fixture creates no canvas or event system, so the tip has to notice the press without
    // UI events.
    fx.Click(10.f, 10.f);
    fx.Step();
    EXPECT_EQ(tip->currState(), ToolTip::State::Hiding);
    // With the name cleared, nothing is waiting to be shown once the hiding ends, unlike after a
    // click on a second element.
    EXPECT_FALSE(tip->elemNameToShow().has_value());
    // Longer than the 0.3 s in which the other test hides and starts to reappear, so a tip that
    // wrongly came back would be noticed.
    Run(0.5f);
    EXPECT_EQ(tip->currState(), ToolTip::State::Hidden);
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 0.f);
}

class ClickGuardTest : public ::testing::Test {
protected:
    ClickGuardTest() {
        // A fresh set of contexts keeps lock requests left by another test out of Locks().
        Contexts::sharedInstance(std::make_unique<Contexts>());
        tween::Tweens::KillAll();
        auto* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::GraphicRaycaster>();
        auto* es = GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        auto* go = GameObject::Create("Button", root->transform());
        go->AddComponent<RectTransform>()->sizeDelta({200.f, 100.f});
        go->AddComponent<engine::Image>();
        button = go->AddComponent<engine::Button>();
        button->onClick().AddListener([this] { ++clicks; });
        // Added after the Button on the same object, since the guard listens to that button's
        // clicks.
        guard = go->AddComponent<StopSpamClicksState>();
        fx.Step();
    }
    ~ClickGuardTest() override {
        tween::Tweens::KillAll();
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }
    size_t Locks() {
        return Contexts::sharedInstance().manage().GetGroup(ManageMatcher::LockRequestUI()).count();
    }
    void Click() {
        // The middle of the 200 x 100 button. The two frames after it take about 33 ms, so the
        // lock of 100 ms is still held when Click returns.
        fx.Click(270.f, 480.f);
        fx.Step(2);
    }

    engine::HeadlessFixture fx;
    engine::Button* button = nullptr;
    StopSpamClicksState* guard = nullptr;
    int clicks = 0;
};

TEST_F(ClickGuardTest, EachClickLocksTheUIForAMomentAndTheGuardKeepsListening) {
    Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(guard->blocked());
    EXPECT_EQ(Locks(), 1u);
    // Seven frames are about 117 ms.
    fx.Step(7);  // past 100 ms
    EXPECT_FALSE(guard->blocked());
    EXPECT_EQ(Locks(), 0u);
    // The second click is guarded as well.
    Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(guard->blocked());
    EXPECT_EQ(Locks(), 1u);
    fx.Step(7);
    EXPECT_EQ(Locks(), 0u);
    EXPECT_TRUE(guard->listening());
}

TEST_F(ClickGuardTest, LeavingTheStateMachineReleasesTheLockAndStopsListening) {
    Click();
    ASSERT_EQ(Locks(), 1u);
    guard->gameObject()->SetActive(false);
    // No frame runs in between: switching the object off must release the lock at once, not when
    // its time is up.
    EXPECT_EQ(Locks(), 0u);
    EXPECT_FALSE(guard->listening());
    // Invoked directly, because the inactive button cannot be reached by the pointer. The guard
    // must have removed its listener, or it would block again here.
    button->onClick().Invoke();
    EXPECT_FALSE(guard->blocked());
    guard->gameObject()->SetActive(true);
    EXPECT_TRUE(guard->listening());
}

}  // namespace
}  // namespace qb
