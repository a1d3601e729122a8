/*
 * Brings the services into the manage context and drives their life cycle from there. Registration
 * stores each service in its holder and puts a Service component on the holder's entity; setup,
 * start and terminate then find services through the group of entities with that component. While
 * starting, each service's state is mirrored onto its entity, and those changes trigger the
 * reactive system that decides when everything is up.
 */
#include "app/services/services_feature.h"

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "platform/sdk/crash_reports.h"

namespace qb {
namespace {

constexpr const char* kTag = "Services";

std::string NameOf(IService* service) {
    // typeid on a dereferenced pointer gives the concrete class, so logs name the implementation
    // rather than the interface. The null check matters because typeid of a dereferenced null
    // pointer throws.
    return service ? ShortClassName(typeid(*service)) : std::string("(none)");
}

}  // namespace

void RegisterServiceSystemBase::Initialize() {
    ManageEntity* entity = ReplaceHolder();
    // The holder is replaced even for a null service. _service is also null when the
    // implementation has no IService life cycle; its holder is then filled, but it gets no Service
    // component from here.
    if (entity && _service) RegisterService(*entity, *_service);
}

// Holder and holder are separate arguments because the preprocessor cannot change case. For
// settings the body calls ReplaceSettingsService(_instance) and returns settingsServiceEntity().
// Only the first letter is lowered, hence iOService and uIService below.
#define QB_REPLACE_HOLDER(System, Holder, holder)             \
    ManageEntity* System::ReplaceHolder() {                   \
        _manage->Replace##Holder(_instance);                  \
        return _manage->holder##Entity();                     \
    }

QB_REPLACE_HOLDER(RegisterSettingsServiceSystem, SettingsService, settingsService)
QB_REPLACE_HOLDER(RegisterViewServiceSystem, ViewService, viewService)
QB_REPLACE_HOLDER(RegisterCameraServiceSystem, CameraService, cameraService)
QB_REPLACE_HOLDER(RegisterInputServiceSystem, InputService, inputService)
QB_REPLACE_HOLDER(RegisterIOServiceSystem, IOService, iOService)
QB_REPLACE_HOLDER(RegisterApplicationServiceSystem, ApplicationService, applicationService)
QB_REPLACE_HOLDER(RegisterUIServiceSystem, UIService, uIService)
QB_REPLACE_HOLDER(RegisterAudioServiceSystem, AudioService, audioService)
QB_REPLACE_HOLDER(RegisterVibrationServiceSystem, VibrationService, vibrationService)
QB_REPLACE_HOLDER(RegisterAnalyticsServiceSystem, AnalyticsService, analyticsService)
QB_REPLACE_HOLDER(RegisterAdvertisementServiceSystem, AdvertisementService, advertisementService)
QB_REPLACE_HOLDER(RegisterNotificationServiceSystem, NotificationService, notificationService)
QB_REPLACE_HOLDER(RegisterFirebaseServiceSystem, FirebaseService, firebaseService)
QB_REPLACE_HOLDER(RegisterTimeServiceSystem, TimeService, timeService)

#undef QB_REPLACE_HOLDER

RegisterTimeServiceSystem::RegisterTimeServiceSystem(ManageContext& manage, ITimeService* service)
    : RegisterServiceSystemBase(manage, Services::LifeCycleOf(service)), _instance(service) {}

void RegisterTimeServiceSystem::Execute() {
    if (_instance) _instance->UpdateTimers();
}

// This order differs from construction: Settings is built seventh but registered first. The
// bundle's Billing has no registration here, so this group gives it neither a holder nor a Service
// component.
ServiceRegistrationSystems::ServiceRegistrationSystems(Contexts& contexts, const Services& s) {
    ManageContext& m = contexts.manage();
    Emplace<RegisterSettingsServiceSystem>(m, s.Settings);
    Emplace<RegisterTimeServiceSystem>(m, s.Time);
    Emplace<RegisterViewServiceSystem>(m, s.View);
    Emplace<RegisterCameraServiceSystem>(m, s.Camera);
    Emplace<RegisterInputServiceSystem>(m, s.Input);
    Emplace<RegisterIOServiceSystem>(m, s.IO);
    Emplace<RegisterApplicationServiceSystem>(m, s.Application);
    Emplace<RegisterUIServiceSystem>(m, s.UI);
    Emplace<RegisterAudioServiceSystem>(m, s.Audio);
    Emplace<RegisterVibrationServiceSystem>(m, s.Vibration);
    Emplace<RegisterAnalyticsServiceSystem>(m, s.Analytics);
    Emplace<RegisterAdvertisementServiceSystem>(m, s.Advertisement);
    Emplace<RegisterNotificationServiceSystem>(m, s.Notifier);
    Emplace<RegisterFirebaseServiceSystem>(m, s.Firebase);
    Emplace<FirebaseRemcfgSystem>(contexts);
}

void ServiceSetupSystem::Initialize() {
    // Without a settings service or its asset list, setup is skipped quietly and services start
    // with the values they already have.
    if (!_manage->hasSettingsService() || !_manage->settingsService().instance) return;
    IServicesSettings* settings = _manage->settingsService().instance->ServicesSettings();
    if (!settings) return;
    for (ManageEntity* e : _manage->GetGroup(ManageMatcher::Service()).GetEntities()) {
        // Settings assets apply to the Service base class, so an IService implemented without it
        // is passed over.
        auto* service = dynamic_cast<Service*>(e->service().instance);
        if (!service) continue;
        if (auto asset = settings->GetServiceSettings(*service)) asset->Apply(*service);
    }
}

void ServiceStartSystem::Initialize() {
    for (ManageEntity* e : _manage->GetGroup(ManageMatcher::Service()).GetEntities()) {
        IService* service = e->service().instance;
        if (!service) continue;
        // Mirroring begins before StartService, so a state change raised during the call already
        // reaches the entity. The token is kept for TearDown to unsubscribe.
        _mirrors.emplace_back(service, MirrorServiceState(*e, *service));
        Log::Info(kTag, "starting " + NameOf(service));
        try {
            service->StartService();
        } catch (const std::exception& e) {
            // One broken service must not take the others down with it; it never reports
            // Started, so `ServicesStarted` waits for it.
            std::string message = NameOf(service) + " failed to start: " + e.what();
            Log::Error(kTag, message);
            sdk::CrashReports::Exception(message);
        } catch (...) {
            std::string message = NameOf(service) + " failed to start";
            Log::Error(kTag, message);
            sdk::CrashReports::Exception(message);
        }
    }
}

void ServiceStartSystem::TearDown() {
    // Goes through the stored service pointers, so the services must still exist at this point.
    // Clearing the list afterwards makes a second call do nothing.
    for (auto& [service, token] : _mirrors) service->OnStateChanged().Unsubscribe(token);
    _mirrors.clear();
}

void ServiceTerminateSystem::TearDown() {
    for (ManageEntity* e : _manage->GetGroup(ManageMatcher::Service()).GetEntities()) {
        IService* service = e->service().instance;
        if (!service) continue;
        try {
            service->TerminateService();
        } catch (const std::exception& ex) {
            Log::Error(kTag, NameOf(service) + " failed to terminate: " + ex.what());
        }
    }
}

ServiceRegistrationCompleteSystem::ServiceRegistrationCompleteSystem(ManageContext& manage)
    : ecs::ReactiveSystem<ManageEntity>(manage), _manage(&manage) {}

std::unique_ptr<ecs::Collector<ManageEntity>> ServiceRegistrationCompleteSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::ServiceState());
}

