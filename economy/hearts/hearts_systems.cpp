/*
 * Runs the hearts rules when they are due: at start, when watched components change, when a wall
 * timer fires, and on level-win and level-lost intents. Regeneration and immortality share one
 * cycle: apply the rule at the present time, then arm a single timer for the next due time, whose
 * callback does both again. The rule has to come first, because arming reads the timestamp or end
 * time that the rule may just have changed. Regeneration also keeps two notification requests in
 * line with its schedule, while the level systems simply pass the event on to the rules.
 */
#include "economy/hearts/hearts_systems.h"

#include "core/base/log.h"
#include "core/time/time_service.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/hearts/hearts_rules.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"

namespace qb {
namespace {

constexpr const char* kTag = "Hearts";

// Looked up at each use and not cached, so the systems cope with a service that is set late or
// already gone.
ITimeService* TimeServiceOf(ManageContext& manage) {
    return manage.hasTimeService() ? manage.timeService().instance : nullptr;
}

}  // namespace

ManageEntity* UpdateNotificationRequest(ManageContext& manage, NotificationType type, std::optional<DateTime> time) {
    std::vector<ManageEntity*> pending = GetEntitiesWithNotification(manage, type);
    ManageEntity* kept = nullptr;
    for (ManageEntity* e : pending) {
        // With a time given, the first request is spared and the others are destroyed; without
        // one, kept stays null and every request is destroyed.
        if (time && !kept) {
            kept = e;
            continue;
        }
        e->Destroy();
    }
    if (!time) return nullptr;
    if (kept) {
        kept->ReplaceNotification(type, *time);
        return kept;
    }
    ManageEntity* request = manage.CreateEntity();
    request->AddNotification(type, *time);
    return request;
}

// --- HeartsRegenerateSystem ---------------------------------------------------------------------

HeartsRegenerateSystem::HeartsRegenerateSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()), _manage(contexts.manage()) {}

// _alive holds the only lasting strong reference, so dropping it makes the callback's weak pointer
// expire and the callback return before it touches this object. The timer is released without
// asking the service to remove it.
HeartsRegenerateSystem::~HeartsRegenerateSystem() {
    // The time service may be gone already: a timer still pending finds the system dead.
    _alive.reset();
    _timer.reset();
    Unsubscribe();
}

std::unique_ptr<ecs::Collector<ProfileEntity>> HeartsRegenerateSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::AllOf({ProfileMatcher::Hearts(), ProfileMatcher::Current()}));
}

// Tested again at execution, since an entity may have lost either component after it was
// collected.
bool HeartsRegenerateSystem::Filter(ProfileEntity* entity) { return entity->hasHearts() && entity->isCurrent(); }

// Returns the cached entity while it is enabled and still current, else looks it up and moves the
// listeners to the new one. If there is no current entity, the old subscription stays until
// another appears or Unsubscribe is called.
ProfileEntity* HeartsRegenerateSystem::Current() {
    if (_currentEntity && _currentEntity->isEnabled() && _currentEntity->isCurrent()) return _currentEntity;
    _currentEntity = _profile.currentEntity();
    if (_currentEntity && _currentEntity != _subscribedEntity) {
        // Listen on the current entity; keep it from being reused while subscribed.
        Unsubscribe();
        _subscribedEntity = _currentEntity;
        _subscribedEntity->Retain(this);
        _subscribedEntity->AddAnyExtraMaxHeartsListener(static_cast<IAnyExtraMaxHeartsListener*>(this));
        _subscribedEntity->AddAnyExtraMaxHeartsRemovedListener(static_cast<IAnyExtraMaxHeartsRemovedListener*>(this));
    }
    return _currentEntity;
}

ITimeService* HeartsRegenerateSystem::TimeService() { return TimeServiceOf(_manage); }

void HeartsRegenerateSystem::Initialize() {
    Current();
    Normalise();
    Arm();
}

void HeartsRegenerateSystem::TearDown() {
    CancelTimer();
    Unsubscribe();
    // Without this, a later Current() could return the cached entity early and never subscribe to
    // it again.
    _currentEntity = nullptr;
}

