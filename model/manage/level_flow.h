#pragma once
// The level-start intent: raising it (refused while one is pending outside the core scene),
// restarting the pending level, and which level it asks for.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

class ManageContext;
class ManageEntity;

/// Name of the core scene, where a new level start replaces a pending one.
inline constexpr const char* kCoreSceneName = "DevoVariz";
/// Name of the classic level pack.
inline constexpr const char* kClassicPackName = "Levels";

/// Raises the level-start intent. Refused (nullptr, nothing changes) when an intent is pending
/// and `currentScene` is not the core scene. Otherwise calls `closeAllWindows` when the UI
/// holder exists, clears the flag and sets it again, so that a fresh entity is made and the
/// any-event listeners fire again, and returns that entity. With a pack and/or a level index,
/// `LevelPack` and/or `Level` are then replaced on it.
ManageEntity* RaiseLevelStart(ManageContext& manage, std::string_view currentScene,
                              const std::optional<std::string>& pack = std::nullopt,
                              std::optional<int> levelIndex = std::nullopt,
                              const std::function<void()>& closeAllWindows = {});

/// Restarts the pending level: its level index and pack, where present, are carried over to
/// a fresh intent (the skip set is not, so the before-level steps run again).
ManageEntity* RestartLevel(ManageContext& manage, std::string_view currentScene,
                           const std::function<void()>& closeAllWindows = {});

/// The level that a level-start intent asks for.
struct LevelChoice {
    std::string pack;
    int levelIndex = 0;
};

/// With `LevelPack`: that pack and the intent's `Level` (0 when it has none); without: the
/// classic pack and the intent's `Level` (`savedLevel` when it has none).
LevelChoice ChooseLevel(const ManageEntity& intent, int savedLevel);

}  // namespace qb
