#pragma once
// The framework's own screens: the generic window, popup and panel that stand in for every screen
// id without a factory of its own, the rate-app popup, the message box, the exit popup, the effects
// panel and the blur panel.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb::engine {
class Behaviour;
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace qb::engine

namespace qb::l10n {
class Localization;
}

namespace qb {

class ScreenFactoryRegistry;
struct ScreenSpec;

namespace ui {
/// The string tables the screens read ("UI"); set by the application, null until then.
l10n::Localization* Strings();
void Strings(l10n::Localization* localization);
}  // namespace ui

/// A window that only shows its title and closes from its close button (child "Frame/CloseButton").
class UIGenericWindowController : public WindowController<WindowProperties> {
public:
    std::string TypeName() const override { return "UIGenericWindowController"; }

protected:
    void AddListeners() override;
};

class UIRateAppPopupProperties : public WindowPropertiesExt {
public:
    std::function<void(float rating)> OnRate;
};

/// "RateAppPopup": five stars; the chosen star / 5 is handed to OnRate after the popup closed.
class UIRateAppPopupController : public WindowController<UIRateAppPopupProperties> {
public:
    /// The star pressed, 1 to 5; then the popup asks to close.
    void UI_OnRateButtonPress(int value);
    float rateValue() const { return _rateValue; }
    std::string TypeName() const override { return "UIRateAppPopupController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    float _rateValue = 0.f;
};

class MessageBoxProperties : public WindowPropertiesExt {
public:
    std::function<void()> OnAccept;
    std::function<void()> OnDeny;
    std::string text;
    std::string title;
    std::string yesStringID;
    std::string noStringID;
    bool hideNo = false;
};

/// "MessageBox": a title, a text and the accept and deny buttons.
class MessageBoxWindow : public WindowController<MessageBoxProperties> {
public:
    void UI_Accept();
    void UI_Deny();
    /// Fits the frame to its content, at most maxHeight tall (runs once after the in transition).
    void UpdateSize(IUIScreenController* controller);
    std::string TypeName() const override { return "MessageBoxWindow"; }

    float maxHeight = 1200.f;
    engine::Handle<engine::RectTransform> frame;
    engine::Handle<engine::RectTransform> scrollArea;
    engine::Handle<engine::Text> text;
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Button> noBtn;
    engine::Handle<engine::Text> yesLocalizedString;
    engine::Handle<engine::Text> noLocalizedString;

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    IUIScreenController::ScreenEvent::Token updateSizeToken_ = 0;
};

/// "ExitPopup": its exit button quits the application.
class UIExitPopupController : public WindowController<WindowProperties> {
public:
    void UI_Exit();
    std::string TypeName() const override { return "UIExitPopupController"; }

protected:
    void AddListeners() override;
};

class UIEffectsPanelProperties : public PanelProperties {};

/// "EffectsPanel": the parent of objects that fly across the screen, above the other screens.
class UIEffectsPanelController : public PanelController<UIEffectsPanelProperties> {
public:
    /// The chest object of the panel (none in the framework's panel).
    engine::GameObject* FlyingChest() const { return _flyingChest.get(); }
    engine::Handle<engine::GameObject> _flyingChest;
    std::string TypeName() const override { return "UIEffectsPanelController"; }
};

/// "BlurPanel": blurs and tints what lies under the popups while one is up.
class UIBlurPanelController : public PanelController<PanelProperties> {
public:
    std::string TypeName() const override { return "UIBlurPanelController"; }
};

/// A button that opened `window` stays off while the window is on screen and comes back once it
/// has gone (the window may be showing already when it comes back from the frame).
void DisableWhileOpen(engine::Behaviour& button, IUIScreenController& window);

/// Registers the generic "window", "popup" and "panel" factories and the screens above.
void RegisterFrameworkScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
