/*
 * Fills the bonus tiles' config objects from JSON. A single generic reader builds whichever config
 * type it is instantiated for, then overlays the values found in the JSON on that type's built-in
 * defaults. The registration function hands one such reader per type name to TilesDefinitionSO,
 * which calls it when it needs a config.
 */
#include "features/bonus/bonus_configs.h"

#include <memory>

#include "levels/tiles/tiles_definition.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;

// A missing key keeps the value already in t, so partial JSON is fine; a key holding the wrong
// type makes the JSON library throw.
void ReadTemplate(const Json& j, SpecialTileTemplate& t) {
    if (!j.is_object()) return;
    t._deflectionForceInFlight = j.value("_deflectionForceInFlight", t._deflectionForceInFlight);
    t._flightSpeed = j.value("_flightSpeed", t._flightSpeed);
    t._flightZoom = j.value("_flightZoom", t._flightZoom);
    if (j.contains("_whooshSpecialSounds")) {
        std::vector<std::string> sounds = j["_whooshSpecialSounds"].get<std::vector<std::string>>();
        // An empty array keeps the default list, since a pawn needs at least one sound to pick.
        if (!sounds.empty()) t._whooshSpecialSounds = std::move(sounds);
    }
    t._effectTemplate = j.value("_effectTemplate", t._effectTemplate);
    t._effectIfNotUsed = j.value("_effectIfNotUsed", t._effectIfNotUsed);
}

template <class C>
TilesDefinitionSO::ConfigReader BonusReader() {
    return [](const Json& j, const std::function<SpritePtr(const std::string&)>&) -> std::shared_ptr<IFeatureConfig> {
        auto config = std::make_shared<C>();
        ReadTemplate(j.value("_template", Json::object()), config->_template);
        // Compiled only for the automove type, as the others have no _speed member.
        if constexpr (std::is_same_v<C, AutomoveConfigSO>) config->_speed = j.value("_speed", config->_speed);
        return config;
    };
}

}  // namespace

void RegisterBonusConfigTypes() {
    TilesDefinitionSO::RegisterConfigType("HintConfigSO", BonusReader<HintConfigSO>());
    TilesDefinitionSO::RegisterConfigType("ReshuffleConfigSO", BonusReader<ReshuffleConfigSO>());
    TilesDefinitionSO::RegisterConfigType("Boom9ConfigSO", BonusReader<Boom9ConfigSO>());
    TilesDefinitionSO::RegisterConfigType("PickaxConfigSO", BonusReader<PickaxConfigSO>());
    TilesDefinitionSO::RegisterConfigType("AutomoveConfigSO", BonusReader<AutomoveConfigSO>());
}

}  // namespace qb
