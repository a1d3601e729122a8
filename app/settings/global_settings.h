#pragma once
// The global settings: one settings asset per feature, read through its interface. The frame
// knows the profile, buildings and music settings; every other feature registers the reader of
// its own section ("OfferSettings": {...}) with RegisterFeature, and the getter hands it back.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/service.h"
#include "services/settings_service.h"

namespace qb {

class EngineSettingsService;

/// The settings asset of the settings service: the feature sections by getter name.
class GlobalSettingsSO : public ServiceSettingsSO<EngineSettingsService> {
public:
    /// Reads one feature section; must return the interface pointer itself.
    template <class I>
    using FeatureReader = std::function<std::shared_ptr<I>(const nlohmann::json&)>;

    /// Registers (or replaces) the reader of a section ("OfferSettings").
    template <class I>
    static void RegisterFeature(const std::string& name, FeatureReader<I> reader) {
        Readers()[name] = [reader = std::move(reader)](const nlohmann::json& j) -> std::shared_ptr<void> {
            return std::static_pointer_cast<void>(reader(j));
        };
    }

    /// Builds every section that has a reader; sections without one are kept as JSON.
    static std::shared_ptr<GlobalSettingsSO> FromJson(const nlohmann::json& json);

    /// The section's asset as interface I (null when absent).
    template <class I>
    I* Get(const std::string& name) const {
        auto it = _features.find(name);
        return it == _features.end() ? nullptr : static_cast<I*>(it->second.get());
    }
    /// Sets a section (tests, tools).
    template <class I>
    void Set(const std::string& name, std::shared_ptr<I> asset) {
        _features[name] = std::static_pointer_cast<void>(std::move(asset));
    }
    /// The raw JSON of a section (null JSON when absent).
    const nlohmann::json& Raw(const std::string& name) const;

private:
    using ErasedReader = std::function<std::shared_ptr<void>(const nlohmann::json&)>;
    static std::map<std::string, ErasedReader>& Readers();

    std::map<std::string, std::shared_ptr<void>> _features;
    nlohmann::json _raw = nlohmann::json::object();
};

/// Plain profile settings ("ProfileSettings": {"startStars": 0, ...}).
struct GlobalProfileSettingsSO : IGlobalProfileSettings {
    int _startStars = 0, _startCoins = 0, _startDiamonds = 0, _startHearts = 5, _maxHearts = 5;
    int startStars() const override { return _startStars; }
    int startCoins() const override { return _startCoins; }
    int startDiamonds() const override { return _startDiamonds; }
    int startHearts() const override { return _startHearts; }
    int maxHearts() const override { return _maxHearts; }
    static std::shared_ptr<IGlobalProfileSettings> FromJson(const nlohmann::json& json);
};

/// Plain buildings settings ("BuilderSettings": {"scenesList": ["Builder-Map_01", ...]}).
struct BuilderSettingsSO : IBuilderSettings {
    BuildingsData _buildingsData;
    const BuildingsData& buildingsData() const override { return _buildingsData; }
    static std::shared_ptr<IBuilderSettings> FromJson(const nlohmann::json& json);
};

}  // namespace qb
