/*
 * Looks up services through their holder components in the shared manage context and tracks when
 * all of them are running. State flows from a service's change event into ServiceState on its
 * entity, which AllServicesStarted reads and UpdateServicesStarted condenses into one lasting
 * flag.
 */
#include "model/manage/services.h"

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

ManageContext& Manage() { return Contexts::sharedInstance().manage(); }

}  // namespace

Contexts& ServicesInstance::contexts() { return Contexts::sharedInstance(); }

// The holder name is passed in two spellings because the preprocessor cannot change letter case:
// the Time row tests hasTimeService() and then reads timeService().instance. The test comes first
// so that an unregistered holder gives nullptr.
#define QB_SERVICE_ACCESSOR(Accessor, Holder, holder, Interface)                  \
    Interface* ServicesInstance::Accessor() {                                      \
        ManageContext& manage = Manage();                                          \
        return manage.has##Holder() ? manage.holder().instance : nullptr;          \
    }

QB_SERVICE_ACCESSOR(Time, TimeService, timeService, ITimeService)
QB_SERVICE_ACCESSOR(View, ViewService, viewService, IViewService)
QB_SERVICE_ACCESSOR(Input, InputService, inputService, IInputService)
QB_SERVICE_ACCESSOR(Camera, CameraService, cameraService, ICameraService)
QB_SERVICE_ACCESSOR(IO, IOService, iOService, IIOService)
QB_SERVICE_ACCESSOR(Application, ApplicationService, applicationService, IApplicationService)
QB_SERVICE_ACCESSOR(Settings, SettingsService, settingsService, ISettingsService)
QB_SERVICE_ACCESSOR(UI, UIService, uIService, IUIService)
QB_SERVICE_ACCESSOR(Audio, AudioService, audioService, IAudioService)
QB_SERVICE_ACCESSOR(Vibration, VibrationService, vibrationService, IVibrationService)
QB_SERVICE_ACCESSOR(Analytics, AnalyticsService, analyticsService, IAnalyticsService)
QB_SERVICE_ACCESSOR(Advertisement, AdvertisementService, advertisementService, IAdvertisementService)
QB_SERVICE_ACCESSOR(Notification, NotificationService, notificationService, INotificationService)
QB_SERVICE_ACCESSOR(Firebase, FirebaseService, firebaseService, IFirebaseService)

#undef QB_SERVICE_ACCESSOR

void RegisterService(ManageEntity& holderEntity, IService& service) { holderEntity.ReplaceService(&service); }

// The handler keeps a bare pointer to the entity, so the subscription must end before the entity
// goes away. The state the service already has is not copied here; until a change arrives, an
// entity without ServiceState counts as not started.
Event<IService::State>::Token MirrorServiceState(ManageEntity& holderEntity, IService& service) {
    ManageEntity* entity = &holderEntity;
    return service.OnStateChanged().Subscribe([entity](IService::State state) { entity->ReplaceServiceState(state); });
}

bool AllServicesStarted(ManageContext& manage) {
    auto services = manage.GetGroup(ManageMatcher::Service()).GetEntities();
    // Without this the loop would pass over an empty list and UpdateServicesStarted would set its
    // lasting flag before anything was registered.
    if (services.empty()) return false;
    for (ManageEntity* e : services) {
        if (!e->hasServiceState() || e->serviceState().state != IService::State::Started) return false;
    }
    return true;
}

bool UpdateServicesStarted(ManageContext& manage) {
    // Once the flag is set the scan is skipped, so a service that is registered or changes state
    // later does not affect the answer.
    if (!manage.isServicesStarted() && AllServicesStarted(manage)) manage.isServicesStarted(true);
    return manage.isServicesStarted();
}

}  // namespace qb
