/*
 * Turns the global settings JSON into one object per feature section and keeps the raw JSON beside
 * it. Readers are looked up by section key, and their results are stored as void pointers that Get
 * casts back to the interface. A reader therefore has to be registered before FromJson runs to
 * have any effect on the result.
 */
#include "app/settings/global_settings.h"

#include "app/media/music_settings.h"
#include "core/base/log.h"

namespace qb {

// The map is built on the first call, so RegisterFeature can be called from another file's static
// initialiser. Each reader erases the very interface pointer that Get<I> later casts to; erasing a
// pointer of another type would make that cast wrong.
std::map<std::string, GlobalSettingsSO::ErasedReader>& GlobalSettingsSO::Readers() {
    static std::map<std::string, ErasedReader> readers = [] {
        std::map<std::string, ErasedReader> r;
        r["ProfileSettings"] = [](const nlohmann::json& j) { return std::static_pointer_cast<void>(GlobalProfileSettingsSO::FromJson(j)); };
        r["BuilderSettings"] = [](const nlohmann::json& j) { return std::static_pointer_cast<void>(BuilderSettingsSO::FromJson(j)); };
        r["MusicSettings"] = [](const nlohmann::json& j) { return std::static_pointer_cast<void>(MusicSettingsSO::FromJson(j)); };
        return r;
    }();
    return readers;
}

std::shared_ptr<GlobalSettingsSO> GlobalSettingsSO::FromJson(const nlohmann::json& json) {
    auto settings = std::make_shared<GlobalSettingsSO>();
    if (!json.is_object()) return settings;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // "class" names the asset's own class and is no feature section.
        if (it.key() == "class") continue;
        settings->_raw[it.key()] = it.value();
        auto reader = Readers().find(it.key());
        if (reader == Readers().end()) continue;
        try {
            // A null asset is not stored, so Get returns null for that section while Raw still
            // returns its JSON.
            if (auto asset = reader->second(it.value())) settings->_features[it.key()] = std::move(asset);
        } catch (const std::exception& e) {
            // A section that throws is logged and skipped, and the loop goes on with the next one.
            Log::Error("Settings", "global settings section '" + it.key() + "' could not be read: " + e.what());
        }
    }
    return settings;
}

const nlohmann::json& GlobalSettingsSO::Raw(const std::string& name) const {
    // Static, because the caller receives a reference that must outlive this call.
    static const nlohmann::json none;
    auto it = _raw.find(name);
    return it == _raw.end() ? none : *it;
}

std::shared_ptr<IGlobalProfileSettings> GlobalProfileSettingsSO::FromJson(const nlohmann::json& json) {
    // A section naming an asset file is read by the library that owns the asset (it registers its reader).
    if (json.is_string()) return nullptr;
    auto s = std::make_shared<GlobalProfileSettingsSO>();
    // Each field's present value is the fallback for a missing key: {"startCoins": 100} gives 100
    // coins and leaves startHearts and maxHearts at 5.
    s->_startStars = json.value("startStars", s->_startStars);
    s->_startCoins = json.value("startCoins", s->_startCoins);
    s->_startDiamonds = json.value("startDiamonds", s->_startDiamonds);
    s->_startHearts = json.value("startHearts", s->_startHearts);
    s->_maxHearts = json.value("maxHearts", s->_maxHearts);
    return s;
}

std::shared_ptr<IBuilderSettings> BuilderSettingsSO::FromJson(const nlohmann::json& json) {
    auto s = std::make_shared<BuilderSettingsSO>();
    // Without a list of names the result is still an object, with scenesList empty, and entries
    // that are not strings are left out.
    if (json.contains("scenesList") && json["scenesList"].is_array())
        for (const auto& name : json["scenesList"])
            if (name.is_string()) s->_buildingsData.scenesList.push_back(name.get<std::string>());
    return s;
}

}  // namespace qb
