/*
 * Turns tracker calls into events and user properties of the app analytics SDK. Event data comes
 * in as a text map or a value map, becomes a parameter list and goes out through Emit; single
 * facts about the player go out through Property. Both wrap the SDK call in a closure that owns
 * copies of its strings and hand it to Report, so the closure does not depend on the caller's
 * arguments staying alive.
 */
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
    // Text is the last alternative handled, and std::get throws for any other, so a new
    // alternative in AnalyticsValue needs its own branch above.
    const std::string& text = std::get<std::string>(value);
    std::int64_t number = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a leading minus but no plus, so the plus is skipped by hand: "+7" becomes
    // 7.
    if (!text.empty() && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, number);
    // The whole text has to be one number that fits 64 bits: "12" and "007" become 12 and 7, while
    // "12a", "1.5", a lone "+" and an overflowing number stay text.
    if (ec == std::errc() && end == last && first != last) return {key, number};
    return {key, text};
}

}  // namespace

void FirebaseAnalyticsTracker::Emit(const std::string& eventName, std::vector<Sdk::Parameter> parameters) {
    Report([eventName, parameters = std::move(parameters)] {
        if (parameters.empty()) Sdk::LogEvent(eventName);
        else Sdk::LogEvent(eventName, parameters);
    });
}

void FirebaseAnalyticsTracker::Property(const std::string& name, const std::string& value) {
    Report([name, value] { Sdk::SetUserProperty(name, value); });
}

void FirebaseAnalyticsTracker::Init(const IAnalyticsSettings&) { Emit(Sdk::kEventAppOpen); }

void FirebaseAnalyticsTracker::SendEvent(const std::string& eventName) { Emit(eventName); }

void FirebaseAnalyticsTracker::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool) {
    // A null map and an empty one both send the event bare.
    if (!data || data->empty()) {
        Emit(eventName);
        return;
    }
    std::vector<Sdk::Parameter> parameters;
    // Texts are passed on unconverted, so "12" stays text here, while the value map overload would
    // send the number 12.
    for (const auto& [k, v] : *data) parameters.push_back({k, v});
    Emit(eventName, std::move(parameters));
}

void FirebaseAnalyticsTracker::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool) {
    if (!data || data->empty()) {
        Emit(eventName);
        return;
    }
    std::vector<Sdk::Parameter> parameters;
    for (const auto& [k, v] : *data) parameters.push_back(ToParameter(k, v));
    Emit(eventName, std::move(parameters));
}

void FirebaseAnalyticsTracker::AddGlobalData(AnalyticsValueMap&) {
    // One result of Generate feeds all the properties below, so they belong to the same snapshot.
    const AdditionalAnalyticsData d = Generate();
    Property("level_completed_count", std::to_string(d.levelCompletedCount));
    Property("global_level_count", std::to_string(d.globalLevelStartCount));
    Property("playtime", std::to_string(d.playTimeInSeconds));
    Property("payer", Bool(d.isPersonSpentMoneyInGame));
    Property("hard_balance", std::to_string(d.diamondAmount));
    Property("global_stars", std::to_string(d.starAmount));
    Property("hearts", std::to_string(d.heartsAmount));
    Property("isImmortal", Bool(d.isImmortal));
    Property("global_step_cancellation", std::to_string(d.powerupUndoAmount));
    Property("global_dice", std::to_string(d.powerupRandAmount));
    Property("global_magic_wand", std::to_string(d.powerupHintAmount));
    Property("global_drop3", std::to_string(d.powerupDrop3Amount));
    Property("global_extra_slot", std::to_string(d.powerupSlotAmount));
}

void FirebaseAnalyticsTracker::SceneChanged(const std::string& sceneName) {
    Property("current_scene", sceneName);
}

// Goes through the text overload, so a screen name made of digits is still sent as text.
void FirebaseAnalyticsTracker::ScreenChanged(const std::string& screenName) {
    AnalyticsTextMap data;
    data.Set(Sdk::kParameterScreenClass, "UIFramework");
    data.Set(Sdk::kParameterScreenName, screenName);
    SendEvent(Sdk::kEventScreenView, &data, false);
}

void FirebaseAnalyticsTracker::TrackAttributionChanged(const IAttributionData* attributionData) {
    if (!attributionData) return;
    // A missing source or name sends nothing, which leaves a property set earlier as it was.
    if (const std::string* source = attributionData->CampaignSource()) Property("campaign_source", *source);
    if (const std::string* name = attributionData->CampaignName()) Property("campaign_name", *name);
}

void FirebaseAnalyticsTracker::TrackAdRevenue(AdType, const std::string& placement, const IAdInfo* adInfo) {
    if (!CVar::Declare("trackAdRevenue_Firebase").ValueOrDefault(false)) return;
    if (!adInfo) return;
    // A value map lets a floating revenue reach the SDK as a double through ToParameter; the same
    // path turns a placement such as "42" into a number.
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
