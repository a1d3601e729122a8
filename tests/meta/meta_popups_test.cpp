// The map's settings and feedback popups through the UI frame: the switches and the language
// list write the profile and follow it, feedback opens once the settings have closed, and the
// feedback popup checks its fields before it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "meta/popups/meta_popups.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/l10n/l10n.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/vibration.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/output_dir.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

// The English strings the tests give the UI. An untouched name field in the feedback test must
// read "Your name", so a change to that text here has to be made there too.
const char* kTexts = R"({"core": {
  "core.settings.title": "Settings", "core.settings.sound": "Sound", "core.settings.music": "Music",
  "core.settings.vibration": "Vibration", "core.settings.feedback": "Feedback", "core.pause.continue": "Continue",
  "core.feedback.title": "Feedback", "core.feedback.name": "Your name", "core.feedback.email": "E-mail",
  "core.feedback.comments": "Tell us more", "core.feedback.send": "Send"}})";

// gtest builds a new fixture object for each test, so the profile, the bed and the strings don't
// carry over. The shared contexts, the default screen registry, the UI's strings pointer and the
// vibrator flag outlive the fixture, which is why SetUp and TearDown deal with them.
class MetaPopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        // Taken after the swap, so that it names the instance just installed. OpenWindow is handed
        // no contexts; the tests see what the popups write through this shared one.
        contexts = &Contexts::sharedInstance();
        current = contexts->profile().CreateEntity();
        current->isCurrent(true);
        // Windows are opened by name, so the screens have to be registered before a test calls
        // OpenWindow.
        RegisterMetaPopupScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use ui without
        // checking it again.
        ASSERT_NE(ui, nullptr);
        UseEnglish(strings, kTexts);
    }
    void TearDown() override {
        // The strings member dies with the fixture after this, so the UI must not keep a pointer
        // to it. Before :: the compiler looks up namespaces and types, so the member called ui
        // doesn't hide the namespace.
        ui::Strings(nullptr);
        sdk::Vibration::SetHasVibratorForTest(false);
    }
    // The path starts below the screen's root object. A path with no object gives null, which the
    // language test uses to prove that the list has ended.
    engine::Transform* Find(IUIScreenController* c, const std::string& path) {
        return c->screenObject()->transform()->Find(path);
    }
    // A missing object counts as inactive, so false alone doesn't tell hidden from absent. The
    // vibration check therefore sees the same path active first.
    bool Active(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = Find(c, path);
        return t && t->gameObject()->activeSelf();
    }
    // Clicks a switch through its own handler and anything else through its Button. A failed
    // ASSERT_ leaves this helper but not the calling test, which runs on with the failure
    // recorded.
    void Press(IUIScreenController* c, const std::string& path) {
        engine::Transform* t = Find(c, path);
        ASSERT_NE(t, nullptr) << path;
        if (auto* toggle = t->gameObject()->GetComponent<ToggleWidgetHandler>()) return toggle->UI_Click();
        auto* b = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->onClick().Invoke();
    }
    // A failed save is reported with EXPECT_, since ASSERT_ can't be used in a function that
    // returns a value.
    std::string Shot(const std::string& name) {
        const std::string dir = ScreensDir();
        EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + name)) << name;
        return dir + name;
    }

    Contexts* contexts = nullptr;
    // The profile entity flagged as current; the feedback test puts the level and the pack on it.
    ProfileEntity* current = nullptr;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

