#pragma once
// The settings popup's behaviour and controls, shared by the map's settings popup
// ("PauseMetaPopup") and the core scene's pause popup: the sound, music and vibration switches,
// the language list, feedback and continue. The switches and the language list write only the
// profile's settings components; audio, vibration and the app's language system react to those.
#include <functional>
#include <string>
#include <vector>

#include "model/profile/ProfileComponents.h"
#include "model/types/tracker.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "ui/framework/screen_controller.h"
#include "ui/widgets/toggle_widget.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace qb {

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
    /// Reports the continue action and closes the popup.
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

/// The settings popup's screen: a root named after the screen and its frame with the title band,
/// the close button, the language list, the three switches, the feedback and continue buttons.
/// The row at y 540 of the frame (two buttons of 290 x 130 at x -150 and 150) is left to the
/// caller. Answers the frame; the root is its parent.
engine::RectTransform* BuildSettingsPopup(const ScreenSpec& spec, engine::Transform* parent, const std::string& title);

/// Reports a button of a settings popup through the analytics router.
void ReportSettingsAction(ITracker::SettingsActionType type);

/// The settings texts: table "core" of the localisation service, the key when missing.
std::string SettingsText(const std::string& key);

}  // namespace qb
