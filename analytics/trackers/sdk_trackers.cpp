/*
 * Passes tracker calls on to one SDK per class, or to the log in the mock's case. The helpers at
 * the top flatten event maps, enums and level data into text for the SDKs and the log. Init has to
 * come first, since it fills the state the other methods read: the purchase token, the profile
 * subscription and the client flag. AdjustTracker wraps its SDK calls in closures given to Setup
 * or Report, and SentryTracker does so for its attachment; the remaining calls go straight to the
 * SDK.
 */
#include "analytics/trackers/sdk_trackers.h"

#include "board/field/level_runtime_balance.h"
#include "core/base/format.h"
#include "core/base/log.h"
#include "model/liveops/LiveopsComponents.h"
#include "model/manage/cvar.h"
#include "model/root/Contexts.h"
#include "model/types/ad_info.h"
#include "platform/engine/data_folder.h"
#include "platform/sdk/analytics_sdks.h"
#include "platform/sdk/crash_reports.h"

namespace qb {
namespace {

constexpr const char* kTag = "Analytics";

// Null gives an empty map, so callers can pass their data pointer on unchecked. The result is
// ordered by key, and a repeated key keeps its last value.
std::map<std::string, std::string> ToTextMap(const AnalyticsValueMap* data) {
    std::map<std::string, std::string> out;
    if (data)
        for (const auto& [k, v] : *data) out[k] = AnalyticsText(v);
    return out;
}
std::map<std::string, std::string> ToTextMap(const AnalyticsTextMap* data) {
    std::map<std::string, std::string> out;
    if (data)
        for (const auto& [k, v] : *data) out[k] = v;
    return out;
}

// Keeps a missing map apart from an empty one in the log: null gives "null", an empty map "{}",
// and two entries "{a=1, b=2}".
template <class Map>
std::string Describe(const Map* data) {
    if (!data) return "null";
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : *data) {
        if (!first) out += ", ";
        first = false;
        // The branch is chosen at compile time because joining strings with + does not compile for
        // a variant value; those go through AnalyticsText first.
        if constexpr (std::is_same_v<Map, AnalyticsValueMap>) out += k + "=" + AnalyticsText(v);
        else out += k + "=" + v;
    }
    return out + "}";
}

// The tables in these overloads are indexed by the enum's number, so their order must follow the
// enum and the bound must change with the table. The cast to unsigned lets one comparison cover
// both ends: -1 becomes a huge number and gives "?".
const char* Name(ITracker::ReasonForChangeDiamond v) {
    static const char* const n[] = {"BuyItem", "Reward", "Ads", "Purchase"};
    return static_cast<unsigned>(v) < 4 ? n[static_cast<int>(v)] : "?";
}
const char* Name(ITracker::ReasonForChangeGoods v) {
    static const char* const n[] = {"BuyItem", "Reward", "Ads", "Purchase", "PlayerUse"};
    return static_cast<unsigned>(v) < 5 ? n[static_cast<int>(v)] : "?";
}
const char* Name(ITracker::LevelType v) { return v == ITracker::LevelType::Regular ? "Regular" : v == ITracker::LevelType::Special ? "Special" : "?"; }
const char* Name(ITracker::LevelFinishResult v) {
    static const char* const n[] = {"Win", "Lose", "Leave", "Restart", "CloseGame"};
    return static_cast<unsigned>(v) < 5 ? n[static_cast<int>(v)] : "?";
}
// There is no "?" here: any value other than Win reads as "Lose". The other two-way names below
// work the same way.
const char* Name(ITracker::ResultWindowLevelResult v) { return v == ITracker::ResultWindowLevelResult::Win ? "Win" : "Lose"; }
const char* Name(ITracker::PlayerActionInResultWindow v) {
    static const char* const n[] = {"Revive", "Cancel", "GetReward", "Restart", "ReturnHome"};
    return static_cast<unsigned>(v) < 5 ? n[static_cast<int>(v)] : "?";
}
const char* Name(ITracker::SettingsActionType v) {
    // Position decides the text, and the vibration pair has ON first, unlike sounds and music: 4
    // gives "VIBRATION_ON" and 5 "VIBRATION_OFF".
    static const char* const n[] = {"SOUNDS_OFF",      "SOUNDS_ON",      "MUSIC_OFF",     "MUSIC_ON",      "VIBRATION_ON",
                                    "VIBRATION_OFF",   "CHANGE_LANGUAGE", "PRESS_CONTINUE", "PRESS_RESTART", "PRESS_HOME"};
    return static_cast<unsigned>(v) < 10 ? n[static_cast<int>(v)] : "?";
}
const char* Name(ITracker::BuildingUnlockResult v) { return v == ITracker::BuildingUnlockResult::Unlocked ? "Unlocked" : "LevelCompleted"; }
// Banner is the fallback, so an ad type added later would be logged as "Banner" until it gets its
// own case.
const char* Name(AdType v) { return v == AdType::Interstitial ? "Interstitial" : v == AdType::Rewarded ? "Rewarded" : "Banner"; }
const char* Name(ITracker::AdsAvailibleResult v) { return v == ITracker::AdsAvailibleResult::SUCCESS ? "SUCCESS" : "NOT_AVAILIBLE"; }
const char* Name(ITracker::AdsStartResult v) { return v == ITracker::AdsStartResult::START ? "START" : "CANCEL"; }
const char* Name(ITracker::AdsWatchResult v) {
    static const char* const n[] = {"Watched", "Clicked", "Canceled"};
    return static_cast<unsigned>(v) < 3 ? n[static_cast<int>(v)] : "?";
}
const char* Bool(bool v) { return v ? "True" : "False"; }

// Picks four values that identify a level's setup, for example "seed=7 difficulty=2 colors=5
// tiles=90"; a level without a balance gives "null".
std::string Balance(const LevelRuntimeBalance* b) {
    if (!b) return "null";
    return Format("seed={0} difficulty={1} colors={2} tiles={3}", b->seed, b->difficulty, b->Colors(), b->tilesRegular);
}

// Power-ups are shown by their enum number, so two uses of type 1 give "{1=2}". The slotAdded flag
// is not part of this text; TrackLevelFinish logs it separately.
std::string Usages(const LevelUsagesComponent& u) {
    std::string out = "{";
    bool first = true;
    for (const auto& [type, count] : u.powerupUsed) {
        if (!first) out += ", ";
        first = false;
        out += std::to_string(static_cast<int>(type)) + "=" + std::to_string(count);
    }
    return out + "}";
}

void MockLog(const std::string& line) { Log::Info("MockTracker", line); }

}  // namespace

