// Leaving a level from the pause popup asks once: the one warning says everything the player
// loses (the heart and, with it, the win streak or its gift, with how far the streak had come),
// and its Leave, pressed by the pointer, ends the level with nothing asked after it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core_game/popups/core_popups.h"
#include "core_game/screen/core_screen_flow.h"
#include "core_game/settings/devovariz_settings.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/flow/flow_fixture.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/output_dir.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

// Stands in for the running level that CoreScreenFlow holds by pointer. Each finish is appended to
// finishes, so the test can check both how often the level ended and with which result; the other
// answers are fixed.
struct MovedLevel : ICoreLevel {
    std::vector<Finish> finishes;
    int HowManyStars() const override { return 0; }
    int Score() const override { return 0; }
    std::string LevelsPackName() const override { return "Levels"; }
    int LevelIndex() const override { return 7; }
    bool IsFirstMoveDone() const override { return true; }  // leaving costs the heart
    void LevelFinishGracefully(Finish result) override { finishes.push_back(result); }
    void ContinueGameAfterFailed() override {}
};

// One table row: immortal and streak set the state before leaving, the other fields what the
// warning must show. An empty string can mean "none shown" because TextAt returns one for a label
// that is missing or inactive.
struct LeaveCase {
    const char* name;
    bool immortal;
    int streak;
    const char* window;
    const char* streakLine;  // the heart's window's streak line; empty: none shown
    const char* row;         // the streak's row ("count/goal"); empty: none shown
};

class ExitWarningTest : public ::testing::TestWithParam<LeaveCase> {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        contexts->profile().isCurrent(true);
        current = contexts->profile().currentEntity();
        contexts->profile().ReplaceCurrentMetaScene("Map1");
        host.scene = "DevoVariz";
        // This goal is the number after the slash in the expected rows: a streak of 1 reads "1/3",
        // and a streak of 3 reads "3/3" together with the gift line.
        settings._winStreakForGift = 3;
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        // Entries are added when a window shows and never removed, so shown alone doesn't tell
        // whether a window is still open. Current() asks the frame for that first.
        ui->WindowChange().Subscribe([this](IUIWindowController* w, bool visible) {
            if (visible) shown[w->ScreenId()] = w;
        });
        auto texts = engine::AssetStore::Current().LoadJson("i18n/en.json");
        ASSERT_TRUE(texts.has_value());
        UseEnglish(strings, texts->dump());
        flow = std::make_unique<CoreScreenFlow>(&level, contexts, &host, &settings);
        // The id is recorded before the window opens, so a window that fails to open is still in
        // the list. A failed ASSERT here returns from this lambda alone; the test body goes on.
        flow->openWindow = [this](const std::string& id, std::shared_ptr<IWindowProperties> p) {
            opened.push_back(id);
            ASSERT_NE(ui->OpenWindow(id, std::move(p)), nullptr) << id;
        };
    }
    void TearDown() override {
        flow.reset();
        ui::Strings(nullptr);
    }
    // Null means either that no window is open or that the open one never reported itself visible.
    IUIScreenController* Current() {
        auto id = ui->CurrentWindow();
        return id ? shown[*id] : nullptr;
    }
    // Checks activeInHierarchy, so a label under a switched-off parent counts as not shown, even
    // if the label itself is on.
    std::string TextAt(IUIScreenController* w, const std::string& path) {
        engine::Transform* t = w->screenObject()->transform()->Find(path);
        if (!t || !t->gameObject()->activeInHierarchy()) return {};
        auto* text = t->gameObject()->GetComponent<engine::Text>();
        return text ? text->text() : std::string();
    }

    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    FlowHost host;
    MovedLevel level;
    DevoVarizSettingsSO settings;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    // Declared after level, host and settings, whose addresses it is given, so it would be
    // destroyed before them even without the reset in TearDown.
    std::unique_ptr<CoreScreenFlow> flow;
    std::vector<std::string> opened;
    std::map<std::string, IUIWindowController*> shown;
};

TEST_P(ExitWarningTest, LeavingAsksOnceAndTheOneWarningSaysWhatIsLost) {
    const LeaveCase& c = GetParam();
    host.immortal = c.immortal;
    // With a streak of 0 nothing is written, so HeartOnly runs on a profile whose streak was never
    // set.
    if (c.streak > 0) current->ReplaceWinStreak(c.streak);
    flow->ShowPausePopup();
    bed.Run(0.6f);
    ASSERT_EQ(ui->CurrentWindow(), std::optional<std::string>("PauseCorePopup"));
    ClickOn(bed, Current(), "Frame/HomeButton");
    bed.Run(0.8f);
    ASSERT_EQ(ui->CurrentWindow(), std::optional<std::string>(c.window));
    IUIScreenController* w = Current();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextAt(w, "Frame/StreakText"), c.streakLine);
    EXPECT_EQ(TextAt(w, "Frame/WinStreak/Count"), c.row);
    // The case name goes into the file name, so the four cases don't overwrite each other's
    // picture.
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, ScreensDir() + "/exit_warning_" + c.name + ".png"));

    ClickOn(bed, w, "Frame/ExitButton");
    bed.Run(1.5f);
    EXPECT_FALSE(ui->CurrentWindow()) << "nothing more is asked";
    // Compares the whole list in order, so a further window fails the test even if it had closed
    // again by now.
    EXPECT_EQ(opened, (std::vector<std::string>{"PauseCorePopup", c.window}));
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(level.finishes.size(), 1u) << "the level ends once";
    EXPECT_EQ(level.finishes[0], ICoreLevel::Finish::Leave);
}

// The case name becomes part of the test's name, so each must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitWarningTest,
    ::testing::Values(
        LeaveCase{"HeartOnly", false, 0, "LevelExitHeartPopup", "", ""},
        LeaveCase{"HeartAndStreak", false, 1, "LevelExitHeartPopup", "Leave now and your win streak ends.", "1/3"},
        LeaveCase{"HeartAndGift", false, 3, "LevelExitHeartPopup", "Leave now and you lose your win streak gift.", "3/3"},
        LeaveCase{"ImmortalStreakOnly", true, 2, "LevelExitLoseWinstreakProgress", "", "2/3"}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb::testing
