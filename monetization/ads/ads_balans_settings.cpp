/*
 * Loads the ad rules from JSON and answers queries with console variables laid over the loaded
 * values. The static FromJson fills the switches and placement lists, then records which placement
 * ids are declared console variables. Looking up a placement writes its current state as JSON,
 * offers that to CVars as the default and reads the result back into the same object. Shipped and
 * remote placements therefore go through one parser, and a lookup can change what earlier returned
 * pointers show. The global switches are asked of CVars on each call and leave the loaded fields
 * as they are.
 */
#include "monetization/ads/ads_balans_settings.h"

#include <algorithm>
#include <cstdint>

#include "app/config/cvars.h"
#include "app/settings/settings_service.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "core/values/date_time.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

constexpr const char* kTag = "Ads";

// A linear scan of the declared keys; it runs once per placement while loading, not on each
// lookup.
bool IsDeclared(const std::string& name) {
    for (const CVars::Key& key : CVars::Keys())
        if (name == key.name) return true;
    return false;
}

// Fills out with one entry per member of the object under key. A missing key is accepted silently
// as no placements, a value of another type is logged.
template <class T>
void ReadPlacements(const nlohmann::json& json, const char* key,
                    std::vector<std::pair<std::string, std::unique_ptr<T>>>& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_object()) {
        Log::Error(kTag, std::string("AdsBalansSettings: \"") + key + "\" is no object; no placements of that kind");
        return;
    }
    for (const auto& [id, value] : it->items()) {
        auto settings = std::make_unique<T>();
        // The value is turned back into text so that the parser for remote values reads it too. A
        // malformed placement stays in the list, switched off.
        settings->FromJson(value.dump(), "AdsBalansSettings " + id);
        out.emplace_back(id, std::move(settings));
    }
}

// Copies the ids in list order, so the result stays valid when the settings change.
template <class T>
std::vector<std::string> Ids(const std::vector<std::pair<std::string, std::unique_ptr<T>>>& list) {
    std::vector<std::string> out;
    for (const auto& [id, _] : list) out.push_back(id);
    return out;
}



}  // namespace

namespace AdSettingsParamsIds {
const std::vector<std::string>& AllInterstitialParams() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> names{None, SkipUntilLevel, PauseInSeconds, SkipUntilWins, SkipUntilLoses,
                                                ShowToPayers};
    return names;
}
const std::vector<std::string>& AllRewardedParams() {
    static const std::vector<std::string> names{None,          SkipUntilLevel, PauseInSeconds, CountALevel, SkipUntilWins,
                                                SkipUntilLoses, CountForReward, CountForRewardFirstTimePerLevel};
    return names;
}
}  // namespace AdSettingsParamsIds

// ---- one placement -------------------------------------------------------------------------

bool AdsBalansSettingsSO::AdSettingsBase::TryGetValue(const std::string& paramId, int& value) const {
    // A missing parameter sets value to 0 and returns false, which lets a caller tell it from a
    // parameter stored as 0.
    auto it = _params.find(paramId);
    value = it == _params.end() ? 0 : it->second;
    return it != _params.end();
}

std::string AdsBalansSettingsSO::AdSettingsBase::ToJson() const {
    // An ordered object keeps insertion order, so "active" stays in front and the map supplies the
    // parameters sorted by name.
    nlohmann::ordered_json j;
    j["active"] = _active;
    for (const auto& [name, value] : _params) j[name] = value;
    return j.dump();
}

void AdsBalansSettingsSO::AdSettingsBase::FromJson(const std::string& text, const std::string& source) {
    // Cleared before parsing, so text that can't be read leaves the placement off and without
    // parameters, not with its earlier values.
    _params.clear();
    _active = false;
    nlohmann::json j;
    try {
        j = JsonReader::Parse(text, source);
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string(e.what()) + "; the placement is off");
        return;
    }
    if (!j.is_object()) {
        Log::Error(kTag, source + " is no JSON object; the placement is off");
        return;
    }
    for (const auto& [name, value] : j.items()) {
        if (name == "active") {
            // An object without "active" leaves the placement off: {"skipUntilLevel":5} stores the
            // parameter but does not switch it on.
            if (value.is_boolean()) _active = value.get<bool>();
            else Log::Error(kTag, source + ": \"active\" is no boolean");
            continue;
        }
        // Fractions, strings and booleans are refused, and so is 5.0, which JSON parsing stores as
        // a floating-point number. The remaining entries are still read.
        if (!value.is_number_integer()) {
            Log::Error(kTag, source + ": the parameter \"" + name + "\" is no whole number and is left out");
            continue;
        }
        const auto v = value.get<std::int64_t>();
        // Read in 64 bits and limited to the int range, so 3000000000 becomes 2147483647 and does
        // not wrap to a negative number.
        _params[name] = static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    }
}

// ---- the asset -----------------------------------------------------------------------------

