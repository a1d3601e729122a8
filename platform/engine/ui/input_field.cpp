/*
 * Lets the user type into a label, with the caret kept at the end of the text. One field at a time
 * holds the focus, through the handle that Focused() returns, and activating a field first ends
 * the edit in the previous one. While focused, LateUpdate feeds the frame's text events to Append
 * and Backspace. Text edits end in Changed, which refreshes placeholder and label, makes the caret
 * due for placing and, if asked, tells the listeners. The caret is a bar below the label that
 * PlaceCaret moves by laying out the text again.
 */
#include "platform/engine/ui/input_field.h"

#include <cmath>
#include <vector>

#include "core/time/clock.h"
#include "platform/engine/input.h"
#include "platform/engine/render/text.h"
#include "platform/engine/render/utf8.h"

namespace qb::engine {

namespace {

Handle<InputField>& Focused() {
    static Handle<InputField> focused;
    return focused;
}

/// Byte length of the first `limit` code points of s (all of s when it has fewer).
std::size_t PrefixBytes(const std::string& s, int limit) {
    // Cutting at this length never splits a character: for "aé" a limit of 1 gives 1 byte and a
    // limit of 2 gives 3.
    std::size_t pos = 0;
    for (int n = 0; n < limit && pos < s.size(); ++n) utf8::Next(s, pos);
    return pos;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é" with its two bytes
// counts once.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

/// The label's own settings, for measuring what it will draw.
TextSettings SettingsOf(const Text& label) {
    TextSettings s;
    s.fontSize = label.fontSize();
    s.style = label.fontStyle();
    s.alignment = label.alignment();
    s.wrap = label.wordWrap();
    // Matches the label, whose rich text is switched off when it is attached; otherwise typed tags
    // would be drawn but not measured.
    s.richText = false;
    s.lineSpacing = label.lineSpacing();
    s.autoSize = label.autoSize();
    s.fontSizeMin = label.fontSizeMin();
    s.fontSizeMax = label.fontSizeMax();
    return s;
}

/// 0 left, 1 centre, 2 right.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
/// 0 top, 1 middle, 2 bottom.
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

// Climbs from the hit object to the root of the hierarchy, so a press on the field's label or
// caret counts as a press on the field. A null hit gives false.
bool IsAtOrBelow(const GameObject* hit, const GameObject* root) {
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

}  // namespace

// Leaves out focused_, blinkStart_ and caretKey_, so a clone does not inherit the focus. The
// copied references still point at the original's objects until RemapReferences runs.
InputField::InputField(const InputField& other)
    : Selectable(other),
      text_(other.text_),
      textComponent_(other.textComponent_),
      placeholder_(other.placeholder_),
      caret_(other.caret_),
      characterLimit_(other.characterLimit_),
      readOnly_(other.readOnly_),
      lineType_(other.lineType_),
      caretBlinkRate_(other.caretBlinkRate_),
      caretWidth_(other.caretWidth_),
      onValueChanged_(other.onValueChanged_),
      onEndEdit_(other.onEndEdit_) {}

InputField* InputField::focused() { return Focused().get(); }

void InputField::textComponent(Text* label) {
    textComponent_ = label;
    // Typed tags are text, not formatting.
    if (label) label->supportRichText(false);
    Changed(false);
}

void InputField::placeholder(Graphic* graphic) {
    placeholder_ = graphic;
    Changed(false);
}

void InputField::characterLimit(int limit) {
    // Zero means no limit, and negative values are stored as zero.
    characterLimit_ = limit < 0 ? 0 : limit;
    if (characterLimit_ > 0 && CodePoints(text_) > characterLimit_) {
        text_.resize(PrefixBytes(text_, characterLimit_));
        Changed(true);
    }
}

void InputField::readOnly(bool value) {
    readOnly_ = value;
    // Ends a running edit, so onEndEdit listeners may be called from here.
    if (value) DeactivateInputField();
}

void InputField::SetText(const std::string& value) {
    // Cut before comparing: with a limit of 3 and the text "abc", setting "abcd" changes nothing
    // and notifies nobody.
    std::string cut = characterLimit_ > 0 ? value.substr(0, PrefixBytes(value, characterLimit_)) : value;
    if (cut == text_) return;
    text_ = std::move(cut);
    Changed(true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_ = characterLimit_ > 0 ? value.substr(0, PrefixBytes(value, characterLimit_)) : value;
    Changed(false);
}

void InputField::Changed(bool notify) {
    if (Graphic* p = placeholder_.get()) p->enabled(text_.empty());
    if (Text* label = textComponent_.get()) {
        std::string shown = text_;
        // One line shows its end, where the caret is, when it is wider than the box.
        if (lineType_ == LineType::SingleLine && label->rectTransform()) {
            // Has to come before SettingsOf, which copies the wrap setting; the width measured
            // must be that of one unbroken line.
            label->wordWrap(false);
            const float width = label->rectTransform()->rect().width;
            const TextSettings s = SettingsOf(*label);
            if (width > 0.f && MeasureText(shown + "|", s).x > width) {
                // The longest tail that fits: a shorter tail is never wider.
                std::vector<std::size_t> starts;
                for (std::size_t pos = 0; pos < shown.size(); utf8::Next(shown, pos)) starts.push_back(pos);
                // The search starts at 1 because the whole text is known not to fit, and hi is
                // kept at a tail that fits or at the empty one. With ten characters of which the
                // last six fit, it tries 5, 3 and 4 and settles on 4.
                std::size_t lo = 1, hi = starts.size();  // starts[hi] would be the empty tail
                while (lo < hi) {
                    const std::size_t mid = (lo + hi) / 2;
                    if (MeasureText(shown.substr(starts[mid]) + "|", s).x > width) lo = mid + 1;
                    else hi = mid;
                }
                shown = lo < starts.size() ? shown.substr(starts[lo]) : std::string();
            }
        }
        label->text(shown);
    }
    blinkStart_ = qb::Clock().unscaledTime();  // solid while typing
    // Makes the next PlaceCaret work even if the visible label text came out the same.
    caretKey_.clear();
    // Comes last, so listeners find label and placeholder up to date and may set the text again.
    if (notify) onValueChanged_.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || readOnly_ || !IsInteractable() || !isActiveAndEnabled()) return;
    // The other field goes first: its deactivation stops text input, which is then started again
    // for this one.
    if (InputField* other = Focused().get(); other && other != this) other->DeactivateInputField();
    focused_ = true;
    Focused() = this;
    blinkStart_ = qb::Clock().unscaledTime();
    Input::Current().StartTextInput();
    EnsureCaret();
    caretKey_.clear();
    PlaceCaret();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before anything else, so a listener that deactivates the field again returns at the
    // check above and onEndEdit fires once per edit.
    focused_ = false;
    // Text input is stopped only by the field that holds the focus, so another field's input is
    // not cut off.
    if (Focused().get() == this) {
        Focused() = nullptr;
        Input::Current().StopTextInput();
    }
    if (GameObject* c = caret_.get()) c->SetActive(false);
    onEndEdit_.Invoke(text_);
}

bool InputField::caretVisible() const {
    if (!focused_) return false;
    // A rate of zero or less gives a steady caret and also keeps the division below from dividing
    // by zero.
    if (caretBlinkRate_ <= 0.f) return true;
    const float period = 1.f / caretBlinkRate_;
    const float t = std::fmod(qb::Clock().unscaledTime() - blinkStart_, period);
    // Visible in the first half of each period: a rate of 2 gives a period of 0.5, with the caret
    // shown for 0.25 of it.
    return t < period * 0.5f;
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerEventData::InputButton::Left) ActivateInputField();
}

bool InputField::PressedElsewhere() const {
    EventSystem* es = EventSystem::current();
    if (!es) return false;  // no pointer events reach the UI at all
    std::vector<RaycastResult> hits;
    for (const Touch& touch : Input::Current().touches()) {
        // Only touches that begin now count; a finger held or dragged off the field does not end
        // the edit.
        if (touch.phase != TouchPhase::Began) continue;
        PointerEventData data;
        data.position = touch.position;
        es->RaycastAll(data, hits);
        // Only the first hit counts, so an object in front of the field makes the press count as
        // elsewhere, as does a press that hits nothing.
        if (hits.empty() || !IsAtOrBelow(hits.front().gameObject, gameObject())) return true;
    }
    return false;
}

void InputField::LateUpdate() {
    if (!focused_) return;
    if (readOnly_ || !IsInteractable() || PressedElsewhere()) {
        DeactivateInputField();
        return;
    }
    // A copy: a listener may type or feed input.
    const std::vector<TextInputEvent> events = Input::Current().textEvents();
    for (const TextInputEvent& e : events) {
        // Return or a listener may have ended the edit, and the remaining events must not change
        // the text after onEndEdit.
        if (!focused_) break;
        switch (e.key) {
            case KeyCode::None: Append(e.text); break;
            case KeyCode::Backspace: Backspace(); break;
            case KeyCode::Return:
                if (lineType_ == LineType::MultiLineNewline) Append("\n");
                else DeactivateInputField();
                break;
            default: break;  // Tab and the arrows: the caret stays at the end
        }
    }
    if (!focused_) return;
    PlaceCaret();
    if (GameObject* c = caret_.get()) {
        const bool show = caretVisible();
        if (c->activeSelf() != show) c->SetActive(show);
    }
}

void InputField::Append(const std::string& typed) {
    std::string add;
    std::size_t pos = 0;
    // -1 stands for no limit and is never counted down. The limit must already hold for text_,
    // because a negative difference would read as no limit too.
    int room = characterLimit_ > 0 ? characterLimit_ - CodePoints(text_) : -1;
    while (pos < typed.size() && room != 0) {
        const std::size_t start = pos;
        const char32_t cp = utf8::Next(typed, pos);
        // Dropped characters use up no room: with a limit of 5, the text "abc" and "x", a tab,
        // "yz" typed, "x" and "y" are added.
        if (cp == '\t' || (cp == '\n' && lineType_ != LineType::MultiLineNewline)) continue;
        add.append(typed, start, pos - start);
        if (room > 0) --room;
    }
    if (add.empty()) return;
    text_ += add;
    Changed(true);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the start of the last character: in "aé" it moves from
    // byte 2 to byte 1, and "a" remains.
    std::size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    Changed(true);
}

void InputField::EnsureCaret() {
    if (caret_.get()) return;
    Text* label = textComponent_.get();
    if (!label) return;
    // A clone brings its caret along.
    if (Transform* found = label->transform()->Find("Caret")) {
        caret_ = found->gameObject();
        return;
    }
    GameObject* go = GameObject::Create("Caret", label->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // Anchors and pivot in the middle make anchoredPosition the offset between the label's centre
    // and the caret's, which is what PlaceCaret computes.
    rt->anchorMin({0.5f, 0.5f});
    rt->anchorMax({0.5f, 0.5f});
    rt->pivot({0.5f, 0.5f});
    auto* bar = go->AddComponent<Image>();
    // The bar lies over the label and must not catch presses itself.
    bar->raycastTarget(false);
    bar->color(label->color());
    caret_ = go;
}

void InputField::PlaceCaret() {
    Text* label = textComponent_.get();
    GameObject* c = caret_.get();
    if (!label || !c || !label->rectTransform()) return;
    auto* crt = dynamic_cast<RectTransform*>(c->transform());
    if (!crt) return;
    const Rect r = label->rectTransform()->rect();
    const TextSettings s = SettingsOf(*label);
    // Laying out text is costly to repeat every frame, so the work is skipped while text, box,
    // font size and alignment stay the same.
    std::string key = label->text();
    key += '\x1f' + std::to_string(r.width) + 'x' + std::to_string(r.height) + '@' + std::to_string(s.fontSize) +
           ',' + std::to_string(static_cast<int>(s.alignment));
    if (key == caretKey_) return;
    caretKey_ = key;
    if (Image* bar = c->GetComponent<Image>()) bar->color(label->color());
    // A bar after the text marks where the next character goes (trailing spaces and newlines
    // included); the caret stands where the bar begins.
    const TextLayout layout = LayoutText(label->text() + "|", s, {r.width, r.height}, 1.f);
    float x = 0.f, y = r.height * 0.5f, h = s.fontSize;
    if (!layout.elements.empty()) {
        const TextElement& last = layout.elements.back();
        // With a bar 10 wide whose right edge is at 110, the caret goes to 100 for left-aligned
        // text, 105 for centred and 110 for right-aligned.
        const float bar = MeasureText("|", s).x;
        // Without the bar the line is narrower: centred text moves by half the bar, right-aligned by all of it.
        x = last.rect.xMax() - bar + bar * 0.5f * static_cast<float>(Column(s.alignment));
        y = last.rect.y + last.rect.height * 0.5f;
        if (last.rect.height > 0.f) h = last.rect.height;
    } else {
        x = r.width * 0.5f * static_cast<float>(Column(s.alignment));
        // With nothing laid out, the alignment alone places the caret: a height of 30 in a box of
        // 100 gives 15, 50 or 85 for top, middle and bottom.
        y = h * 0.5f + (r.height - h) * 0.5f * static_cast<float>(Row(s.alignment));
    }
    const Vector2 centre = r.center();
    // The layout counts y down from the top, the rect counts it up, hence yMax minus y.
    crt->anchoredPosition({r.x + x - centre.x, r.yMax() - y - centre.y});
    crt->sizeDelta({caretWidth_, h});
}

void InputField::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(textComponent_);
    map.Remap(placeholder_);
    // The caret is remapped with the rest; otherwise a clone would move and hide the original's
    // caret.
    map.Remap(caret_);
}

}  // namespace qb::engine
