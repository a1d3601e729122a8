/*
 * Runs the settings popup: BuildSettingsPopup draws the controls and the controller template binds
 * them by path in AddListeners. A tap on a switch redraws it and writes the profile; the profile's
 * any-events come back through the OnAnySettings methods, which redraw without notifying, so the
 * round trip ends there. The language list works by index: button i, locale i and the argument of
 * UI_LanguageChanged mean the same entry. The profile entity that carries the listeners belongs to
 * the controller and must be destroyed with it.
 */
#include "ui/popups/settings_popup_base.h"

#include <algorithm>
#include <vector>

#include "core/base/log.h"
#include "model/manage/services.h"
#include "model/types/analytics_service.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_settings.h"
#include "model/root/Contexts.h"
#include "platform/l10n/l10n.h"
#include "platform/sdk/vibration.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/popups/popup_kit.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/screen_openers.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "SettingsPopup";

// Asked for anew on each use and not kept, because the contexts can be replaced while a popup
// still exists.
ProfileContext& Profile() { return Contexts::sharedInstance().profile(); }

// Used both for the list's rectangle and for the cell sizes, so the grid keeps fitting when these
// change.
constexpr float kLanguageListWidth = 780.f;
constexpr float kLanguageListHeight = 380.f;
constexpr int kLanguageColumns = 3;

// A locale without a name is listed under its code, so no button is left blank.
std::string LanguageLabel(const l10n::Locale& locale) { return locale.name.empty() ? locale.code : locale.name; }

// Answers null for a null object or when no UIFrame stands above it.
UIFrame* FrameAbove(GameObject* object) { return object ? object->GetComponentInParent<UIFrame>(true) : nullptr; }

// A switch row: the caption in the middle, the knob sliding to the end for its state.
void Toggle(RectTransform* frame, const std::string& name, float y) {
    RectTransform* r = ui::AnchoredRect(name, frame, {0.5f, 0.f}, {0.f, y}, {600.f, 130.f});
    Image* bg = ui::AddImage(r, Color::white(), true);
    bg->sprite(ArtKit::RoundedPanel(36, kGrey, Color(0.f, 0.f, 0.f, 0.25f), 5));
    bg->type(Image::Type::Sliced);
    // Left empty here; the controller finds it as "/Text" under the row and writes the caption
    // with the state mark.
    ui::AddLabel(ui::StretchRect("Text", r), "", 56.f, Color::white());
    RectTransform* area = ui::StretchRect("HandleArea", r);
    // The area is 600 - 130 = 470 wide, 65 in from both ends of the row. Half the knob is 52,
    // which leaves 13 to the edge.
    area->sizeDelta({-130.f, 0.f});  // the knob stays inside the row at both ends
    RectTransform* knob = ui::AnchoredRect("Knob", area, {0.f, 0.5f}, {0.f, 0.f}, {104.f, 104.f});
    Image* dot = ui::AddImage(knob, Color::white(), false);
    dot->sprite(ArtKit::RoundedPanel(52, Color::white(), Color(0.f, 0.f, 0.f, 0.2f), 4));
    auto* toggle = r->gameObject()->AddComponent<ToggleWidgetHandler>();
    toggle->handleRect = knob;
    toggle->targetGraphic(bg);
}

}  // namespace

// Without a localisation service the key itself is the text, so a popup can still be built.
std::string SettingsText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("core", key) : key;
}

// The one place that draws a switch. It works with whatever parts are set: label, widget and
// button may each be null, and isOn is kept even then.
void UIToggleWidget::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    if (label) label->text(caption + (on ? "  ✔" : "  ✖"));
    // Must be the call without callback: the widget's listener calls this method, and a notifying
    // call would lead straight back here.
    if (widget) widget->SetStateWithNoCallback(on, false);
    // The widget wins over the button when both are set; with neither, no background is redrawn.
    GameObject* drawn = widget ? widget->gameObject() : button ? button->gameObject() : nullptr;
    if (drawn)
        if (auto* bg = drawn->GetComponent<Image>())
            bg->sprite(ArtKit::RoundedPanel(36, on ? kGreen : kGrey, Color(0.f, 0.f, 0.f, 0.25f), 5));
}