// Follows the settings both ways: a press writes 0 or 1 to the profile, and a profile change
// reaches an open popup through the events and a reopened one through the stored values.
TEST_F(MetaPopupsTest, SettingsTogglesWriteTheProfileAndFollowIt) {
    sdk::Vibration::SetHasVibratorForTest(true);
    auto* w = dynamic_cast<UIPauseMetaPopupController*>(ui->OpenWindow("PauseMetaPopup"));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    // Untouched settings: sound and music on, vibration off.
    EXPECT_TRUE(w->_soundToggle.isOn);
    EXPECT_TRUE(w->_musicToggle.isOn);
    EXPECT_FALSE(w->_vibrationToggle.isOn);
    EXPECT_TRUE(Active(w, "Frame/VibrationToggle"));
    // The switches' knobs sit at the end for their state.
    for (UIToggleWidget* t : {&w->_soundToggle, &w->_musicToggle, &w->_vibrationToggle}) {
        ASSERT_NE(t->widget, nullptr);
        EXPECT_EQ(t->widget->isOn(), t->isOn);
        // The handle's anchor is 1 for on and 0 for off. With the untouched settings sound and
        // music stand at 1 and vibration at 0, so both ends are covered.
        EXPECT_FLOAT_EQ(t->widget->handleRect->anchorMin().x, t->isOn ? 1.f : 0.f);
    }
    Shot("settings_switches.png");
    struct Case {
        const char* toggle;
        // A call rather than a number, so that the volume is read after the press and not while
        // the table is being built.
        std::function<float()> volume;
        // The opposite of the untouched state: music and sound go from 1 to 0, vibration from 0 to
        // 1.
        float expected;
    };
    ProfileContext& p = contexts->profile();
    for (const Case& c : {Case{"Frame/MusicToggle", [&] { return p.settingsMusic().volume; }, 0.f},
                          Case{"Frame/SoundToggle", [&] { return p.settingsSound().volume; }, 0.f},
                          Case{"Frame/VibrationToggle", [&] { return p.settingsVibration().volume; }, 1.f}}) {
        Press(w, c.toggle);
        EXPECT_EQ(c.volume(), c.expected) << c.toggle;
    }
    // Another writer (a second popup) reaches the toggles through the any-events.
    p.ReplaceSettingsMusic(1.f);
    AnySettingsMusicEventSystem events(*contexts);
    events.Activate();
    // The event system was built after the first write and collects later changes, so the same
    // value is written again. A replace counts as a change even when the value stays the same.
    p.ReplaceSettingsMusic(1.f);
    events.Execute();
    EXPECT_TRUE(w->_musicToggle.isOn);
    // Still off from its press: the music event moved its own switch and left the sound alone.
    EXPECT_FALSE(w->_soundToggle.isOn);

    // Continue closes; reopened, the popup shows what the profile holds.
    Press(w, "Frame/ContinueButton");
    bed.Run(0.5f);
    EXPECT_FALSE(ui->CurrentWindow());
    // Written while no popup is open and without running the events, so the reopened popup can
    // have it from the profile alone. Vibration is still 1 from the press above.
    p.ReplaceSettingsMusic(0.f);
    w = dynamic_cast<UIPauseMetaPopupController*>(ui->OpenWindow("PauseMetaPopup"));
    bed.Run(0.5f);
    EXPECT_FALSE(w->_musicToggle.isOn);
    EXPECT_TRUE(w->_vibrationToggle.isOn);

    // Without a vibrator the switch is hidden.
    sdk::Vibration::SetHasVibratorForTest(false);
    // The new flag is checked on a fresh opening, so the old window has to be gone first.
    ui->CloseAllWindows(false);
    bed.Run(0.5f);
    w = dynamic_cast<UIPauseMetaPopupController*>(ui->OpenWindow("PauseMetaPopup"));
    bed.Run(0.5f);
    EXPECT_FALSE(Active(w, "Frame/VibrationToggle"));
}

