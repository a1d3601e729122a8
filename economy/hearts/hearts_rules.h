#pragma once
// Hearts regeneration and immortality as plain rules over the local wall clock and the
// current profile entity. The only state is in saved profile components: the hearts count,
// the start of the running regeneration interval and the immortality end time.
#include <optional>

#include "core/values/date_time.h"

namespace qb {

class ProfileContext;
class ProfileEntity;

/// A wall-clock timer is armed this much after its due time, so that the rule run by the
/// timer sees the time as passed (the single-precision 0.1, widened).
inline constexpr double kTimerSlackSeconds = static_cast<double>(0.1f);

/// Normalises the regeneration of `current` at `now`: whole intervals T since the timestamp
/// move it forward and become hearts, never beyond `maxHearts`; at the maximum the timestamp
/// goes, below it (and without one) it starts at now. The hearts due come as a reward entity
/// (no source). Returns the hearts given. T <= 0 gives none.
int NormaliseHearts(ProfileContext& profile, ProfileEntity& current, int maxHearts, int timeoutSeconds, DateTime now);

/// When the next regeneration step is due, from a running interval.
struct HeartsSchedule {
    /// Seconds to the next heart: T - ((now - ts) mod T).
    double secondsToNextHeart = 0;
    /// Seconds until full: the next heart plus T for each further missing heart.
    double secondsUntilFull = 0;
    DateTime nextHeart;
    DateTime full;
    /// When the regeneration timer fires.
    DateTime timerDue;
};

/// nullopt without a timestamp or with T <= 0. `hearts` as held now (0 when absent).
std::optional<HeartsSchedule> ScheduleHearts(DateTime timestamp, int hearts, int maxHearts, int timeoutSeconds,
                                             DateTime now);

/// Turns rewarded immortality minutes into the end time: added to an end time still set
/// (even one just passed), else counted from now. Removes the minutes component.
void ApplyImmortality(ProfileEntity& current, DateTime now);

/// Removes an end time that has passed (its removed event fires). True when it removed one.
bool ExpireImmortality(ProfileEntity& current, DateTime now);

/// The level-win step: stars won (each a `LevelReward` entity holding 1 star, for the win
/// popup to pay) from `minLevel` on, and the borrowed heart back as a reward.
void GiveLevelWinRewards(ProfileContext& profile, int starsWon, int minLevel);

/// The level-lost step: a heart back when no move was made; the level is no longer in
/// progress. True when a heart was given.
bool GiveLevelLostHeart(ProfileContext& profile);

}  // namespace qb