// An entity can lose the component between being collected and being processed; Execute reads it
// without checking.
bool ServiceRegistrationCompleteSystem::Filter(ManageEntity* entity) { return entity->hasServiceState(); }

void ServiceRegistrationCompleteSystem::Execute(std::vector<ManageEntity*>& entities) {
    // The batch holds only entities whose state changed. If two report Started and a third does
    // not, this returns, and the third's next change triggers another pass.
    for (ManageEntity* e : entities)
        if (e->serviceState().state != IService::State::Started) return;
    // Passing the loop says nothing about services outside the batch, so UpdateServicesStarted
    // makes the final decision. The flag check keeps later state changes from logging completion
    // again.
    if (!_manage->isServicesStarted() && UpdateServicesStarted(*_manage)) Log::Info(kTag, "all services started");
}

// The order matters: registration creates the components that the later systems look up, and setup
// must come before start so that StartService runs with the settings applied.
ServicesFeature::ServicesFeature(Contexts& contexts, const Services& services) {
    ManageContext& m = contexts.manage();
    Emplace<ServiceRegistrationSystems>(contexts, services);
    Emplace<ServiceSetupSystem>(m);
    Emplace<ServiceStartSystem>(m);
    Emplace<ServiceTerminateSystem>(m);
    Emplace<ServiceRegistrationCompleteSystem>(m);
}

}  // namespace qb
