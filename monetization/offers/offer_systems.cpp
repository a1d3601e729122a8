/*
 * Opens offers as profile entities when the player's level reaches them, switches them on and off
 * by time, and attaches the screens that running ones show. TemporaryOfferSystem hears of end
 * times through its own listener entity and starts a wall timer for each; the timer steps the
 * offer, which may write the next end time. Without a time service the same step is reached by
 * polling. Purchases arrive as Bought entities and either destroy the offer or step it early.
 * OffersAutoshowSystem follows the resulting isActive and adds or removes the autoshow components.
 */
#include "monetization/offers/offer_systems.h"

#include <vector>

#include "core/base/log.h"
#include "core/time/time_service.h"
#include "core/values/date_time.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_analytics.h"
#include "monetization/offers/offer_views.h"

namespace qb {
namespace {

constexpr const char* kTag = "Offers";

// Returns a copy of the group's members, so callers can create or change entities while they walk
// the list.
std::vector<ProfileEntity*> OfferEntities(ProfileContext& profile) {
    std::vector<ProfileEntity*> out;
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::Offer()).GetEntities()) out.push_back(e);
    return out;
}

}  // namespace

OfferID OfferFromProduct(const ProductID& id) { return OfferID(id.ToString()); }
ProductID ProductFromOffer(const OfferID& id) { return ProductID(id.ToString()); }

// An explicit product on the entity wins over the one derived from the offer id; an entity with
// neither gives an empty id.
ProductID ProductOfOffer(const ProfileEntity& offer) {
    if (offer.hasProduct()) return offer.product().id;
    return offer.hasOffer() ? ProductFromOffer(offer.offer().id) : ProductID();
}

// Null settings become an empty list, and an offer without a setting is destroyed when it is next
// stepped.
TemporaryOfferSystem::TemporaryOfferSystem(Contexts& contexts, std::shared_ptr<const IOfferSettings> settings)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()),
      _contexts(contexts),
      _settings(settings ? std::move(settings) : std::make_shared<OfferSettingsSO>()) {}

// The timers and the listener call back into this system: none may outlive it. The contexts and
// the time service outlive their systems.
TemporaryOfferSystem::~TemporaryOfferSystem() { TearDown(); }

// Timers are removed from the service that started them, kept in _timerService, and not from
// whichever one the manage context holds now.
void TemporaryOfferSystem::DropTimers() {
    for (auto& [id, timer] : _timers)
        if (_timerService && timer) _timerService->RemoveTimer(timer);
    _timers.clear();
}

ITimeService* TemporaryOfferSystem::Time() const {
    ManageContext& manage = _contexts.manage();
    return manage.hasTimeService() ? manage.timeService().instance : nullptr;
}

void TemporaryOfferSystem::TearDown() {
    ProfileContext& profile = _contexts.profile();
    // The profile may have dropped this entity already, so the pointer is looked up in the context
    // before anything is read through it.
    if (_endTimeListener && profile.HasEntity(_endTimeListener) && _endTimeListener->isEnabled()) _endTimeListener->Destroy();
    _endTimeListener = nullptr;
    DropTimers();
}

// Keeps one timer per offer: the old one is stopped first, so a moved end time does not step the
// offer twice. Without a time service nothing starts here and Execute polls instead.
void TemporaryOfferSystem::StartTimer(const OfferID& id, DateTime at) {
    StopTimer(id);
    ITimeService* time = Time();
    if (!time) return;
    _timerService = time;
    _timers[id] = time->StartWallTimer(at, [this, id] { ResheduleOffer(id); });
}

void TemporaryOfferSystem::StopTimer(const OfferID& id) {
    auto found = _timers.find(id);
    if (found == _timers.end()) return;
    // The copy keeps the timer alive after its map entry is erased, so that it can still be handed
    // to the service.
    std::shared_ptr<ITimer> timer = found->second;
    _timers.erase(found);
    if (_timerService && timer) _timerService->RemoveTimer(timer);
}

// Told of end times on any profile entity, so those without an offer are passed over. An offer
// that the settings no longer list is destroyed instead of timed.
void TemporaryOfferSystem::OnAnyEndTime(ProfileEntity* entity, const DateTime& value) {
    if (!entity || !entity->isEnabled() || !entity->hasOffer()) return;
    const OfferID id = entity->offer().id;
    if (!_settings->GetOfferById(id)) {
        DestroyOffer(*entity);
        return;
    }
    StartTimer(id, value);
}