// Five languages stand in a grid of three columns: a full row and a short one, each centred in
// the list, and a press on a button of the short row picks its language.
TEST_F(MetaPopupsTest, SettingsLanguagesStandInACentredGridWhoseShortRowIsCentredToo) {
    // English is loaded already, so these four make five locales, which gives rows of three and
    // two. Each one is named by its own code.
    for (const char* code : {"de", "fr", "it", "pt-BR"})
        strings.LoadLocale(code, std::string(R"({"_locale": {"name": ")") + code + R"("}, "core": {}})");
    auto* w = dynamic_cast<UIPauseMetaPopupController*>(ui->OpenWindow("PauseMetaPopup"));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    ASSERT_EQ(w->LanguageCodes().size(), 5u);
    // Layout is otherwise worked out later in the frame; the corners read below need it done now.
    engine::Canvas::ForceUpdateCanvases();
    auto* list = dynamic_cast<engine::RectTransform*>(Find(w, "Frame/LanguageList"));
    ASSERT_NE(list, nullptr);
    // Gives a button's middle relative to the middle of the list. Corners 0 and 2 are diagonal
    // opposites, so their average is the centre, and taking off the list's own rect centre makes
    // the result independent of its pivot.
    auto centre = [&](int i) {
        auto* r = dynamic_cast<engine::RectTransform*>(Find(w, "Frame/LanguageList/Language" + std::to_string(i)));
        engine::Vector3 corners[4];
        r->GetWorldCorners(corners);
        const engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
        const engine::Vector3 local = list->InverseTransformPoint(mid);
        return engine::Vector2{local.x - list->rect().center().x, local.y - list->rect().center().y};
    };
    EXPECT_NEAR(centre(1).x, 0.f, 0.5f) << "the middle of the full row";
    EXPECT_NEAR(centre(0).x, -centre(2).x, 0.5f);
    EXPECT_NEAR(centre(3).x, -centre(4).x, 0.5f) << "the short row is centred";
    // The mirror check above would also pass with both buttons at 0; this puts button 3 on the
    // left.
    EXPECT_LT(centre(3).x, 0.f);
    EXPECT_NEAR(centre(0).y, centre(2).y, 0.5f);
    EXPECT_NEAR(centre(3).y, centre(4).y, 0.5f);
    EXPECT_GT(centre(0).y, centre(3).y) << "the full row stands above";
    EXPECT_NEAR(centre(0).y, -centre(3).y, 0.5f) << "the grid is centred in the list";
    Press(w, "Frame/LanguageList/Language4");
    ASSERT_TRUE(contexts->profile().hasSettingsLanguage());
    EXPECT_EQ(contexts->profile().settingsLanguage().code, w->LanguageCodes()[4]);
}

TEST_F(MetaPopupsTest, SettingsLanguageListOffersTheAvailableLocalesAndWritesThePickedCode) {
    strings.LoadLocale("de", R"({"_locale": {"name": "Deutsch"}, "core": {}})");
    strings.LoadLocale("es-419", R"({"_locale": {"name": "Español"}, "core": {}})");
    auto label = [&](IUIScreenController* w, int i) {
        engine::Transform* t = Find(w, "Frame/LanguageList/Language" + std::to_string(i) + "/Label");
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : std::string("<none>");
    };
    ProfileContext& p = contexts->profile();
    auto* w = dynamic_cast<UIPauseMetaPopupController*>(ui->OpenWindow("PauseMetaPopup"));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    // A copy, because it is still used after this popup has been closed and others opened.
    const std::vector<std::string> offered = w->LanguageCodes();
    ASSERT_EQ(offered.size(), strings.availableLocales().size());
    for (size_t i = 0; i < offered.size(); ++i) EXPECT_EQ(offered[i], strings.availableLocales()[i].code);
    EXPECT_EQ(Find(w, "Frame/LanguageList/Language" + std::to_string(offered.size())), nullptr);
    // Nothing saved yet: the selected locale is the chosen one.
    EXPECT_FALSE(p.hasSettingsLanguage());
    EXPECT_EQ(w->ChosenLanguageIndex(), 0);
    // kTexts gives English no "_locale" name, so its label shows the code. The chosen entry has
    // two spaces and a tick added.
    EXPECT_EQ(label(w, 0), "en  ✔");

    // Were "de" not offered, this would equal the list's size, and the press below would fail for
    // want of a button.
    const int de = static_cast<int>(std::find(offered.begin(), offered.end(), "de") - offered.begin());
    Press(w, "Frame/LanguageList/Language" + std::to_string(de));
    ASSERT_TRUE(p.hasSettingsLanguage());
    EXPECT_EQ(p.settingsLanguage().code, "de");
    EXPECT_EQ(w->ChosenLanguageIndex(), de);
    EXPECT_EQ(label(w, de), "Deutsch  ✔");
    EXPECT_EQ(label(w, 0), "en");
    EXPECT_EQ(strings.selectedLocale()->code, "en") << "selecting is the language system's part";

    // Indices with no locale change nothing.
    for (int bad : {-1, static_cast<int>(offered.size()), 99}) {
        // With three locales the valid indices are 0 to 2, so the loop tries one below, the first
        // one past the end (3) and one far beyond.
        w->UI_LanguageChanged(bad);
        EXPECT_EQ(p.settingsLanguage().code, "de") << bad;
    }

    // A saved code no locale has is neither offered nor marked; the selected locale is.
    p.ReplaceSettingsLanguage("xx");
    ui->CloseAllWindows(false);
    bed.Run(0.5f);
    w = dynamic_cast<UIPauseMetaPopupController*>(ui->OpenWindow("PauseMetaPopup"));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    const std::vector<std::string> again = w->LanguageCodes();
    EXPECT_EQ(std::find(again.begin(), again.end(), "xx"), again.end());
    EXPECT_EQ(w->ChosenLanguageIndex(), 0);
    EXPECT_EQ(label(w, 0), "en  ✔");

    // Reopened after a pick, the popup marks the saved choice.
    p.ReplaceSettingsLanguage("es-419");
    ui->CloseAllWindows(false);
    bed.Run(0.5f);
    w = dynamic_cast<UIPauseMetaPopupController*>(ui->OpenWindow("PauseMetaPopup"));
    bed.Run(0.5f);
    EXPECT_EQ(offered[static_cast<size_t>(w->ChosenLanguageIndex())], "es-419");
}

TEST_F(MetaPopupsTest, FeedbackButtonOpensTheFeedbackPopupOnceTheSettingsHaveClosed) {
    IUIWindowController* w = ui->OpenWindow("PauseMetaPopup");
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    Press(w, "Frame/FeedbackButton");
    // No frame has run since the press, so the feedback popup must not be up yet. The full second
    // below leaves time for one window to close and the next to open.
    EXPECT_NE(ui->CurrentWindow(), std::optional<std::string>("UserFeedbackPopup"));
    bed.Run(1.f);
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("UserFeedbackPopup"));
}