// --- APTTracker ------------------------------------------------------------------------------

void APTTracker::Init(const IAnalyticsSettings&) {
    // The tuner is started inside this expression, and the log gets its result code. Dropping the
    // log line would drop the start as well.
    Log::Info(kTag, "Android Performance Tuner started with code: " + sdk::PerformanceTunerSdk::Start());
    // The callback captures nothing, so it does not depend on this tracker staying alive.
    sdk::PerformanceTunerSdk::SetTelemetryUploadedCallback([](const std::string& requestName) {
        Log::Info(kTag, "Telemetry uploaded with request name: " + requestName);
    });
}

// The match is exact and case-sensitive: "core" gives Core, while "Core" or an unknown name gives
// Invalid.
APTTracker::ZRScene APTTracker::SceneStrToIndex(const std::string& sceneStr) {
    if (sceneStr == "loading") return ZRScene::Loading;
    if (sceneStr == "core") return ZRScene::Core;
    if (sceneStr == "meta") return ZRScene::Meta;
    return ZRScene::Invalid;
}

// Opens a measurement that SceneChanged closes. The members hold one pair of handles, so a load
// should be closed before the next one starts. An unknown scene name is still measured, under
// number 0.
void APTTracker::SceneLoad(const std::string& sceneStr) {
    const int scene = static_cast<int>(SceneStrToIndex(sceneStr));
    sdk::PerformanceTunerSdk::Metadata metadata;
    metadata.state = 5;  // between levels
    _groupHandle = sdk::PerformanceTunerSdk::StartLoadingGroup(metadata);
    _eventHandle = sdk::PerformanceTunerSdk::StartRecordingLoadingTime(metadata, scene);
}

