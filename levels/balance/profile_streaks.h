#pragma once
// The streaks of the current profile entity, as the auto-saws read them.
#include "levels/balance/level_tuning.h"

namespace qb {

class ProfileContext;

class ProfileStreaks final : public ILevelStreaks {
public:
    explicit ProfileStreaks(ProfileContext& profile) : profile_(&profile) {}
    /// The current entity's AvgStreak count; 0 without an entity or component.
    int AvgStreakCount() const override;
    int WinStreakCount() const override;
    int LooseStreakCount() const override;

private:
    ProfileContext* profile_;
};

}  // namespace qb
