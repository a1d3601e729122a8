// The core popups through the UI frame: each acts on the player's choice once it has closed.
#include <gtest/gtest.h>

#include "core_game/popups/core_popups.h"
#include "platform/engine/assets.h"
#include "platform/engine/ui/button.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

// Opens core popups through the game UI on a test bed, steps time until each is shown, invokes a
// button's click event directly and checks which callbacks ran and when. The callbacks append to a
// local list, so one comparison covers the right choice, a single call and silence from the
// others. Half a second is run before each press and again after it. In between the list must
// still be empty, as a choice takes effect only after the popup has closed.
const char* kCoreTexts = R"({"core": {
  "core.lost.title": "Out of room", "core.lost.text": "The tray is full.", "core.lost.replay": "Try again",
  "core.lost.home": "Home", "core.win.title": "Level complete!", "core.win.score": "Score",
  "core.win.continue": "Continue", "core.pause.title": "Pause", "core.pause.continue": "Continue",
  "core.pause.restart": "Restart", "core.pause.home": "Home", "core.cleanup.title": "Keep playing?",
  "core.LevelCleanupPopup.text": "Clear the tray and go on."}})";

class CorePopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        UseEnglish(strings, kCoreTexts);
    }
    // The UI's text source is reset before the `strings` member dies with the fixture.
    void TearDown() override { ui::Strings(nullptr); }
    // Null both when the path leads nowhere and when the object there has no Button; Press turns
    // either into a failure that names the path.
    engine::Button* ButtonOf(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = c->screenObject()->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    }
    void Press(IUIScreenController* c, const std::string& path) {
        engine::Button* b = ButtonOf(c, path);
        ASSERT_NE(b, nullptr) << path;
        b->onClick().Invoke();
    }
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(CorePopupsTest, LevelLostButtonsActOnceThePopupHasClosed) {
    // One window takes one choice, so each button gets a newly opened popup, with its own
    // properties and an empty list.
    for (const char* button : {"Frame/ReplayButton", "Frame/HomeButton"}) {
        std::vector<std::string> calls;
        auto props = std::make_shared<UILevelLostPopupProperties>();
        props->OnReplay = [&] { calls.push_back("replay"); };
        props->OnExit = [&] { calls.push_back("exit"); };
        IUIWindowController* w = ui->OpenWindow("LevelLostPopup", props);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(dynamic_cast<UILevelLostPopupController*>(w), nullptr);
        bed.Run(0.5f);
        Press(w, button);
        EXPECT_TRUE(calls.empty());  // not before the window is gone
        bed.Run(0.5f);
        EXPECT_EQ(calls, (std::vector<std::string>{std::string(button) == "Frame/ReplayButton" ? "replay" : "exit"}));
        EXPECT_FALSE(ui->CurrentWindow());
    }
}

TEST_F(CorePopupsTest, PauseButtonsRaiseTheirCallbacks) {
    struct Case {
        const char* button;
        const char* expected;  // none: the popup closes and nothing runs
    };
    // The close button is the row without a callback: the window must go like the others, yet
    // leave the list empty.
    for (Case c : {Case{"Frame/ContinueButton", "continue"}, {"Frame/RestartButton", "restart"}, {"Frame/HomeButton", "exit"},
                   {"Frame/CloseButton", nullptr}}) {
        std::vector<std::string> calls;
        auto props = std::make_shared<UIPauseMetaPopupProperties>();
        props->OnContinue = [&] { calls.push_back("continue"); };
        props->OnRestart = [&] { calls.push_back("restart"); };
        props->OnExit = [&] { calls.push_back("exit"); };
        IUIWindowController* w = ui->OpenWindow("PauseCorePopup", props);
        ASSERT_NE(w, nullptr);
        bed.Run(0.5f);
        Press(w, c.button);
        EXPECT_TRUE(calls.empty()) << "not before the window is gone";
        bed.Run(0.5f);
        EXPECT_FALSE(ui->CurrentWindow()) << c.button;
        EXPECT_EQ(calls, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{}) << c.button;
    }
}

TEST_F(CorePopupsTest, RefusingAnOfferReportsFalseOnceAfterTheClosing) {
    std::vector<bool> answers;
    auto props = std::make_shared<UILevelCleanupPopupProperties>();
    props->OnSpendAction = [&](bool r) { answers.push_back(r); };
    UseSpendActionProtocol(nullptr, *props);
    IUIWindowController* w = ui->OpenWindow("LevelCleanupPopup", props);
    ASSERT_NE(w, nullptr);
    // The test never sets SpendSource; it must have been filled in by the time the window is open.
    EXPECT_EQ(props->SpendSource, "cleanup");
    bed.Run(0.5f);
    Press(w, "Frame/CloseButton");
    EXPECT_TRUE(answers.empty());
    bed.Run(0.5f);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    // Another half second gives a repeated answer time to show up: the size must stay at 1.
    bed.Run(0.5f);
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace qb::testing