// Closes what the last SceneLoad opened, in reverse order: the recording first, then the group
// around it. The scene name is not needed, because the handles already identify the load.
void APTTracker::SceneChanged(const std::string&) {
    sdk::PerformanceTunerSdk::StopRecordingLoadingTime(_eventHandle);
    sdk::PerformanceTunerSdk::StopLoadingGroup(_groupHandle);
}

// --- SentryTracker ---------------------------------------------------------------------------

SentryTracker::~SentryTracker() {
    // The profile may outlive the tracker in tests: leave no listener behind.
    if (!_contexts || _contexts != &Contexts::sharedInstance()) return;
    // Reached only if Init has run and the shared Contexts is still the one it saw, so entity
    // pointers from a replaced Contexts are left alone. Each removal is guarded by its own check,
    // as the entity may have lost that listener component in the meantime.
    if (_subscribed && _subscribed->isEnabled()) {
        if (_subscribed->hasPermLevelListener()) _subscribed->RemovePermLevelListener(this);
        if (_subscribed->hasPermLevelBListener()) _subscribed->RemovePermLevelBListener(this);
        if (_subscribed->hasPermLevelPackListener()) _subscribed->RemovePermLevelPackListener(this);
    }
    // Still set only when the profile never became ready; the waiting entity was made by this
    // tracker, so it goes with it.
    if (_listener && _listener->isEnabled()) _listener->Destroy();
}

void SentryTracker::Init(const IAnalyticsSettings&) {
    // Remembered so that the destructor can tell whether the shared instance has been replaced
    // since.
    _contexts = &Contexts::sharedInstance();
    ProfileContext& profile = _contexts->profile();
    // With a ready profile there is nothing to wait for, so the level listeners are installed at
    // once.
    if (profile.isProfileReady()) {
        InstallListener();
        return;
    }
    // This entity exists only to carry the ready listener; OnAnyProfileReady destroys it when the
    // wait is over.
    _listener = profile.CreateEntity();
    _listener->AddAnyProfileReadyListener(this);
}

void SentryTracker::OnAnyProfileReady(ProfileEntity*) {
    // The wait is over, so the helper entity is destroyed. Clearing the pointer keeps a second
    // notification, or the destructor, from touching it again.
    if (_listener) {
        if (_listener->isEnabled()) _listener->Destroy();
        _listener = nullptr;
    }
    // The save in the data folder, where the game keeps it.
    Report([path = engine::DataFolder::Join("profile.dat")] { sdk::CrashReports::AddAttachment(path); });
    InstallListener();
}

// Subscribes to the level values of the current profile entity. Both callers, Init and
// OnAnyProfileReady, come here after _contexts is set. Without a current entity nothing is
// subscribed and the destructor has nothing to undo.
void SentryTracker::InstallListener() {
    ProfileEntity* current = _contexts->profile().currentEntity();
    if (!current) return;
    // Kept because the destructor must remove the listeners from this very entity, whatever the
    // profile's current entity is by then.
    _subscribed = current;
    current->AddPermLevelListener(this);
    current->AddPermLevelBListener(this);
    current->AddPermLevelPackListener(this);
}

// The listener callbacks turn each new value into a crash report tag, so a report shows where the
// player was; numbers are sent as text because the value map of a tag is text in all three.
void SentryTracker::OnPermLevel(ProfileEntity*, int value) { sdk::CrashReports::SetTag("profile.level", std::to_string(value)); }
void SentryTracker::OnPermLevelB(ProfileEntity*, int value) { sdk::CrashReports::SetTag("profile.levelB", std::to_string(value)); }
void SentryTracker::OnPermLevelPack(ProfileEntity*, const std::string& value) {
    sdk::CrashReports::SetTag("profile.levelPack", value);
}

