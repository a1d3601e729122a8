#pragma once
// The game's consent window ("GDPRWindow"), shown before the first ad until the player accepts
// it once: accept, the terms of use, the privacy policy and, where the consent SDK applies to the
// player, its privacy options. There is no decline: the game waits for the acceptance.
//
//   RegisterConsentWindow(ScreenFactoryRegistry::Default());   // RegisterCoreScreens does it
#include <functional>
#include <string>

#include "ui/framework/screen_controller.h"

namespace qb {

class ScreenFactoryRegistry;

class UIGDPRProperties : public WindowPropertiesExt {
public:
    std::function<void()> OnAccept;
};

class UIGDPRWindow : public WindowController<UIGDPRProperties> {
public:
    std::string TypeName() const override { return "UIGDPRWindow"; }
    void Start() override;
    /// Runs the properties' OnAccept (when set), then closes.
    void UI_Accept();
    void UI_ReadTerms();
    void UI_ReadPolicies();
    void UI_CMPSettings();

    /// The privacy options button (may be absent).
    engine::GameObject* _cmpButton = nullptr;

protected:
    void AddListeners() override;
};

void RegisterConsentWindow(ScreenFactoryRegistry& registry);

}  // namespace qb
