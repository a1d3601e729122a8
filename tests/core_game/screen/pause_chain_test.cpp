// The core pause popup's restart and leave: the warnings shown before them, the level-lost
// record (the heart taken at level start comes back before the first move, the win streak
// breaks), the level-lost trigger sequence and the restart or the way back to the map.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core_game/popups/core_popups.h"
#include "core_game/screen/core_screen_flow.h"
#include "core_game/settings/devovariz_settings.h"
#include "economy/hearts/hearts_systems.h"
#include "economy/rewards/reward_systems.h"
#include "economy/streaks/win_streak.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_settings.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/flow/flow_fixture.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"
#include "tests/core_game/popups/popup_test_bed.h"

namespace qb::testing {
namespace {

// Drives CoreScreenFlow with a fake level and host and with real popups, and reads the outcome
// from what these recorded and from the entities in the contexts. A press in the pause popup leads
// to any warnings one after another, then to the finish call on the level and a level-lost intent,
// and last to a level-start intent or a scene switch. When a trigger sequence is started, that
// last step waits until the test calls FinishTriggers. Popups and the restart both need time, so
// bed.Run or bed.Step must follow a press before the result is checked.
constexpr const char* kReason = "Запущена последовательность выхода из уровня при проигрыше";

// Stands in for the played level: it keeps the results it is told to finish with, and `firstMove`
// decides whether leaving costs a heart.
struct FakeLevel : ICoreLevel {
    bool firstMove = false;
    std::vector<Finish> finishes;
    int HowManyStars() const override { return 0; }
    int Score() const override { return 0; }
    std::string LevelsPackName() const override { return "Levels"; }
    int LevelIndex() const override { return 7; }
    bool IsFirstMoveDone() const override { return firstMove; }
    void LevelFinishGracefully(Finish result) override { finishes.push_back(result); }
    void ContinueGameAfterFailed() override {}
};

/// Counts the physics steps of the world.
class FixedSteps final : public engine::Behaviour {
public:
    int count = 0;
    void FixedUpdate() override { ++count; }
};

// Joins the flow to the UI by three recorders: `opened` lists the windows the flow asked for,
// `commands` what it sent to manage, and `shown` the latest controller of each screen.
class PauseChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The contexts are shared by the whole process; a fresh set keeps the intents and profile
        // of one test out of the next.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        // Marking a current profile comes first, since currentEntity() is what the tests then
        // write hearts and streaks to.
        contexts->profile().isCurrent(true);
        current = contexts->profile().currentEntity();
        // The scene a leave has to go back to; the tests look for this name in host.switches.
        contexts->profile().ReplaceCurrentMetaScene("Map1");
        host.scene = "DevoVariz";
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        // CurrentWindow gives only an id, so the controllers are collected here as they become
        // visible, for Press to search in.
        ui->WindowChange().Subscribe([this](IUIWindowController* w, bool visible) {
            if (visible) shown[w->ScreenId()] = w;
        });
        auto texts = engine::AssetStore::Current().LoadJson("i18n/en.json");
        ASSERT_TRUE(texts.has_value());
        UseEnglish(strings, texts->dump());
        flow = std::make_unique<CoreScreenFlow>(&level, contexts, &host, &settings);
        flow->openWindow = [this](const std::string& id, std::shared_ptr<IWindowProperties> p) {
            opened.push_back(id);
            ASSERT_NE(ui->OpenWindow(id, std::move(p)), nullptr) << id;
        };
        flow->manage = [this](const std::string& command) { commands.push_back(command); };
    }
    void TearDown() override {
        // The flow goes while everything its callbacks use is still alive. `opened`, `commands`
        // and `shown` are declared after it and would otherwise be destroyed before it.
        flow.reset();
        ui::Strings(nullptr);
    }

    // Null when no window is open, and also for a window that was never reported as visible.
    IUIScreenController* Current() {
        auto id = ui->CurrentWindow();
        return id ? shown[*id] : nullptr;
    }
    void Press(const std::string& path) {
        IUIScreenController* c = Current();
        ASSERT_NE(c, nullptr) << path;
        engine::Transform* t = c->screenObject()->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        // Switches are tried first and clicked through their own handler; anything else must have
        // a Button.
        if (auto* toggle = t->gameObject()->GetComponent<ToggleWidgetHandler>()) return toggle->UI_Click();
        auto* b = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->onClick().Invoke();
    }
    /// Opens the pause popup and presses `button`, then the exit button of every warning that
    /// follows; answers the warnings in the order they came.
    std::vector<std::string> PauseThen(const std::string& button) {
        flow->ShowPausePopup();
        bed.Run(0.6f);
        EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("PauseCorePopup"));
        Press(button);
        bed.Run(0.6f);
        std::vector<std::string> warnings;
        // At most five rounds, so a warning that refuses to close ends as a wrong list and not as
        // an endless loop.
        for (int guard = 0; guard < 5 && ui->CurrentWindow(); ++guard) {
            warnings.push_back(*ui->CurrentWindow());
            Press("Frame/ExitButton");
            bed.Run(0.6f);
        }
        bed.Run(0.3f);  // the restart waits for physics steps
        return warnings;
    }
    // A streak of 0 is written as no component at all, the same state that a broken streak leaves.
    void Streak(int count) {
        if (count > 0) current->ReplaceWinStreak(count);
    }
    int LevelLostIntents() {
        int n = 0;
        for (ManageEntity* e : contexts->manage().GetEntities())
            if (e->isLevelLostIntent()) ++n;
        return n;
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    FlowHost host;
    FakeLevel level;
    DevoVarizSettingsSO settings;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    std::unique_ptr<CoreScreenFlow> flow;
    std::vector<std::string> opened;
    std::vector<std::string> commands;
    std::map<std::string, IUIWindowController*> shown;
};

