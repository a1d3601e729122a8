/*
 * Drives window controllers through showing and hiding and pins the order of their hooks,
 * transition events and close action. The fixture registers a "rec" factory whose windows write
 * each hook and event to one shared log. A test adds a screen to the bed, builds the frame, opens
 * the window and compares the log. Without transitions everything happens inside the call; with a
 * fade, frames have to run before the end events and the close action come.
 */
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "tests/ui/ui_test_bed.h"

namespace qb {
namespace {

using testing::Fade;
using testing::UITestBed;
using Strings = std::vector<std::string>;

/// Records the controller's hooks and events in order.
class RecordingWindow : public WindowController<WindowProperties> {
public:
    // The hooks use this pointer unchecked, so Attach has to come before the first show.
    Strings* log = nullptr;
    void Attach(Strings* l) {
        log = l;
        InTransitionStarting().Subscribe([this](IUIScreenController*) { log->push_back("inStart"); });
        InTransitionFinished().Subscribe([this](IUIScreenController*) { log->push_back("inEnd"); });
        OutTransitionStarting().Subscribe([this](IUIScreenController*) { log->push_back("outStart"); });
        OutTransitionFinished().Subscribe([this](IUIScreenController*) { log->push_back("outEnd"); });
    }

protected:
    void OnPropertiesSet() override { log->push_back("propertiesSet"); }
    void WhileHiding() override { log->push_back("whileHiding"); }
};

// The bed's settings keep a pointer to the registry, which is why the registry is declared before
// the bed: members go in reverse order, so it outlives the bed.
class ScreenControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bed.settings.factories = &registry;
        RegisterFrameworkScreens(registry);
        registry.Register("rec", [this](const ScreenSpec& spec, engine::Transform* parent) -> IUIScreenController* {
            engine::GameObject* go = engine::GameObject::Create(spec.id + "(Clone)", parent);
            auto* c = go->AddComponent<RecordingWindow>();
            // The log is still null here, so this setter must not reach OnPropertiesSet; the
            // "propertiesSet" entry is expected from the show.
            c->Properties(std::make_shared<WindowProperties>());
            c->animInSO = spec.in;
            c->animOutSO = spec.out;
            c->Attach(&log);
            return c;
        });
    }
    ScreenFactoryRegistry registry;
    UITestBed bed;
    Strings log;
};

TEST_F(ScreenControllerTest, HideWithoutTransitionFinishesBeforeItsStartEventAndClosesOnce) {
    bed.Add("W", {}, nullptr, nullptr, "rec");
    UIFrame& ui = bed.Build();
    int closed = 0;
    auto props = std::make_shared<WindowProperties>();
    props->onClose = [&] {
        ++closed;
        log.push_back("close");
    };
    IUIWindowController* w = ui.OpenWindow("W", props);
    EXPECT_EQ(log, (Strings{"propertiesSet", "inStart", "inEnd"}));
    log.clear();
    w->Hide(false);
    // With no transition to wait for, the hide is finished before its start is announced: outEnd,
    // the close action and whileHiding all come ahead of outStart. Subscribers that rely on start
    // before end would be caught out here.
    EXPECT_EQ(log, (Strings{"outEnd", "close", "whileHiding", "outStart"}));
    EXPECT_FALSE(w->screenObject()->activeSelf());
    // The close action was used up: hiding again runs nothing.
    w->Hide(false);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(props->OnClose());
}

TEST_F(ScreenControllerTest, CloseActionRunsOnceAfterTheOutTransitionEvenWhenItHidesAgain) {
    bed.Add("W", {}, Fade(0.2f), Fade(0.2f), "rec");
    UIFrame& ui = bed.Build();
    int closed = 0;
    IUIWindowController* w = nullptr;
    auto props = std::make_shared<WindowProperties>();
    props->onClose = [&] {
        ++closed;
        // The action has to leave the record before it runs; otherwise this Hide would find it
        // again and call it without end. The lambda reads w by reference, and w is assigned by the
        // time the window closes.
        w->Hide(false);  // a close action that hides the same screen again
    };
    w = ui.OpenWindow("W", props);
    bed.Run(0.3f);
    ASSERT_TRUE(w->IsVisible());
    ui.CloseWindow("W");
    // CloseWindow has only started the 0.2 s fade; the action waits for its end.
    EXPECT_EQ(closed, 0);
    bed.Run(0.3f);
    EXPECT_EQ(closed, 1);
    // Show without properties keeps the record (its close action is gone).
    ui.OpenWindow("W");
    EXPECT_EQ(w->CurrentProperties(), props);
}

