#pragma once
// The seam between the field side of the game (the core scene's content, the level packs) and
// its data-model side (intents, profile, controllers). The level library and the data model
// each declare the core scene's options interface, so no source file sees both; these plain
// functions carry what crosses.
#include <functional>
#include <memory>
#include <string>

namespace qb {

class Contexts;
class ILevelFlowHost;
class IUIFrame;
class ILevelPacks;
class ILevelTuningSource;
class IDevoVarizSettings;

/// The level a core scene is asked to play. An empty pack is the settings' default pack.
struct CoreLevelRequest {
    std::string pack;
    int levelIndex = 1;
    /// "--levelindex": the level is played as asked (no pick past the pack's end).
    bool levelDesign = false;
    /// The player's levels won so far: the pick past the pack's end follows it.
    int globalLevelOrder = 0;
    /// A start that names its own pack plays a mini game, not the classic road.
    bool miniGame = false;
};

// ---- data-model side (game_flow.cpp)

/// "--levelindex" first, else what the pending level-start intent names, else the profile's
/// level (its pack when it has one); never below 1.
CoreLevelRequest PendingCoreLevel();
/// The next-level intent (pack, level).
void ReportNextLevel(const std::string& pack, int level);
/// Makes the core scene's controller with options whose last level is maxLevel.
void MakeCoreController(int maxLevel);

// ---- field side (core_scene.cpp)

/// The shipped level packs; null (logged) when they cannot be read.
std::shared_ptr<const ILevelPacks> LoadGamePacks();
/// The default pack's last level index (0, logged, without it).
int MaxLevelOf(const ILevelPacks& packs, const IDevoVarizSettings& settings);
/// A level past its pack's end becomes the pick of the pack's repeatable range (not in
/// level-design mode); other levels stay.
int ResolveLevelIndex(const ILevelPacks& packs, const IDevoVarizSettings& settings, const CoreLevelRequest& request,
                      const ILevelTuningSource* remote);
/// The field, the tray, the score and the bridge object "Profile" for the request.
void BuildCoreContent(const ILevelPacks& packs, const IDevoVarizSettings& settings, const CoreLevelRequest& request,
                      Contexts* contexts, ILevelFlowHost* host, IUIFrame* uiFrame);
/// The after-win sequence's first step: the core scene's celebration panel, onClosed called once
/// it has gone; false outside the core scene.
bool ShowCoreLevelWinPopup(std::function<void()> onClosed);
/// The after-win sequence's last step: the next-level intent from the core scene's field; false
/// outside the core scene.
bool RaiseNextLevelIntent();

}  // namespace qb
