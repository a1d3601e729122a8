/*
 * Settles notification requests to at most one per type, the one with the latest time, and mirrors
 * it to the device through the notification service. A request without a handle is waiting; one
 * with a handle is scheduled. Execute gathers new and changed requests, Settle picks the winners
 * and destroys the rest, and Schedule stores the handle. The group watch cancels the device
 * notification when a scheduled request leaves, unless _selfChange says the system itself made the
 * change. Initialize sets up the group and the subscriptions, and TearDown undoes them.
 */
#include "analytics/notifications/notification_system.h"

#include <algorithm>
#include <map>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "model/manage/ManageComponentsLookup.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "services/service.h"
#include "services/service_interfaces.h"

namespace qb {
namespace {

constexpr const char* kTag = "Notifications";
constexpr NotificationChannel kChannels[] = {NotificationChannel::Default, NotificationChannel::Ping,
                                             NotificationChannel::Hearts, NotificationChannel::Marketing,
                                             NotificationChannel::Competition};

/// Our own changes to handles are no cancellations.
struct SelfChange {
    // The old value is restored, not plain false, so guards can nest: an inner one that found true
    // leaves true for the outer.
    explicit SelfChange(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~SelfChange() { flag_ = old_; }
    bool& flag_;
    bool old_;
};

}  // namespace

NotificationSystem::NotificationSystem(Contexts& contexts, INotificationService* service)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()),
      _contexts(contexts),
      _manage(contexts.manage()),
      _profile(contexts.profile()),
      _service(service) {}

NotificationSystem::~NotificationSystem() {
    // TearDown clears _scheduled after removing the watch, so this acts only when TearDown did not
    // run; the callback captures this.
    if (_scheduled) _scheduled->OnEntityRemoved.Remove(_removedToken);
}

DateTime NotificationSystem::DeliveryTime(DateTime time) {
    if (time.Hour() >= kFirstEligibleHour) return time;
    // The last minute digit and the seconds are kept, which spreads the moved notifications over
    // ten minutes: a too early 03:47:12 becomes seven minutes and twelve seconds past
    // kFirstEligibleHour on the same day.
    return time.Date().AddHours(kFirstEligibleHour).AddMinutes(time.Minute() % 10).AddSeconds(time.Second());
}

std::unique_ptr<ecs::Collector<ManageEntity>> NotificationSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    // A request replaced while it was scheduled comes back in too: its time changed.
    return context.CreateCollector(ManageMatcher::Notification());
}

bool NotificationSystem::Filter(ManageEntity* e) { return e->hasNotification(); }

void NotificationSystem::Initialize() {
    if (!_service && _manage.hasNotificationService()) _service = _manage.notificationService().instance;
    // Everything the service still holds is cancelled before the group watch starts, so the
    // schedule begins empty.
    if (_service) _service->CancelAll();
    _scheduled = &_manage.GetGroup(ManageMatcher::AllOf({ManageMatcher::Notification(), ManageMatcher::NotificationHandle()}));
    _removedToken = _scheduled->OnEntityRemoved.Add(
        [this](ecs::Group<ManageEntity>&, ManageEntity* e, int index, ecs::IComponent* c) { OnScheduledRemoved(e, index, c); });
    _listener = _profile.CreateEntity();
    _listener->AddAnyProfileReadyListener(this);
    if (IApplicationService* app = ServicesInstance::Application()) {
        _pause = &app->pause();
        _locale = &app->locale();
        _pauseToken = _pause->Subscribe([this](bool paused) { OnPause(paused); });
        _localeToken = _locale->Subscribe([this](const std::string& culture) { OnLocale(culture); });
    }
}

void NotificationSystem::TearDown() {
    if (_pause) _pause->Unsubscribe(_pauseToken);
    if (_locale) _locale->Unsubscribe(_localeToken);
    _pause = nullptr;
    _locale = nullptr;
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
    for (ProfileEntity* channel : _channels) {
        if (!channel->isEnabled()) continue;
        if (channel->hasActiveListener()) channel->RemoveActiveListener(this);
        if (channel->hasActiveRemovedListener()) channel->RemoveActiveRemovedListener(this);
    }
    _channels.clear();
    if (_scheduled) _scheduled->OnEntityRemoved.Remove(_removedToken);
    _scheduled = nullptr;
}

