// Typing: the input's per-frame list of entered text and editing keys, and the input field that
// takes it while focused (focus by press, UTF-8 editing, limits, read-only, Return, the caret).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/input_field.h"

namespace qb::engine {
namespace {

using Events = std::vector<TextInputEvent>;

TEST(TextInputTest, TextAndEditingKeysArriveInOrderForOneFrameOnly) {
    HeadlessFixture fx;
    Input& in = fx.input();
    in.QueueText("ab");
    in.QueueText("c");  // runs of text join
    in.QueueKeyDown(KeyCode::Backspace);
    in.QueueKeyUp(KeyCode::Backspace);
    in.QueueKeyDown(KeyCode::A);  // not an editing key: only a key
    in.QueueText("ё");
    fx.Step();
    EXPECT_EQ(in.textEvents(), (Events{{KeyCode::None, "abc"}, {KeyCode::Backspace, ""}, {KeyCode::None, "ё"}}));
    EXPECT_EQ(in.inputString(), "abcё");
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Backspace));

    // A held key's repeats edit again without a second press edge.
    in.FeedKey(KeyCode::Backspace, true);
    in.FeedKey(KeyCode::Backspace, true, true);
    in.FeedKey(KeyCode::Backspace, true, true);
    EXPECT_EQ(in.textEvents().size(), 6u);
    fx.Step();
    EXPECT_TRUE(in.textEvents().empty()) << "the next frame starts empty";

    // Off: nothing is read.
    in.QueueText("x");
    in.enabled(false);
    fx.Step();
    EXPECT_TRUE(in.textEvents().empty());
    in.enabled(true);
}

TEST(TextInputTest, MalformedBytesAndControlCharactersAreDropped) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    const Case cases[] = {
        {"a\xC3", "a"},                  // cut short
        {"\xFF" "b\x80", "b"},           // no lead byte
        {"\xC0\xAF", ""},                // overlong '/'
        {"\xED\xA0\x80z", "z"},          // a surrogate
        {"a\x01\x1B\x7F" "b", "ab"},     // controls
        {"a\r\nb\tc", "a\nb\tc"},        // newlines and tabs are the field's to judge
        {"🐱ёж", "🐱ёж"},
    };
    HeadlessFixture fx;
    for (const Case& c : cases) {
        fx.input().QueueText(c.typed);
        fx.Step();
        EXPECT_EQ(fx.input().inputString(), c.kept) << testing::PrintToString(c.typed);
    }
}

class InputFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>();  // no scaler: canvas units are screen pixels
        go->AddComponent<GraphicRaycaster>();
        canvas = go->transform();
        auto* es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
    }
    /// A 300 x 60 field centred `y` above the screen's centre, with a label and a placeholder.
    InputField* Field(const char* name, float y, InputField::LineType type = InputField::LineType::SingleLine) {
        auto* go = GameObject::Create(name, canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta({300.f, 60.f});
        rt->anchoredPosition({0.f, y});
        go->AddComponent<Image>();
        auto* field = go->AddComponent<InputField>();
        field->lineType(type);
        field->placeholder(Label(rt, "Placeholder", "Type here"));
        field->textComponent(Label(rt, "Text", ""));
        field->onValueChanged().AddListener([this, name](const std::string& s) { log.push_back(std::string(name) + "=" + s); });
        field->onEndEdit().AddListener([this, name](const std::string& s) { log.push_back(std::string(name) + " end " + s); });
        return field;
    }
    Text* Label(RectTransform* parent, const char* name, const char* text) {
        auto* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin({0.f, 0.f});
        rt->anchorMax({1.f, 1.f});
        rt->sizeDelta({-20.f, 0.f});
        auto* label = go->AddComponent<Text>();
        label->text(text);
        label->fontSize(30.f);
        label->alignment(TextAnchor::MiddleLeft);
        label->raycastTarget(false);
        return label;
    }
    /// Clicks the screen point `y` above the centre and lets the click finish.
    void ClickAt(float y) {
        fx.Click(270.f, 480.f + y);
        fx.Step(2);
    }
    void Type(const std::string& text) {
        fx.TypeText(text);
        fx.Step();
    }
    void Press(KeyCode key) {
        fx.PressKey(key);
        fx.Step();
    }

    std::vector<std::string> log;  // outlives the engine: a focused field ends its edit at shutdown
    HeadlessFixture fx;
    Transform* canvas = nullptr;
};

