#pragma once
// Settings assets: JSON files under assets/settings/ ("Services - Release.json"), each naming its
// asset class in "class". Asset classes are built by factories registered by class name, so a
// feature library can register (or replace) the class of its own settings.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/service.h"

namespace qb {

class Service;

/// Builds a settings asset of one class from its JSON.
using SettingsAssetFactory = std::function<std::shared_ptr<IServiceSettings>(const nlohmann::json&)>;

class SettingsAssets {
public:
    /// Registers (or replaces) the asset class `className` ("UISettingsSO").
    static void RegisterClass(const std::string& className, SettingsAssetFactory factory);
    /// Loads "settings/<name>.json" through the engine's asset store and builds it by its "class".
    /// Null, with an error logged, when the file is missing or malformed or names no known class.
    static std::shared_ptr<IServiceSettings> Load(const std::string& name);
    /// Builds an asset from JSON already read (tests, tools).
    static std::shared_ptr<IServiceSettings> Build(const std::string& name, const nlohmann::json& json);
};

/// One entry of the services settings: a service class (its full name) and its settings asset.
struct ServicePair {
    std::string _service;
    std::shared_ptr<IServiceSettings> _settings;

    /// The service class's full name ("qb::ShellUIService"); empty for none.
    const std::string& service() const { return _service; }
    void service(const std::type_info& type) { _service = FullTypeName(type); }
    const std::shared_ptr<IServiceSettings>& settings() const { return _settings; }
};

class IServicesSettings {
public:
    virtual ~IServicesSettings() = default;
    /// The settings asset for this service's class, or null.
    virtual std::shared_ptr<IServiceSettings> GetServiceSettings(const Service& service) const = 0;
};

/// "Services - Release": which settings asset each service class is set up with.
class ServicesSettingsSO : public IServicesSettings {
public:
    /// The asset of the first pair naming this class (full name), or null.
    std::shared_ptr<IServiceSettings> GetServiceSettings(const std::string& serviceClass) const;
    std::shared_ptr<IServiceSettings> GetServiceSettings(const Service& service) const override;
    /// Editing aid: replaces the asset of the class's pair, or appends a pair.
    void SetServiceSettings(const std::string& serviceClass, std::shared_ptr<IServiceSettings> settings);
    const std::vector<ServicePair>& pairs() const { return _settings; }

    /// {"settings": [{"service": "qb::EngineSettingsService", "settings": "Global Settings"}, ...]};
    /// each "settings" names a settings asset, loaded with SettingsAssets::Load. A pair whose asset
    /// cannot be loaded is kept without settings (logged).
    static std::shared_ptr<ServicesSettingsSO> FromJson(const nlohmann::json& json);
    /// The asset "Services - Release" from the engine's assets; null (logged) when missing.
    static std::shared_ptr<ServicesSettingsSO> LoadRelease();

private:
    std::vector<ServicePair> _settings;
};

}  // namespace qb
