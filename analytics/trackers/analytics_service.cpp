/*
 * Builds the trackers, starts them through the router with the settings, and opens or pauses the
 * session. The listener supplies the data that goes with events, reading it from the profile,
 * manage and liveops contexts when the router asks. Starting has an order: the router gets its
 * settings, the attribution callback is set, the session resumes, and last the player's consent
 * answer, if there is one, allows or refuses what the router holds back.
 */
#include "analytics/trackers/analytics_service.h"

#include "analytics/consent/user_consent_manager.h"
#include "core/base/log.h"
#include "core/values/date_time.h"
#include "economy/goods/profile_context_extension.h"
#include "model/manage/ManageMatcher.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// A missing key and a value that isn't a string, such as a number or null, both give an empty
// string, so get can't throw on a wrong type.
std::string Text(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

template <class C>
int AmountOf(const ProfileEntity& e) {
    const auto* c = dynamic_cast<const C*>(e.FindComponent(ecs::TypeOf<C>()));
    return c ? c->amount : 0;
}

}  // namespace

// Never returns null: JSON that isn't an object gives settings with their default values.
std::shared_ptr<AnalyticsSettingsSO> AnalyticsSettingsSO::FromJson(const nlohmann::json& json) {
    auto s = std::make_shared<AnalyticsSettingsSO>();
    if (!json.is_object()) return s;
    s->_AppsFlyerDevKey = Text(json, "_AppsFlyerDevKey");
    s->_AppMetricaKey = Text(json, "_AppMetricaKey");
    s->_AdjustKey = Text(json, "_AdjustKey");
    s->_AdjustPurchaseEventToken = Text(json, "_AdjustPurchaseEventToken");
    return s;
}

DevovarizAnalyticsListener::DevovarizAnalyticsListener(AnalyticsRouter& router, Contexts& contexts)
    : _router(router), _contexts(contexts) {
    // The generator captures this, so the listener must stay alive for as long as the router may
    // ask for data.
    _router.SetDataGenerator([this] { return GenerateAdditionalAnalyticsData(); });
}

ITracker::AdditionalAnalyticsData DevovarizAnalyticsListener::GenerateAdditionalAnalyticsData() const {
    ITracker::AdditionalAnalyticsData d;
    ProfileContext& profile = _contexts.profile();
    LiveopsContext& liveops = _contexts.liveops();
    ProfileEntity* current = profile.currentEntity();

    // The stored value is the level the player is on: at 5, four levels are completed.
    if (current && current->hasPermLevel()) d.levelCompletedCount = current->permLevel().value - 1;
    // A win still being processed already counts.
    const auto wins = _contexts.manage().GetGroup(ManageMatcher::LevelWinIntent()).GetEntities();
    if (!wins.empty()) {
        ManageEntity* win = *wins.begin();
        // Only the first win found is looked at, so the count rises by one at most: at level 5 a
        // classic win, or one without a pack, gives 4 + 1 = 5. A win in another kind of pack adds
        // nothing.
        if (!win->hasLevelPack() || win->levelPack().IsClassic()) d.levelCompletedCount += 1;
    }
    if (LiveopsEntity* analytics = liveops.analyticsEntity(); analytics && analytics->hasLevelTryCount())
        d.globalLevelStartCount = analytics->levelTryCount().value;
    Log::Debug("Analytics", "Analytics: level_completed_count=" + std::to_string(d.levelCompletedCount) +
                               ", global_level_count=" + std::to_string(d.globalLevelStartCount));
    if (current) {
        d.diamondAmount = current->hasDiamonds() ? current->diamonds().amount : 0;
        d.starAmount = current->hasStars() ? current->stars().amount : 0;
        d.heartsAmount = current->hasHearts() ? current->hearts().amount : 0;
        d.powerupUndoAmount = current->hasPowerupUndo() ? current->powerupUndo().amount : 0;
        d.powerupHintAmount = current->hasPowerupHint() ? current->powerupHint().amount : 0;
        d.powerupRandAmount = current->hasPowerupRand() ? current->powerupRand().amount : 0;
        d.powerupDrop3Amount = current->hasPowerupDrop3() ? current->powerupDrop3().amount : 0;
        d.powerupSlotAmount = current->hasPowerupSlot() ? current->powerupSlot().amount : 0;
        if (current->hasPlayTime())
            d.playTimeInSeconds =
                static_cast<int>(current->playTime().PlayTimeAt(DateTime::UtcNow()).TotalSeconds());
    }
    d.isImmortal = ProfileContextExtension::IsImmortal(profile);
    // The scene and screen analytics systems write these names; until they do, the fields are
    // empty.
    d.currentScene = liveops.hasAnalyticsScene() ? liveops.analyticsScene().name : std::string();
    d.currentScreen = liveops.hasAnalyticsScreen() ? liveops.analyticsScreen().name : std::string();
    d.isPersonSpentMoneyInGame = liveops.isPayer();
    return d;
}

