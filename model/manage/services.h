#pragma once
// Service holders of the manage context. Every service is registered as the unique holder
// component of its kind; the holder's entity also carries `Service` (the same object through
// its life cycle) and, once the service has moved, `ServiceState`.
#include "core/base/event.h"
#include "model/types/forward.h"
#include "model/types/service.h"

namespace qb {

class Contexts;
class ManageContext;

/// The services of the root's manage context. Each accessor returns the `instance` of its
/// holder, or nullptr while that holder is not registered.
class ServicesInstance {
public:
    static Contexts& contexts();
    static ITimeService* Time();
    static IViewService* View();
    static IInputService* Input();
    static ICameraService* Camera();
    static IIOService* IO();
    static IApplicationService* Application();
    static ISettingsService* Settings();
    static IUIService* UI();
    static IAudioService* Audio();
    static IVibrationService* Vibration();
    static IAnalyticsService* Analytics();
    static IAdvertisementService* Advertisement();
    static INotificationService* Notification();
    static IFirebaseService* Firebase();
};

/// Puts `Service` (the same object seen through its life cycle) on a holder's entity; the
/// caller has just replaced the holder on the context (`ReplaceTimeService(service)`).
void RegisterService(ManageEntity& holderEntity, IService& service);

/// Mirrors every later state change of `service` into `ServiceState` on `holderEntity`.
/// Returns the subscription, for the caller to end at tear-down.
Event<IService::State>::Token MirrorServiceState(ManageEntity& holderEntity, IService& service);

/// Whether every entity with `Service` has `ServiceState` Started (false when none is registered).
bool AllServicesStarted(ManageContext& manage);

/// Sets `ServicesStarted` once every registered service has started; never clears it.
/// Returns whether the flag is set.
bool UpdateServicesStarted(ManageContext& manage);

}  // namespace qb
