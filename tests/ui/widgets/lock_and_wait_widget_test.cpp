// The waiting overlay dims its control until a condition holds, then restores it and goes.
#include "ui/widgets/lock_and_wait_widget.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

using engine::Color;
using engine::GameObject;

// Puts a waiting overlay on a coloured host, steps frames and watches the host's colour, its
// children and the overlay's presence. Creating the overlay changes the host at once;
// HideOnCondition then supplies a test that is polled as frames pass. Once it holds, the overlay
// fades, reports, restores the host and is destroyed. Tweens are global state, so they are cleared
// on both sides of each test.
class LockAndWaitTest : public ::testing::Test {
protected:
    LockAndWaitTest() {
        tween::Tweens::KillAll();
        host = GameObject::Create("SpinButton");
        host->AddComponent<engine::RectTransform>();
        image = host->AddComponent<engine::Image>();
        image->color(Color(0.8f, 0.6f, 0.4f, 1.f));
    }
    // Runs before the members are destroyed, so no tween is left pointing at objects of a fixture
    // that has gone.
    ~LockAndWaitTest() override { tween::Tweens::KillAll(); }
    bool HasOverlay() const { return host->GetComponentInChildren<LockAndWaitWidget>(true) != nullptr; }

    // Declared first: it is ready before the constructor body creates objects, and it is destroyed
    // last.
    engine::HeadlessFixture fx;
    GameObject* host = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(LockAndWaitTest, AHeldConditionFadesOutRestoresTheHostAndDestroysTheOverlay) {
    LockAndWaitWidget* w = LockAndWaitWidget::InstantiateFor(host->transform());
    EXPECT_FLOAT_EQ(image->color().r, 0.4f);  // half brightness
    // Only the colour channels are dimmed; a lower alpha would make the host see-through.
    EXPECT_FLOAT_EQ(image->color().a, 1.f);
    int met = 0;
    w->OnConditionMet.Subscribe([&] { ++met; });
    w->HideOnCondition([] { return true; });
    fx.Step(2);
    // The condition held from the start, yet the event waits for the fade to end, so a subscriber
    // must not expect it at once.
    EXPECT_EQ(met, 0);  // fading out
    EXPECT_TRUE(HasOverlay());
    fx.Step(12);
    EXPECT_EQ(met, 1);
    fx.Step(15);
    EXPECT_FALSE(HasOverlay());
    EXPECT_NEAR(image->color().r, 0.8f, 1e-4f);
}

TEST_F(LockAndWaitTest, ASecondCreationReusesTheOverlayAndBothRestoresRunInOrder) {
    std::vector<std::string> order;
    // The callback runs with false when the host is locked and with true when it is released,
    // which gives the minus and plus marks below.
    LockAndWaitWidget* a = LockAndWaitWidget::InstantiateFor(host->transform(), [&](bool ready) {
        order.push_back(std::string("a") + (ready ? "+" : "-"));
    });
    // The host already has an overlay, so the same widget comes back, but this second callback is
    // still run for both states.
    LockAndWaitWidget* b = LockAndWaitWidget::InstantiateFor(host->transform(), [&](bool ready) {
        order.push_back(std::string("b") + (ready ? "+" : "-"));
    });
    EXPECT_EQ(a, b);
    bool first = false, second = false;
    a->HideOnCondition([&] { return first; });
    b->HideOnCondition([&] { return second; });  // replaces the first
    first = true;
    fx.Step(30);
    // The first condition has been true for 30 steps without effect, because a widget holds one
    // condition and the later one took its place.
    EXPECT_TRUE(HasOverlay());
    second = true;
    fx.Step(30);
    EXPECT_FALSE(HasOverlay());
    EXPECT_EQ(order, (std::vector<std::string>{"a-", "b-", "a+", "b+"}));
}

TEST_F(LockAndWaitTest, AHiddenOverlayDoesNotTestItsCondition) {
    // An empty callback is accepted: nothing is told about the state, but the condition is still
    // polled.
    LockAndWaitWidget* w = LockAndWaitWidget::InstantiateFor(host->transform(), LockAndWaitWidget::StateAction());
    int tests = 0;
    w->HideOnCondition([&] {
        ++tests;
        return false;
    });
    fx.Step(3);
    const int seen = tests;
    EXPECT_GT(seen, 0);
    w->gameObject()->SetActive(false);
    fx.Step(3);
    EXPECT_EQ(tests, seen);
    // Showing the overlay again resumes the same condition, with no second call to
    // HideOnCondition.
    w->gameObject()->SetActive(true);
    fx.Step(3);
    EXPECT_GT(tests, seen);
}

TEST_F(LockAndWaitTest, OnAndOffChildrenSwapAndMissingOnesFallBackToDimming) {
    auto* on = GameObject::Create("Ready", host->transform());
    auto* off = GameObject::Create("Loading", host->transform());
    // The first name is the child for the ready state, the second the one shown while waiting.
    LockAndWaitWidget* w = LockAndWaitWidget::InstantiateFor(host->transform(), "Ready", "Loading");
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FLOAT_EQ(image->color().r, 0.8f);  // not dimmed
    w->HideOnCondition([] { return true; });
    fx.Step(30);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    // The first overlay is gone by now, so this makes a new one. One name without a child is
    // enough to fall back to dimming, 0.8 to 0.4.
    LockAndWaitWidget::InstantiateFor(host->transform(), "Ready", "Missing");
    EXPECT_FLOAT_EQ(image->color().r, 0.4f);
}

}  // namespace
}  // namespace qb
