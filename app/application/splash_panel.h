#pragma once
// The frame's own host of the splash panel, for the UI shell before the UI framework is there.
#include <any>
#include <string>

#include "app/services/basic_services.h"
#include "services/splash_panel.h"

namespace qb {

/// The frame's own panel host for the UI shell: it knows the splash panel only.
class SplashPanelHost : public ShellUIService::IPanelHost {
public:
    IUIPanel* ShowPanel(const std::string& panelId, std::any properties) override;
    IUIPanel* HidePanel(const std::string& panelId) override;
    UISplashPanelController& splash() { return _splash; }

private:
    UISplashPanelController _splash;
};

}  // namespace qb
