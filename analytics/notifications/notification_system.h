#pragma once
// Decides which notification requests are scheduled: of each type the request with the latest
// time, on the channels the player has switched on, inside the daily delivery window, and never a
// low-importance one that would come within four hours. Pauses ask for the come-back reminders;
// a language change schedules everything again with texts in the new language.
#include <memory>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "model/manage/ManageComponents.h"
#include "model/profile/ProfileComponents.h"
#include "foundation/ecs/group.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class INotificationService;
class ManageContext;
class ProfileContext;

class NotificationSystem : public ecs::ReactiveSystem<ManageEntity>,
                           public ecs::IInitializeSystem,
                           public ecs::ITearDownSystem,
                           public IAnyProfileReadyListener,
                           public IActiveListener,
                           public IActiveRemovedListener {
public:
    /// Deliveries go out from 08:00 up to midnight.
    static constexpr int kFirstEligibleHour = 8;
    NotificationSystem(Contexts& contexts, INotificationService* service);
    ~NotificationSystem() override;
    using ecs::ReactiveSystem<ManageEntity>::Execute;

    void Initialize() override;
    void TearDown() override;
    void OnAnyProfileReady(ProfileEntity* entity) override;
    void OnActive(ProfileEntity* entity) override;
    void OnActiveRemoved(ProfileEntity* entity) override;
    void OnPause(bool paused);
    void OnLocale(const std::string& culture);

    /// The delivery time of a notification asked for at `time`: before 08:00 it moves to 08:mm
    /// of the same day, where mm is the minute modulo 10.
    static DateTime DeliveryTime(DateTime time);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void Schedule(ManageEntity* e);
    /// Keeps the future request with the latest time of each type, latest first; cancels and
    /// destroys the other candidates.
    std::vector<ManageEntity*> Settle(const std::vector<ManageEntity*>& candidates);
    void Cancel(ManageEntity* e);
    std::vector<ManageEntity*> Scheduled();
    void OnScheduledRemoved(ManageEntity* e, int index, ecs::IComponent* component);

    Contexts& _contexts;
    ManageContext& _manage;
    ProfileContext& _profile;
    INotificationService* _service;
    ProfileEntity* _listener = nullptr;
    std::vector<ProfileEntity*> _channels;
    ecs::Group<ManageEntity>* _scheduled = nullptr;
    int _removedToken = 0;
    bool _selfChange = false;
    /// Handles the removal hook cancelled since the last execute.
    std::vector<std::string> _cancelled;
    Event<bool>* _pause = nullptr;
    Event<std::string>* _locale = nullptr;
    Event<bool>::Token _pauseToken = 0;
    Event<std::string>::Token _localeToken = 0;
};

}  // namespace qb
