/*
 * Builds settings assets from JSON through a table of factories keyed by class name, and pairs
 * service classes with the assets they are set up with. ServicesSettingsSO::FromJson walks the
 * list of pairs and calls SettingsAssets::Load for each named asset, which reads the file and
 * passes it to Build. Load and Build report failure as null, so one asset that fails to build
 * leaves the other pairs in place.
 */
#include "app/settings/settings_assets.h"

#include "core/base/log.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

std::map<std::string, SettingsAssetFactory>& Classes() {
    static std::map<std::string, SettingsAssetFactory> classes;
    return classes;
}

}  // namespace

// The frame's own asset classes (default_settings_classes.cpp).
void RegisterDefaultSettingsAssetClasses(std::map<std::string, SettingsAssetFactory>& classes);

namespace {
// Fills the table with the default classes a single time, before its first use by RegisterClass or
// Build.
void RegisterDefaultsOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterDefaultSettingsAssetClasses(Classes());
}
}  // namespace

void SettingsAssets::RegisterClass(const std::string& className, SettingsAssetFactory factory) {
    // The defaults must go in first. If they were added after a custom class of the same name,
    // they would overwrite it.
    RegisterDefaultsOnce();
    Classes()[className] = std::move(factory);
}

std::shared_ptr<IServiceSettings> SettingsAssets::Build(const std::string& name, const nlohmann::json& json) {
    RegisterDefaultsOnce();
    // The order of the tests matters: json["class"] may be read on a const object only once the
    // key is known to exist.
    if (!json.is_object() || !json.contains("class") || !json["class"].is_string()) {
        Log::Error("Settings", "settings asset '" + name + "' names no class");
        return nullptr;
    }
    std::string cls = json["class"].get<std::string>();
    auto it = Classes().find(cls);
    if (it == Classes().end()) {
        Log::Error("Settings", "settings asset '" + name + "' has the unknown class '" + cls + "'");
        return nullptr;
    }
    // JSON of the wrong shape can make a factory throw; the caller gets null and a log entry
    // instead of the exception.
    try {
        return it->second(json);
    } catch (const std::exception& e) {
        Log::Error("Settings", "settings asset '" + name + "' could not be read: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<IServiceSettings> SettingsAssets::Load(const std::string& name) {
    auto json = engine::AssetStore::Current().LoadJson("settings/" + name + ".json");
    if (!json) return nullptr;  // the store logged why
    return Build(name, *json);
}

std::shared_ptr<IServiceSettings> ServicesSettingsSO::GetServiceSettings(const std::string& serviceClass) const {
    // A pair without a service holds an empty name, so an empty search text would otherwise match
    // it.
    if (serviceClass.empty()) return nullptr;
    for (const auto& pair : _settings)
        if (pair._service == serviceClass) return pair._settings;
    return nullptr;
}

std::shared_ptr<IServiceSettings> ServicesSettingsSO::GetServiceSettings(const Service& service) const {
    // The match is on the exact text of the name, so ClassName() has to equal the "service" entry,
    // as in "qb::EngineSettingsService".
    return GetServiceSettings(service.ClassName());
}

void ServicesSettingsSO::SetServiceSettings(const std::string& serviceClass, std::shared_ptr<IServiceSettings> settings) {
    // With duplicate names the first pair is changed, the same one that GetServiceSettings finds.
    for (auto& pair : _settings)
        if (pair._service == serviceClass) {
            pair._settings = std::move(settings);
            return;
        }
    _settings.push_back(ServicePair{serviceClass, std::move(settings)});
}

std::shared_ptr<ServicesSettingsSO> ServicesSettingsSO::FromJson(const nlohmann::json& json) {
    auto result = std::make_shared<ServicesSettingsSO>();
    if (!json.is_object() || !json.contains("settings") || !json["settings"].is_array()) {
        Log::Error("Settings", "services settings hold no \"settings\" list");
        // The result here is empty but not null, unlike LoadRelease, which returns null when no
        // JSON could be loaded.
        return result;
    }
    for (const auto& entry : json["settings"]) {
        if (!entry.is_object()) continue;
        ServicePair pair;
        pair._service = entry.value("service", std::string());
        std::string assetName = entry.value("settings", std::string());
        // A pair that names no asset is kept with null settings and logs no error.
        if (!assetName.empty()) {
            pair._settings = SettingsAssets::Load(assetName);
            if (!pair._settings) Log::Error("Settings", "service " + pair._service + " keeps no settings: asset '" + assetName + "' did not load");
        }
        result->_settings.push_back(std::move(pair));
    }
    return result;
}

std::shared_ptr<ServicesSettingsSO> ServicesSettingsSO::LoadRelease() {
    auto json = engine::AssetStore::Current().LoadJson("settings/Services - Release.json");
    if (!json) return nullptr;
    return FromJson(*json);
}

}  // namespace qb