// A scheduled request that leaves (destroyed by its producer, or its time replaced) takes its
// device notification with it.
void NotificationSystem::OnScheduledRemoved(ManageEntity* e, int index, ecs::IComponent* component) {
    if (_selfChange || !_service) return;
    std::string handle;
    // When the handle itself was removed or replaced, its old value is taken from the passed
    // component; in the other case the entity still carries it.
    if (index == ManageComponentsLookup::NotificationHandle) {
        if (const auto* h = dynamic_cast<const NotificationHandleComponent*>(component)) handle = h->value;
    } else if (e->hasNotificationHandle()) {
        handle = e->notificationHandle().value;
    }
    if (handle.empty()) return;
    _service->Cancel(handle);
    // Remembered so that Execute drops the dead handle without cancelling it a second time.
    _cancelled.push_back(handle);
}

void NotificationSystem::OnAnyProfileReady(ProfileEntity*) {
    for (NotificationChannel id : kChannels) {
        // Readiness may be reported again: existing channels keep their switch, and the second
        // loop skips those already listened to. That loop also picks up channel entities that were
        // not made here.
        if (GetEntityWithNotificationChannel(_profile, id)) continue;
        ProfileEntity* channel = _profile.CreateEntity();
        channel->AddNotificationChannel(id);
        channel->isActive(_service && _service->IsChannelEnabledInOS(id));
    }
    for (NotificationChannel id : kChannels) {
        ProfileEntity* channel = GetEntityWithNotificationChannel(_profile, id);
        if (!channel || std::find(_channels.begin(), _channels.end(), channel) != _channels.end()) continue;
        channel->AddActiveListener(this);
        channel->AddActiveRemovedListener(this);
        _channels.push_back(channel);
    }
}

std::vector<ManageEntity*> NotificationSystem::Scheduled() {
    std::vector<ManageEntity*> out;
    if (!_scheduled) return out;
    // A copy, because callers change handles while walking it and so change the group.
    for (ManageEntity* e : _scheduled->GetEntities()) out.push_back(e);
    return out;
}

void NotificationSystem::Cancel(ManageEntity* e) {
    if (!e->hasNotificationHandle()) return;
    // The guard covers the removal below; without it the group watch would cancel the same handle
    // again and record it in _cancelled.
    SelfChange guard(_selfChange);
    if (_service) _service->Cancel(e->notificationHandle().value);
    e->RemoveNotificationHandle();
}

void NotificationSystem::Schedule(ManageEntity* e) {
    if (!e->isEnabled() || !e->hasNotification() || !_service) return;
    const NotificationType type = e->notification().type;
    ProfileEntity* channel = GetEntityWithNotificationChannel(_profile, ChannelOf(type));
    if (!channel || !channel->isActive()) return;  // waits for the channel to be switched on
    const INotificationChannel* info = _service->GetChannelFor(type);
    const DateTime t = DeliveryTime(e->notification().time);
    // A Low request due in less than four hours, counted to the moved time, is destroyed instead
    // of sent; exactly four hours still goes out. It has no handle at this point, since both
    // callers pass only requests without one.
    if ((t - DateTime::Now()) < TimeSpan::FromHours(4) && info && info->Importance() == NotificationImportance::Low) {
        e->Destroy();
        return;
    }
    const std::string handle = _service->SheduleNotification(type, t);
    SelfChange guard(_selfChange);
    e->ReplaceNotificationHandle(handle);
}

std::vector<ManageEntity*> NotificationSystem::Settle(const std::vector<ManageEntity*>& candidates) {
    const DateTime now = DateTime::Now();
    // Latest time first; on equal times the earlier candidate stays first, so a new request wins
    // over a scheduled or waiting one with the same time.
    std::vector<ManageEntity*> future;
    for (ManageEntity* e : candidates)
        if (e->isEnabled() && e->hasNotification() && e->notification().time >= now) future.push_back(e);
    std::stable_sort(future.begin(), future.end(), [](ManageEntity* a, ManageEntity* b) {
        return a->notification().time > b->notification().time;
    });
    std::map<NotificationType, ManageEntity*> latest;
    std::vector<ManageEntity*> kept;
    // emplace succeeds only for the first request of a type, which the sort made the latest: of
    // two at 12:00 and 15:00, the 15:00 one is kept.
    for (ManageEntity* e : future)
        if (latest.emplace(e->notification().type, e).second) kept.push_back(e);
    // Losers and past requests go here. Cancel comes before Destroy so that the device
    // notification is taken back under the guard and not recorded in _cancelled.
    for (ManageEntity* e : candidates) {
        if (!e->isEnabled() || std::find(kept.begin(), kept.end(), e) != kept.end()) continue;
        Cancel(e);
        e->Destroy();
    }
    return kept;
}

