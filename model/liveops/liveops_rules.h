#pragma once
// Rules on the liveops context's records: the clean-up policy of the level statistics and the
// play-time fold.
#include <functional>

#include "core/systems/cleanup_policy_system.h"
#include "core/values/date_time.h"

namespace qb {

class IPlayTimeEntity;
class LiveopsEntity;

/// The liveops clean-up policy: destroys the statistics of a level that lies more than
/// `kLevelsKept` levels behind the player's permanent level.
class CleanupLevelUsagesPolicy final : public ICleanupPolicy<LiveopsEntity> {
public:
    static constexpr int kLevelsKept = 10;

    /// `permLevel` answers the current profile's permanent level (0 when it has none).
    explicit CleanupLevelUsagesPolicy(std::function<int()> permLevel);

    /// Whether the entity is a statistics record with `LevelUsages` and `LevelInfo` and the permanent level exceeds its
    /// `levelIndex` by more than kLevelsKept.
    bool FilterSelector(LiveopsEntity* entity) override;
    /// Clears the entity's `CleanupPolicy` flag and destroys it.
    void Execute(LiveopsEntity* entity) override;

private:
    std::function<int()> permLevel_;
};

/// Folds the running time into `timeSpan` and restamps `measuredAt` with `utcNow` and
/// `timeCounterHash` with this run's hash (when the game starts, pauses or quits).
void FoldPlayTime(IPlayTimeEntity& entity, DateTime utcNow);

/// Restamps without adding (when play resumes after a pause).
void RestampPlayTime(IPlayTimeEntity& entity, DateTime utcNow);

}  // namespace qb
