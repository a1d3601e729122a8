#pragma once
// The whole game wired into a running engine: persistence, the field and its level packs, the
// level flow, the UI framework and the goods economy fill the frame's slots and factories, then
// the frame installs itself and the preloader starts.
//
//   qb::Game::Install(engine, launchArguments);   // before the first frame
#include <memory>
#include <string>
#include <vector>

#include "core_game/settings/devovariz_settings.h"
#include "game/cvar_tuning_source.h"
#include "game/level_flow_host.h"
#include "levels/balance/level_tuning.h"
#include "levels/tiles/tiles_definition.h"

namespace qb {

namespace engine {
class Engine;
}

class ILevelPacks;

/// What the game's systems and scenes share for the whole run. Made by Install; it outlives the
/// root controller (main ends the root first).
struct GameResources {
    std::shared_ptr<const ILevelPacks> packs;
    DevoVarizSettingsSO settings;
    CVarTuningSource tuning;
    LevelTuningEnvironment tuningEnvironment;
    std::unique_ptr<GameLevelFlowHost> host;
    /// The shipped tiles definition, installed as the game's ZRCoreOptions::TilesConfig; null
    /// (logged) when it cannot be read: tiles then take the built-in palette.
    std::unique_ptr<TilesDefinitionSO> tiles;
};

class Game {
public:
    /// Everything, in order, then the frame's own install (which starts the preloader).
    static void Install(engine::Engine& engine, const std::vector<std::string>& launchArguments);

    /// The pieces of Install that need no engine (tests call them on their own).
    /// The level packs, the core settings, the flow host and the level tuning.
    static GameResources& MakeResources();
    /// The economy's settings assets under the asset root `assetRoot`.
    static void InstallEconomySettings(const std::string& assetRoot);
    /// The UI and view services, the UI settings asset and the UI's string table.
    static void InstallUI();
    /// The analytics and notification services with their SDK stand-ins, writing beside the saves
    /// in `dataPath`.
    static void InstallAnalytics(const std::string& dataPath);
    /// The ad service over the local ad network, its test ad window and the core windows' ad buttons.
    static void InstallAds();
    /// The battle pass: settings, season systems, screens, the gold pass's purchase.
    static void InstallBattlePass(const std::string& assetRoot);
    /// The local store (its purchases kept in `dataPath`), its windows and the purchase steps.
    static void InstallStore(const std::string& dataPath);
    /// The piggy bank: its settings, fill and progression steps, and windows.
    static void InstallPiggy();
    /// The offer chain's runs and its window.
    static void InstallOfferChain();
    /// Every system slot the game fills.
    static void InstallSystems();
    /// The core scene's factory (replacing the frame's stand-in).
    static void RegisterCoreScene(engine::Engine& engine);
    /// The map data, the map's scenes and their systems.
    static void InstallMap(engine::Engine& engine);

    /// The run's resources; InvalidOperationException before MakeResources.
    static GameResources& Resources();
    static bool HasResources();
    /// Drops the resources, the economy settings, the tuning environment and what the run kept
    /// for the whole process (the contests, the mini game's deal, the map's click wait), after
    /// the root controller has gone, so that a next game in the process starts afresh.
    static void Reset();
};

}  // namespace qb
