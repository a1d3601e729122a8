#pragma once
// The UI service: builds the UI root one frame after the services start and keeps it across
// scene switches. EngineUIService is the application frame's IUIService; its settings asset is
// UISettingsSO (the UI settings read from "ui/ui_settings.json"). The splash panel the
// application service shows during a scene switch is a panel of the frame, UISplashPanel.
#include <any>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "services/application_service.h"
#include "services/service.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/ui_settings.h"

namespace qb::engine {
class RectTransform;
}

namespace qb {

class EngineUIService;
class ITimeService;
class UIFrame;
class UISplashPanelController;

/// Panel "SplashPanel"'s record: a blocker carrying the application service's switch.
class SplashPanelProperties : public PanelProperties {
public:
    SplashPanelProperties() : PanelProperties(PanelPriority::Blocker) {}
    explicit SplashPanelProperties(UISplashPanelProperties value)
        : PanelProperties(PanelPriority::Blocker), splash(std::move(value)) {}
    UISplashPanelProperties splash;
};

/// Panel "SplashPanel": covers the screen during a scene switch. Its bar follows the switch's
/// notifier through the application's splash controller (look by scenes, tweened progress).
class UISplashPanel : public PanelController<SplashPanelProperties> {
public:
    UISplashPanel();
    ~UISplashPanel() override;
    std::string TypeName() const override { return "UISplashPanel"; }

    /// The application's controller behind the bar.
    UISplashPanelController& splash() { return *_splash; }
    /// The bar's value, 0..1 (0 before the first switch).
    float progress() const;
    /// The bar's fill; its width follows progress() each frame.
    engine::Handle<engine::RectTransform> fill;

    void Update() override;

protected:
    void OnPropertiesSet() override;
    void WhileHiding() override;

private:
    void Redraw();
    std::unique_ptr<UISplashPanelController> _splash;
};

/// Registers UISplashPanel's factory under "SplashPanel" (background colour from the screen entry's
/// data "color").
void RegisterSplashPanel(ScreenFactoryRegistry& registry);

/// The UI service's settings asset.
class UISettingsSO : public ServiceSettingsSO<EngineUIService> {
public:
    UISettingsSO();
    explicit UISettingsSO(UISettings settings);
    ~UISettingsSO() override;
    /// Reads "ui/ui_settings.json" through the engine's asset store.
    static std::shared_ptr<UISettingsSO> Load(const std::string& assetName = "ui/ui_settings.json");
    UIFrame* CreateUIInstance() { return _uiSettings.CreateUIInstance(); }
    UISettings& uiSettings() { return _uiSettings; }

    UISettings _uiSettings;
};

class EngineUIService : public ServiceT<UISettingsSO>, public IUIService {
public:
    /// `time`: the timer of the one-frame wait; null takes the registered time service.
    explicit EngineUIService(Contexts& contexts, ITimeService* time = nullptr);
    ~EngineUIService() override;

    /// Awaiting, then (one frame update later) Starting, the root is built (the splash panel's
    /// factory registered first), Started.
    void StartService() override;

    IUIFrame* ui() override;
    bool HasFrame() override { return ui() != nullptr; }
    /// Properties: empty, a shared_ptr to IPanelProperties, PanelProperties or PanelPropertiesExt,
    /// or UISplashPanelProperties (carried to the panel as SplashPanelProperties).
    IUIPanel* ShowPanel(const std::string& panelId, std::any properties) override;
    IUIPanel* HidePanel(const std::string& panelId) override;
    void ShowScreen(const std::string& screenId) override;
    /// The in-game toast ("ToastPanel"): the text near the bottom for a moment; logged without one.
    void ShowAndroidToastMessage(const std::string& text) override;
    /// Opens the store's app-details page for the application id of the UI settings.
    void GotoRateApp() override;
    /// The address GotoRateApp opens.
    std::string RateAppUrl() const;

protected:
    void StartServiceImpl() override;

private:
    class PanelEvents;
    IUIPanel* EventsOf(IUIPanelController* panel);

    ITimeService* time_;
    engine::Handle<UIFrame> _uiFrame;
    std::map<std::string, std::unique_ptr<PanelEvents>> panelEvents_;
};

}  // namespace qb