void NotificationSystem::Execute(std::vector<ManageEntity*>& entities) {
    // Gathered requests that were scheduled had their time replaced: their old delivery is gone.
    std::vector<ManageEntity*> fresh;
    for (ManageEntity* e : entities) {
        if (!e->isEnabled() || !e->hasNotification()) continue;
        if (e->hasNotificationHandle()) {
            const std::string handle = e->notificationHandle().value;
            // The watch has already cancelled this handle on the device, so only the component is
            // removed; any other handle is cancelled here. Either way the request then competes as
            // one without a handle.
            if (std::find(_cancelled.begin(), _cancelled.end(), handle) != _cancelled.end()) {
                SelfChange guard(_selfChange);
                e->RemoveNotificationHandle();
            } else {
                Cancel(e);
            }
        }
        fresh.push_back(e);
    }
    // The requests waiting for their channel to be switched on compete too: a channel that comes
    // back on schedules one per type, not one per request made while it was off.
    std::vector<ManageEntity*> candidates = fresh;
    std::vector<ManageEntity*> waiting;
    for (ManageEntity* e : _manage.GetGroup(ManageMatcher::Notification()).GetEntities()) {
        if (std::find(fresh.begin(), fresh.end(), e) != fresh.end()) continue;
        if (e->hasNotificationHandle()) candidates.push_back(e);
        else waiting.push_back(e);
    }
    candidates.insert(candidates.end(), waiting.begin(), waiting.end());
    // A winner that still has its handle is already on the device and is left alone.
    for (ManageEntity* e : Settle(candidates))
        if (!e->hasNotificationHandle()) Schedule(e);
    _cancelled.clear();
}

void NotificationSystem::OnPause(bool paused) {
    if (!paused) return;
    const DateTime now = DateTime::Now();
    const struct {
        NotificationType type;
        int days;
    } reminders[] = {{NotificationType::OneDayMiss, 1}, {NotificationType::TwoDayMiss, 2}, {NotificationType::FiveDayMiss, 5}};
    // These requests meet the older ones in Settle, so each pause moves the reminders on: leaving
    // on Monday at 10:00 and again at 18:00 keeps the one-day reminder for Tuesday 18:00.
    for (const auto& r : reminders) _manage.CreateEntity()->AddNotification(r.type, now.AddDays(r.days));
}

void NotificationSystem::OnLocale(const std::string&) {
    if (!_service) return;
    if (auto* service = dynamic_cast<Service*>(_service)) {
        // A failed restart is logged, and the rescheduling below still goes on.
        try {
            service->RestartService();
        } catch (const std::exception& error) {
            Log::Error(kTag, std::string("the notification service did not restart: ") + error.what());
        }
    }
    const std::vector<ManageEntity*> scheduled = Scheduled();
    // Replaced handles must not reach the watch: after CancelAll the mock counts from 0 again, so
    // cancelling an old "0" would hit the new "0".
    SelfChange guard(_selfChange);
    _service->CancelAll();
    for (ManageEntity* e : scheduled)
        e->ReplaceNotificationHandle(_service->SheduleNotification(e->notification().type, e->notification().time));
}

void NotificationSystem::OnActive(ProfileEntity* channel) {
    if (!channel->hasNotificationChannel() || !_service) return;
    const NotificationChannel id = channel->notificationChannel().id;
    if (!_service->IsChannelEnabledInOS(id)) {
        channel->isActive(false);  // the device has it off: the switch goes back
        return;
    }
    std::vector<ManageEntity*> waiting;
    for (ManageEntity* e : _manage.GetGroup(ManageMatcher::Notification()).GetEntities())
        if (!e->hasNotificationHandle() && ChannelOf(e->notification().type) == id) waiting.push_back(e);
    // Requests made this frame have not met the others yet: the latest of each type goes out.
    for (ManageEntity* e : Settle(waiting)) Schedule(e);
}

void NotificationSystem::OnActiveRemoved(ProfileEntity* channel) {
    if (!channel->hasNotificationChannel()) return;
    const NotificationChannel id = channel->notificationChannel().id;
    // Only the handle goes; the request stays and waits, and OnActive can schedule it again if its
    // time has not passed.
    for (ManageEntity* e : Scheduled())
        if (ChannelOf(e->notification().type) == id) Cancel(e);
}

}  // namespace qb
