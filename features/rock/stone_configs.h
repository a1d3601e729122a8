#pragma once
// The settings assets of the stones and the shelf box: the animated object each draws itself
// with on the field and, for those that enter the tray, on their tray tile. The tiles definition
// reads them by type name ("RockConfigSO", ...).
#include <string>

#include "board/framework/feature_config.h"

namespace qb {

/// What a stone object is made from (the settings of RockBehaviour and its kin).
struct StoneTemplate {
    /// The stone's picture; empty: the picture of the tile's definition.
    std::string _picture;
    /// The stone's side over the tile's plate (1: the whole plate).
    float _scale = 0.8f;
    /// Seconds of real time each disappearance variant plays.
    float _disappearTime = 0.4f;
    /// Seconds of real time the "clicked" shake plays.
    float _clickTime = 0.3f;
};

class StoneConfig : public FeatureConfig {
public:
    StoneTemplate _template;
    const StoneTemplate& Template() const { return _template; }
};

/// A stone that also rides on its tray tile.
class TrayStoneConfig : public StoneConfig {
public:
    StoneTemplate _dropTileTemplate;
    const StoneTemplate& DropTileTemplate() const { return _dropTileTemplate; }
};

class RockConfigSO final : public TrayStoneConfig {
public:
    static constexpr const char* kTypeName = "RockConfigSO";
};
class RockLockedConfigSO final : public StoneConfig {
public:
    static constexpr const char* kTypeName = "RockLockedConfigSO";
};
class ShelfBoxConfigSO final : public TrayStoneConfig {
public:
    static constexpr const char* kTypeName = "ShelfBoxConfigSO";
};

/// Makes the stone configs readable from the tiles definition. Idempotent.
void RegisterStoneConfigTypes();

}  // namespace qb