void HeartsRegenerateSystem::Unsubscribe() {
    if (ProfileEntity* e = _subscribedEntity) {
        // Cleared first, so a nested call finds nothing to do and the entity is released just
        // once.
        _subscribedEntity = nullptr;
        // A destroyed entity has no listeners left to remove, but it is still retained and needs
        // the release below.
        if (e->isEnabled()) {
            if (e->hasAnyExtraMaxHeartsListener()) e->RemoveAnyExtraMaxHeartsListener(this);
            if (e->hasAnyExtraMaxHeartsRemovedListener()) e->RemoveAnyExtraMaxHeartsRemovedListener(this);
        }
        e->Release(this);
    }
}

// The collected entities serve only as a signal; Normalise finds the current one itself. Once a
// reward made there is paid into the hearts count, that change triggers this step again and the
// schedule is rebuilt from the new count.
void HeartsRegenerateSystem::Execute(std::vector<ProfileEntity*>&) {
    Normalise();
    Arm();
}

void HeartsRegenerateSystem::OnApplicationPause(bool paused) {
    if (!paused) Arm();
}

// The maximum goes into the time until full, so a change makes the pending "hearts full" request
// stale.
void HeartsRegenerateSystem::OnAnyExtraMaxHearts(ProfileEntity*, int) { Arm(); }

void HeartsRegenerateSystem::OnAnyExtraMaxHeartsRemoved(ProfileEntity*) { Arm(); }

void HeartsRegenerateSystem::Normalise() {
    ProfileEntity* current = Current();
    if (!current) return;
    const IProfileSettings& settings = EconomySettings::Profile();
    NormaliseHearts(_profile, *current, ProfileContextExtension::MaxHearts(_profile, settings),
                    settings.heartRegenerateTimeout(), DateTime::Now());
}

void HeartsRegenerateSystem::Arm() {
    ProfileEntity* current = Current();
    std::optional<HeartsSchedule> schedule;
    if (current && current->hasHeartsSpendTimestamp()) {
        const IProfileSettings& settings = EconomySettings::Profile();
        int hearts = current->hasHearts() ? current->hearts().amount : 0;
        schedule = ScheduleHearts(current->heartsSpendTimestamp().value, hearts,
                                  ProfileContextExtension::MaxHearts(_profile, settings),
                                  settings.heartRegenerateTimeout(), DateTime::Now());
    }
    // Done before any of the exits below, so no path leaves an old timer running beside a new
    // schedule.
    CancelTimer();
    if (!schedule) {
        // Nothing regenerates: no timer, and no request may promise a heart.
        UpdateNotificationRequest(_manage, NotificationType::HeartCameUp, std::nullopt);
        UpdateNotificationRequest(_manage, NotificationType::HeartsFull, std::nullopt);
        return;
    }
    // The two requests are withdrawn separately: with some hearts in hand but not all, "heart came
    // up" goes while "hearts full" stays with its time. Both are settled before the time service
    // is needed, so they are right even without one.
    bool available = ProfileContextExtension::IsHeartsAvailable(_profile);
    bool full = ProfileContextExtension::IsHeartsFull(_profile);
    UpdateNotificationRequest(_manage, NotificationType::HeartCameUp,
                              available ? std::nullopt : std::optional<DateTime>(schedule->nextHeart));
    UpdateNotificationRequest(_manage, NotificationType::HeartsFull,
                              full ? std::nullopt : std::optional<DateTime>(schedule->full));
    ITimeService* time = TimeService();
    if (!time) {
        Log::Warning(kTag, "no time service; hearts regenerate at the next start or change");
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _timer = time->StartWallTimer(schedule->timerDue, [this, alive] {
        if (alive.expired()) return;
        // This timer has fired, so it is dropped first; otherwise Arm would ask the service to
        // remove it.
        _timer.reset();
        Normalise();
        Arm();
    });
}

void HeartsRegenerateSystem::CancelTimer() {
    if (!_timer) return;
    // Without a service there is nothing to remove the timer from, but the reference is still
    // dropped below.
    if (ITimeService* time = TimeService()) time->RemoveTimer(_timer);
    _timer.reset();
}

// --- ImmortalitySystem --------------------------------------------------------------------------

ImmortalitySystem::ImmortalitySystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()), _manage(contexts.manage()) {}