// Picks up end times already present on the profile: future ones get a timer, past ones are
// stepped now. The due ids are collected first because stepping can destroy entities.
void TemporaryOfferSystem::ScheduleOffers() {
    if (!Time()) {
        StepDueOffers();
        return;
    }
    const DateTime now = DateTime::Now();
    std::vector<OfferID> due;
    for (ProfileEntity* e : OfferEntities(_contexts.profile())) {
        if (!e->hasEndTime()) continue;
        if (e->endTime().value < now) due.push_back(e->offer().id);
        else StartTimer(e->offer().id, e->endTime().value);
    }
    for (const OfferID& id : due) ResheduleOffer(id);
}

void TemporaryOfferSystem::Initialize() {
    if (_contexts.profile().isProfileReady()) Ready();
}

// Runs once, from Initialize or from the first Execute that finds the profile ready. Storing the
// level here keeps Execute from treating it as a change right afterwards.
void TemporaryOfferSystem::Ready() {
    _ready = true;
    ProfileEntity* current = _contexts.profile().currentEntity();
    if (current && current->hasPermLevel()) {
        _level = current->permLevel().value;
        CreateOffers(*_level);
    }
    ScheduleOffers();
    _endTimeListener = _contexts.profile().CreateEntity();
    _endTimeListener->AddAnyEndTimeListener(static_cast<IAnyEndTimeListener*>(this));
}

void TemporaryOfferSystem::Execute() {
    if (!_ready) {
        if (!_contexts.profile().isProfileReady()) return;
        Ready();
    }
    // Levels of the classic pack create offers; the others do not.
    if (ProfileEntity* current = _contexts.profile().currentEntity(); current && current->hasPermLevel()) {
        const int level = current->permLevel().value;
        const bool classic = !current->hasPermLevelPack() || current->permLevelPack().IsClassic();
        // Also true while _level is still unset, so the first level seen counts as a change.
        if (level != _level) {
            _level = level;
            if (classic) CreateOffers(level);
        }
    }
    // A run without a time service has no timers: its offers are stepped by looking.
    if (!Time()) StepDueOffers();
    ecs::ReactiveSystem<ManageEntity>::Execute();
}

// Works on ids rather than pointers: Step looks each one up again and returns if its entity has
// gone in the meantime.
void TemporaryOfferSystem::StepDueOffers() {
    const DateTime now = DateTime::Now();
    std::vector<OfferID> due;
    for (ProfileEntity* e : OfferEntities(_contexts.profile()))
        if (e->hasEndTime() && e->endTime().value <= now) due.push_back(e->offer().id);
    for (const OfferID& id : due) ResheduleOffer(id);
}

// Can be called again for the same level, since offers already open are skipped. Every setting up
// to the level is considered, so a jump over several levels misses none: at level 12, start levels
// 5 and 10 open and 15 waits.
void TemporaryOfferSystem::CreateOffers(int level) {
    ProfileContext& profile = _contexts.profile();
    for (const auto& s : _settings->Offers()) {
        if (level < s->StartLevel()) continue;
        // A once-only offer loses its entity when bought; this flag on the profile keeps it from
        // being opened again.
        if (s->CanBeBoughtOnce() && ProfileFlags::IsSet(profile, ProfileFlags::ProductBought(ProductFromOffer(s->OfferId()))))
            continue;
        if (profile.GetEntityWithOffer(s->OfferId())) continue;
        profile.CreateEntity()->AddOffer(s->OfferId());
        Log::Info(kTag, "offer " + s->OfferId().ToString() + " is open from level " + std::to_string(level));
        // A new entity is inactive, so this first step switches an automatic offer on at once. A
        // scripted one stays off until other code activates it.
        if (s->activationType() == ActivationType::Automatic) ResheduleOffer(s->OfferId());
    }
}

void TemporaryOfferSystem::ResheduleOffer(const OfferID& id) { Step(id, false); }

// Moves an offer to its next state. An automatic one toggles: with an active period of 3600 and a
// pause of 7200 seconds it runs for one hour, rests for two and starts again. A scripted one is
// only switched off. The bought mark goes no further than the analytics.
void TemporaryOfferSystem::Step(const OfferID& id, bool bought) {
    // A new end time starts a new timer when it is told.
    StopTimer(id);
    ProfileEntity* e = _contexts.profile().GetEntityWithOffer(id);
    if (!e) return;
    auto s = _settings->GetOfferById(id);
    if (!s) {
        DestroyOffer(*e);
        return;
    }
    if (s->activationType() == ActivationType::Automatic) {
        e->isActive(!e->isActive());
        // Scripted offers are reported by whoever switches them on.
        if (e->isActive()) OfferAnalytics::Started(_contexts, id, OfferAnalytics::kTemporaryType);
        else OfferAnalytics::Finished(_contexts, id, OfferAnalytics::kTemporaryType, bought);
        // Read after the toggle, so an offer just switched on gets its active period and one just
        // switched off gets its pause.
        const float seconds = e->isActive() ? s->PeriodTimeSec() : s->RepeatPeriodTimeSec();
        if (seconds > 0.f) e->ReplaceEndTime(DateTime::Now() + TimeSpan::FromSeconds(seconds));
        // A period of 0 leaves a due end time behind: drop it, or it would step every frame.
        else if (e->hasEndTime() && e->endTime().value <= DateTime::Now()) e->RemoveEndTime();
        return;
    }
    // The entity of a scripted offer stays open, so it can be started again; OfferSelectionSystem
    // notices the stop by this value.
    e->isActive(false);
    if (e->hasEndTime()) e->RemoveEndTime();
}

