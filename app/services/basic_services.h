#pragma once
// The engine-backed basic services (time, view, input, camera) and the shells of the services
// that other libraries fill (UI, analytics, ads, notifications, billing, file storage). A shell
// is a real service: it starts and reports Started, so the start-up completes without them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/input/gestures.h"
#include "core/time/time_service.h"
#include "services/service.h"
#include "services/service_interfaces.h"

namespace qb::engine {
class Camera;
class Canvas;
}  // namespace qb::engine

namespace qb {

/// The time service: the core timer logic as a service. Its timers advance in the resident
/// execute (RegisterTimeServiceSystem).
class TimeService : public Service, public EngineTimeService {
public:
    explicit TimeService(Contexts& contexts) : Service(contexts) {}
};

/// Views by asset name, made by registered factories.
class ShellViewService : public Service, public IViewService {
public:
    using Factory = std::function<std::shared_ptr<IViewController>(GameEntity*)>;
    explicit ShellViewService(Contexts& contexts) : Service(contexts) {}
    /// Registers (or replaces) the view of an asset name.
    void RegisterView(const std::string& assetName, Factory factory) { _factories[assetName] = std::move(factory); }
    /// Null, with an error logged, for an asset without a factory.
    std::shared_ptr<IViewController> LoadAsset(GameEntity* entity, const std::string& assetName) override;

private:
    std::map<std::string, Factory> _factories;
};

/// The map's fingers (or mouse and wheel) as gesture elements in world space, through the main
/// camera; nothing while disabled or without a camera (app/input/engine_input_service.cpp).
class EngineInputService : public Service, public IInputService {
public:
    explicit EngineInputService(Contexts& contexts) : Service(contexts) {}
    bool enabled() const override { return _enabled; }
    void enabled(bool value) override { _enabled = value; }
    void Update() override;
    std::deque<InputElement>* GetQueue(int) override { return &_gestures.queue(); }
    GestureInput& gestures() { return _gestures; }

private:
    bool _enabled = true;
    GestureInput _gestures;
};

/// A world point seen by `worldCamera` as a point of `uiCanvas`'s object space (what a UI
/// transform's position takes): an overlay canvas's space is the screen's pixels, a camera
/// canvas lies planeDistance in front of its camera. The canvas's own layout (its scaler)
/// turns that into canvas units. Without a camera the point comes back as it is; without a
/// canvas the screen point is returned.
Vec3 WorldToUIPoint(const engine::Camera* worldCamera, const engine::Canvas* uiCanvas, const Vec3& world);
/// The inverse, onto the world plane z = 0 of `worldCamera`'s view.
Vec3 UIToWorldPoint(const engine::Camera* worldCamera, const engine::Canvas* uiCanvas, const Vec3& ui);

/// The main camera's conversions against the top UI canvas (the highest sorting order that is
/// not in world space); identity while the scene has no main camera.
class EngineCameraService : public Service, public ICameraService {
public:
    explicit EngineCameraService(Contexts& contexts) : Service(contexts) {}
    ~EngineCameraService() override;
    float OrthoSize() override;
    void OrthoSize(float value) override;
    Vec3 Position() override;
    void Position(const Vec3& value) override;
    void AnimateTo(float orthoSize, float duration, std::function<void()> onComplete) override;
    void AnimateTo(const Vec3& position, float duration, std::function<void()> onComplete) override;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) override;
    Vec3 WorldToViewportPoint(const Vec3& world) override;
    Vec3 WorldToUI(const Vec3& world) override;
    Vec3 UIToWorld(const Vec3& ui) override;
    /// The canvas the conversions use now; null when there is none.
    static engine::Canvas* TopUICanvas();
};

/// No file storage: nothing is read or written. Stands in until the persistence layer's file
/// service is installed (ServiceFactories::io).
class NullIOService : public Service, public IIOService {
public:
    explicit NullIOService(Contexts& contexts) : Service(contexts) {}
    bool IsFile(const std::string&) override { return false; }
    void Delete(const std::string&) override {}
    EntityRecords Load(const std::string&) override { return {}; }
    void Save(const EntityRecords&, const std::string&) override {}
};