// The crumb's message names the overload, not the event: "s,s" stands for the text map and "s,o"
// for the value map. The crumb itself carries the event's data, which is empty for null.
void SentryTracker::SendEvent(const std::string&, const AnalyticsTextMap* data, bool) {
    sdk::CrashReports::Breadcrumb("SendEvent<s,s>", "analytics", ToTextMap(data), "info");
}
void SentryTracker::SendEvent(const std::string&, const AnalyticsValueMap* data, bool) {
    sdk::CrashReports::Breadcrumb("SendEvent<s,o>", "analytics", ToTextMap(data), "info");
}

// --- AdjustTracker ---------------------------------------------------------------------------

void AdjustTracker::Init(const IAnalyticsSettings& settings) {
    // Kept because TrackPaymentSucceed gets no settings of its own, so Init has to run before the
    // first purchase is tracked.
    _purchaseEventToken = settings.AdjustPurchaseEventToken();
    sdk::AttributionSdk::Config config;
    config.appToken = settings.AdjustKey();
    config.environment = "production";
    config.sendInBackground = true;
    config.callbackObjectName = "Adjust";
    // The callback holds a plain pointer to this tracker, which therefore has to live as long as
    // the SDK may call it.
    config.attributionChanged = [this](const sdk::AttributionSdk::Attribution* attribution) {
        if (!attribution) return;
        // The new data is stored before the callbacks run, so a callback that asks AttributionData
        // gets the same object it was handed. Replacing it destroys the previous one, and pointers
        // given out earlier end with it.
        _attributionData = std::make_unique<AdjustAttributionData>(attribution->network, attribution->campaign);
        // A callback must not call SetAttributionChangedCb from here: adding to the vector can
        // invalidate the running loop.
        for (const auto& cb : _OnAttributionChangedCb)
            if (cb) cb(_attributionData.get());
    };
    // The start goes through Setup, as Pause does, while events, purchases and ad revenue go
    // through Report.
    Setup([config = std::move(config)] { sdk::AttributionSdk::Start(config); });
}

// Adds to the list, so earlier callbacks stay registered. A callback added after an attribution
// has arrived is not called for it; AttributionData gives the current one.
void AdjustTracker::SetAttributionChangedCb(AttributionChangedCb cb) { _OnAttributionChangedCb.push_back(std::move(cb)); }

void AdjustTracker::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool) {
    sdk::AttributionSdk::Event event;
    // The SDK identifies events by token, so callers have to pass the token as the event name.
    event.token = eventName;
    if (data)
        for (const auto& [k, v] : *data) event.partnerParameters.emplace_back(k, v);
    // The event is moved into the closure, which then owns all it needs after this method returns.
    Report([event = std::move(event)] { sdk::AttributionSdk::TrackEvent(event); });
}

void AdjustTracker::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool) {
    sdk::AttributionSdk::Event event;
    event.token = eventName;
    // Same path as the text overload, with each value turned into text first because partner
    // parameters are pairs of strings. Null data sends the event without parameters.
    if (data)
        for (const auto& [k, v] : *data) event.partnerParameters.emplace_back(k, AnalyticsText(v));
    Report([event = std::move(event)] { sdk::AttributionSdk::TrackEvent(event); });
}

void AdjustTracker::TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                                        const std::string&, int, const std::string&) {
    sdk::AttributionSdk::Event event;
    // Purchases share the one token from the settings; the product id tells them apart.
    event.token = _purchaseEventToken;
    event.revenue = price.ToDouble();
    event.currency = currency;
    event.productId = inappId;
    Report([event = std::move(event)] { sdk::AttributionSdk::TrackEvent(event); });
}