void TemporaryOfferSystem::DestroyOffer(ProfileEntity& entity) {
    // The timer is found by the offer's id, which has to be read before the entity is destroyed.
    if (entity.hasOffer()) StopTimer(entity.offer().id);
    entity.isActive(false);
    if (entity.hasEndTime()) entity.RemoveEndTime();
    entity.Destroy();
}

std::unique_ptr<ecs::Collector<ManageEntity>> TemporaryOfferSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::Bought());
}

bool TemporaryOfferSystem::Filter(ManageEntity* entity) { return entity->hasBought(); }

void TemporaryOfferSystem::Execute(std::vector<ManageEntity*>& entities) {
    for (ManageEntity* b : entities) {
        const OfferID id = OfferFromProduct(b->bought().productId);
        auto s = _settings->GetOfferById(id);
        // Purchases of products that are not offers also arrive here and are passed over.
        if (!s) continue;
        if (s->CanBeBoughtOnce()) {
            if (ProfileEntity* e = _contexts.profile().GetEntityWithOffer(id)) {
                // Reported before the entity goes, while its active state can still be read.
                // Scripted offers are left to the code that started them.
                if (e->isActive() && s->activationType() == ActivationType::Automatic)
                    OfferAnalytics::Finished(_contexts, id, OfferAnalytics::kTemporaryType, true);
                DestroyOffer(*e);
            }
        } else {
            Step(id, true);
        }
    }
}

OffersAutoshowSystem::OffersAutoshowSystem(Contexts& contexts, std::shared_ptr<const IOfferSettings> settings)
    : _contexts(contexts), _settings(settings ? std::move(settings) : std::make_shared<OfferSettingsSO>()) {}

// Brings the autoshow components in line with isActive on each run. The autoshow id doubles as the
// mark that the screens are attached, so a running offer is set up once and its preload intents
// are not repeated.
void OffersAutoshowSystem::Execute() {
    for (ProfileEntity* e : OfferEntities(_contexts.profile())) {
        auto s = _settings->GetOfferById(e->offer().id);
        if (!s) continue;
        if (!e->isActive()) {
            // Removing the id frees it for another running offer that shares it; one further down
            // the list can take it in this same pass.
            if (e->hasUIAutoshowID()) e->RemoveUIAutoshowID();
            if (e->hasUIAutoshowPanel()) e->RemoveUIAutoshowPanel();
            if (e->hasUIAutoshowPopup()) e->RemoveUIAutoshowPopup();
            continue;
        }
        if (e->hasUIAutoshowID() || s->AutoshowID().empty()) continue;
        // One entity per autoshow id: a second running offer waits until the first stops.
        if (_contexts.profile().GetEntityWithUIAutoshowID(s->AutoshowID())) continue;
        bool added = false;
        if (!s->PopupScreenID().empty()) {
            auto props = std::make_shared<UIOfferFirstDealProperties>();
            props->offerId = s->OfferId();
            e->ReplaceUIAutoshowPopup(s->PopupScreenID(), props);
            if (e->isUIAutoshowNeedPreload()) _contexts.profile().CreateEntity()->AddUIPreloadIntent(s->PopupScreenID());
            added = true;
        }
        if (!s->PanelScreenID().empty()) {
            auto props = std::make_shared<UIOfferPanelProperties>();
            props->offerId = s->OfferId();
            e->ReplaceUIAutoshowPanel(s->PanelScreenID(), props);
            if (e->isUIAutoshowNeedPreload()) _contexts.profile().CreateEntity()->AddUIPreloadIntent(s->PanelScreenID());
            added = true;
        }
        // Added last and only when a screen was attached, so an offer without screens does not
        // hold the id and block others.
        if (added) e->AddUIAutoshowID(s->AutoshowID());
    }
}

}  // namespace qb
