/*
 * Keeps one pending request to start a level on a flagged manage entity and rebuilds that entity
 * for each accepted start. RestartLevel reads the pending request and passes it through
 * RaiseLevelStart, and ChooseLevel turns the result into a pack and an index.
 */
#include "model/manage/level_flow.h"

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"

namespace qb {

ManageEntity* RaiseLevelStart(ManageContext& manage, std::string_view currentScene,
                              const std::optional<std::string>& pack, std::optional<int> levelIndex,
                              const std::function<void()>& closeAllWindows) {
    if (manage.isLevelStartIntent() && currentScene != kCoreSceneName) return nullptr;
    if (closeAllWindows && manage.hasUIService()) closeAllWindows();
    manage.isLevelStartIntent(false);
    manage.isLevelStartIntent(true);
    ManageEntity* intent = manage.levelStartIntentEntity();
    // Tests the optional, not the number, so index 0 is still written.
    if (levelIndex) intent->ReplaceLevel(*levelIndex);
    if (pack) intent->ReplaceLevelPack(*pack);
    return intent;
}

ManageEntity* RestartLevel(ManageContext& manage, std::string_view currentScene,
                           const std::function<void()>& closeAllWindows) {
    std::optional<std::string> pack;
    std::optional<int> levelIndex;
    if (ManageEntity* pending = manage.levelStartIntentEntity()) {
        // Copied out before the flag is cleared, which gives up the pending entity. Clearing it
        // also keeps RaiseLevelStart from refusing the restart outside the core scene.
        if (pending->hasLevelPack()) pack = pending->levelPack().value;
        if (pending->hasLevel()) levelIndex = pending->level().value;
        manage.isLevelStartIntent(false);
    }
    return RaiseLevelStart(manage, currentScene, pack, levelIndex, closeAllWindows);
}

LevelChoice ChooseLevel(const ManageEntity& intent, int savedLevel) {
    // The saved level applies only to the classic pack; another pack without a level starts at 0.
    if (intent.hasLevelPack()) return {intent.levelPack().value, intent.hasLevel() ? intent.level().value : 0};
    return {kClassicPackName, intent.hasLevel() ? intent.level().value : savedLevel};
}

}  // namespace qb
