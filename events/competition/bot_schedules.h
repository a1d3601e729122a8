#pragma once
// Planned level wins of the bots: when each bot will win its next levels, built once when its
// competition starts, and the points a bot gains per won level.
#include <functional>
#include <vector>

#include "core/values/date_time.h"
#include "events/competition/competition_settings.h"

namespace qb {

class Rand;

/// Long competition: `levelsPerDay` wins a day for `days` days from `start`, among losses, one
/// sleep and idle blocks; oldest first. Empty when levelsPerDay <= 0.
std::vector<DateTime> ScheduleLongBotWins(Rand& rand, int levelsPerDay, int days, DateTime start);

/// Short competition: `levels` wins within `lengthInMinutes` from `start`. A count too large for
/// the length keeps every win at the 30-second minimum instead of failing.
std::vector<DateTime> ScheduleShortBotWins(Rand& rand, int levels, int lengthInMinutes, DateTime start);

/// The points of one won level: a star range's draw, or a multiple of 3 tiles (the console
/// variables "tiles_per_level_min"/"tiles_per_level_max" may move the tile range).
/// ArgumentException when the settings have no range for the type.
/// `cvar` (name, default) reads a console variable; empty: the defaults.
using CVarReader = std::function<int(const char* name, int defaultValue)>;
int GenerateRandomGain(Rand& rand, const IBotLevelGainSettings& gains, eCompetitionItemType type,
                       const CVarReader& cvar = {});

}  // namespace qb
