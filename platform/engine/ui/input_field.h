#pragma once
// A text input field: a selectable graphic (its background) with a Text child that shows what
// was typed and a placeholder graphic shown while the text is empty.
//
// A press on the field focuses it; one field has focus at a time. While focused it asks the
// Input for text input, takes the frame's typing in LateUpdate (entered text, Backspace, Return)
// and draws a blinking caret after the text. It loses focus on a press anywhere else, on Return
// (unless multi-line with newlines), when it turns read-only, non-interactable or disabled, and
// then raises onEndEdit.
//
//   auto* field = go->AddComponent<InputField>();
//   field->textComponent(label);              // rich text is switched off: typed tags stay text
//   field->placeholder(hint);
//   field->onEndEdit().AddListener([](const std::string& s) { ... });
#include <string>

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/ui_event.h"

namespace qb::engine {

class InputField : public Selectable {
public:
    /// SingleLine: Return ends editing, no newlines. MultiLineSubmit: wraps, Return ends editing.
    /// MultiLineNewline: Return adds a newline.
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    InputField() = default;
    /// A clone starts without focus.
    InputField(const InputField& other);

    const std::string& text() const { return text_; }
    /// The same as SetText.
    void text(const std::string& value) { SetText(value); }
    /// Sets the text (cut to characterLimit) and raises onValueChanged when it changed.
    /// Works on a read-only field too: read-only refuses typing, not code.
    void SetText(const std::string& value);
    /// Sets the text without raising onValueChanged.
    void SetTextWithoutNotify(const std::string& value);

    /// The label showing the text; its rich text is switched off.
    Text* textComponent() const { return textComponent_.get(); }
    void textComponent(Text* label);
    /// Shown (enabled) only while the text is empty.
    Graphic* placeholder() const { return placeholder_.get(); }
    void placeholder(Graphic* graphic);
    /// Most code points the text may hold; 0: no limit.
    int characterLimit() const { return characterLimit_; }
    void characterLimit(int limit);
    /// Refuses typing and focus; turning it on takes the focus away.
    bool readOnly() const { return readOnly_; }
    void readOnly(bool value);
    LineType lineType() const { return lineType_; }
    void lineType(LineType value) { lineType_ = value; }
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    /// Caret blinks per second; 0: steady.
    float caretBlinkRate() const { return caretBlinkRate_; }
    void caretBlinkRate(float value) { caretBlinkRate_ = value < 0.f ? 0.f : value; }
    /// Caret width, canvas units.
    float caretWidth() const { return caretWidth_; }
    void caretWidth(float value) { caretWidth_ = value > 0.f ? value : 1.f; }

    bool isFocused() const { return focused_; }
    /// The focused field, or null.
    static InputField* focused();
    /// Takes the focus (from any other field) and asks for text input; nothing when read-only,
    /// not interactable or not active.
    void ActivateInputField();
    /// Gives the focus up, stops text input and raises onEndEdit; nothing when not focused.
    void DeactivateInputField();

    /// Raised with the new text after each change (typing or SetText).
    UIEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    /// Raised with the text when the field loses focus.
    UIEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

    /// The caret object, made on first focus (a child of the text component); null before.
    GameObject* caret() const { return caret_.get(); }
    /// Whether the caret shows now (focused and in the visible half of its blink).
    bool caretVisible() const;

    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEventData& e) override;
    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "InputField"; }

private:
    void Append(const std::string& typed);
    void Backspace();
    void Changed(bool notify);
    bool PressedElsewhere() const;
    void EnsureCaret();
    void PlaceCaret();

    std::string text_;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    Handle<GameObject> caret_;
    int characterLimit_ = 0;
    bool readOnly_ = false;
    LineType lineType_ = LineType::SingleLine;
    float caretBlinkRate_ = 0.85f;
    float caretWidth_ = 4.f;
    bool focused_ = false;
    float blinkStart_ = 0.f;
    std::string caretKey_;  // what the caret was last placed for
    UIEvent<const std::string&> onValueChanged_;
    UIEvent<const std::string&> onEndEdit_;
};

}  // namespace qb::engine
