/*
 * Level starts and locks are put on the manage context as entities, so other systems can react to
 * them. The StartLevelIntent overloads lead into one call of RaiseLevelStart, and the memento from
 * CancelLevelStart can be passed back to raise the same level again. A lock lives as long as the
 * entity its holder points to.
 */
#include "core_game/flow/manage_context_extension.h"

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/level_flow.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {

ManageEntity* ManageContextExtension::StartLevelIntent(ManageContext& context, ILevelFlowHost& host) {
    return StartLevelIntent(context, host, std::nullopt, std::nullopt);
}

ManageEntity* ManageContextExtension::StartLevelIntent(ManageContext& context, ILevelFlowHost& host,
                                                       const std::optional<std::string>& levelPack,
                                                       std::optional<int> levelIndex) {
    // Closing the windows is handed over as a callback, so a refused start can leave them open.
    // Without a UI the callback does nothing.
    return RaiseLevelStart(context, host.CurrentScene(), levelPack, levelIndex, [&host] {
        if (host.HasUI()) host.CloseAllWindows(true);
    });
}

ManageEntity* ManageContextExtension::StartLevelIntent(ManageContext& context, ILevelFlowHost& host,
                                                       const std::optional<LevelStartIntentMemento>& memento) {
    if (!memento) return nullptr;
    return StartLevelIntent(context, host, memento->levelPack, memento->levelIndex);
}

ManageEntity* ManageContextExtension::ReStartLevelIntent(ManageContext& context, ILevelFlowHost& host) {
    return RestartLevel(context, host.CurrentScene(), [&host] {
        if (host.HasUI()) host.CloseAllWindows(true);
    });
}

std::optional<LevelStartIntentMemento> ManageContextExtension::CancelLevelStart(ManageContext& context) {
    ManageEntity* intent = context.levelStartIntentEntity();
    if (!intent) return std::nullopt;
    // The names are copied before the flag is cleared, because clearing it takes the intent entity
    // away. A part the intent did not name keeps the memento's default.
    LevelStartIntentMemento memento;
    if (intent->hasLevel()) memento.levelIndex = intent->level().value;
    if (intent->hasLevelPack()) memento.levelPack = intent->levelPack().value;
    context.isLevelStartIntent(false);
    return memento;
}

int ManageContextExtension::CurrentWinStreak(Contexts& contexts) {
    ProfileEntity* current = contexts.profile().currentEntity();
    return current && current->hasWinStreak() ? current->winStreak().count : 0;
}

void ManageContextExtension::LockRequest(ManageContext& context, ManageEntity*& holder, bool lockCamera, bool lockUI,
                                         ILevelFlowHost* host) {
    // A holder that already has an entity gets its flags overwritten: camera only, then UI only,
    // leaves just the UI locked.
    if (!holder) holder = context.CreateEntity();
    holder->isLockRequestCamera(lockCamera);
    holder->isLockRequestUI(lockUI);
    // Raycasting is only turned off here; neither a later call without lockUI nor UnlockRequest
    // turns it on again.
    if (lockUI && host && host->HasUI()) host->AllowRaycasting(false);
}

ManageEntity* ManageContextExtension::LockRequest(ManageContext& context, bool lockCamera, bool lockUI, ILevelFlowHost* host) {
    // The caller must keep the returned entity, as UnlockRequest needs it to end this lock.
    ManageEntity* holder = nullptr;
    LockRequest(context, holder, lockCamera, lockUI, host);
    return holder;
}

void ManageContextExtension::UnlockRequest(ManageContext& context, ManageEntity*& holder) {
    (void)context;
    if (holder) holder->Destroy();
    // Clearing the pointer makes a second unlock do nothing and lets the holder lock again with a
    // new entity.
    holder = nullptr;
}

}  // namespace qb
