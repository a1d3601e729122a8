/*
 * Turns level-win and level-lost intents into a rolling win history on the profile entity. An
 * added intent wakes the collector from GetTrigger, Filter keeps entities that still carry either
 * flag, and Execute copies the stored queue, appends one result per intent through Record and
 * writes the queue back in a single replace. Nothing is written while the player's level is below
 * the threshold from FromLevel.
 */
#include "levels/balance/avg_streak_system.h"

#include <exception>

#include "core/base/log.h"
#include "levels/spawner/level_spawner.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {

AvgStreakSystem::AvgStreakSystem(Contexts& contexts, std::function<int()> fromLevel)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _profile(contexts.profile()), _fromLevel(std::move(fromLevel)) {}

void AvgStreakSystem::Initialize() { _current = _profile.currentEntity(); }

std::unique_ptr<ecs::Collector<ManageEntity>> AvgStreakSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector({ManageMatcher::LevelWinIntent().Added(), ManageMatcher::LevelLostIntent().Added()});
}

bool AvgStreakSystem::Filter(ManageEntity* entity) { return entity->isLevelWinIntent() || entity->isLevelLostIntent(); }

// Trims before appending: ten entries lose the oldest, and the new one makes ten again. A longer
// stored queue shrinks to the limit too.
void AvgStreakSystem::Record(std::vector<bool>& queue, bool won) {
    while (static_cast<int>(queue.size()) > kHistory - 1) queue.erase(queue.begin());
    queue.push_back(won);
}

int AvgStreakSystem::FromLevel() const {
    if (_fromLevel) return _fromLevel();
    return LevelSpawner::Settings().autoSaw2FromLevel;
}

void AvgStreakSystem::Execute(std::vector<ManageEntity*>& entities) {
    // The profile may have been reloaded since the start: the current entity is looked up again.
    ProfileEntity* current = _profile.currentEntity();
    if (!current) current = _current;
    if (!current) return;
    int fromLevel = 0;
    try {
        fromLevel = FromLevel();
    } catch (const std::exception& e) {
        Log::Warning("Levels", std::string("level results not recorded: ") + e.what());
        return;
    }
    // A profile without a stored level records only when the threshold is zero or less.
    const bool active = current->hasPermLevel() ? current->permLevel().value >= fromLevel : fromLevel <= 0;
    if (!active) return;
    std::vector<bool> queue = current->hasAvgStreak() ? current->avgStreak().queue : std::vector<bool>{};
    // An entity carrying both flags counts as a loss.
    for (ManageEntity* intent : entities) Record(queue, intent->isLevelWinIntent() && !intent->isLevelLostIntent());
    current->ReplaceAvgStreak(queue);
}

}  // namespace qb