class ShellUISettingsSO;
class ShellAnalyticsSettingsSO;
class ShellAdvertisementSettingsSO;
class ShellNotificationSettingsSO;

class ShellUIService;
class ShellAnalyticsService;
class ShellAdvertisementService;
class ShellNotificationService;

class ShellUISettingsSO : public ServiceSettingsSO<ShellUIService> {};
class ShellAnalyticsSettingsSO : public ServiceSettingsSO<ShellAnalyticsService> {};
class ShellAdvertisementSettingsSO : public ServiceSettingsSO<ShellAdvertisementService> {};
class ShellNotificationSettingsSO : public ServiceSettingsSO<ShellNotificationService> {};

/// The UI root's shell: no frame of its own. A panel host can be installed (the splash panel of
/// the frame, or the UI framework's root).
class ShellUIService : public ServiceT<ShellUISettingsSO>, public IUIService {
public:
    /// Shows and hides panels for the shell.
    class IPanelHost {
    public:
        virtual ~IPanelHost() = default;
        virtual IUIPanel* ShowPanel(const std::string& panelId, std::any properties) = 0;
        virtual IUIPanel* HidePanel(const std::string& panelId) = 0;
    };

    explicit ShellUIService(Contexts& contexts) : ServiceT<ShellUISettingsSO>(contexts) {}
    IUIFrame* ui() override { return nullptr; }
    bool HasFrame() override { return _host != nullptr; }
    IUIPanel* ShowPanel(const std::string& panelId, std::any properties) override;
    IUIPanel* HidePanel(const std::string& panelId) override;
    void ShowScreen(const std::string& screenId) override;
    void ShowAndroidToastMessage(const std::string& text) override;
    void GotoRateApp() override;

    void host(std::shared_ptr<IPanelHost> host) { _host = std::move(host); }
    IPanelHost* host() const { return _host.get(); }

private:
    std::shared_ptr<IPanelHost> _host;
};

/// Analytics that reports nowhere, until the analytics library installs its service.
class ShellAnalyticsService : public ServiceT<ShellAnalyticsSettingsSO>, public IAnalyticsService {
public:
    explicit ShellAnalyticsService(Contexts& contexts) : ServiceT<ShellAnalyticsSettingsSO>(contexts) {}
    ITracker* Router() override { return nullptr; }
    void SendEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    void OnPause(bool) override {}
    void OnSceneLoad(const std::string&) override {}
    void OnSceneChanged(const std::string&) override {}
    void OnScreenChanged(const std::string&) override {}
};

/// Ads that never show, until the monetisation library installs its service.
class ShellAdvertisementService : public ServiceT<ShellAdvertisementSettingsSO>, public IAdvertisementService {
public:
    explicit ShellAdvertisementService(Contexts& contexts) : ServiceT<ShellAdvertisementSettingsSO>(contexts) {}
    bool IsInitialized() const override { return state() == State::Started; }
    bool NeedShowCMPSettings() override { return false; }
    void OpenCMPSettings() override {}
    void OpenTermsOfUse() override {}
    void OpenPrivacyPolicy() override {}
};

/// Notifications that go nowhere, until the notifications library installs its service.
class ShellNotificationService : public ServiceT<ShellNotificationSettingsSO>, public INotificationService {
public:
    explicit ShellNotificationService(Contexts& contexts) : ServiceT<ShellNotificationSettingsSO>(contexts) {}
    bool IsChannelEnabledInOS(NotificationChannel) override { return false; }
    const INotificationChannel* GetChannelInfo(NotificationChannel) override { return nullptr; }
    const INotificationChannel* GetChannelFor(NotificationType) override { return nullptr; }
    std::string SheduleNotification(NotificationType, DateTime) override { return {}; }
    std::string SheduleNotification(const std::string&, const std::string&, const std::string&, DateTime,
                                    NotificationChannel) override {
        return {};
    }
    void Cancel(const std::string&) override {}
    void CancelAll() override {}
};

/// The store's shell: an empty catalogue.
class BillingService : public Service, public IBillingService {
public:
    explicit BillingService(Contexts& contexts) : Service(contexts) {}
    IBillingProduct* GetProduct(const ProductID&) override { return nullptr; }
    bool IsPayer() override;
};

}  // namespace qb