TEST_F(ScreenControllerTest, CloseActionThatSetsANewOneOnTheSameRecordKeepsIt) {
    bed.Add("W", {}, nullptr, nullptr, "rec");
    UIFrame& ui = bed.Build();
    int second = 0;
    auto props = std::make_shared<WindowProperties>();
    // The action replaces the very function it was started from. That works if the controller
    // moves it out of the record before the call, and a clearing after the call would wipe out the
    // new one.
    props->onClose = [&] { props->onClose = [&] { ++second; }; };
    IUIWindowController* w = ui.OpenWindow("W", props);
    w->Hide(false);
    ASSERT_TRUE(props->OnClose());
    ui.OpenWindow("W");
    w->Hide(false);
    EXPECT_EQ(second, 1);
}

TEST_F(ScreenControllerTest, FirstShowDefersTheTransitionToTheScreensFirstFrame) {
    bed.Add("W", {}, Fade(0.1f), Fade(0.1f), "rec");
    UIFrame& ui = bed.Build();
    IUIWindowController* w = ui.OpenWindow("W");
    // The missing CanvasGroup serves as the sign that the fade hasn't begun, though the window
    // already counts as animated while it waits.
    auto* group = w->screenObject()->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(group, nullptr);  // the fade has not started yet
    EXPECT_TRUE(w->IsAnimated());
    bed.Step(1);
    ASSERT_NE(w->screenObject()->GetComponent<engine::CanvasGroup>(), nullptr);
    bed.Run(0.15f);
    EXPECT_TRUE(w->IsVisible());
}

TEST_F(ScreenControllerTest, ShowWhileHidingCompletesTheOutTransitionFirst) {
    bed.Add("W", {}, Fade(0.2f), Fade(0.2f), "rec");
    UIFrame& ui = bed.Build();
    int closed = 0;
    auto props = std::make_shared<WindowProperties>();
    props->onClose = [&] { ++closed; };
    IUIWindowController* w = ui.OpenWindow("W", props);
    bed.Run(0.3f);
    w->Hide(true);
    // Two frames are far less than the 0.2 s fade, so Show arrives in the middle of hiding. The
    // log is cleared afterwards to leave outStart out of it.
    bed.Step(2);
    log.clear();
    w->Show(nullptr);
    EXPECT_EQ(closed, 1);
    // The old hide ends inside Show: its close action has run, and outEnd comes after the new
    // inStart. inEnd is absent because the new fade still has to play.
    EXPECT_EQ(log, (Strings{"propertiesSet", "inStart", "outEnd"}));
    EXPECT_TRUE(w->IsAnimated());
    EXPECT_FALSE(w->IsVisible());
    bed.Run(0.3f);
    EXPECT_TRUE(w->IsVisible());
}

TEST_F(ScreenControllerTest, PropertiesOfTheWrongTypeAreRefused) {
    bed.Add("W", {}, nullptr, nullptr, "rec");
    bed.Add("TopPanel");
    UIFrame& ui = bed.Build();
    LogCapture capture;
    IUIPanelController* panel = ui.GetPanel("TopPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Priority(), PanelPriority::None);
    IUIWindowController* w = ui.OpenWindow("W");
    log.clear();
    auto* base = dynamic_cast<UIScreenControllerBase*>(w);
    base->Show(std::make_shared<PanelProperties>());
    EXPECT_TRUE(capture.Contains("Properties passed have wrong type! (qb::PanelProperties instead of qb::WindowProperties)"));
    // The refusal comes before any hook or event, so the window that is already open is left
    // undisturbed.
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace qb
