/*
 * Builds the stone and shelf box settings from JSON and registers one reader per asset type. Each
 * template starts from its struct defaults and takes over only values that pass a check, so a
 * missing or bad template field leaves the default.
 */
#include "features/rock/stone_configs.h"

#include <cmath>
#include <memory>
#include <type_traits>

#include "core/base/log.h"
#include "levels/tiles/tiles_definition.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;

// A number the asset gives, when it is a finite one above zero; else the built-in value, logged.
float Positive(const Json& j, const char* key, float fallback, const char* type) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    // The type test must come first, because get on a string would throw. A _scale of 0 or "0.5"
    // is logged and stays 0.8.
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0.0) return v.get<float>();
    Log::Error("StoneConfig", std::string(type) + "." + key + " is not a positive number; the built-in value stays");
    return fallback;
}

StoneTemplate ReadTemplate(const Json& j, const char* type) {
    StoneTemplate t;
    if (!j.is_object()) return t;
    if (j.contains("_picture") && j["_picture"].is_string()) t._picture = j["_picture"].get<std::string>();
    t._scale = Positive(j, "_scale", t._scale, type);
    t._disappearTime = Positive(j, "_disappearTime", t._disappearTime, type);
    t._clickTime = Positive(j, "_clickTime", t._clickTime, type);
    return t;
}

template <class C>
TilesDefinitionSO::ConfigReader StoneReader() {
    return [](const Json& j, const std::function<SpritePtr(const std::string&)>&) -> std::shared_ptr<IFeatureConfig> {
        auto config = std::make_shared<C>();
        // An absent _template reads as an empty object and so gives the defaults; j itself must be
        // an object, or value throws.
        config->_template = ReadTemplate(j.value("_template", Json::object()), C::kTypeName);
        // Resolved at compile time, since RockLockedConfigSO has no _dropTileTemplate to assign.
        if constexpr (std::is_base_of_v<TrayStoneConfig, C>)
            config->_dropTileTemplate = ReadTemplate(j.value("_dropTileTemplate", Json::object()), C::kTypeName);
        return config;
    };
}

}  // namespace

void RegisterStoneConfigTypes() {
    TilesDefinitionSO::RegisterConfigType(RockConfigSO::kTypeName, StoneReader<RockConfigSO>());
    TilesDefinitionSO::RegisterConfigType(RockLockedConfigSO::kTypeName, StoneReader<RockLockedConfigSO>());
    TilesDefinitionSO::RegisterConfigType(ShelfBoxConfigSO::kTypeName, StoneReader<ShelfBoxConfigSO>());
}

}  // namespace qb