TEST_F(InputFieldTest, PressesMoveTheFocusAndTextInputFollowsIt) {
    InputField* a = Field("a", 100.f);
    InputField* b = Field("b", -100.f);
    fx.Step();
    Type("lost");  // nothing focused: typing goes nowhere
    EXPECT_EQ(a->text(), "");

    ClickAt(100.f);
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(InputField::focused(), a);
    EXPECT_TRUE(fx.input().textInputActive());
    Type("Ann");

    ClickAt(-100.f);  // the other field takes the focus
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());
    EXPECT_TRUE(fx.input().textInputActive());
    Type("x");

    ClickAt(300.f);  // a press on nothing: no field keeps it
    EXPECT_FALSE(b->isFocused());
    EXPECT_EQ(InputField::focused(), nullptr);
    EXPECT_FALSE(fx.input().textInputActive());

    ClickAt(-100.f);
    b->gameObject()->SetActive(false);  // going away ends the edit too
    EXPECT_FALSE(b->isFocused());
    EXPECT_FALSE(fx.input().textInputActive());
    EXPECT_EQ(log, (std::vector<std::string>{"a=Ann", "a end Ann", "b=x", "b end x", "b end x"}));
}

TEST_F(InputFieldTest, TypingAppendsAndBackspaceRemovesOneCodePoint) {
    struct Step {
        std::string typed;  // empty: Backspace
        std::string expected;
    };
    const Step steps[] = {
        {"Ёжик", "Ёжик"}, {"", "Ёжи"}, {" 🐱", "Ёжи 🐱"}, {"", "Ёжи "}, {"", "Ёжи"},
        {"", "Ёж"},        {"", "Ё"},   {"", ""},         {"", ""},
    };
    InputField* f = Field("f", 0.f);
    fx.Step();
    ClickAt(0.f);
    for (const Step& s : steps) {
        if (s.typed.empty()) Press(KeyCode::Backspace);
        else Type(s.typed);
        EXPECT_EQ(f->text(), s.expected) << "after " << (s.typed.empty() ? "Backspace" : s.typed);
        EXPECT_EQ(f->textComponent()->text(), s.expected);
        EXPECT_EQ(f->placeholder()->enabled(), s.expected.empty());
    }
    // Text and keys of one frame apply in their order.
    fx.input().QueueText("ab");
    fx.input().QueueKeyDown(KeyCode::Backspace);
    fx.input().QueueKeyUp(KeyCode::Backspace);
    fx.input().QueueText("c<b>");
    fx.Step();
    EXPECT_EQ(f->text(), "ac<b>");
    EXPECT_FALSE(f->textComponent()->supportRichText()) << "typed tags are text";
}

TEST_F(InputFieldTest, CharacterLimitCountsCodePointsForTypingAndCode) {
    InputField* f = Field("f", 0.f);
    f->characterLimit(4);
    fx.Step();
    ClickAt(0.f);
    Type("ёж");
    Type("ик🐱!");
    EXPECT_EQ(f->text(), "ёжик");
    f->SetText("abcdef");
    EXPECT_EQ(f->text(), "abcd");
    f->characterLimit(2);  // a smaller limit cuts what is there
    EXPECT_EQ(f->text(), "ab");
    log.clear();
    f->SetTextWithoutNotify("xy");
    f->SetText("xy");  // no change, no event
    EXPECT_TRUE(log.empty());
    f->SetText("");
    EXPECT_EQ(log, (std::vector<std::string>{"f="}));
    EXPECT_TRUE(f->placeholder()->enabled());
}