void AdjustTracker::TrackAdRevenue(AdType, const std::string& placement, const IAdInfo* adInfo) {
    if (!CVar::Declare("trackAdRevenue_Adjust").ValueOrDefault(false)) return;
    // The cast gives null both for a null adInfo and for any other kind of ad info, so the one
    // check below covers both cases.
    const auto* max = dynamic_cast<const AdInfoApplovinMax*>(adInfo);
    if (!max) return;
    sdk::AttributionSdk::AdRevenue revenue;
    // The fixed source name fits because only AdInfoApplovinMax gets past the cast above.
    revenue.source = "applovin_max_sdk";
    revenue.revenue = max->Revenue();
    revenue.currency = max->Currency();
    revenue.network = max->NetworkName();
    // Two placements are in play: the caller's goes out as the unit, the ad's own as the
    // placement.
    revenue.unit = placement;
    revenue.placement = max->Placement();
    Report([revenue = std::move(revenue)] { sdk::AttributionSdk::TrackAdRevenue(revenue); });
}

void AdjustTracker::Pause(bool paused) {
    // Uses the same route as the start of the SDK in Init, and the closure needs nothing but the
    // flag.
    Setup([paused] {
        if (paused) sdk::AttributionSdk::OnPause();
        else sdk::AttributionSdk::OnResume();
    });
}

// --- AppsFlyerTracker ------------------------------------------------------------------------

void AppsFlyerTracker::Init(const IAnalyticsSettings& settings) {
    // Init has to come before both starts, since it hands over the key they work with.
    sdk::SecondAttributionSdk::Init(settings.AppsFlyerDevKey(), "com.quillbay.game");
    sdk::SecondAttributionSdk::Start();
    sdk::SecondAttributionSdk::StartAdRevenue();
}

void AppsFlyerTracker::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool) {
    // ToTextMap copes with null, so an event without data goes out with an empty map.
    sdk::SecondAttributionSdk::SendEvent(eventName, ToTextMap(data));
}
void AppsFlyerTracker::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool) {
    sdk::SecondAttributionSdk::SendEvent(eventName, ToTextMap(data));
}

void AppsFlyerTracker::TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                                           const std::string& inappType, int, const std::string& orderId) {
    // The price is sent as the decimal's own text, without the detour through double that
    // AdjustTracker takes. The finished map then goes out as an ordinary event through the text
    // overload.
    AnalyticsTextMap data{{"af_revenue", price.ToString()}, {"af_currency", currency}, {"af_quantity", "1"},
                          {"af_content_id", inappId},       {"af_content_type", inappType}, {"af_receipt_id", orderId}};
    SendEvent("af_purchase", &data, false);
}

void AppsFlyerTracker::TrackAdRevenue(AdType, const std::string& placement, const IAdInfo* adInfo) {
    if (!CVar::Declare("trackAdRevenue_AppsFlyer").ValueOrDefault(false)) return;
    // Needed before the map is built, because the map reads from adInfo; AdjustTracker can leave
    // this to its cast.
    if (!adInfo) return;
    std::map<std::string, std::string> data{
        {"ad_unit", placement}, {"ad_type", adInfo->AdFormat()}, {"placement", adInfo->NetworkPlacement()}};
    // The map is filled from any ad info, but revenue is logged for AdInfoApplovinMax alone; other
    // kinds end here without a report.
    if (const auto* max = dynamic_cast<const AdInfoApplovinMax*>(adInfo))
        sdk::SecondAttributionSdk::LogAdRevenue(max->NetworkName(), "applovinmax", max->Revenue(), max->Currency(), data);
}

// --- AppMetricaTracker -----------------------------------------------------------------------

void AppMetricaTracker::Init(const IAnalyticsSettings& settings) {
    // Opens the gate for ResumeSession and PauseSession, which log but make no SDK call before
    // Init.
    _client = true;
    sdk::SecondAnalyticsSdk::Config config;
    config.apiKey = settings.AppMetricaKey();
    config.sessionTimeout = 300;
    config.logs = true;
    config.statisticsSending = true;
    sdk::SecondAnalyticsSdk::Activate(config);
}