// Same order as in the regeneration system: once _alive is gone, a pending callback returns
// without using this object.
ImmortalitySystem::~ImmortalitySystem() {
    _alive.reset();
    _timer.reset();
}

std::unique_ptr<ecs::Collector<ProfileEntity>> ImmortalitySystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::AllOf({ProfileMatcher::Immortality(), ProfileMatcher::Current()}));
}

bool ImmortalitySystem::Filter(ProfileEntity* entity) { return entity->hasImmortality() && entity->isCurrent(); }

ITimeService* ImmortalitySystem::TimeService() { return TimeServiceOf(_manage); }

// An end time that passed while the game was closed is removed first, so Arm doesn't have to deal
// with it.
void ImmortalitySystem::Initialize() {
    Handle();
    Arm();
}

void ImmortalitySystem::TearDown() { CancelTimer(); }

void ImmortalitySystem::OnApplicationPause(bool paused) {
    if (!paused) Arm();
}

void ImmortalitySystem::Execute(std::vector<ProfileEntity*>& entities) {
    // Read once, so all entities in the batch count their minutes from the same moment.
    DateTime now = DateTime::Now();
    for (ProfileEntity* e : entities) ApplyImmortality(*e, now);
    // Minutes are added to an old end time if one is still set, so the sum may already have
    // passed: an end at 10:00 plus 30 minutes, handled at 11:00, gives 10:30 and is removed here.
    Handle();
    Arm();
}

void ImmortalitySystem::Handle() {
    if (ProfileEntity* current = _profile.currentEntity()) ExpireImmortality(*current, DateTime::Now());
}

void ImmortalitySystem::Arm() {
    // Comes before the checks, so a missing or inactive end time also leaves no timer pending.
    CancelTimer();
    ProfileEntity* current = _profile.currentEntity();
    if (!current || !current->hasImmortalityUntil() || !current->immortalityUntil().isActive()) return;
    ITimeService* time = TimeService();
    if (!time) {
        Log::Warning(kTag, "no time service; immortality ends at the next start or purchase");
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // The slack is needed because ExpireImmortality removes nothing at the exact end time; a timer
    // firing right on it would find the end time still valid.
    _timer = time->StartWallTimer(current->immortalityUntil().value.AddSeconds(kTimerSlackSeconds), [this, alive] {
        if (alive.expired()) return;
        _timer.reset();
        Handle();
        Arm();
    });
}

void ImmortalitySystem::CancelTimer() {
    if (!_timer) return;
    if (ITimeService* time = TimeService()) time->RemoveTimer(_timer);
    _timer.reset();
}

// --- LevelWinRewardSystem -----------------------------------------------------------------------

LevelWinRewardSystem::LevelWinRewardSystem(Contexts& contexts)
    : _profile(contexts.profile()), _manage(contexts.manage()) {}

void LevelWinRewardSystem::Initialize() {
    // The listener sits on an entity of its own, which TearDown destroys to end the subscription.
    _listener = _manage.CreateEntity();
    _listener->AddAnyLevelWinIntentListener(this);
}

void LevelWinRewardSystem::TearDown() {
    // The entity may already have been destroyed with its context, and destroying it twice is an
    // error.
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void LevelWinRewardSystem::OnAnyLevelWinIntent(ManageEntity* entity) {
    // An intent without stars counts as 0: no star entities are made, but a borrowed heart still
    // comes back.
    int stars = entity && entity->hasStars() ? entity->stars().amount : 0;
    GiveLevelWinRewards(_profile, stars, EconomySettings::Level().minLevelForStarsAndDiamondsReward());
}

// --- LevelLostSystem ----------------------------------------------------------------------------

LevelLostSystem::LevelLostSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _profile(contexts.profile()) {}

std::unique_ptr<ecs::Collector<ManageEntity>> LevelLostSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::LevelLostIntent());
}

bool LevelLostSystem::Filter(ManageEntity* entity) { return entity->isLevelLostIntent(); }

// Runs once per batch, so several level-lost intents collected together give back at most one
// heart.
void LevelLostSystem::Execute(std::vector<ManageEntity*>&) { GiveLevelLostHeart(_profile); }

}  // namespace qb