TEST_F(MetaPopupsTest, FeedbackChecksItsFieldsAndSendsWithTheProfileTags) {
    // The dot stands before the @ here, and that isn't enough. The second argument is the
    // placeholder: even a well-formed address is refused when it equals it.
    EXPECT_FALSE(UIUserFeedbackPopupController::IsValidEmail("a.b@host", "E-mail"));
    EXPECT_TRUE(UIUserFeedbackPopupController::IsValidEmail("a@host.org", "E-mail"));
    EXPECT_FALSE(UIUserFeedbackPopupController::IsValidEmail("a@host.org", "a@host.org"));
    // Nine characters are too few and ten are enough. The ten Cyrillic letters, twenty bytes in
    // UTF-8, pass as well.
    EXPECT_FALSE(UIUserFeedbackPopupController::IsValidComments("123456789", ""));
    EXPECT_TRUE(UIUserFeedbackPopupController::IsValidComments("1234567890", ""));
    EXPECT_TRUE(UIUserFeedbackPopupController::IsValidComments("ёжикёжикёж", ""));

    // The records are shared by the whole process, so leftovers would spoil the check that a
    // refused send records nothing.
    sdk::CrashReports::ClearForTest();
    // Set before sending, these come out as the tags "14" and "Levels". No B level is set, so its
    // tag is left out rather than sent blank.
    current->ReplacePermLevel(14);
    current->ReplacePermLevelPack("Levels");
    using F = UIUserFeedbackPopupController::Field;
    auto* w = dynamic_cast<UIUserFeedbackPopupController*>(ui->OpenWindow("UserFeedbackPopup"));
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    EXPECT_EQ(w->FieldText(F::Name), "Your name");
    w->UI_Send();  // the untouched placeholders fail all three
    // The vectors are compared in order, so the failed fields must be listed from name to
    // comments.
    EXPECT_EQ(w->lastFailed(), (std::vector<F>{F::Name, F::Email, F::Comments}));
    EXPECT_TRUE(sdk::CrashReports::records().empty());

    w->SetFieldText(F::Name, "Ann");
    w->SetFieldText(F::Email, "ann@example.org");
    w->SetFieldText(F::Comments, "The tray looks great");
    Press(w, "Frame/SendButton");
    bed.Run(0.5f);
    EXPECT_FALSE(ui->CurrentWindow());
    // Points into the stored records, so it must not be used after the ClearForTest at the end.
    const sdk::CrashReports::Record* feedback = nullptr;
    for (const auto& r : sdk::CrashReports::records())
        if (r.kind == "feedback") feedback = &r;
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->message, "The tray looks great");
    EXPECT_EQ(feedback->fields.at("profile.level"), "14");
    EXPECT_EQ(feedback->fields.at("profile.levelPack"), "Levels");
    EXPECT_EQ(feedback->fields.count("profile.levelB"), 0u);  // the profile has none
    EXPECT_EQ(feedback->fields.at("attachment0"), "profile.dat");
    EXPECT_EQ(feedback->fields.at("email"), "ann@example.org");
    EXPECT_FALSE(feedback->fields.at("eventId").empty());
    sdk::CrashReports::ClearForTest();
}

TEST_F(MetaPopupsTest, ScreenshotOfTheSettings) {
    sdk::Vibration::SetHasVibratorForTest(true);
    // Music off beside sound on and a visible vibration switch puts both switch states in one
    // picture.
    contexts->profile().ReplaceSettingsMusic(0.f);
    ASSERT_NE(ui->OpenWindow("PauseMetaPopup"), nullptr);
    bed.Run(0.6f);
    Shot("meta_pause.png");
    sdk::Vibration::SetHasVibratorForTest(false);
}

}  // namespace
}  // namespace qb::testing