void AppMetricaTracker::SendEvent(const std::string& eventName) {
    sdk::SecondAnalyticsSdk::ReportEvent(eventName);
    // This overload sends the buffer every time, while the two with data do so only when
    // forceSending is set.
    sdk::SecondAnalyticsSdk::SendEventsBuffer();
}

void AppMetricaTracker::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) {
    if (!data || data->empty()) {
        sdk::SecondAnalyticsSdk::ReportEvent(eventName);
    } else {
        // Copied into a value map so that the parameters are built in one place, the overload
        // below.
        AnalyticsValueMap values;
        for (const auto& [k, v] : *data) values.Set(k, v);
        SendEvent(eventName, &values, forceSending);
        // The overload just called has already dealt with forceSending; going on to the line below
        // would send the buffer a second time.
        return;
    }
    if (forceSending) sdk::SecondAnalyticsSdk::SendEventsBuffer();
}

void AppMetricaTracker::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) {
    if (!data || data->empty()) {
        sdk::SecondAnalyticsSdk::ReportEvent(eventName);
    } else {
        std::vector<sdk::AppAnalyticsSdk::Parameter> parameters;
        // Values are sent as text here, numbers included, unlike FirebaseAnalyticsTracker, which
        // keeps numbers as numbers.
        for (const auto& [k, v] : *data) parameters.push_back({k, AnalyticsText(v)});
        sdk::SecondAnalyticsSdk::ReportEvent(eventName, parameters);
    }
    if (forceSending) sdk::SecondAnalyticsSdk::SendEventsBuffer();
}

void AppMetricaTracker::ResumeSession() {
    // Logged before the check, so the log shows the call even when Init has not run and the SDK is
    // left alone.
    Log::Info(kTag, "AppMetrica: ResumeSession");
    if (_client) sdk::SecondAnalyticsSdk::ResumeSession();
}

void AppMetricaTracker::PauseSession() {
    Log::Info(kTag, "AppMetrica: PauseSession");
    if (_client) sdk::SecondAnalyticsSdk::PauseSession();
}

// --- MockTracker -----------------------------------------------------------------------------

