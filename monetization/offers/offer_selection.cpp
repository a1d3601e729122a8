/*
 * Runs a ladder of offers with one active at a time and keeps its state on profile entities
 * flagged OfferOneAtATime and OfferOneLastData. A scene change retries the setup, then starts the
 * next offer if none runs and the pause is over. Starting writes an end time, and
 * TemporaryOfferSystem switches the offer off when that time is due. Execute first looks for an
 * offer that has stopped, to report it and restart the pause, and then lets the reactive base
 * handle purchases, which refresh the averages and may raise the tier.
 */
#include "monetization/offers/offer_selection.h"

#include <algorithm>
#include <exception>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/manage/ManageContext.h"
#include "model/manage/cvar.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_analytics.h"
#include "monetization/offers/offer_settings.h"
#include "monetization/store/store_billing_service.h"
#include "platform/engine/assets.h"
#include "platform/engine/player_prefs.h"

namespace qb {
namespace {

constexpr const char* kTag = "Offers";

/// The purchases the pause is measured over.
const TimeSpan kPurchaseSpan = TimeSpan::FromDays(31);

// The billing service is looked up at each call rather than captured, so this system can be built
// before the service exists. Until then the lookup answers null for any product.
TierSelector::ProductLookup StoreLookup() {
    return [](const ProductID& id) -> const IBillingProduct* {
        StoreBillingService* billing = StoreBillingService::Instance();
        if (!billing) return nullptr;
        billing->EnsureStarted();
        return billing->GetProduct(id);
    };
}

}  // namespace

std::shared_ptr<OfferSelectionSettingsSO> OfferSelectionSettingsSO::FromJson(const nlohmann::json& json, const std::string& source) {
    auto s = std::make_shared<OfferSelectionSettingsSO>();
    auto section = json.is_object() ? json.find("selection") : json.end();
    if (section == json.end() || !section->is_object()) {
        Log::Warning(kTag, source + " has no \"selection\"; no tiered offer runs");
        return s;
    }
    // value() falls back to the default only for an absent key. A key of the wrong type, such as a
    // string for minLevel, throws and discards the whole section.
    try {
        s->_minLevel = section->value("minLevel", 0);
        s->_minPause = section->value("minPauseHours", 0);
        s->_maxPause = section->value("maxPauseHours", 0);
        s->_pauseReduction = section->value("pauseReduction", 1.f);
        s->_offerDuration = section->value("offerDurationSec", 0.f);
        s->_firstOfferID = OfferID(section->value("firstOffer", std::string()));
        for (const auto& id : section->value("offers", nlohmann::json::array())) s->_offers.push_back(OfferID(id.get<std::string>()));
        // Equal bounds are accepted; a minimum of 48 hours with a maximum of 24 is not.
        if (s->_maxPause < s->_minPause) throw std::invalid_argument("maxPauseHours is below minPauseHours");
    } catch (const std::exception& e) {
        Log::Error(kTag, source + ": the tiered offer's settings are broken (" + e.what() + "); no tiered offer runs");
        // A fresh object is returned because s may already be half filled, for instance with
        // offers but without valid pauses.
        return std::make_shared<OfferSelectionSettingsSO>();
    }
    return s;
}

std::shared_ptr<OfferSelectionSettingsSO> OfferSelectionSettingsSO::LoadDefault() {
    auto json = engine::AssetStore::Current().LoadJson(OfferSettingsSO::kAsset);
    // A missing asset is not logged here; OfferSettingsSO::LoadDefault reads the same asset and
    // reports it.
    if (!json) return std::make_shared<OfferSelectionSettingsSO>();
    return FromJson(*json, OfferSettingsSO::kAsset);
}

// Null settings become an empty set without candidates and an empty lookup becomes the store's, so
// the methods below use both without checking.
OfferSelectionSystem::OfferSelectionSystem(Contexts& contexts, IApplicationService* application,
                                           std::shared_ptr<const IOfferSelectionSettings> settings,
                                           TierSelector::ProductLookup products)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()),
      _contexts(contexts),
      _application(application),
      _settings(settings ? std::move(settings) : std::make_shared<OfferSelectionSettingsSO>()),
      _products(products ? std::move(products) : StoreLookup()),
      _tierSelector(contexts.liveops()) {}

// The scene subscription captures this, so it must be gone before the object is.
OfferSelectionSystem::~OfferSelectionSystem() { TearDown(); }

// Init may give up here because the player's level is not known yet; the subscription made first
// lets a later scene try again.
void OfferSelectionSystem::Initialize() {
    if (_application)
        _sceneToken = _application->sceneAdded().Subscribe([this](const std::string& scene) { OnSceneAdded(scene); });
    Init();
}

// Clearing the token makes a second call do nothing, which matters because the destructor calls
// this again after a regular teardown.
void OfferSelectionSystem::TearDown() {
    if (_application && _sceneToken) _application->sceneAdded().Unsubscribe(_sceneToken);
    _sceneToken = 0;
}

