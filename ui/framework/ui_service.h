#pragma once
// The UI service: builds the UI root one frame after the services start and keeps it across
// scene switches. EngineUIService is the application frame's IUIService; its settings asset is
// UISettingsSO (the UI settings read from "ui/ui_settings.json").
#include <any>
#include <map>
#include <memory>
#include <string>

#include "app/services/service.h"
#include "app/services/service_interfaces.h"
#include "platform/engine/object.h"
#include "ui/framework/ui_settings.h"

namespace qb {

class EngineUIService;
class ITimeService;
class UIFrame;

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

    /// Awaiting, then (one frame update later) Starting, the root is built, Started.
    void StartService() override;

    IUIFrame* ui() override;
    bool HasFrame() override { return ui() != nullptr; }
    /// Properties: empty, or a shared_ptr to IPanelProperties, PanelProperties or PanelPropertiesExt.
    IUIPanel* ShowPanel(const std::string& panelId, std::any properties) override;
    IUIPanel* HidePanel(const std::string& panelId) override;
    void ShowScreen(const std::string& screenId) override;
    /// No platform toast on a desktop: the message is logged.
    void ShowAndroidToastMessage(const std::string& text) override;
    /// Opens the store's app-details page for the application id of the UI settings.
    void GotoRateApp();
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
