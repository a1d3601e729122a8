/*
 * Fills the core settings from a JSON asset and lets console variables override some of them at
 * read time. Loading starts from an object holding the field initialisers, and each key found
 * replaces one field, so a partial or damaged asset still gives usable settings. The overridable
 * getters go through CVarValueOrDefault on each call, so a variable that gains a value later takes
 * effect at the next read. In both stages a value of the wrong type is logged and the value below
 * it stands.
 */
#include "core_game/settings/devovariz_settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/base/asset_root.h"
#include "core/base/errors.h"
#include "core/base/json_reader.h"
#include "core/base/log.h"
#include "model/manage/cvar.h"

namespace qb {
namespace {

// Copies one key into its field. The field is assigned only once the conversion has succeeded, so
// a failure leaves the initialiser in place and the reads that follow still run.
template <typename T>
void Read(const nlohmann::json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) throw nlohmann::json::type_error::create(302, "not a boolean", nullptr);
        } else if constexpr (std::is_same_v<T, int>) {
            // The library would convert other scalars silently: 2.7 would arrive as 2 and true as
            // 1. The check turns both into a logged type error.
            if (!it->is_number_integer()) throw nlohmann::json::type_error::create(302, "not an integer", nullptr);
        } else {
            // For text, null counts as a given value and empties the field: a null
            // _defaultPackName gives an empty string, while an absent key keeps "Levels". Without
            // this branch null would be reported as a wrong type.
            if (it->is_null()) {
                field = T{};
                return;
            }
        }
        field = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        Log::Error("DevoVarizSettings", std::string("setting '") + key + "' has the wrong type; keeping " +
                                            "the value a new asset has");
    }
}

}  // namespace

// Only text that isn't a JSON object fails as a whole. Keys not listed here are ignored, and a new
// setting needs its own Read line or it keeps its initialiser.
DevoVarizSettingsSO DevoVarizSettingsSO::FromJson(const std::string& text) {
    const nlohmann::json j = JsonReader::Parse(text, "core settings");
    if (!j.is_object()) throw FormatException("core settings must be a JSON object");
    DevoVarizSettingsSO s;
    Read(j, "_defaultPackName", s._defaultPackName);
    Read(j, "_minLevelForStarsAndDiamondsReward", s._minLevelForStarsAndDiamondsReward);
    Read(j, "_minLevelForAddSlot", s._minLevelForAddSlot);
    Read(j, "_winStreakStartLevel", s._winStreakStartLevel);
    Read(j, "_winStreakForGift", s._winStreakForGift);
    Read(j, "_buyPowerupVideoId", s._buyPowerupVideoId);
    Read(j, "_startLevelInterstitialId", s._startLevelInterstitialId);
    Read(j, "_startLevelInterstitialTimeout", s._startLevelInterstitialTimeout);
    Read(j, "_powerupUndoDefault", s._powerupUndoDefault);
    Read(j, "_powerupHintDefault", s._powerupHintDefault);
    Read(j, "_powerupReshuffleDefault", s._powerupReshuffleDefault);
    Read(j, "_powerupDrop3Default", s._powerupDrop3Default);
    Read(j, "_powerupUndoUnlockLevel", s._powerupUndoUnlockLevel);
    Read(j, "_powerupHintUnlockLevel", s._powerupHintUnlockLevel);
    Read(j, "_powerupReshuffleUnlockLevel", s._powerupReshuffleUnlockLevel);
    Read(j, "_powerupDrop3UnlockLevel", s._powerupDrop3UnlockLevel);
    Read(j, "_automoveUnlockLevel", s._automoveUnlockLevel);
    Read(j, "_diffAddColorAbsoluteValue", s._diffAddColorAbsoluteValue);
    Read(j, "_diffAddColorFromLevel", s._diffAddColorFromLevel);
    Read(j, "_autoSaw", s._autoSaw);
    Read(j, "_autoSawFromLevel", s._autoSawFromLevel);
    Read(j, "_autoSawLevelFrequency", s._autoSawLevelFrequency);
    Read(j, "_autoSaw2", s._autoSaw2);
    Read(j, "_autoSaw2FromLevel", s._autoSaw2FromLevel);
    Read(j, "_autoSaw3", s._autoSaw3);
    Read(j, "_autoSaw3FromLevel", s._autoSaw3FromLevel);
    Read(j, "_autoSaw3Pattern", s._autoSaw3Pattern);
    Read(j, "_autoSaw4", s._autoSaw4);
    return s;
}

