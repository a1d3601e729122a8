/*
 * Finds level statistics that lag too far behind the permanent level and destroys them, and moves
 * a play-time record on by replacing its whole component with a kept or grown total and a new
 * stamp.
 */
#include "model/liveops/liveops_rules.h"

#include <utility>

#include "model/liveops/LiveopsEntity.h"
#include "model/root/SharedComponents.h"

namespace qb {

CleanupLevelUsagesPolicy::CleanupLevelUsagesPolicy(std::function<int()> permLevel) : permLevel_(std::move(permLevel)) {}

bool CleanupLevelUsagesPolicy::FilterSelector(LiveopsEntity* entity) {
    if (entity == nullptr || !entity->hasLevelUsages() || !entity->isLevelStats() || !entity->hasLevelInfo()) return false;
    // An empty function counts as level 0. At level 25, index 14 gives 11 and matches, while index
    // 15 gives exactly 10 and stays.
    const int permLevel = permLevel_ ? permLevel_() : 0;
    // In 64 bits: a corrupt level index near the int range must not wrap around.
    return static_cast<long long>(permLevel) - entity->levelInfo().levelIndex > kLevelsKept;
}

void CleanupLevelUsagesPolicy::Execute(LiveopsEntity* entity) {
    entity->isCleanupPolicy(false);
    entity->Destroy();
}

void FoldPlayTime(IPlayTimeEntity& entity, DateTime utcNow) {
    if (!entity.hasPlayTime()) return;
    // Worked out before the replace, which overwrites the stamp the total is measured from.
    const TimeSpan total = entity.playTime().PlayTimeAt(utcNow);
    entity.ReplacePlayTime(total, utcNow, PlayTimeComponent::CounterHash());
}

void RestampPlayTime(IPlayTimeEntity& entity, DateTime utcNow) {
    if (!entity.hasPlayTime()) return;
    const TimeSpan kept = entity.playTime().timeSpan;
    entity.ReplacePlayTime(kept, utcNow, PlayTimeComponent::CounterHash());
}

}  // namespace qb
