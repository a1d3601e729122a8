#pragma once
// The map's settings popup ("PauseMetaPopup": the shared settings controls, plus notifications
// and settings info) and the feedback popup ("UserFeedbackPopup"), which the core scene's pause
// popup opens too.
//
//   RegisterMetaPopupScreens(ScreenFactoryRegistry::Default());   // with the map's screens
#include <string>
#include <vector>

#include "platform/engine/ui/input_field.h"
#include "ui/framework/screen_controller.h"
#include "ui/popups/settings_popup_base.h"

namespace qb {

class ScreenFactoryRegistry;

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

/// "PauseMetaPopup", "UserFeedbackPopup".
void RegisterMetaPopupScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