// With a widget the flip is left to it, and isOn changes when its listener runs. The lines after
// it serve a switch drawn as a button, where the state is set before the callback so that the
// callback reads the new value.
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
    Handle<Self> owner(self);
    // Ties a switch to its row. When the row or its widget is missing, the label and caption are
    // still set but no listener is added, and the switch merely holds its state.
    auto hook = [self, owner](UIToggleWidget& t, const std::string& path, const std::string& caption) {
        Transform* row = self->transform()->Find(path);
        t.widget = row ? row->gameObject()->GetComponent<ToggleWidgetHandler>() : nullptr;
        t.label = FindText(self->gameObject(), path + "/Text");
        t.caption = caption;
        if (!t.widget) return;
        // Points into the controller itself, so the listener tests the owner's handle before it
        // touches this pointer.
        UIToggleWidget* toggle = &t;
        t.widget->onValueChanged().AddListener([owner, toggle](bool on) {
            if (!owner.get()) return;
            toggle->SetIsOnWithoutNotify(on);
            if (toggle->onValueChanged) toggle->onValueChanged(on);
        });
    };
    hook(_soundToggle, "Frame/SoundToggle", SettingsText("core.settings.sound"));
    hook(_musicToggle, "Frame/MusicToggle", SettingsText("core.settings.music"));
    hook(_vibrationToggle, "Frame/VibrationToggle", SettingsText("core.settings.vibration"));
    // Goes through a virtual method, so a derived popup can give the button another meaning
    // without binding it again.
    Bind(self, "Frame/ContinueButton", [](Self& c) { c.ContinueButtonPressed(); });
    // The cross is a plain close: it chooses nothing.
    Bind(self, "Frame/CloseButton", [](Self& c) { c.UI_Close(); });
    Bind(self, "Frame/FeedbackButton", [](Self& c) { c.UI_FeedBack(); });
    Handle<Self> handle(self);
    // Assigning these after the hooks is fine, since the widget's listener looks onValueChanged up
    // at the tap and not when it is added.
    _soundToggle.onValueChanged = [handle](bool on) { if (Self* c = handle.get()) c->OnToggleSound(on); };
    _musicToggle.onValueChanged = [handle](bool on) { if (Self* c = handle.get()) c->OnToggleMusic(on); };
    _vibrationToggle.onValueChanged = [handle](bool on) { if (Self* c = handle.get()) c->OnToggleVibration(on); };

    ProfileContext& profile = Profile();
    // The profile calls listeners found on its entities, so the controller makes one to carry its
    // three. They refer to this object, which is why OnDestroy has to remove the entity.
    _listener = profile.CreateEntity();
    _listener->AddAnySettingsSoundListener(static_cast<IAnySettingsSoundListener*>(this));
    _listener->AddAnySettingsMusicListener(static_cast<IAnySettingsMusicListener*>(this));
    _listener->AddAnySettingsVibrationListener(static_cast<IAnySettingsVibrationListener*>(this));
    // Must come before ReadToggles, which ends by marking the chosen language and needs the
    // buttons to exist.
    BuildLanguageList();
    ReadToggles();
    // The row is hidden on a device that cannot vibrate; its switch stays bound and its setting is
    // left as it was.
    SetActive(this->gameObject(), "Frame/VibrationToggle", sdk::Vibration::HasVibrator());
}

// Copies the profile into the controls. Setting without notifying matters here: otherwise opening
// the popup would write the settings it has just read.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::ReadToggles() {
    ProfileContext& profile = Profile();
    _soundToggle.SetIsOnWithoutNotify(ProfileSettings::IsSoundOn(profile));
    _musicToggle.SetIsOnWithoutNotify(ProfileSettings::IsMusicOn(profile));
    _vibrationToggle.SetIsOnWithoutNotify(ProfileSettings::IsVibrationOn(profile));
    MarkLanguage();
}

// Keeps the service's order without skipping entries, since the positions serve as button indices.
// Empty without a service.
template <class TProps>
std::vector<std::string> UIPauseMetaPopupControllerTPL<TProps>::LanguageCodes() const {
    std::vector<std::string> codes;
    if (l10n::Localization* strings = ui::Strings())
        for (const l10n::Locale& locale : strings->availableLocales()) codes.push_back(locale.code);
    return codes;
}

