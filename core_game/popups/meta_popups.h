#pragma once
// The map's settings popup ("PauseMetaPopup": sound, music and vibration switches, the language
// list, feedback, notifications, settings info, continue) and the feedback popup ("UserFeedbackPopup"). The
// switches and the language list write only the profile's settings components; audio, vibration
// and the app's language system react to those. The core scene's pause popup shares the settings
// behaviour (UIPauseMetaPopupControllerTPL) and its controls (BuildSettingsPopup).
//
//   RegisterMetaPopupScreens(ScreenFactoryRegistry::Default());   // RegisterCoreScreens does it
#include <functional>
#include <string>
#include <vector>

#include "model/profile/ProfileComponents.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/input_field.h"
#include "ui/framework/screen_controller.h"
#include "ui/widgets/toggle_widget.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace qb {

class ScreenFactoryRegistry;
struct ScreenSpec;

/// What the core pause popup does once it has closed; each may be empty.
class UIPauseMetaPopupProperties : public WindowPropertiesExt {
public:
    std::function<void()> OnRestart;
    std::function<void()> OnExit;
    std::function<void()> OnContinue;
};

/// An on/off switch: a sliding toggle widget, or one drawn as a button; the controller owns the state.
struct UIToggleWidget {
    engine::Button* button = nullptr;
    ToggleWidgetHandler* widget = nullptr;
    engine::Text* label = nullptr;
    std::string caption;
    bool isOn = false;
    std::function<void(bool)> onValueChanged;
    /// Sets and redraws the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);
    /// Flips the state and raises onValueChanged.
    void Toggle();
};

/// The settings popup's behaviour over its properties type: the switches follow the profile's
/// settings (any-listeners on a profile entity of its own) and write them back.
template <class TProps>
class UIPauseMetaPopupControllerTPL : public WindowController<TProps>,
                                      public IAnySettingsSoundListener,
                                      public IAnySettingsMusicListener,
                                      public IAnySettingsVibrationListener {
public:
    /// Closes the popup.
    void UI_PressContinue();
    /// Closes, then opens "UserFeedbackPopup" once the closing has finished.
    void UI_FeedBack();
    void OnToggleSound(bool on);
    void OnToggleMusic(bool on);
    void OnToggleVibration(bool on);
    /// Writes the code of the localisation service's available locale at `index` into the
    /// profile's `SettingsLanguage`; an index with no locale changes nothing.
    void UI_LanguageChanged(int index);
    /// The codes the language list offers: the service's available locales, in its order.
    std::vector<std::string> LanguageCodes() const;
    /// The list entry marked as chosen: the profile's code when a locale has it, else the
    /// service's selected locale; -1 when neither is listed.
    int ChosenLanguageIndex() const;
    void OnAnySettingsSound(ProfileEntity* entity, float volume) override;
    void OnAnySettingsMusic(ProfileEntity* entity, float volume) override;
    void OnAnySettingsVibration(ProfileEntity* entity, float volume) override;

    UIToggleWidget _soundToggle, _musicToggle, _vibrationToggle;

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void OnDestroy() override;
    /// What the continue button does; the settings popup just closes.
    virtual void ContinueButtonPressed() { UI_PressContinue(); }
    /// Closes, then opens `screenId` once the closing has finished.
    void CloseThenOpen(const std::string& screenId);
    void ReadToggles();
    /// One button per available locale under "Frame/LanguageList", made once per popup object.
    void BuildLanguageList();
    /// Redraws the mark of the chosen language.
    void MarkLanguage();

private:
    ProfileEntity* _listener = nullptr;
};

/// "PauseMetaPopup".
class UIPauseMetaPopupController : public UIPauseMetaPopupControllerTPL<WindowPropertiesExt> {
public:
    /// Closes, then opens "NotificationsPopup".
    void UI_Notifications();
    /// Opens "SettingsInfoPopup" over this popup.
    void UI_ShowInfo();
    std::string TypeName() const override { return "UIPauseMetaPopupController"; }

protected:
    void AddListeners() override;
};

class UIUserFeedbackPopupProperties : public WindowPropertiesExt {
public:
    /// The crash-report event the feedback belongs to; empty when none.
    std::string eventId;
    std::string name;
    std::string email;
    std::string comments;
};

/// "UserFeedbackPopup": name, e-mail and comments typed into input fields, checked, then sent
/// as user feedback. A field whose text the properties give shows it read-only.
class UIUserFeedbackPopupController : public WindowController<UIUserFeedbackPopupProperties> {
public:
    enum class Field { Name, Email, Comments };
    /// Puts text into a field as if typed; a read-only field keeps its text.
    void SetFieldText(Field field, const std::string& text);
    /// What the field shows: its text, or its placeholder while it is empty.
    std::string FieldText(Field field) const;
    /// The input field itself; null when the screen has none.
    engine::InputField* InputFieldOf(Field field) const;
    /// All three fields valid; each failing one is remembered in lastFailed() and, when
    /// animating, blinks.
    bool ValidateFields(bool animate);
    /// Validates, then sends the feedback and closes; nothing when a field fails.
    void UI_Send();
    /// The fields that failed the last check, in order name, email, comments.
    const std::vector<Field>& lastFailed() const { return _failed; }
    /// Three times over 0.4 s: red and 5% larger, then back (after completing its running tweens).
    static void BlinkError(engine::Text* text);
    std::string TypeName() const override { return "UIUserFeedbackPopupController"; }

    /// The checks themselves.
    static bool IsValidName(const std::string& text, const std::string& placeholder);
    static bool IsValidEmail(const std::string& text, const std::string& placeholder);
    static bool IsValidComments(const std::string& text, const std::string& placeholder);

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    /// The label that shows now: the text's, or the placeholder's while empty.
    engine::Text* ShownText(Field field) const;
    /// The text a field must differ from to count as filled in.
    const std::string& DefaultOf(Field field) const;
    std::string _nameDefault, _emailDefault, _commentsDefault;
    std::vector<Field> _failed;
};

/// The settings popup's screen: a root named after the screen and its frame with the title band,
/// the close button, the language list, the three switches, the feedback and continue buttons.
/// The row at y 540 of the frame (two buttons of 290 x 130 at x -150 and 150) is left to the
/// caller. Answers the frame; the root is its parent.
engine::RectTransform* BuildSettingsPopup(const ScreenSpec& spec, engine::Transform* parent, const std::string& title);

/// "PauseMetaPopup", "UserFeedbackPopup".
void RegisterMetaPopupScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