AnalyticsService::AnalyticsService(Contexts& contexts) : ServiceT<AnalyticsSettingsSO>(contexts) {
    // Loading times and crash reports go out at once; what attribution, event analytics and the
    // crash reporter's save attachment hand to their SDKs waits for the player's consent.
    _router.AddTracker<APTTracker>();
    _router.AddTracker<SentryTracker>(true);
    _router.AddTracker<AdjustTracker>(true);
    _router.AddTracker<FirebaseAnalyticsTracker>(true);
    _listener = std::make_unique<DevovarizAnalyticsListener>(_router, contexts);
}

AnalyticsService::~AnalyticsService() {
    // The subscribed lambda holds this, so an answer arriving after destruction would reach a dead
    // object. A zero token means the service never subscribed.
    if (_consentToken) UserConsentManager::Instance().answered().Unsubscribe(_consentToken);
}

void AnalyticsService::StartServiceImpl() {
    // Static, so a reference to it stays valid after this method returns.
    static const AnalyticsSettingsSO kNoSettings;
    _router.Init(_settings ? static_cast<const IAnalyticsSettings&>(*_settings) : kNoSettings);
    _listener->Enable();
    AdjustTracker* attribution = nullptr;
    if (_router.TryGetAttributionTracker(attribution)) {
        attribution->SetAttributionChangedCb([this](const ITracker::IAttributionData* data) { TrackAttributionChanged(data); });
        // Data the tracker already has may bring no change notice, so it is passed on here; later
        // changes come through the callback set just before.
        if (const ITracker::IAttributionData* data = attribution->AttributionData()) _router.TrackAttributionChanged(data);
    }
    _router.ResumeSession();
    UserConsentManager& consent = UserConsentManager::Instance();
    // The token check keeps a second start from subscribing twice.
    if (!_consentToken)
        _consentToken = consent.answered().Subscribe([this](bool allowed) { OnConsentAnswered(allowed); });
    // An answer given before the subscription won't be announced again here, so it is read and
    // applied directly.
    if (consent.flowEnded()) OnConsentAnswered(consent.DataCollectionAllowed());
    else Log::Info("Analytics", "attribution and event analytics hold their reports until the player's consent");
}

void AnalyticsService::OnConsentAnswered(bool allowed) {
    if (allowed) _router.consentHold().Allow();
    else _router.consentHold().Refuse();
}

void AnalyticsService::TrackAttributionChanged(const ITracker::IAttributionData* attributionData) {
    _router.TrackAttributionChanged(attributionData);
}

void AnalyticsService::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& data) {
    AnalyticsTextMap map;
    for (const auto& [k, v] : data) map.Set(k, v);
    _router.SendEvent(eventName, &map, false);
}

void AnalyticsService::OnPause(bool paused) {
    // Repeated notices are dropped, so the session calls stay paired: while running, the notices
    // true, true, false give one pause and one resume.
    if (paused == _actualPauseStatus) return;
    _actualPauseStatus = paused;
    if (paused) _router.PauseSession();
    else _router.ResumeSession();
}

}  // namespace qb
