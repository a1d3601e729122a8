// The feedback popup driven as a player drives it: clicks on its fields, typed text, Send; with
// the game's own English strings (docs/screens/meta_feedback.png).
#include <gtest/gtest.h>

#include "meta/popups/meta_popups.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/l10n/l10n.h"
#include "platform/sdk/crash_reports.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/output_dir.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

using F = UIUserFeedbackPopupController::Field;

// Drives the feedback popup through simulated clicks, keys and typed text, then checks which
// records reach the crash reporter. SetUp gives every test fresh contexts with one current
// profile, the popup screens, a UI and the English strings; Open then shows the popup, and the
// tests read focus, field texts and failed fields from its controller. Clicks find their target
// through the event system created in SetUp, while typed text goes to whatever field holds the
// focus. The crash records and the UI's strings outlive a test, so they are reset around each one.
class FeedbackTypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replacing the shared contexts drops what an earlier test left in them, so the profile
        // created next is the one current player.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        current = Contexts::sharedInstance().profile().CreateEntity();
        current->isCurrent(true);
        sdk::CrashReports::ClearForTest();
        RegisterMetaPopupScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        // The player's clicks reach the UI through an event system, as in the game.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
    }
    void TearDown() override {
        // The UI's string table is detached before `strings`, a member of this fixture, is
        // destroyed.
        ui::Strings(nullptr);
        sdk::CrashReports::ClearForTest();
    }
    // Properties can prefill and lock fields; without them the window is opened by name alone. The
    // result is null when the window is not this controller, so callers assert on it first.
    UIUserFeedbackPopupController* Open(std::shared_ptr<UIUserFeedbackPopupProperties> props = nullptr) {
        auto* w = dynamic_cast<UIUserFeedbackPopupController*>(
            props ? ui->OpenWindow("UserFeedbackPopup", props) : ui->OpenWindow("UserFeedbackPopup"));
        bed.Run(0.6f);  // past the opening transition
        return w;
    }
    /// Clicks the middle of a control of the popup and lets the click finish.
    void ClickOn(IUIScreenController* w, const std::string& path) { testing::ClickOn(bed, w, path); }
    // Picks no field itself: click one first. The step afterwards lets the UI take the text in
    // before the next action.
    void Type(const std::string& text) {
        bed.fx().TypeText(text);
        bed.Step();
    }
    void Press(engine::KeyCode key) {
        bed.fx().PressKey(key);
        bed.Step();
    }
    // The reporter keeps records of other kinds too, such as logs, so a test counts feedback
    // alone. The records are copied out.
    static std::vector<sdk::CrashReports::Record> Feedbacks() {
        std::vector<sdk::CrashReports::Record> out;
        for (const auto& r : sdk::CrashReports::records())
            if (r.kind == "feedback") out.push_back(r);
        return out;
    }

    ProfileEntity* current = nullptr;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
};

TEST_F(FeedbackTypingTest, TypedNameEmailAndCommentsAreSentAsFeedback) {
    // Comes back at the end as the text "3" under profile.level.
    current->ReplacePermLevel(3);
    UIUserFeedbackPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    // Empty fields show the game's placeholders.
    EXPECT_EQ(w->FieldText(F::Name), "Your name");
    EXPECT_EQ(w->FieldText(F::Email), "E-mail");
    EXPECT_EQ(w->FieldText(F::Comments), "Tell us more");

    ClickOn(w, "Frame/NameField");
    EXPECT_TRUE(w->InputFieldOf(F::Name)->isFocused());
    EXPECT_TRUE(bed.fx().input().textInputActive());
    Type("Anya");
    // "Anya" loses its last letter and gains a two-byte character, giving "Anyä".
    Press(engine::KeyCode::Backspace);
    Type("ä");
    ClickOn(w, "Frame/EmailField");
    EXPECT_FALSE(w->InputFieldOf(F::Name)->isFocused());
    Type("anya@example.org");
    Press(engine::KeyCode::Return);  // ends the line
    // Return ended the edit, so no field has the focus and the address stays as it was typed.
    Type("ignored");
    ClickOn(w, "Frame/CommentsField");
    Type("The tray looks great.");
    Press(engine::KeyCode::Return);  // a new line in the comments
    Type("Thanks! 🐱");
    EXPECT_EQ(w->FieldText(F::Name), "Anyä");
    EXPECT_EQ(w->FieldText(F::Email), "anya@example.org");

    const std::string dir = ScreensDir();
    // Taken before Send, while the popup is still open with its fields filled.
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, dir + "meta_feedback.png"));

    ClickOn(w, "Frame/SendButton");
    EXPECT_FALSE(bed.fx().input().textInputActive()) << "the press on Send ended the edit";
    // Lets the closing transition pass before asking whether a window is still current.
    bed.Run(0.6f);
    EXPECT_FALSE(ui->CurrentWindow());
    const auto sent = Feedbacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, "The tray looks great.\nThanks! 🐱");
    EXPECT_EQ(sent[0].fields.at("name"), "Anyä");
    EXPECT_EQ(sent[0].fields.at("email"), "anya@example.org");
    EXPECT_EQ(sent[0].fields.at("profile.level"), "3");
}

