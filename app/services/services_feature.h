#pragma once
// The services feature, first member of the resident group: registration of every service (and
// remote values into console variables), setup from the services settings, start, terminate at
// tear-down, and the flag `ServicesStarted` once every service has started.
#include <memory>
#include <vector>

#include "app/application/application_service.h"
#include "app/config/firebase_service.h"
#include "app/media/audio_service.h"
#include "app/media/vibration_service.h"
#include "app/services/services.h"
#include "app/settings/settings_service.h"
#include "app/systems/system_boundary.h"
#include "core/time/time_service.h"
#include "core/base/event.h"
#include "core/systems/feature.h"
#include "model/manage/ManageEntity.h"
#include "foundation/ecs/reactive_system.h"
#include "services/service_interfaces.h"

namespace qb {

class ManageContext;

/// Registers one service: the manage context's unique holder, and `Service` on its entity.
class RegisterServiceSystemBase : public ecs::IInitializeSystem {
public:
    RegisterServiceSystemBase(ManageContext& manage, IService* service) : _manage(&manage), _service(service) {}
    void Initialize() override;

protected:
    /// Replaces the holder and returns its entity.
    virtual ManageEntity* ReplaceHolder() = 0;
    ManageContext* _manage;
    IService* _service;
};

#define QB_REGISTER_SERVICE_SYSTEM(Name, Interface)                                                  \
    class Name : public RegisterServiceSystemBase {                                                  \
    public:                                                                                          \
        Name(ManageContext& manage, Interface* service)                                              \
            : RegisterServiceSystemBase(manage, Services::LifeCycleOf(service)), _instance(service) {} \
                                                                                                     \
    protected:                                                                                       \
        ManageEntity* ReplaceHolder() override;                                                      \
        Interface* _instance;                                                                        \
    };

QB_REGISTER_SERVICE_SYSTEM(RegisterSettingsServiceSystem, ISettingsService)
QB_REGISTER_SERVICE_SYSTEM(RegisterViewServiceSystem, IViewService)
QB_REGISTER_SERVICE_SYSTEM(RegisterCameraServiceSystem, ICameraService)
QB_REGISTER_SERVICE_SYSTEM(RegisterInputServiceSystem, IInputService)
QB_REGISTER_SERVICE_SYSTEM(RegisterIOServiceSystem, IIOService)
QB_REGISTER_SERVICE_SYSTEM(RegisterApplicationServiceSystem, IApplicationService)
QB_REGISTER_SERVICE_SYSTEM(RegisterUIServiceSystem, IUIService)
QB_REGISTER_SERVICE_SYSTEM(RegisterAudioServiceSystem, IAudioService)
QB_REGISTER_SERVICE_SYSTEM(RegisterVibrationServiceSystem, IVibrationService)
QB_REGISTER_SERVICE_SYSTEM(RegisterAnalyticsServiceSystem, IAnalyticsService)
QB_REGISTER_SERVICE_SYSTEM(RegisterAdvertisementServiceSystem, IAdvertisementService)
QB_REGISTER_SERVICE_SYSTEM(RegisterNotificationServiceSystem, INotificationService)
QB_REGISTER_SERVICE_SYSTEM(RegisterFirebaseServiceSystem, IFirebaseService)

#undef QB_REGISTER_SERVICE_SYSTEM

/// Registers the time service and advances its timers at the start of every resident execute.
class RegisterTimeServiceSystem : public RegisterServiceSystemBase, public ecs::IExecuteSystem {
public:
    RegisterTimeServiceSystem(ManageContext& manage, ITimeService* service);
    void Execute() override;

protected:
    ManageEntity* ReplaceHolder() override;
    ITimeService* _instance;
};

/// Each registration runs inside the boundary: a timer callback that throws out of UpdateTimers is
/// logged there and the rest of the services feature still runs in that frame.
class ServiceRegistrationSystems : public SystemGroup {
public:
    ServiceRegistrationSystems(Contexts& contexts, const Services& services);
};

/// Applies each registered service's settings asset from the services settings.
class ServiceSetupSystem : public ecs::IInitializeSystem {
public:
    explicit ServiceSetupSystem(ManageContext& manage) : _manage(&manage) {}
    void Initialize() override;

private:
    ManageContext* _manage;
};

/// Mirrors each service's state onto its entity and starts it, in registration order. A service
/// that throws while starting is logged and reported; the others still start.
class ServiceStartSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem {
public:
    explicit ServiceStartSystem(ManageContext& manage) : _manage(&manage) {}
    void Initialize() override;
    void TearDown() override;

private:
    ManageContext* _manage;
    std::vector<std::pair<IService*, Event<IService::State>::Token>> _mirrors;
};

/// Terminates every registered service (each one guarded).
class ServiceTerminateSystem : public ecs::ITearDownSystem {
public:
    explicit ServiceTerminateSystem(ManageContext& manage) : _manage(&manage) {}
    void TearDown() override;

private:
    ManageContext* _manage;
};

/// Sets `ServicesStarted` in the frame in which the last service reports Started.
class ServiceRegistrationCompleteSystem : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit ServiceRegistrationCompleteSystem(ManageContext& manage);
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    ManageContext* _manage;
};

class ServicesFeature : public Feature {
public:
    ServicesFeature(Contexts& contexts, const Services& services);
};

}  // namespace qb
