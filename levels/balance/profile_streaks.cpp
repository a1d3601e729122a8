/*
 * Looks up the profile's current entity again on each call, so a change of entity shows at once; a
 * count is 0 when the entity or its streak component is absent.
 */
#include "levels/balance/profile_streaks.h"

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"

namespace qb {

int ProfileStreaks::AvgStreakCount() const {
    ProfileEntity* e = profile_->currentEntity();
    return e && e->hasAvgStreak() ? e->avgStreak().count() : 0;
}

int ProfileStreaks::WinStreakCount() const {
    ProfileEntity* e = profile_->currentEntity();
    return e && e->hasWinStreak() ? e->winStreak().count : 0;
}

int ProfileStreaks::LooseStreakCount() const {
    ProfileEntity* e = profile_->currentEntity();
    return e && e->hasLooseStreak() ? e->looseStreak().count : 0;
}

}  // namespace qb
