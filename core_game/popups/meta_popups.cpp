/*
 * Builds the node trees of the settings popup and the feedback form and runs them. The builders at
 * the end give each row, field and button a name, and the controllers find them again by path, so
 * a rename has to be made in both places. A tap on a switch goes from its widget to a volume in
 * the profile, whose listeners redraw the switch without reporting again. The feedback form is
 * filled and its starting texts are kept when its properties are set; sending compares the fields
 * with those texts before it passes anything on.
 */
#include "core_game/popups/meta_popups.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core/base/log.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_settings.h"
#include "model/root/Contexts.h"
#include "platform/l10n/l10n.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/vibration.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "MetaPopups";

// Fetched anew at each use instead of being kept, because the contexts can be replaced while a
// popup still lives.
ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }

/// Code points, so that a name in Cyrillic counts its letters, not its bytes.
size_t Utf8Length(const std::string& s) {
    // In UTF-8 a byte of the form 10xxxxxx continues a letter, so the other bytes are counted:
    // "Да" takes four bytes, two of them continuations, and gives 2.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Shared by BuildSettingsPopup, which makes the holder, and BuildLanguageList, which cuts it into
// cells, so that the grid fills exactly the space laid out for it: 780 over 3 columns gives cells
// 260 wide.
constexpr float kLanguageListWidth = 780.f;
constexpr float kLanguageListHeight = 380.f;
constexpr int kLanguageColumns = 3;

std::string LanguageLabel(const l10n::Locale& locale) { return locale.name.empty() ? locale.code : locale.name; }

UIFrame* FrameAbove(GameObject* object) { return object ? object->GetComponentInParent<UIFrame>(true) : nullptr; }

}  // namespace

// Sets the state, the caption's mark, the knob and the panel colour, and leaves onValueChanged
// alone. The profile listeners depend on that: a reporting setter would write the profile again
// from inside its own change event.
void UIToggleWidget::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    if (label) label->text(caption + (on ? "  ✔" : "  ✖"));
    if (widget) widget->SetStateWithNoCallback(on, false);
    // The panel to repaint belongs to the widget, or else to the button; with neither, the state
    // and the label still change.
    GameObject* drawn = widget ? widget->gameObject() : button ? button->gameObject() : nullptr;
    if (drawn)
        if (auto* bg = drawn->GetComponent<Image>())
            bg->sprite(ArtKit::RoundedPanel(36, on ? kGreen : kGrey, Color(0.f, 0.f, 0.f, 0.25f), 5));
}

// Flips the switch by one of two routes. With a widget, its own flip fires the listener hooked in
// AddListeners, so going on here would flip and report a second time.
void UIToggleWidget::Toggle() {
    if (widget) return widget->Toggle();  // its listener redraws and reports
    SetIsOnWithoutNotify(!isOn);
    if (onValueChanged) onValueChanged(isOn);
}