std::shared_ptr<AdsBalansSettingsSO> AdsBalansSettingsSO::FromJson(const nlohmann::json& json) {
    // The object starts with the defaults from the class, and these are returned unchanged when
    // the JSON is no object.
    auto s = std::make_shared<AdsBalansSettingsSO>();
    if (!json.is_object()) {
        Log::Error(kTag, "AdsBalansSettings is no object; no ad placements");
        return s;
    }
    // An absent key or a value of the wrong type leaves the default in place without a log entry;
    // number works the same way.
    auto flag = [&](const char* key, bool& field) {
        if (auto it = json.find(key); it != json.end() && it->is_boolean()) field = it->get<bool>();
    };
    auto number = [&](const char* key, int& field) {
        if (auto it = json.find(key); it != json.end() && it->is_number_integer()) field = it->get<int>();
    };
    flag("_interstitialsEnabled", s->_interstitialsEnabled);
    flag("_rewardedResetInterstitialSettings", s->_rewardedResetInterstitialSettings);
    number("_pauseFromSessionStartInSeconds", s->_pauseFromSessionStartInSeconds);
    number("_globalPauseInSeconds", s->_globalPauseInSeconds);
    number("_noInterstitialsMinLevel", s->_noInterstitialsMinLevel);
    if (auto it = json.find("_noInterstitialsProductId"); it != json.end() && it->is_string())
        s->_noInterstitialsProductId = it->get<std::string>();
    flag("_rewardedEnabled", s->_rewardedEnabled);
    ReadPlacements(json, "_interstitials", s->_interstitials);
    ReadPlacements(json, "_rewarded", s->_rewarded);
    // Has to follow both ReadPlacements calls, because it goes through the lists they fill.
    s->RecordRemoteKeys();
    return s;
}

// Only ids that are declared console variables get an entry, and Lookup refuses the others. Both
// kinds share one map, so an id used in both lists reads the same variable.
void AdsBalansSettingsSO::RecordRemoteKeys() {
    for (const auto& [id, _] : _interstitials)
        if (IsDeclared(id)) _remoteCfgMethods[id] = id;
    for (const auto& [id, _] : _rewarded)
        if (IsDeclared(id)) _remoteCfgMethods[id] = id;
}

// Checks that the placement exists and has a console variable, then refreshes it in place. Null
// means either check failed; only the missing placement is logged.
AdsBalansSettingsSO::AdSettingsBase* AdsBalansSettingsSO::Lookup(const std::string& id, AdSettingsBase* found) {
    if (!found) {
        Log::Error(kTag, "AdsBalansSettingsSO - There is no placement with id: " + id);
        return nullptr;
    }
    auto key = _remoteCfgMethods.find(id);
    if (key == _remoteCfgMethods.end()) return nullptr;
    // The remote value, or the current one stored as the default; later lookups start from it.
    const std::string text = CVars::Value(key->second, found->ToJson());
    // With {"active":true,"skipUntilLevel":5} loaded and a remote {"active":false}, the placement
    // ends up off and without skipUntilLevel, since the remote object replaces the whole and is
    // not merged.
    found->FromJson(text, "remote value " + id);
    return found;
}

IInterstitialAdSettings* AdsBalansSettingsSO::GetInterstitialAdSettings(const std::string& id) {
    InterstitialAdSettings* found = nullptr;
    for (auto& [key, s] : _interstitials)
        if (key == id) found = s.get();
    // Lookup works on the shared base, so its result serves only as a yes or no. Returning found
    // keeps the concrete type, which converts to the interface without a cast.
    return Lookup(id, found) ? found : nullptr;
}

// Works as for interstitials. The pointer belongs to these settings, and a later lookup of the
// same id updates the object behind it.
IRewardedAdSettings* AdsBalansSettingsSO::GetRewardedAdSettings(const std::string& id) {
    RewardedAdSettings* found = nullptr;
    for (auto& [key, s] : _rewarded)
        if (key == id) found = s.get();
    return Lookup(id, found) ? found : nullptr;
}

std::vector<std::string> AdsBalansSettingsSO::InterstitialIds() const { return Ids(_interstitials); }
std::vector<std::string> AdsBalansSettingsSO::RewardedIds() const { return Ids(_rewarded); }

// The loaded field serves as the default handed to CVars. The getters below follow the same
// pattern.
bool AdsBalansSettingsSO::InterstitialsEnabled() const {
    return CVars::Value("interstitialsEnabled", _interstitialsEnabled);
}
bool AdsBalansSettingsSO::RewardedResetInterstitialSettings() const {
    return CVars::Value("rewardedResetInterstitialSettings", _rewardedResetInterstitialSettings);
}
int AdsBalansSettingsSO::InterstitialsPauseInSeconds() const {
    // The variable's name differs from the field's: _globalPauseInSeconds is overridden by
    // "interstitialsGlobalTimeout".
    return CVars::Value("interstitialsGlobalTimeout", static_cast<std::int32_t>(_globalPauseInSeconds));
}
int AdsBalansSettingsSO::InterstitialsPauseFromSessionStartInSeconds() const {
    return CVars::Value("interstitialsStartSessionTimeout", static_cast<std::int32_t>(_pauseFromSessionStartInSeconds));
}
int AdsBalansSettingsSO::NoInterstitialsMinLevel() const {
    return CVars::Value("noInterstitialsMinLevel", static_cast<std::int32_t>(_noInterstitialsMinLevel));
}
bool AdsBalansSettingsSO::RewardedEnabled() const { return CVars::Value("rewardedEnabled", _rewardedEnabled); }

// Asks the settings service on each call and stores nothing, so callers have to check for null
// every time.
IAdsBalansSettings* CurrentAdsBalansSettings() {
    ISettingsService* service = ServicesInstance::Settings();
    return service ? service->AdsBalansSettings() : nullptr;
}

}  // namespace qb