// Turns the exceptions of FromJson into a log line, so callers get a settings object even when the
// asset is unusable. Nothing is cached: each call reads the file again.
DevoVarizSettingsSO DevoVarizSettingsSO::LoadDefault() {
    const std::string path = AssetRoot::Join("settings/core/devovariz_settings.json");
    std::ifstream in(path);
    if (!in) {
        Log::Error("DevoVarizSettings", "cannot read " + path + "; using the values a new asset has");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return FromJson(text.str());
    } catch (const Exception& e) {
        Log::Error("DevoVarizSettings", std::string(e.what()) + "; using the values a new asset has");
        return {};
    }
}

namespace {
// A remote value that does not read as the setting's type is an error the log names; the
// asset's value stands, so a bad remote text never stops a level from being made.
template <class T>
T RemoteOrAsset(const char* name, const T& fallback) {
    CVar& v = CVar::Declare(name);
    // Asked before converting, so a variable that is declared but unset gives the asset's value
    // without an error in the log.
    if (!v.hasValue()) return fallback;
    try {
        return v.ValueOrDefault(fallback);
    } catch (const Exception& e) {
        Log::Error("DevoVarizSettings", std::string(e.what()) + " The settings' value stands.");
        return fallback;
    }
}
}  // namespace

int CVarValueOrDefault(const char* name, int fallback) { return RemoteOrAsset(name, fallback); }
bool CVarValueOrDefault(const char* name, bool fallback) { return RemoteOrAsset(name, fallback); }
// The type of the fallback picks the overload. Pass a std::string here: a bare literal would
// choose the bool version, since pointer to bool is a standard conversion and ranks ahead of
// building a string.
std::string CVarValueOrDefault(const char* name, const std::string& fallback) { return RemoteOrAsset(name, fallback); }

int DevoVarizSettingsSO::startLevelInterstitialTimeout() const {
    // The name is the lookup key and has to match the variable exactly; this one has no prefix,
    // unlike those of the getters below.
    return CVarValueOrDefault("startLevelInterstitialTimeout", _startLevelInterstitialTimeout);
}
int DevoVarizSettingsSO::winStreakStartLevel() const {
    return CVarValueOrDefault("quillbay_winstreakStartLevel", _winStreakStartLevel);
}
int DevoVarizSettingsSO::winStreakForGift() const {
    // With 3 in the asset and 5 in the variable this gives 5; once the variable holds no value it
    // gives 3 again.
    return CVarValueOrDefault("quillbay_winstreakForGift", _winStreakForGift);
}
int DevoVarizSettingsSO::diffAddColorAbsoluteValue() const {
    return CVarValueOrDefault("quillbay_diffAddColorAbsoluteValue", _diffAddColorAbsoluteValue);
}
int DevoVarizSettingsSO::diffAddColorFromLevel() const {
    return CVarValueOrDefault("quillbay_diffAddColorFromLevel", _diffAddColorFromLevel);
}
bool DevoVarizSettingsSO::autoSaw() const { return CVarValueOrDefault("quillbay_autoSaw", _autoSaw); }
int DevoVarizSettingsSO::autoSawFromLevel() const {
    return CVarValueOrDefault("quillbay_autoSawFromLevel", _autoSawFromLevel);
}
int DevoVarizSettingsSO::autoSawLevelFrequency() const {
    return CVarValueOrDefault("quillbay_autoSawLevelFrequency", _autoSawLevelFrequency);
}
bool DevoVarizSettingsSO::autoSaw2() const { return CVarValueOrDefault("quillbay_autoSaw2", _autoSaw2); }
int DevoVarizSettingsSO::autoSaw2FromLevel() const {
    return CVarValueOrDefault("quillbay_autoSaw2FromLevel", _autoSaw2FromLevel);
}
bool DevoVarizSettingsSO::autoSaw3() const { return CVarValueOrDefault("quillbay_autoSaw3", _autoSaw3); }
int DevoVarizSettingsSO::autoSaw3FromLevel() const {
    return CVarValueOrDefault("quillbay_autoSaw3FromLevel", _autoSaw3FromLevel);
}
std::string DevoVarizSettingsSO::autoSaw3Pattern() const {
    return CVarValueOrDefault("quillbay_autoSaw3Pattern", _autoSaw3Pattern);
}
bool DevoVarizSettingsSO::autoSaw4() const { return CVarValueOrDefault("quillbay_autoSaw4", _autoSaw4); }

}  // namespace qb
