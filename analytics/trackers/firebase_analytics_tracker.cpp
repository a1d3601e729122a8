#include "analytics/trackers/firebase_analytics_tracker.h"

#include <charconv>

#include "model/manage/cvar.h"
#include "model/types/ad_info.h"
#include "platform/sdk/analytics_sdks.h"

namespace qb {
namespace {

using Sdk = sdk::AppAnalyticsSdk;

const char* Bool(bool v) { return v ? "True" : "False"; }

// Whole numbers, booleans, none and number-like texts become whole-number parameters; floating
// values doubles; anything else its text.
Sdk::Parameter ToParameter(const std::string& key, const AnalyticsValue& value) {
    if (const auto* f = std::get_if<float>(&value)) return {key, static_cast<double>(*f)};
    if (const auto* d = std::get_if<double>(&value)) return {key, *d};
    if (std::holds_alternative<std::monostate>(value)) return {key, std::int64_t{0}};
    if (const auto* b = std::get_if<bool>(&value)) return {key, std::int64_t{*b ? 1 : 0}};
    if (const auto* i = std::get_if<std::int32_t>(&value)) return {key, std::int64_t{*i}};
    if (const auto* l = std::get_if<std::int64_t>(&value)) return {key, *l};
    const std::string& text = std::get<std::string>(value);
    std::int64_t number = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (!text.empty() && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, number);
    if (ec == std::errc() && end == last && first != last) return {key, number};
    return {key, text};
}

}  // namespace

void FirebaseAnalyticsTracker::Init(const IAnalyticsSettings&) { Sdk::LogEvent(Sdk::kEventAppOpen); }

void FirebaseAnalyticsTracker::SendEvent(const std::string& eventName) { Sdk::LogEvent(eventName); }

void FirebaseAnalyticsTracker::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool) {
    if (!data || data->empty()) {
        Sdk::LogEvent(eventName);
        return;
    }
    std::vector<Sdk::Parameter> parameters;
    for (const auto& [k, v] : *data) parameters.push_back({k, v});
    Sdk::LogEvent(eventName, parameters);
}

void FirebaseAnalyticsTracker::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool) {
    if (!data || data->empty()) {
        Sdk::LogEvent(eventName);
        return;
    }
    std::vector<Sdk::Parameter> parameters;
    for (const auto& [k, v] : *data) parameters.push_back(ToParameter(k, v));
    Sdk::LogEvent(eventName, parameters);
}

void FirebaseAnalyticsTracker::AddGlobalData(AnalyticsValueMap&) {
    const AdditionalAnalyticsData d = Generate();
    Sdk::SetUserProperty("level_completed_count", std::to_string(d.levelCompletedCount));
    Sdk::SetUserProperty("global_level_count", std::to_string(d.globalLevelStartCount));
    Sdk::SetUserProperty("playtime", std::to_string(d.playTimeInSeconds));
    Sdk::SetUserProperty("payer", Bool(d.isPersonSpentMoneyInGame));
    Sdk::SetUserProperty("hard_balance", std::to_string(d.diamondAmount));
    Sdk::SetUserProperty("global_stars", std::to_string(d.starAmount));
    Sdk::SetUserProperty("hearts", std::to_string(d.heartsAmount));
    Sdk::SetUserProperty("isImmortal", Bool(d.isImmortal));
    Sdk::SetUserProperty("global_step_cancellation", std::to_string(d.powerupUndoAmount));
    Sdk::SetUserProperty("global_dice", std::to_string(d.powerupRandAmount));
    Sdk::SetUserProperty("global_magic_wand", std::to_string(d.powerupHintAmount));
    Sdk::SetUserProperty("global_drop3", std::to_string(d.powerupDrop3Amount));
    Sdk::SetUserProperty("global_extra_slot", std::to_string(d.powerupSlotAmount));
}

void FirebaseAnalyticsTracker::SceneChanged(const std::string& sceneName) {
    Sdk::SetUserProperty("current_scene", sceneName);
}

void FirebaseAnalyticsTracker::ScreenChanged(const std::string& screenName) {
    AnalyticsTextMap data;
    data.Set(Sdk::kParameterScreenClass, "UIFramework");
    data.Set(Sdk::kParameterScreenName, screenName);
    SendEvent(Sdk::kEventScreenView, &data, false);
}

void FirebaseAnalyticsTracker::TrackAttributionChanged(const IAttributionData* attributionData) {
    if (!attributionData) return;
    if (const std::string* source = attributionData->CampaignSource()) Sdk::SetUserProperty("campaign_source", *source);
    if (const std::string* name = attributionData->CampaignName()) Sdk::SetUserProperty("campaign_name", *name);
}

void FirebaseAnalyticsTracker::TrackAdRevenue(AdType, const std::string& placement, const IAdInfo* adInfo) {
    if (!CVar::Declare("trackAdRevenue_Firebase").GetBool(false)) return;
    if (!adInfo) return;
    AnalyticsValueMap data;
    data.Set(Sdk::kParameterAdPlatform, adInfo->AdPlatform());
    data.Set(Sdk::kParameterAdSource, adInfo->NetworkName());
    data.Set(Sdk::kParameterAdUnitName, placement);
    data.Set(Sdk::kParameterAdFormat, adInfo->AdFormat());
    data.Set(Sdk::kParameterValue, adInfo->Revenue());
    data.Set(Sdk::kParameterCurrency, adInfo->Currency());
    SendEvent(Sdk::kEventAdImpression, &data, false);
}

}  // namespace qb
