#pragma once
// Raising, cancelling and restarting the level-start intent, and the lock requests.
#include <optional>
#include <string>

#include "core_game/flow/level_flow_host.h"

namespace qb {

class Contexts;
class ManageContext;
class ManageEntity;

struct ManageContextExtension {
    /// Refused (null) while an intent is pending outside "DevoVariz"; otherwise closes all
    /// windows (animated) and sets a fresh intent.
    static ManageEntity* StartLevelIntent(ManageContext& context, ILevelFlowHost& host);
    /// As above, then names the level: `Level` when levelIndex has a value, `LevelPack` when a pack is given.
    static ManageEntity* StartLevelIntent(ManageContext& context, ILevelFlowHost& host,
                                          const std::optional<std::string>& levelPack, std::optional<int> levelIndex);
    /// Null for no memento.
    static ManageEntity* StartLevelIntent(ManageContext& context, ILevelFlowHost& host,
                                          const std::optional<LevelStartIntentMemento>& memento);
    /// The pending level again, through the whole before-level chain.
    static ManageEntity* ReStartLevelIntent(ManageContext& context, ILevelFlowHost& host);
    /// What the pending intent named; the intent is destroyed. None without one.
    static std::optional<LevelStartIntentMemento> CancelLevelStart(ManageContext& context);
    /// The current profile's win streak, 0 without one.
    static int CurrentWinStreak(Contexts& contexts);

    /// Makes the holder's lock-request entity when it has none and sets its two flags; lockUI
    /// also turns the UI's raycasting off at once.
    static void LockRequest(ManageContext& context, ManageEntity*& holder, bool lockCamera, bool lockUI,
                            ILevelFlowHost* host = nullptr);
    static ManageEntity* LockRequest(ManageContext& context, bool lockCamera, bool lockUI, ILevelFlowHost* host = nullptr);
    static void UnlockRequest(ManageContext& context, ManageEntity*& holder);
};

}  // namespace qb