// One row: the state before the press, the button, the warnings expected in order, and how the
// level then ends.
struct ChainCase {
    const char* name;
    bool firstMove;
    bool immortal;
    int streak;
    int gift;
    const char* button;
    std::vector<std::string> warnings;
    bool triggerSequence;
    bool restarts;  // else back to the map
};

class PauseChainCases : public PauseChainTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(PauseChainCases, WarnsThenEndsTheLevelThenRestartsOrLeaves) {
    const ChainCase& c = GetParam();
    level.firstMove = c.firstMove;
    host.immortal = c.immortal;
    // Set after the flow was built: the flow holds a pointer to these settings, so the change is
    // there when the button is pressed.
    settings._winStreakForGift = c.gift;
    Streak(c.streak);
    EXPECT_EQ(PauseThen(c.button), c.warnings);
    const bool restart = std::string(c.button) == "Frame/RestartButton";
    ASSERT_EQ(level.finishes.size(), 1u);
    EXPECT_EQ(level.finishes[0], restart ? ICoreLevel::Finish::Restart : ICoreLevel::Finish::Leave);
    EXPECT_EQ(LevelLostIntents(), 1);  // no clean-up runs here: the intent stays to be counted
    if (c.triggerSequence) {
        // Fatal on purpose: without exactly this one sequence there is nothing for FinishTriggers
        // to end.
        ASSERT_EQ(host.reasons, (std::vector<std::string>{kReason}));
        // The end waits for the sequence.
        EXPECT_FALSE(contexts->manage().isLevelStartIntent());
        EXPECT_TRUE(host.switches.empty());
        host.FinishTriggers();
    } else {
        EXPECT_TRUE(host.reasons.empty());
    }
    EXPECT_EQ(contexts->manage().isLevelStartIntent(), c.restarts);
    // The two ends exclude each other: a restart switches no scene, and a leave goes to "Map1"
    // once without a level-start intent.
    EXPECT_EQ(host.switches, c.restarts ? std::vector<std::string>{} : std::vector<std::string>{"Map1"});
    EXPECT_FALSE(ui->CurrentWindow());
}

