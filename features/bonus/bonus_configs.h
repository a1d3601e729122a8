#pragma once
// The settings assets of the bonus tiles: the pawn template each tile turns into (flight,
// sounds, the landing effect and the one left when it dissolves), and the automove's rhythm.
// The tiles definition reads them by type name ("HintConfigSO", ...).
#include <string>
#include <vector>

#include "board/framework/feature_config.h"

namespace qb {

/// What a bonus tile's pawn is made from (SpecialTileBehaviour's settings).
struct SpecialTileTemplate {
    float _deflectionForceInFlight = 0.7f;
    float _flightSpeed = 2.5f;
    float _flightZoom = 0.5f;
    /// One of them plays as the pawn sets off; never empty.
    std::vector<std::string> _whooshSpecialSounds{"whoosh"};
    /// Picture of the effect shown near the end of a flight; empty: none.
    std::string _effectTemplate;
    /// Picture of the effect left where the pawn dissolved unspent; empty: none.
    std::string _effectIfNotUsed;
};

class BonusTileConfig : public FeatureConfig {
public:
    SpecialTileTemplate _template;
    const SpecialTileTemplate& Template() const { return _template; }
};

class HintConfigSO final : public BonusTileConfig {
public:
    static constexpr const char* kTypeName = "HintConfigSO";
};
class ReshuffleConfigSO final : public BonusTileConfig {
public:
    static constexpr const char* kTypeName = "ReshuffleConfigSO";
};
class Boom9ConfigSO final : public BonusTileConfig {
public:
    static constexpr const char* kTypeName = "Boom9ConfigSO";
};
class PickaxConfigSO final : public BonusTileConfig {
public:
    static constexpr const char* kTypeName = "PickaxConfigSO";
};
class AutomoveConfigSO final : public BonusTileConfig {
public:
    static constexpr const char* kTypeName = "AutomoveConfigSO";
    /// Seconds between two plays of the updater.
    float _speed = 0.27f;
};

/// Makes the bonus configs readable from the tiles definition. Idempotent.
void RegisterBonusConfigTypes();

}  // namespace qb
