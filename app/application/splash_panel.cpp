/*
 * Shows and hides the one splash panel it owns, setting properties only when they have the right
 * type; other panel ids get null.
 */
#include "app/application/splash_panel.h"

namespace qb {

IUIPanel* SplashPanelHost::ShowPanel(const std::string& panelId, std::any properties) {
    if (panelId != "SplashPanel") return nullptr;
    if (auto* p = std::any_cast<UISplashPanelProperties>(&properties)) _splash.SetProperties(*p);
    _splash.Show();
    return &_splash;
}

IUIPanel* SplashPanelHost::HidePanel(const std::string& panelId) {
    if (panelId != "SplashPanel") return nullptr;
    _splash.Hide();
    return &_splash;
}

}  // namespace qb