// Three rounds in one popup: untouched fields, a bad address, a mended one. The single record at
// the end also shows that the failed rounds sent nothing.
TEST_F(FeedbackTypingTest, FailingFieldsBlinkAndNothingIsSent) {
    UIUserFeedbackPopupController* w = Open();
    ASSERT_NE(w, nullptr);
    engine::Text* namePlaceholder = dynamic_cast<engine::Text*>(w->InputFieldOf(F::Name)->placeholder());
    ASSERT_NE(namePlaceholder, nullptr);
    // Read before the first Send, as the rest colour that the blink must return to.
    const engine::Color grey = namePlaceholder->color();

    // Untouched: all three fail, and what each shows (its placeholder) blinks.
    ClickOn(w, "Frame/SendButton");
    EXPECT_EQ(w->lastFailed(), (std::vector<F>{F::Name, F::Email, F::Comments}));
    // Three blinks in 1.2 s are 0.4 s each, so 0.2 s falls in the middle of the first one.
    bed.Run(0.2f);
    EXPECT_GT(namePlaceholder->color().r, grey.r);
    EXPECT_GT(namePlaceholder->transform()->localScale().x, 1.02f);
    bed.Run(1.1f);  // three blinks take 1.2 s
    EXPECT_EQ(namePlaceholder->color(), grey);
    EXPECT_EQ(namePlaceholder->transform()->localScale().x, 1.f);

    // Only the full stop before the at sign: the e-mail fails alone.
    ClickOn(w, "Frame/NameField");
    Type("Ann");
    ClickOn(w, "Frame/EmailField");
    Type("ann.lee@example");
    ClickOn(w, "Frame/CommentsField");
    Type("Ten letters");
    // This field holds text now, so its own text component blinks instead of the placeholder.
    engine::Text* email = w->InputFieldOf(F::Email)->textComponent();
    const engine::Color ink = email->color();
    ClickOn(w, "Frame/SendButton");
    EXPECT_EQ(w->lastFailed(), (std::vector<F>{F::Email}));
    bed.Run(0.2f);
    EXPECT_GT(email->color().r, ink.r);
    // Send again mid-blink: the running blink completes first, so the colour is never lost.
    w->UI_Send();
    // Outlasts the 1.2 s of the new blink. Had that blink started from the half-changed colour, it
    // would end on that colour and not on the ink.
    bed.Run(1.3f);
    EXPECT_EQ(email->color(), ink);
    EXPECT_TRUE(Feedbacks().empty());
    EXPECT_EQ(ui->CurrentWindow(), std::optional<std::string>("UserFeedbackPopup"));

    // Mended, it goes.
    ClickOn(w, "Frame/EmailField");
    // The failed Send left the field's text in place, so these four characters are enough to make
    // the address pass.
    Type(".org");
    ClickOn(w, "Frame/SendButton");
    EXPECT_TRUE(w->lastFailed().empty());
    EXPECT_EQ(Feedbacks().size(), 1u);
}

// Name and e-mail come with the properties and pass the check without being edited, so the
// comments are the one field left to type.
TEST_F(FeedbackTypingTest, GivenTextsAreReadOnlyAndCountAsFilledIn) {
    auto props = std::make_shared<UIUserFeedbackPopupProperties>();
    props->eventId = "evt-7";
    props->name = "Ann";
    props->email = "ann@example.org";
    UIUserFeedbackPopupController* w = Open(props);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->InputFieldOf(F::Name)->readOnly());
    EXPECT_FALSE(w->InputFieldOf(F::Comments)->readOnly());
    ClickOn(w, "Frame/NameField");
    Type("x");
    EXPECT_EQ(w->FieldText(F::Name), "Ann");
    EXPECT_FALSE(bed.fx().input().textInputActive());

    ClickOn(w, "Frame/CommentsField");
    Type("Crashed on level 4");
    ClickOn(w, "Frame/SendButton");
    EXPECT_TRUE(w->lastFailed().empty());
    const auto sent = Feedbacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields.at("eventId"), "evt-7");
    EXPECT_EQ(sent[0].fields.at("name"), "Ann");
    EXPECT_EQ(sent[0].fields.count("attachment0"), 0u) << "an event of its own: no profile attached";

    // Shown again without texts: editable and empty.
    bed.Run(0.6f);
    // The first showing locked the name field; opening with blank properties must undo both the
    // lock and the text.
    w = Open(std::make_shared<UIUserFeedbackPopupProperties>());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->InputFieldOf(F::Name)->readOnly());
    EXPECT_EQ(w->FieldText(F::Name), "Your name");
}

}  // namespace
}  // namespace qb::testing
