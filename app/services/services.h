#pragma once
// The services bundle: every service object of the run, made at once in a fixed order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/types/forward.h"
#include "services/service.h"

namespace qb {

class Contexts;
class IBillingService;

/// The set handed to the resident group.
struct Services {
    ITimeService* Time = nullptr;
    IViewService* View = nullptr;
    IInputService* Input = nullptr;
    ICameraService* Camera = nullptr;
    IIOService* IO = nullptr;
    IApplicationService* Application = nullptr;
    ISettingsService* Settings = nullptr;
    IUIService* UI = nullptr;
    IAudioService* Audio = nullptr;
    IVibrationService* Vibration = nullptr;
    IAnalyticsService* Analytics = nullptr;
    IAdvertisementService* Advertisement = nullptr;
    INotificationService* Notifier = nullptr;
    IFirebaseService* Firebase = nullptr;
    /// The store's service (no manage holder; reached through the bundle).
    IBillingService* Billing = nullptr;

    /// The life cycle of a service given by its interface (null when it has none).
    template <class I>
    static IService* LifeCycleOf(I* service) {
        return dynamic_cast<IService*>(service);
    }
};

/// Makers of the services other libraries implement. Each returns a Service that also implements
/// the slot's interface; an empty maker (or one whose object lacks the interface) keeps the
/// frame's own stand-in. Set them before the root controller is made.
struct ServiceFactories {
    using Maker = std::function<std::unique_ptr<Service>(Contexts&)>;
    Maker View, Input, Camera, IO, UI, Analytics, Advertisement, Notification, Billing;

    static ServiceFactories& Instance();
};

/// The engine-backed bundle. Made in this order: time, view, input, camera, IO, application,
/// settings, UI, audio, vibration, analytics, advertisement, notification, remote configuration
/// (then the store).
class EngineServices : public Services {
public:
    explicit EngineServices(Contexts& contexts);
    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    /// Every service object in construction order.
    const std::vector<std::unique_ptr<Service>>& all() const { return _all; }

private:
    template <class I, class Default>
    I* Make(Contexts& contexts, const ServiceFactories::Maker& maker, const char* slot);
    template <class T>
    T* Own(std::unique_ptr<T> service);

    std::vector<std::unique_ptr<Service>> _all;
};

}  // namespace qb