void MockTracker::Init(const IAnalyticsSettings&) { MockLog("MockTracker.Init(AnalyticsSettingsSO)"); }
// Both overloads write the same line format, so the log does not show which one was called.
void MockTracker::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) {
    MockLog(Format("MockTracker.SendEvent({0}, {1}, {2})", eventName, Describe(data), Bool(forceSending)));
}
void MockTracker::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) {
    MockLog(Format("MockTracker.SendEvent({0}, {1}, {2})", eventName, Describe(data), Bool(forceSending)));
}
void MockTracker::TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) {
    MockLog(Format("MockTracker.TrackDiamondChange({0}, {1}, {2})", itemId, Name(category), amount));
}
void MockTracker::TrackLevelFinish(int levelNum, int levelCount, LevelType levelType,
                                   const LevelInfoComponent& levelInfo, LevelFinishResult result, int timeInSeconds,
                                   const LevelUsagesComponent& usages) {
    // The level name comes from levelInfo and is logged second, ahead of levelCount, so the log's
    // order is not the parameter order. TrackPowerUpUse and TrackResultWindowShow do the same,
    // which lines them up with TrackLevelStart.
    MockLog(Format("MockTracker.TrackLevelFinish({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8})", levelNum,
               levelInfo.levelName, levelCount, Name(levelType), Balance(levelInfo.levelBalance.get()), Name(result),
               timeInSeconds, Usages(usages), Bool(usages.slotAdded)));
}
void MockTracker::TrackLevelStart(int levelNum, const std::string& levelName, int levelCount, LevelType levelType,
                                  const LevelRuntimeBalance* levelBalance) {
    MockLog(Format("MockTracker.TrackLevelStart({0}, {1}, {2}, {3}, {4})", levelNum, levelName, levelCount,
               Name(levelType), Balance(levelBalance)));
}
void MockTracker::TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                                      const std::string& inappType, int quantity, const std::string& orderId) {
    MockLog(Format("MockTracker.TrackPaymentSucceed({0}, {1}, {2}, {3}, {4}, {5})", inappId, currency, price.ToString(),
               inappType, quantity, orderId));
}
void MockTracker::TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category,
                                   const IGoodsItem& item, bool spend) {
    // An item is logged as name and amount, such as "coins:50"; one without a type becomes
    // "null:50".
    MockLog(Format("MockTracker.TrackGoodsChange({0}, {1}, {2}, {3})", itemSource, Name(category),
               (item.Type() ? item.Type()->name() : std::string("null")) + ":" + std::to_string(item.Amount()),
               Bool(spend)));
}
void MockTracker::TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType,
                                  const LevelInfoComponent& levelInfo, const PowerupComponent& pc) {
    MockLog(Format("MockTracker.TrackPowerUpUse({0}, {1}, {2}, {3}, {4}, {5})", levelNum, levelInfo.levelName,
               levelCount, Name(levelType), Balance(levelInfo.levelBalance.get()),
               pc.Type()->name() + ":" + std::to_string(pc.amount)));
}
void MockTracker::TrackResultWindowShow(int levelNum, int levelCount, LevelType levelType,
                                        const LevelInfoComponent& levelInfo, ResultWindowLevelResult result,
                                        const Rewards& rewards, PlayerActionInResultWindow action) {
    std::string list = "{";
    // Rewards keep their order and repeats, as in "{coins=50, coins=20}", and a reward without a
    // type is shown as "null". The index is there to place the commas.
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        if (i) list += ", ";
        list += (rewards[i].first ? rewards[i].first->name() : std::string("null")) + "=" +
                std::to_string(rewards[i].second);
    }
    list += "}";
    MockLog(Format("MockTracker.TrackResultWindowShow({0}, {1}, {2}, {3}, {4}, {5}, {6}, {7})", levelNum,
               levelInfo.levelName, levelCount, Name(levelType), Balance(levelInfo.levelBalance.get()), Name(result),
               list, Name(action)));
}
void MockTracker::TrackSettingsAction(SettingsActionType type) {
    MockLog(Format("MockTracker.TrackSettingsAction({0})", Name(type)));
}
void MockTracker::TrackTechicalStep(int numStep, const std::string& stepName, bool isFirstTime) {
    MockLog(Format("MockTracker.TrackTechicalStep({0}, {1}, {2})", numStep, stepName, Bool(isFirstTime)));
}
void MockTracker::TrackTutorialStep(int numStep, const std::string& stepName) {
    MockLog(Format("MockTracker.TrackTutorialStep({0}, {1})", numStep, stepName));
}
void MockTracker::TrackUnlockBuilding(const std::string& buildingId, int price, BuildingUnlockResult result) {
    MockLog(Format("MockTracker.TrackUnlockBuilding({0}, {1}, {2})", buildingId, price, Name(result)));
}
void MockTracker::TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result,
                                         bool isNetworkAvailible) {
    // The three video ad methods log the same four fields; the type of the result picks the Name
    // overload and so the wording.
    MockLog(Format("MockTracker.TrackVideoAdsAvailible({0}, {1}, {2}, {3})", Name(adTtype), placement, Name(result),
               Bool(isNetworkAvailible)));
}
void MockTracker::TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result,
                                       bool isNetworkAvailible) {
    MockLog(Format("MockTracker.TrackVideoAdsStarted({0}, {1}, {2}, {3})", Name(adTtype), placement, Name(result),
               Bool(isNetworkAvailible)));
}
void MockTracker::TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result,
                                     bool isNetworkAvailible) {
    MockLog(Format("MockTracker.TrackVideoAdsWatch({0}, {1}, {2}, {3})", Name(adTtype), placement, Name(result),
               Bool(isNetworkAvailible)));
}
void MockTracker::TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) {
    MockLog(Format("MockTracker.TrackWinLevelMiniGameFinish({0}, {1})", levelName, countAds));
}

}  // namespace qb