// Fills the ladder once, as soon as the player's level reaches the minimum. With a minimum of 10,
// a player at level 9 leaves _initialized false, and each later scene asks again. While it is
// false no offer starts and purchases do not move the tier.
void OfferSelectionSystem::Init() {
    if (_initialized) return;
    ProfileEntity* current = _contexts.profile().currentEntity();
    if (!current || !current->hasPermLevel() || current->permLevel().value < _settings->MinLevel()) return;
    _initialized = true;
    _tierSelector.Init(_settings->Offers(), _settings->FirstOffer(), _products);
}

void OfferSelectionSystem::OnSceneAdded(const std::string&) {
    Init();
    if (_initialized && !IsAnyOfferStarted() && IsGoodTimeToStart()) StartOffer();
}

// An offer that stops by time raises no Bought trigger, so stops are polled on every run, ahead of
// the purchases.
void OfferSelectionSystem::Execute() {
    WatchStopped();
    ecs::ReactiveSystem<ManageEntity>::Execute();
}

bool OfferSelectionSystem::ShortOffers() { return engine::PlayerPrefs::GetInt(kCheatShortOffersKey, 0) != 0; }

// Tells three cases apart: a flagged offer still running is only remembered in _watched; a flagged
// one that stopped loses its flag and is reported; one whose flag is already gone is reported from
// _watched alone, because there is no entity left to ask.
void OfferSelectionSystem::WatchStopped() {
    ProfileContext& profile = _contexts.profile();
    ProfileEntity* running = profile.GetEntityWithFlag(ProfileFlags::OfferOneAtATime());
    if (running && running->hasOffer() && running->isActive()) {
        _watched = running->offer().id;
        return;
    }
    if (running) {
        // The offer stopped: the pause counts from now.
        if (running->hasOffer()) _watched = running->offer().id;
        running->RemoveFlag();
        running->isUIAutoshowNeedPreload(false);
        // StartOffer stored the planned end here. If a repeatable offer due to end at 18:00 is
        // bought at 15:00, this moves the start of the pause back to 15:00.
        ProfileFlags::GetOrCreate(profile, ProfileFlags::OfferOneLastData())->ReplaceTimestamp(DateTime::Now());
    }
    // Also an offer a once-only purchase destroyed, flag and all.
    if (!_watched.HasName()) return;
    OfferAnalytics::Finished(_contexts, _watched, OfferAnalytics::kOneAtATimeType,
                             OfferAnalytics::BoughtThisFrame(_contexts, _watched));
    // Cleared so that the end is reported once and not on every following run.
    _watched = OfferID();
}

// Not a plain query: a flag left on an offer that no longer runs is removed on the way.
bool OfferSelectionSystem::IsAnyOfferStarted() {
    ProfileEntity* running = _contexts.profile().GetEntityWithFlag(ProfileFlags::OfferOneAtATime());
    if (!running) return false;
    if (running->hasOffer() && running->isActive()) return true;
    running->RemoveFlag();
    return false;
}

// Refreshes what the pause and the tier choice depend on. The average gap is the span from first
// to last purchase divided by the number of gaps: purchases on days 1, 4 and 10 give (10 - 1) / 2
// = 4.5 days. Until two purchases fall within the span the average stays at MaxValue, which the
// other methods read as unknown.
void OfferSelectionSystem::CalculateData() {
    const DateTime now = DateTime::Now();
    std::vector<DateTime> times;
    for (LiveopsEntity* e : _contexts.liveops().GetGroup(LiveopsMatcher::PurchaseHistory()).GetEntities())
        if (now - e->purchaseHistory().timestamp < kPurchaseSpan) times.push_back(e->purchaseHistory().timestamp);
    std::sort(times.begin(), times.end());
    if (!times.empty()) _lastPurchaseTime = times.back();
    if (times.size() >= 2)
        _avgTimeBetweenPurchases =
            TimeSpan::FromTicks((times.back() - times.front()).Ticks() / static_cast<std::int64_t>(times.size() - 1));
    LiveopsContext& liveops = _contexts.liveops();
    // Without RFM results the player's tier price keeps its previous value.
    if (liveops.hasRFMResults() && liveops.rFMResultsEntity()->hasRFMMonetary())
        _playerMonetary = _tierSelector.FindPriceForMonetary(liveops.rFMResultsEntity()->rFMMonetary().value);
}

TimeSpan OfferSelectionSystem::CalculateTimeTillNextOffer() {
    if (ShortOffers()) return TimeSpan::FromSeconds(10);
    // Computed here only while the average is unknown; purchases and offer starts refresh it
    // otherwise.
    if (_avgTimeBetweenPurchases == TimeSpan::MaxValue) CalculateData();
    return OfferPause(_avgTimeBetweenPurchases, _settings->PauseReduction(), _settings->MinPause(), _settings->MaxPause());
}