template <class TProps>
int UIPauseMetaPopupControllerTPL<TProps>::ChosenLanguageIndex() const {
    // With the codes en, de, fr and a saved de, the answer is 1. If the saved code is xx, indexOf
    // gives -1 and the selected locale decides: en selected gives 0.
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

// Needs the "LanguageList" rectangle and a localisation service; without either, or with no
// locales, the list stays empty.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::BuildLanguageList() {
    using Self = UIPauseMetaPopupControllerTPL<TProps>;
    Transform* listT = this->gameObject() ? this->gameObject()->transform()->Find("Frame/LanguageList") : nullptr;
    l10n::Localization* strings = ui::Strings();
    if (!listT || !strings) return;
    // The cast is unchecked: the object at this path must be a RectTransform, as
    // BuildSettingsPopup makes it.
    auto* list = static_cast<RectTransform*>(listT);
    const std::vector<l10n::Locale>& locales = strings->availableLocales();
    const int n = static_cast<int>(locales.size());
    // Rounds up, so a part-filled row counts: 7 locales give (7 + 2) / 3 = 3 rows, and 9 give 3 as
    // well.
    const int rows = (n + kLanguageColumns - 1) / kLanguageColumns;
    if (rows == 0) return;
    const float w = kLanguageListWidth / kLanguageColumns;
    // Rows share the height but never exceed 110. Three rows would get about 126 each and are held
    // to 110; five get 380 / 5 = 76.
    const float h = std::min(110.f, kLanguageListHeight / static_cast<float>(rows));
    // The buttons stand in a centred grid, a short last row centred too; the grid is laid out
    // once the list first runs.
    auto* grid = list->gameObject()->GetComponent<AlignedGridLayout>();
    if (!grid) grid = list->gameObject()->AddComponent<AlignedGridLayout>();
    grid->_ColumnsCount = kLanguageColumns;
    // The spacing is taken out of the cell so the grid stays within the list: 3 cells of 248 and 2
    // gaps of 12 make 768 of 780. Five rows of 66 with 4 gaps of 10 make 370 of 380.
    grid->_CellSize = {w - 12.f, h - 10.f};
    grid->_HorizontalSpacing = 12.f;
    grid->_VerticalSpacing = 10.f;
    if (!list->gameObject()->GetComponent<LayoutFix>()) list->gameObject()->AddComponent<LayoutFix>();
    Handle<Self> handle(this);
    for (int i = 0; i < n; ++i) {
        // The position is left at zero because the grid places the button. The name with its index
        // is what MarkLanguage searches for.
        RectTransform* r = ui::AnchoredRect("Language" + std::to_string(i), list, {0.f, 1.f}, {0.f, 0.f}, {w - 12.f, h - 10.f});
        // The text shrinks with crowded rows: a row height of 76 gives 38, while 95 or more stays
        // at 44.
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

// Goes over all the buttons, not just the chosen one, so the previous choice loses its colour and
// tick. With an index of -1 none is marked.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::MarkLanguage() {
    l10n::Localization* strings = ui::Strings();
    if (!strings || !this->gameObject()) return;
    const std::vector<l10n::Locale>& locales = strings->availableLocales();
    const int chosen = ChosenLanguageIndex();
    for (size_t i = 0; i < locales.size(); ++i) {
        const std::string path = "Frame/LanguageList/Language" + std::to_string(i);
        Button* b = FindButton(this->gameObject(), path);
        // A locale without a button is passed over, so the loop can run before the list is built.
        if (!b) continue;
        const bool on = static_cast<int>(i) == chosen;
        if (auto* bg = b->gameObject()->GetComponent<Image>()) bg->color(on ? kGreen : kBlue);
        if (Text* label = FindText(this->gameObject(), path + "/Label"))
            label->text(LanguageLabel(locales[i]) + (on ? "  ✔" : ""));
    }
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::UI_LanguageChanged(int index) {
    l10n::Localization* strings = ui::Strings();
    const std::vector<l10n::Locale>* locales = strings ? &strings->availableLocales() : nullptr;
    // The locales are read again at the tap, so the index is checked against the current list. A
    // null list stands for no service and ends here too.
    if (!locales || index < 0 || static_cast<size_t>(index) >= locales->size()) {
        Log::Warning(kTag, "no language at index " + std::to_string(index));
        return;
    }
    Profile().ReplaceSettingsLanguage((*locales)[static_cast<size_t>(index)].code);
    // ChosenLanguageIndex looks at the saved code first, so the mark moves at once, whether or not
    // the service has switched its selected locale yet.
    MarkLanguage();
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnPropertiesSet() {
    // The any-events keep an open popup in step; a fresh showing reads the profile anew.
    ReadToggles();
    SetActive(this->gameObject(), "Frame/VibrationToggle", sdk::Vibration::HasVibrator());
}

// Destroying the entity takes the three listeners with it, so the profile no longer calls into
// this object. The base class's cleanup comes last.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::OnDestroy() {
    // The contexts may have been replaced before the UI goes; touch only a live entity.
    ProfileContext& profile = Profile();
    if (_listener && profile.HasEntity(_listener)) _listener->Destroy();
    _listener = nullptr;
    WindowController<TProps>::OnDestroy();
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::UI_PressContinue() {
    // Reported before the close is asked for, so the action is recorded however the closing goes.
    ReportSettingsAction(ITracker::SettingsActionType::PRESS_CONTINUE);
    this->UI_Close();
}

// Subscribes before it closes, so a transition that finishes at once is not missed. The screen id
// is copied into the handler because it runs long after the caller's string may be gone.
template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::CloseThenOpen(const std::string& screenId) {
    OnceAfterClosing(this, [screenId](UIPauseMetaPopupControllerTPL<TProps>& c) {
        // The frame is looked up when the closing has finished; if the popup has none above it by
        // then, nothing is opened.
        if (UIFrame* frame = FrameAbove(c.gameObject())) {
            if (!frame->OpenWindow(screenId)) Log::Warning(kTag, "no window " + screenId);
        }
    });
    this->UI_Close();
}

template <class TProps>
void UIPauseMetaPopupControllerTPL<TProps>::UI_FeedBack() {
    CloseThenOpen("UserFeedbackPopup");
}

// The profile stores a volume, not a flag, so VolumeOf converts on the way in and IsOn on the way
// back. The same holds for music and vibration.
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

// Runs for a change made anywhere, this popup's own switch included. It redraws without notifying,
// so the value is not written back to the profile.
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

// A missing analytics service or router drops the report quietly; the button's own work does not
// depend on it.
void ReportSettingsAction(ITracker::SettingsActionType type) {
    if (IAnalyticsService* analytics = ServicesInstance::Analytics())
        if (ITracker* router = analytics->Router()) router->TrackSettingsAction(type);
}

// The template's bodies are in this source and not in the header, so a controller over another
// properties type needs its own line here, or it will not link.
template class UIPauseMetaPopupControllerTPL<WindowPropertiesExt>;
template class UIPauseMetaPopupControllerTPL<UIPauseMetaPopupProperties>;

// The names are the ones AddListeners binds under "Frame/", so the controller has to go on the
// root, the parent of the frame answered here.
RectTransform* BuildSettingsPopup(const ScreenSpec& s, Transform* p, const std::string& title) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    // Short enough that the title band stays on a 16:9 screen.
    RectTransform* frame = Frame(root, {900.f, 1700.f}, title, true);
    // The controller fills it with the localisation service's locales.
    ui::AnchoredRect("LanguageList", frame, {0.5f, 0.f}, {0.f, 1330.f}, {kLanguageListWidth, kLanguageListHeight});
    // The switches stand 160 apart and are 130 high, which leaves gaps of 30. The next step down,
    // 730 - 160 = 570, is not used by this function.
    Toggle(frame, "SoundToggle", 1050.f);
    Toggle(frame, "MusicToggle", 890.f);
    Toggle(frame, "VibrationToggle", 730.f);
    Action(frame, "FeedbackButton", {0.f, 360.f}, {600.f, 130.f}, kBlue, SettingsText("core.settings.feedback"));
    Action(frame, "ContinueButton", {0.f, 140.f}, {600.f, 150.f}, kGreen, SettingsText("core.pause.continue"));
    return frame;
}

}  // namespace qb