TEST_F(InputFieldTest, ReadOnlyAndDisabledFieldsRefuseTyping) {
    InputField* f = Field("f", 0.f);
    f->SetTextWithoutNotify("given");
    f->readOnly(true);
    fx.Step();
    ClickAt(0.f);
    Type("more");
    Press(KeyCode::Backspace);
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(fx.input().textInputActive());
    EXPECT_EQ(f->text(), "given");
    f->SetText("from code");  // read-only refuses the player, not the game
    EXPECT_EQ(f->text(), "from code");

    // Turning read-only (or non-interactable) while focused ends the edit at once.
    for (int turn = 0; turn < 2; ++turn) {
        f->readOnly(false);
        f->interactable(true);
        ClickAt(0.f);
        ASSERT_TRUE(f->isFocused());
        if (turn == 0) f->readOnly(true);
        else f->interactable(false);
        Type("x");
        EXPECT_FALSE(f->isFocused()) << turn;
        EXPECT_FALSE(fx.input().textInputActive()) << turn;
        EXPECT_EQ(f->text(), "from code") << turn;
    }
}

TEST_F(InputFieldTest, ReturnEndsALineEditAndAddsANewlineInAMultiLineField) {
    using L = InputField::LineType;
    struct Case {
        L type;
        bool staysFocused;
        std::string text;
    };
    for (Case c : {Case{L::SingleLine, false, "ab"}, {L::MultiLineSubmit, false, "ab"}, {L::MultiLineNewline, true, "a\nb\nc"}}) {
        InputField* f = Field("f", 0.f, c.type);
        fx.Step();
        ClickAt(0.f);
        Type("a\nb");  // pasted newlines only stay where Return adds them
        Press(KeyCode::Return);
        Type("c");
        EXPECT_EQ(f->isFocused(), c.staysFocused) << int(c.type);
        EXPECT_EQ(f->text(), c.text) << int(c.type);
        EXPECT_EQ(fx.input().textInputActive(), c.staysFocused) << int(c.type);
        f->gameObject()->SetActive(false);  // out of the way of the next case's clicks
    }
}

TEST_F(InputFieldTest, TheCaretFollowsTheTextAndBlinksWhileFocused) {
    InputField* f = Field("f", 0.f);
    fx.Step();
    EXPECT_EQ(f->caret(), nullptr);
    ClickAt(0.f);
    GameObject* caret = f->caret();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->activeSelf());
    auto caretX = [&] { return static_cast<RectTransform*>(caret->transform())->anchoredPosition().x; };
    // Left-aligned and empty: at the label's left edge (280 wide, centred).
    EXPECT_NEAR(caretX(), -140.f, 2.f);
    Type("WWW");
    const float after = caretX();
    const float width = MeasureText("WWW", TextSettings{30.f}).x;
    EXPECT_NEAR(after, -140.f + width, 3.f);
    Type(" ");
    EXPECT_GT(caretX(), after) << "a trailing space moves the caret";

    // Half a blink later it is hidden; typing shows it again at once.
    const float half = 0.5f / f->caretBlinkRate();
    fx.Step(static_cast<int>(half * 60.f) + 2);
    EXPECT_FALSE(caret->activeSelf());
    EXPECT_FALSE(f->caretVisible());
    Type("x");
    EXPECT_TRUE(caret->activeSelf());

    ClickAt(300.f);
    EXPECT_FALSE(caret->activeSelf());
}

TEST_F(InputFieldTest, ALongSingleLineShowsItsEnd) {
    InputField* f = Field("f", 0.f);
    fx.Step();
    ClickAt(0.f);
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += static_cast<char>('a' + i % 26);
    Type(longText);
    EXPECT_EQ(f->text(), longText);
    const std::string shown = f->textComponent()->text();
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), longText.size());
    EXPECT_EQ(longText.substr(longText.size() - shown.size()), shown);
    EXPECT_LE(MeasureText(shown, TextSettings{30.f}).x, 280.f);
}

}  // namespace
}  // namespace qb::engine