bool OfferSelectionSystem::IsGoodTimeToStart() {
    ProfileEntity* last = _contexts.profile().GetEntityWithFlag(ProfileFlags::OfferOneLastData());
    // No record of an earlier offer means there is no pause to wait for, so the first one may
    // start at once.
    if (!last || !last->hasTimestamp()) return true;
    const TimeSpan pause = CalculateTimeTillNextOffer();
    // A pause too long to add to the timestamp never ends.
    if (DateTime::MaxValue - last->timestamp().value <= pause) return false;
    // With a stop at 12:00 and a pause of 24 hours, the next offer can start just after 12:00 the
    // following day.
    return last->timestamp().value + pause < DateTime::Now();
}

TimeSpan OfferSelectionSystem::OfferDuration() {
    const TimeSpan asset = _settings->OfferDuration();
    const double fallback = static_cast<double>(asset.Ticks()) / TimeSpan::TicksPerSecond;
    const double seconds = CVar::Declare(_contexts.manage(), "offers_duration_sec").ValueOrDefault(fallback);
    // A remote value that is no usable duration gives way to the settings'.
    if (!(seconds > 0.0) || seconds > 365.0 * 24 * 3600) {
        Log::Warning(kTag, "\"offers_duration_sec\" of " + std::to_string(seconds) + " is out of range; the settings' duration stands");
        return asset;
    }
    return TimeSpan::FromSeconds(seconds);
}

// Picks the next rung, then marks its entity as the running offer. The ladder is saved only after
// the entity is found, so a rung that is not open is not stored as the current one.
void OfferSelectionSystem::StartOffer() {
    if (_tierSelector.infos().empty()) return;
    CalculateData();
    _tierSelector.SelectNext();
    // The push up needs a known rhythm, a recent purchase and a rung not above the player's own.
    // With an average of 5 days, a purchase 3 days ago qualifies and one 6 days ago does not.
    if (_avgTimeBetweenPurchases != TimeSpan::MaxValue && DateTime::Now() - _lastPurchaseTime <= _avgTimeBetweenPurchases &&
        _tierSelector.CurrentMonetary() <= _playerMonetary)
        _tierSelector.ShiftTier(+2);
    ProfileContext& profile = _contexts.profile();
    ProfileEntity* offer = profile.GetEntityWithOffer(_tierSelector.currentOffer());
    if (!offer) {
        Log::Info(kTag, "tiered offer " + _tierSelector.currentOffer().ToString() + " is not open; nothing starts");
        return;
    }
    _tierSelector.Save();
    // The flag is looked up as belonging to a single entity, so an old holder must lose it before
    // the new offer gets it.
    if (ProfileEntity* stale = profile.GetEntityWithFlag(ProfileFlags::OfferOneAtATime())) stale->RemoveFlag();
    if (offer->hasFlag()) {
        Log::Error(kTag, "offer " + offer->offer().id.ToString() + " already carries a flag; it is not started");
        return;
    }
    offer->AddFlag(ProfileFlags::OfferOneAtATime());
    offer->isActive(true);
    // OffersAutoshowSystem reads this when it attaches the screens and then asks for them to be
    // preloaded.
    offer->isUIAutoshowNeedPreload(true);
    const DateTime end = DateTime::Now() + (ShortOffers() ? TimeSpan::FromMinutes(1) : OfferDuration());
    // This end time is what stops the offer: TemporaryOfferSystem listens for it and switches the
    // offer off when it is due.
    offer->ReplaceEndTime(end);
    ProfileEntity* last = ProfileFlags::GetOrCreate(profile, ProfileFlags::OfferOneLastData());
    last->ReplaceOfferID(offer->offer().id);
    // The pause is first measured from the planned end; WatchStopped replaces this with the moment
    // the stop is seen.
    last->ReplaceTimestamp(end);
    // Remembered at once, so the end can be reported even if the entity is destroyed before
    // WatchStopped next runs.
    _watched = offer->offer().id;
    OfferAnalytics::Started(_contexts, _watched, OfferAnalytics::kOneAtATimeType);
    Log::Info(kTag, "tiered offer " + offer->offer().id.ToString() + " starts");
}

std::unique_ptr<ecs::Collector<ManageEntity>> OfferSelectionSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::Bought());
}

// The component may have been removed between collection and execution, so it is checked again.
bool OfferSelectionSystem::Filter(ManageEntity* entity) { return entity->hasBought(); }

// Lifts a ladder that stands below the player's own tier price and stores it. A rung at 4.99 is
// reset when the player's price is 9.99; one at or above 9.99 stays.
void OfferSelectionSystem::Execute(std::vector<ManageEntity*>&) {
    CalculateData();
    if (_initialized && _tierSelector.CurrentMonetary() < _playerMonetary) {
        _tierSelector.ResetTierToRFM();
        _tierSelector.Save();
    }
}

}  // namespace qb