// The trigger sequence runs in just those rows where the first move is done, immortal or not. The
// heart warning needs that move and a player who is not immortal. The streak warning depends on
// the streak alone: 3 of 3 gives LoseWinstreak, 1 or 2 of 3 the progress one.
INSTANTIATE_TEST_SUITE_P(
    Table, PauseChainCases,
    ::testing::Values(
        ChainCase{"RestartBeforeTheFirstMoveWithoutAStreakGoesStraight", false, false, 0, 3, "Frame/RestartButton", {},
                  false, true},
        ChainCase{"LeaveAfterTheFirstMoveWithTheGiftStreakWarnsTwice", true, false, 3, 3, "Frame/HomeButton",
                  {"LevelExitHeartPopup", "LevelExitLoseWinstreak"}, true, false},
        ChainCase{"ImmortalLeaveWithAShortStreakWarnsOfTheStreakOnly", true, true, 1, 3, "Frame/HomeButton",
                  {"LevelExitLoseWinstreakProgress"}, true, false},
        ChainCase{"RestartAfterTheFirstMoveWithoutAStreakWarnsOfTheHeart", true, false, 0, 3, "Frame/RestartButton",
                  {"LevelExitHeartPopup"}, true, true},
        ChainCase{"LeaveBeforeTheFirstMoveWithAStreakWarnsOfItButSkipsTheSequence", false, false, 2, 3,
                  "Frame/HomeButton", {"LevelExitLoseWinstreakProgress"}, false, false},
        // A gift size of 0 (the shipped settings) has nothing to warn of without a streak.
        ChainCase{"GiftSizeZeroWithoutAStreakLeavesStraight", false, false, 0, 0, "Frame/HomeButton", {}, false,
                  false}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

// The clean-up offer ("90") of a lost level: paid while its level is there; shown after the
// core scene has gone (over the map), its price charges nothing.
TEST_F(PauseChainTest, TheCleanupOfferChargesOnlyWhileItsLevelIsThere) {
    // Needed for ClickOn below; the other tests here call the button's event directly and create
    // no event system.
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
    for (const bool sceneEnded : {false, true}) {
        SCOPED_TRACE(sceneEnded ? "the scene ended" : "in the level");
        // Each round gets its own flow, because the second one destroys it in the middle.
        flow = std::make_unique<CoreScreenFlow>(&level, contexts, &host, &settings);
        flow->openWindow = [this](const std::string& id, std::shared_ptr<IWindowProperties> p) {
            ASSERT_NE(ui->OpenWindow(id, std::move(p)), nullptr) << id;
        };
        flow->LevelFailedMenu();
        bed.Run(0.6f);
        ASSERT_EQ(ui->CurrentWindow(), std::optional<std::string>("LevelCleanupPopup"));
        // The popup is already open and outlives the flow, so its accept button is pressed with
        // nobody left behind the offer.
        if (sceneEnded) flow.reset();
        ClickOn(bed, Current(), "Frame/AcceptButton");
        bed.Run(0.6f);
        int charges = 0;
        for (ProfileEntity* e : contexts->profile().GetEntities())
            if (e->hasSpendIntent()) {
                ++charges;
                // Removed once counted, so the second round can't find the charge of the first.
                e->Destroy();
            }
        EXPECT_EQ(charges, sceneEnded ? 0 : 1);
        if (sceneEnded) {
            EXPECT_FALSE(ui->CurrentWindow()) << "the offer closes";
        }
        // Only the second round checks that the offer closes by itself; this clears the screen in
        // either case.
        ui->CloseAllWindows(false);
        bed.Run(0.6f);
    }
}

TEST_F(PauseChainTest, ClosingAWarningOtherThanByItsExitButtonStaysInTheLevel) {
    // With the first move done, leaving brings up the heart warning, which is the one closed
    // below.
    level.firstMove = true;
    flow->ShowPausePopup();
    bed.Run(0.6f);
    Press("Frame/HomeButton");
    bed.Run(0.6f);
    ASSERT_EQ(ui->CurrentWindow(), std::optional<std::string>("LevelExitHeartPopup"));
    // Closing the warning drops the whole leave: no finish, no sequence, no switch and no
    // level-lost intent.
    Press("Frame/CloseButton");
    bed.Run(1.f);
    EXPECT_FALSE(ui->CurrentWindow());
    EXPECT_TRUE(level.finishes.empty());
    EXPECT_TRUE(host.reasons.empty());
    EXPECT_TRUE(host.switches.empty());
    EXPECT_EQ(LevelLostIntents(), 0);
}

TEST_F(PauseChainTest, ALeaveTakesTheHeartOnlyAfterTheFirstMoveAndAlwaysBreaksTheStreak) {
    RewardSystem rewards(*contexts);
    LevelLostSystem lost(*contexts);
    WinStreakSystem streak(*contexts);
    rewards.Initialize();
    streak.Initialize();
    rewards.Activate();
    lost.Activate();
    streak.Activate();
    struct Row {
        bool firstMove;
        int heartsAfter;
    };
    // The hearts start at 4. Before the first move the heart comes back, which makes 5; after it
    // the heart is lost and 4 remain.
    for (Row row : {Row{false, 5}, Row{true, 4}}) {
        // The heart of this try was taken when the level started.
        current->ReplaceHearts(4);
        current->ReplaceWinStreak(1);
        contexts->profile().isLevelInProgress(true);
        // The first move is told twice: the systems find it in the profile's move counter, the
        // flow in the level. Both have to agree for the row to make sense.
        contexts->profile().levelInProgressEntity()->ReplaceMoveCounter(row.firstMove ? 1 : 0);
        level.firstMove = row.firstMove;
        // The host is shared by the rows, so the switch of the first must not count for the
        // second.
        host.reasons.clear();
        host.switches.clear();
        settings._winStreakForGift = 3;

        flow->ShowPausePopup();
        bed.Run(0.6f);
        Press("Frame/HomeButton");
        bed.Run(0.6f);
        // With a streak of 1 of 3 there is one warning before the first move, and the heart
        // warning besides after it.
        while (ui->CurrentWindow()) {
            Press("Frame/ExitButton");
            bed.Run(0.6f);
        }
        // The rewards run after the two systems that react to the loss, so that a heart given back
        // can reach the profile before the checks.
        lost.Execute();
        streak.Execute();
        rewards.Execute();
        rewards.Cleanup();
        EXPECT_EQ(current->hearts().amount, row.heartsAfter) << row.firstMove;
        EXPECT_FALSE(current->hasWinStreak()) << row.firstMove;
        EXPECT_FALSE(contexts->profile().isLevelInProgress());
        // By the table above, a leave before the first move starts no sequence, so this matters to
        // the second row; both must end with a single switch to "Map1".
        host.FinishTriggers();
        EXPECT_EQ(host.switches, std::vector<std::string>{"Map1"});
    }
}

TEST_F(PauseChainTest, TheRestartWaitsTwoPhysicsStepsAfterThePopupHasClosed) {
    // Slow physics steps, at most one a frame, so that the count is exact.
    bed.fx().clock().fixedDeltaTime(0.1f);
    auto* steps = engine::GameObject::Create("Steps")->AddComponent<FixedSteps>();
    flow->ShowPausePopup();
    bed.Run(0.6f);
    auto* popup = dynamic_cast<UIPauseCorePopupController*>(Current());
    ASSERT_NE(popup, nullptr);
    // -1 means that it has not happened. The assertion at the end rejects a popup that never
    // reported its closing, which would otherwise spoil the difference.
    int atClose = -1;
    popup->OutTransitionFinished().Subscribe([&](IUIScreenController*) { atClose = steps->count; });
    Press("Frame/RestartButton");
    int atIntent = -1;
    // Stepping one frame at a time catches the step count in the very frame the intent appears.
    for (int i = 0; i < 200 && atIntent < 0; ++i) {
        bed.Step();
        if (contexts->manage().isLevelStartIntent()) atIntent = steps->count;
    }
    ASSERT_GE(atClose, 0);
    EXPECT_EQ(atIntent - atClose, 2);
}

TEST_F(PauseChainTest, TheRestartIsCancelledWhenTheFlowGoesFirst) {
    flow->ShowPausePopup();
    bed.Run(0.6f);
    auto* popup = dynamic_cast<UIPauseCorePopupController*>(Current());
    ASSERT_NE(popup, nullptr);
    Press("Frame/RestartButton");
    bool closed = false;
    popup->OutTransitionFinished().Subscribe([&](IUIScreenController*) { closed = true; });
    // Stops in the frame the popup closes, before the restart's wait for physics steps is over, so
    // that the flow can be destroyed inside that gap.
    for (int i = 0; i < 200 && !closed; ++i) bed.Step();
    ASSERT_TRUE(closed);
    flow.reset();  // the scene's driver goes before the routine ends
    // Longer than the 0.3 seconds in which PauseThen sees a restart through, so a routine still
    // alive would have shown its intent.
    bed.Run(0.5f);
    EXPECT_FALSE(contexts->manage().isLevelStartIntent());
    EXPECT_TRUE(commands.empty());
}

TEST_F(PauseChainTest, FeedbackFromThePausePopupRunsNoneOfItsCallbacks) {
    // With a first move done, a leave started by mistake would show up as a heart warning or a
    // finish.
    level.firstMove = true;
    flow->ShowPausePopup();
    bed.Run(0.6f);
    Press("Frame/FeedbackButton");
    bed.Run(0.6f);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("UserFeedbackPopup"));
    EXPECT_TRUE(level.finishes.empty());
    // The feedback window is open but not in this list, so it was not opened through the flow's
    // openWindow.
    EXPECT_EQ((std::vector<std::string>{"PauseCorePopup"}), opened);
}

TEST_F(PauseChainTest, PressingItAgainWhileItIsTheCurrentWindowDoesNothing) {
    // The flow asks the host which window is current, so setting the name is enough; no popup is
    // really open here.
    host.currentWindow = "PauseCorePopup";
    flow->ShowPausePopup();
    EXPECT_TRUE(opened.empty());
}

TEST_F(PauseChainTest, TheSwitchesWriteTheProfileSettings) {
    flow->ShowPausePopup();
    bed.Run(0.6f);
    ProfileContext& profile = contexts->profile();
    ASSERT_TRUE(ProfileSettings::IsSoundOn(profile));
    ASSERT_TRUE(ProfileSettings::IsMusicOn(profile));
    Press("Frame/SoundToggle");
    EXPECT_FALSE(ProfileSettings::IsSoundOn(profile));
    // Switching the sound off is stored as a volume of 0.
    EXPECT_FLOAT_EQ(profile.settingsSound().volume, 0.f);
    Press("Frame/MusicToggle");
    EXPECT_FALSE(ProfileSettings::IsMusicOn(profile));
    // A second press turns the sound back on while the music stays as it was: each switch writes
    // its own setting.
    Press("Frame/SoundToggle");
    EXPECT_TRUE(ProfileSettings::IsSoundOn(profile));
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("PauseCorePopup"));  // a switch does not close it
}

}  // namespace
}  // namespace qb::testing