// ---- settings popup --------------------------------------------------------------------------

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::AddListeners() {
    using Self = UIPauseMetaPopupControllerTPL<TProps>;
    Self* self = this;
    // The raw pointer serves during this call; callbacks that run later hold the handle, which
    // yields null once the popup is destroyed.
    Handle<Self> owner(self);
    // Ties one switch to its row. The caption is kept because the label is rewritten with a tick
    // or a cross on every change. A row that is not in the tree leaves the widget null and hooks
    // nothing.
    auto hook = [self, owner](UIToggleWidget& t, const std::string& path, const std::string& caption) {
        Transform* row = self->transform()->Find(path);
        t.widget = row ? row->gameObject()->GetComponent<ToggleWidgetHandler>() : nullptr;
        t.label = FindText(self->gameObject(), path + "/Text");
        t.caption = caption;
        if (!t.widget) return;
        // Points into the controller itself, so it is valid just as long as the owner is; the
        // listener has to check the owner before it touches the toggle.
        UIToggleWidget* toggle = &t;
        t.widget->onValueChanged().AddListener([owner, toggle](bool on) {
            if (!owner.get()) return;
            // State first, report second, so that whoever handles the report already finds isOn up
            // to date.
            toggle->SetIsOnWithoutNotify(on);
            if (toggle->onValueChanged) toggle->onValueChanged(on);
        });
    };
    hook(_soundToggle, "Frame/SoundToggle", CoreText("core.settings.sound"));
    hook(_musicToggle, "Frame/MusicToggle", CoreText("core.settings.music"));
    hook(_vibrationToggle, "Frame/VibrationToggle", CoreText("core.settings.vibration"));
    Bind(self, "Frame/ContinueButton", [](Self& c) { c.ContinueButtonPressed(); });
    // The cross is a plain close: it chooses nothing.
    Bind(self, "Frame/CloseButton", [](Self& c) { c.UI_Close(); });
    Bind(self, "Frame/FeedbackButton", [](Self& c) { c.UI_FeedBack(); });
    Handle<Self> handle(self);
    // The listener hooked above looks this callback up when it fires, so it may be set after the
    // hook.
    _soundToggle.onValueChanged = [handle](bool on) { if (Self* c = handle.get()) c->OnToggleSound(on); };
    _musicToggle.onValueChanged = [handle](bool on) { if (Self* c = handle.get()) c->OnToggleMusic(on); };
    _vibrationToggle.onValueChanged = [handle](bool on) { if (Self* c = handle.get()) c->OnToggleVibration(on); };

    ProfileContext& profile = Profile();
    // An entity of the popup's own carries the three listeners. They point at this controller, so
    // OnDestroy has to remove the entity before the controller goes.
    _listener = profile.CreateEntity();
    _listener->AddAnySettingsSoundListener(static_cast<IAnySettingsSoundListener*>(this));
    _listener->AddAnySettingsMusicListener(static_cast<IAnySettingsMusicListener*>(this));
    _listener->AddAnySettingsVibrationListener(static_cast<IAnySettingsVibrationListener*>(this));
    // The buttons must exist before ReadToggles, which ends by marking the chosen language on
    // them.
    BuildLanguageList();
    ReadToggles();
    SetActive(this->gameObject(), "Frame/VibrationToggle", sdk::Vibration::HasVibrator());
}

// Brings the switches and the language mark in line with the profile. It uses the quiet setter, so
// reading the settings never writes them back.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::ReadToggles() {
    ProfileContext& profile = Profile();
    _soundToggle.SetIsOnWithoutNotify(ProfileSettings::IsSoundOn(profile));
    _musicToggle.SetIsOnWithoutNotify(ProfileSettings::IsMusicOn(profile));
    _vibrationToggle.SetIsOnWithoutNotify(ProfileSettings::IsVibrationOn(profile));
    MarkLanguage();
}

// Keeps the order of availableLocales, so an index into this list is also the index of a language
// button and the one UI_LanguageChanged takes. Empty without a localisation service.
template <class TProps>
std::vector<std::string> UIPauseMetaPopupControllerTPL<TProps>::LanguageCodes() const {
    std::vector<std::string> codes;
    if (l10n::Localization* strings = ui::Strings())
        for (const l10n::Locale& locale : strings->availableLocales()) codes.push_back(locale.code);
    return codes;
}

// The index of the button to mark, or -1 for none. With codes en, fr, a saved "xx" matches
// nothing, so the selected locale fr decides and the result is 1.
template <class TProps>
int UIPauseMetaPopupControllerTPL<TProps>::ChosenLanguageIndex() const {
    const std::vector<std::string> codes = LanguageCodes();
    auto indexOf = [&codes](const std::string& code) {
        for (size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code) return static_cast<int>(i);
        return -1;
    };
    // The saved choice wins, as the language system selects it; a code no locale has is ignored.
    ProfileContext& profile = Profile();
    if (profile.hasSettingsLanguage()) {
        const int saved = indexOf(profile.settingsLanguage().code);
        if (saved >= 0) return saved;
    }
    const l10n::Localization* strings = ui::Strings();
    const l10n::Locale* selected = strings ? strings->selectedLocale() : nullptr;
    return selected ? indexOf(selected->code) : -1;
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::BuildLanguageList() {
    using Self = UIPauseMetaPopupControllerTPL<TProps>;
    Transform* listT = this->gameObject() ? this->gameObject()->transform()->Find("Frame/LanguageList") : nullptr;
    l10n::Localization* strings = ui::Strings();
    if (!listT || !strings) return;
    auto* list = static_cast<RectTransform*>(listT);
    const std::vector<l10n::Locale>& locales = strings->availableLocales();
    const int n = static_cast<int>(locales.size());
    // Rounded up so that a part-filled last row counts: 7 locales give (7 + 2) / 3 = 3 rows.
    const int rows = (n + kLanguageColumns - 1) / kLanguageColumns;
    // With no locales there is nothing to lay out, and the height below would be divided by zero.
    if (rows == 0) return;
    const float w = kLanguageListWidth / kLanguageColumns;
    // Rows shrink once they no longer fit at full height: 3 rows keep 110, 4 rows get 380 / 4 =
    // 95, and 5 rows get 76 with the font down to 38.
    const float h = std::min(110.f, kLanguageListHeight / static_cast<float>(rows));
    Handle<Self> handle(this);
    for (int i = 0; i < n; ++i) {
        const int row = i / kLanguageColumns, col = i % kLanguageColumns;
        // The name carries the index, by which MarkLanguage finds the button again. Positions are
        // cell centres measured from the list's top left corner, hence the negative y: with rows
        // of 110, i = 4 is row 1, column 1, at (390, -165). The size is a little under the cell's,
        // which leaves the gaps.
        RectTransform* r = ui::AnchoredRect("Language" + std::to_string(i), list, {0.f, 1.f},
                                            {(static_cast<float>(col) + 0.5f) * w, -(static_cast<float>(row) + 0.5f) * h},
                                            {w - 12.f, h - 10.f});
        Button* b = ui::AddButton(r, kBlue, LanguageLabel(locales[static_cast<size_t>(i)]), std::min(44.f, h * 0.5f));
        if (auto* bg = r->gameObject()->GetComponent<Image>()) {
            // A white panel tinted by the mark's colour.
            bg->sprite(ArtKit::RoundedPanel(24, Color::white(), Color(0.f, 0.f, 0.f, 0.25f), 4));
            bg->type(Image::Type::Sliced);
        }
        b->onClick().AddListener([handle, i]() {
            if (Self* c = handle.get()) c->UI_LanguageChanged(i);
        });
    }
}

// One pass both clears the old mark and sets the new one, as each button is coloured and labelled
// for its own state. A chosen index of -1 leaves them all unmarked.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::MarkLanguage() {
    l10n::Localization* strings = ui::Strings();
    if (!strings || !this->gameObject()) return;
    const std::vector<l10n::Locale>& locales = strings->availableLocales();
    const int chosen = ChosenLanguageIndex();
    for (size_t i = 0; i < locales.size(); ++i) {
        const std::string path = "Frame/LanguageList/Language" + std::to_string(i);
        Button* b = FindButton(this->gameObject(), path);
        // The list is not built when its holder or the service was missing, so a button may not be
        // there.
        if (!b) continue;
        const bool on = static_cast<int>(i) == chosen;
        if (auto* bg = b->gameObject()->GetComponent<Image>()) bg->color(on ? kGreen : kBlue);
        // The label is made afresh from the locale, not added to, so ticks cannot pile up.
        if (Text* label = FindText(this->gameObject(), path + "/Label"))
            label->text(LanguageLabel(locales[i]) + (on ? "  ✔" : ""));
    }
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::UI_LanguageChanged(int index) {
    l10n::Localization* strings = ui::Strings();
    const std::vector<l10n::Locale>* locales = strings ? &strings->availableLocales() : nullptr;
    // A missing service and an index outside the list end the same way: a warning, with the saved
    // choice untouched.
    if (!locales || index < 0 || static_cast<size_t>(index) >= locales->size()) {
        Log::Warning(kTag, "no language at index " + std::to_string(index));
        return;
    }
    // The code is saved rather than the index, so the choice still holds if the locales come in
    // another order. This method just writes the profile and does not itself call the localisation
    // service.
    Profile().ReplaceSettingsLanguage((*locales)[static_cast<size_t>(index)].code);
    // Needed here because the popup listens for sound, music and vibration, not for language; the
    // saved code now wins in ChosenLanguageIndex.
    MarkLanguage();
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnPropertiesSet() {
    // The any-events keep an open popup in step; a fresh showing reads the profile anew.
    ReadToggles();
    SetActive(this->gameObject(), "Frame/VibrationToggle", sdk::Vibration::HasVibrator());
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnDestroy() {
    // The contexts may have been replaced before the UI goes; touch only a live entity.
    ProfileContext& profile = Profile();
    if (_listener && profile.HasEntity(_listener)) _listener->Destroy();
    // Cleared so that nothing here can reach the entity again; the base class cleans up after
    // that.
    _listener = nullptr;
    WindowController<TProps>::OnDestroy();
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::UI_PressContinue() {
    this->UI_Close();
}

// Closes this popup and opens another window afterwards. The id is captured by value because the
// callback may run after the caller's string is gone.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::CloseThenOpen(const std::string& screenId) {
    OnceAfterClosing(this, [screenId](UIPauseMetaPopupControllerTPL<TProps>& c) {
        if (UIFrame* frame = FrameAbove(c.gameObject())) {
            if (!frame->OpenWindow(screenId)) Log::Warning(kTag, "no window " + screenId);
        }
    });
    // Comes after the callback is registered, so that the end of the closing cannot be missed.
    this->UI_Close();
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::UI_FeedBack() {
    CloseThenOpen("UserFeedbackPopup");
}

// The profile stores a volume, not a flag. Writing it raises the matching any-event, which comes
// back to OnAnySettingsSound; the quiet setter there ends the circle. Music and vibration work the
// same way.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnToggleSound(bool on) {
    Profile().ReplaceSettingsSound(ProfileSettings::VolumeOf(on));
}
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnToggleMusic(bool on) {
    Profile().ReplaceSettingsMusic(ProfileSettings::VolumeOf(on));
}
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnToggleVibration(bool on) {
    Profile().ReplaceSettingsVibration(ProfileSettings::VolumeOf(on));
}

// Runs for a change made anywhere, not just by this popup's own switch, and turns the volume back
// into on or off.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnAnySettingsSound(ProfileEntity*, float volume) {
    _soundToggle.SetIsOnWithoutNotify(ProfileSettings::IsOn(volume));
}
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnAnySettingsMusic(ProfileEntity*, float volume) {
    _musicToggle.SetIsOnWithoutNotify(ProfileSettings::IsOn(volume));
}
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnAnySettingsVibration(ProfileEntity*, float volume) {
    _vibrationToggle.SetIsOnWithoutNotify(ProfileSettings::IsOn(volume));
}

// The member bodies live here and not in the header, so each properties type in use has to be
// instantiated here, or its users fail to link.
template class UIPauseMetaPopupControllerTPL<WindowPropertiesExt>;
template class UIPauseMetaPopupControllerTPL<UIPauseMetaPopupProperties>;

void UIPauseMetaPopupController::AddListeners() {
    // The shared wiring first, then the two buttons that BuildPauseMeta adds to the common layout.
    UIPauseMetaPopupControllerTPL<WindowPropertiesExt>::AddListeners();
    Bind(this, "Frame/NotificationsButton", [](UIPauseMetaPopupController& c) { c.UI_Notifications(); });
    Bind(this, "Frame/InfoButton", [](UIPauseMetaPopupController& c) { c.UI_ShowInfo(); });
}

void UIPauseMetaPopupController::UI_Notifications() { CloseThenOpen("NotificationsPopup"); }

// Unlike the notifications button, this one opens its window without closing the settings popup.
void UIPauseMetaPopupController::UI_ShowInfo() {
    if (UIFrame* frame = FrameAbove(gameObject()))
        if (!frame->OpenWindow("SettingsInfoPopup")) Log::Warning(kTag, "no window SettingsInfoPopup");
}

// ---- feedback --------------------------------------------------------------------------------

bool UIUserFeedbackPopupController::IsValidName(const std::string& text, const std::string& placeholder) {
    // An untouched field arrives here as its placeholder, since FieldText returns that for an
    // empty one; an empty name therefore fails by this comparison.
    return text != placeholder;
}

bool UIUserFeedbackPopupController::IsValidEmail(const std::string& text, const std::string& placeholder) {
    const size_t at = text.find('@');
    const size_t dot = text.rfind('.');
    return at != std::string::npos && dot != std::string::npos && dot > at && text != placeholder;
}

bool UIUserFeedbackPopupController::IsValidComments(const std::string& text, const std::string& placeholder) {
    // Ten code points, spaces included. The placeholder is compared as well because it may itself
    // be long enough.
    return Utf8Length(text) >= 10 && text != placeholder;
}

namespace {

// The names must match those BuildFeedback gives its fields. The return after the switch covers a
// value outside the enum.
const char* FieldPath(UIUserFeedbackPopupController::Field field) {
    using F = UIUserFeedbackPopupController::Field;
    switch (field) {
        case F::Name: return "Frame/NameField";
        case F::Email: return "Frame/EmailField";
        case F::Comments: return "Frame/CommentsField";
    }
    return "";
}

constexpr UIUserFeedbackPopupController::Field kFields[] = {
    UIUserFeedbackPopupController::Field::Name, UIUserFeedbackPopupController::Field::Email,
    UIUserFeedbackPopupController::Field::Comments};

}  // namespace

InputField* UIUserFeedbackPopupController::InputFieldOf(Field field) const {
    Transform* t = gameObject() ? gameObject()->transform()->Find(FieldPath(field)) : nullptr;
    return t ? t->gameObject()->GetComponent<InputField>() : nullptr;
}

// The text the player actually sees, so that an error blinks on the placeholder when the field is
// empty.
Text* UIUserFeedbackPopupController::ShownText(Field field) const {
    InputField* in = InputFieldOf(field);
    if (!in) return nullptr;
    if (in->text().empty())
        if (auto* placeholder = dynamic_cast<Text*>(in->placeholder())) return placeholder;
    return in->textComponent();
}

void UIUserFeedbackPopupController::SetFieldText(Field field, const std::string& text) {
    // A read-only field holds a text the game gave, which is not to be overwritten.
    if (InputField* in = InputFieldOf(field); in && !in->readOnly()) in->SetText(text);
}

// The typed text, or the placeholder's when nothing is typed. Validation relies on this: an
// untouched field equals the text kept for it in OnPropertiesSet.
std::string UIUserFeedbackPopupController::FieldText(Field field) const {
    InputField* in = InputFieldOf(field);
    if (!in) return {};
    if (!in->text().empty()) return in->text();
    auto* placeholder = dynamic_cast<Text*>(in->placeholder());
    return placeholder ? placeholder->text() : std::string();
}

void UIUserFeedbackPopupController::AddListeners() {
    Bind(this, "Frame/SendButton", [](UIUserFeedbackPopupController& c) { c.UI_Send(); });
    Bind(this, "Frame/CloseButton", [](UIUserFeedbackPopupController& c) { c.UI_Close(); });
}

void UIUserFeedbackPopupController::OnPropertiesSet() {
    auto p = Props();
    // Static because pointers to it stand in for the properties' texts when there are none.
    static const std::string kEmpty;
    const std::string* given[] = {p ? &p->name : &kEmpty, p ? &p->email : &kEmpty, p ? &p->comments : &kEmpty};
    const char* placeholders[] = {"core.feedback.name", "core.feedback.email", "core.feedback.comments"};
    for (Field f : kFields) {
        // Indexes both arrays above, so the enum's values have to follow their order: name, email,
        // comments.
        const int i = static_cast<int>(f);
        InputField* in = InputFieldOf(f);
        if (!in) continue;
        // A fresh showing: the placeholder in the current language, nothing typed.
        if (auto* placeholder = dynamic_cast<Text*>(in->placeholder())) placeholder->text(CoreText(placeholders[i]));
        // The field may still be locked from an earlier showing; it is opened before the new text
        // goes in.
        in->readOnly(false);
        in->SetTextWithoutNotify(*given[i]);
        // A text from the game locks its field, an empty one leaves it open for typing.
        in->readOnly(!given[i]->empty());
    }
    // Taken after the loop, when placeholders and given texts are in place; taken earlier, they
    // would hold the last showing's texts or another language.
    _nameDefault = FieldText(Field::Name);
    _emailDefault = FieldText(Field::Email);
    _commentsDefault = FieldText(Field::Comments);
    _failed.clear();
}

const std::string& UIUserFeedbackPopupController::DefaultOf(Field field) const {
    // A text the game gave is the player's own and cannot be changed: comparing it with itself
    // would fail it for ever, so only the placeholder counts as untouched there.
    static const std::string kNone;
    InputField* in = InputFieldOf(field);
    if (in && in->readOnly()) return kNone;
    switch (field) {
        case Field::Name: return _nameDefault;
        case Field::Email: return _emailDefault;
        case Field::Comments: return _commentsDefault;
    }
    return kNone;
}

bool UIUserFeedbackPopupController::ValidateFields(bool animate) {
    // Starts from an empty list and checks all three fields instead of stopping at the first
    // failure, so that every wrong one blinks at once.
    _failed.clear();
    if (!IsValidName(FieldText(Field::Name), DefaultOf(Field::Name))) _failed.push_back(Field::Name);
    if (!IsValidEmail(FieldText(Field::Email), DefaultOf(Field::Email))) _failed.push_back(Field::Email);
    if (!IsValidComments(FieldText(Field::Comments), DefaultOf(Field::Comments))) _failed.push_back(Field::Comments);
    if (animate)
        for (Field f : _failed) BlinkError(ShownText(f));
    return _failed.empty();
}

void UIUserFeedbackPopupController::BlinkError(Text* text) {
    if (!text) return;
    // A blink still running on this text is ended before colour and scale are read. Read half way,
    // a reddish, enlarged look would be taken as the normal one to return to.
    tween::Tweens::Kill(text, true);
    const Color color = text->color();
    const Vector3 scale = text->transform()->localScale();
    const Color red(1.f, 0.f, 0.f, 1.f);
    Handle<Text> handle(text);
    // One progress value drives both colour and scale. It is shared because the getter and setter
    // outlive this call; the handle covers a text destroyed during the blink.
    auto progress = std::make_shared<float>(0.f);
    auto get = [progress] { return *progress; };
    auto set = [progress, handle, color, scale, red](const float& v) {
        *progress = v;
        if (Text* t = handle.get()) {
            // At 0 the text looks as it did, at 1 it is red and 5 percent larger; at 0.5 it is
            // half way to red, at 1.025 times its scale.
            t->color(Color::Lerp(color, red, v));
            t->transform()->localScale(scale * (1.f + 0.05f * v));
        }
    };
    tween::SequencePtr blink = tween::Tweens::NewSequence();
    // Three pulses of 0.2 s up and 0.2 s down, 1.2 s in all. The last step returns to 0, which
    // restores the original look.
    for (int i = 0; i < 3; ++i) {
        blink->Append(tween::Tweens::To<float>(get, set, 1.f, 0.2f));
        blink->Append(tween::Tweens::To<float>(get, set, 0.f, 0.2f));
    }
    // Ties the sequence to the text, by which the Kill above finds it on the next failed attempt.
    blink->SetTarget(text);
}

void UIUserFeedbackPopupController::UI_Send() {
    // On a failure the wrong fields blink and the popup stays open with what was typed.
    if (!ValidateFields(true)) return;
    auto p = Props();
    if (!p) return;
    std::map<std::string, std::string> tags;
    std::vector<std::string> attachments;
    // Without an event id the feedback has no report to belong to, so the player's progress and
    // the profile file go along with it. With an id just the form's own data is sent.
    if (p->eventId.empty()) {
        ProfileContext& profile = Profile();
        // A level is tagged only when the player has that component; the others are left out
        // rather than sent blank.
        if (ProfileEntity* current = profile.isCurrent() ? profile.currentEntity() : nullptr) {
            if (current->hasPermLevel()) tags["profile.level"] = std::to_string(current->permLevel().value);
            if (current->hasPermLevelB()) tags["profile.levelB"] = std::to_string(current->permLevelB().value);
            if (current->hasPermLevelPack()) tags["profile.levelPack"] = current->permLevelPack().value;
        }
        attachments.push_back("profile.dat");
        // Logged before the id is made, because the id is taken from the number of records.
        sdk::CrashReports::Log("UserFeedback called with empty eventId");
        // The stand-in has no event ids of its own: the captured message's place in the log is one.
        p->eventId = "local-" + std::to_string(sdk::CrashReports::records().size());
    }
    tags["eventId"] = p->eventId;
    tags["name"] = FieldText(Field::Name);
    tags["email"] = FieldText(Field::Email);
    // The comments are the body of the feedback, while name and email travel as tags. The fields
    // are read before the popup closes.
    sdk::CrashReports::Feedback(FieldText(Field::Comments), tags, attachments);
    UI_Close();
}

// ---- registry --------------------------------------------------------------------------------

namespace {

// A switch row: the caption in the middle, the knob sliding to the end for its state.
void Toggle(RectTransform* frame, const std::string& name, float y) {
    // The position is counted up from the frame's lower edge. Grey and an empty label are just the
    // start; SetIsOnWithoutNotify puts in the real colour and caption.
    RectTransform* r = ui::AnchoredRect(name, frame, {0.5f, 0.f}, {0.f, y}, {600.f, 130.f});
    Image* bg = ui::AddImage(r, Color::white(), true);
    bg->sprite(ArtKit::RoundedPanel(36, kGrey, Color(0.f, 0.f, 0.f, 0.25f), 5));
    bg->type(Image::Type::Sliced);
    ui::AddLabel(ui::StretchRect("Text", r), "", 56.f, Color::white());
    RectTransform* area = ui::StretchRect("HandleArea", r);
    // The area is 600 - 130 = 470 wide, so each of its ends lies 65 inside the row. A knob centred
    // there reaches out 52, which leaves 13 to the edge.
    area->sizeDelta({-130.f, 0.f});  // the knob stays inside the row at both ends
    RectTransform* knob = ui::AnchoredRect("Knob", area, {0.f, 0.5f}, {0.f, 0.f}, {104.f, 104.f});
    Image* dot = ui::AddImage(knob, Color::white(), false);
    dot->sprite(ArtKit::RoundedPanel(52, Color::white(), Color(0.f, 0.f, 0.f, 0.2f), 4));
    // AddListeners looks for this component on the row; without it the switch is not hooked up.
    auto* toggle = r->gameObject()->AddComponent<ToggleWidgetHandler>();
    toggle->handleRect = knob;
    toggle->targetGraphic(bg);
}

IUIScreenController* BuildPauseMeta(const ScreenSpec& s, Transform* p) {
    RectTransform* frame = BuildSettingsPopup(s, p, CoreText("core.settings.title"));
    // Centres 300 apart with a width of 290 leave a gap of 10 between the two buttons.
    Action(frame, "NotificationsButton", {-150.f, 540.f}, {290.f, 130.f}, kBlue, "🔔");
    Action(frame, "InfoButton", {150.f, 540.f}, {290.f, 130.f}, kBlue, "ℹ️");
    // BuildSettingsPopup returns the inner frame, but the controller belongs on the screen's root,
    // which is its parent.
    return Finish<UIPauseMetaPopupController>(static_cast<RectTransform*>(frame->parent()), s);
}

void AddInputField(RectTransform* frame, const std::string& name, float y, float height, InputField::LineType type,
                   int limit) {
    RectTransform* r = ui::AnchoredRect(name, frame, {0.5f, 1.f}, {0.f, y}, {760.f, height});
    Image* bg = ui::AddImage(r, Color::white(), true);
    bg->sprite(ArtKit::RoundedPanel(24, Color::white(), kBorder, 4));
    bg->type(Image::Type::Sliced);
    auto* field = r->gameObject()->AddComponent<InputField>();
    // A single line sits in the middle of its box; a longer text starts at the top.
    const TextAnchor align = type == InputField::LineType::SingleLine ? TextAnchor::MiddleLeft : TextAnchor::UpperLeft;
    // Makes both labels with the same inset and alignment, so that typed text appears just where
    // the placeholder stood.
    auto label = [&](const char* child, Color color) {
        RectTransform* lr = ui::StretchRect(child, r);
        lr->sizeDelta({-48.f, -28.f});  // inside the panel's border
        Text* t = ui::AddLabel(lr, "", 46.f, color);
        t->alignment(align);
        return t;
    };
    Text* placeholder = label("Placeholder", kGrey);
    placeholder->fontStyle(FontStyle::Italic);
    field->lineType(type);
    field->characterLimit(limit);
    // The controller casts this back to Text to translate it and to read it as the untouched
    // value, so it has to stay a Text.
    field->placeholder(placeholder);
    field->textComponent(label("Text", kInk));
}

IUIScreenController* BuildFeedback(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1300.f}, CoreText("core.feedback.title"), true);
    // Heights and positions go together: the centres at -260, -420 and -680 with heights 120, 120
    // and 320 leave 40 between neighbours. A change to one height means moving the fields below
    // it.
    AddInputField(frame, "NameField", -260.f, 120.f, InputField::LineType::SingleLine, 64);
    AddInputField(frame, "EmailField", -420.f, 120.f, InputField::LineType::SingleLine, 254);
    AddInputField(frame, "CommentsField", -680.f, 320.f, InputField::LineType::MultiLineNewline, 1000);
    Action(frame, "SendButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, CoreText("core.feedback.send"));
    return Finish<UIUserFeedbackPopupController>(root, s);
}

}  // namespace

// The layout common to settings popups, without a controller: the caller adds its own buttons and
// then finishes the screen on the frame's parent. The child names are the paths that AddListeners
// looks up.
RectTransform* BuildSettingsPopup(const ScreenSpec& s, Transform* p, const std::string& title) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    // Short enough that the title band stays on a 16:9 screen.
    RectTransform* frame = Frame(root, {900.f, 1700.f}, title, true);
    // The controller fills it with the localisation service's locales.
    ui::AnchoredRect("LanguageList", frame, {0.5f, 0.f}, {0.f, 1330.f}, {kLanguageListWidth, kLanguageListHeight});
    // Rows of 130 set 160 apart leave 30 between them; the language list above ends at 1330 - 190
    // = 1140, 25 over the top of this first row.
    Toggle(frame, "SoundToggle", 1050.f);
    Toggle(frame, "MusicToggle", 890.f);
    Toggle(frame, "VibrationToggle", 730.f);
    Action(frame, "FeedbackButton", {0.f, 360.f}, {600.f, 130.f}, kBlue, CoreText("core.settings.feedback"));
    Action(frame, "ContinueButton", {0.f, 140.f}, {600.f, 150.f}, kGreen, CoreText("core.pause.continue"));
    return frame;
}

// The ids are what OpenWindow is called with; "UserFeedbackPopup" has to match the string in
// UI_FeedBack, or the feedback button just logs a warning.
void RegisterMetaPopupScreens(ScreenFactoryRegistry& registry) {
    registry.Register("PauseMetaPopup", [](const ScreenSpec& s, Transform* p) { return BuildPauseMeta(s, p); });
    registry.Register("UserFeedbackPopup", [](const ScreenSpec& s, Transform* p) { return BuildFeedback(s, p); });
}

}  // namespace qb
