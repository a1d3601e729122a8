#include "events/competition/bot_schedules.h"

#include <algorithm>
#include <utility>

#include "core/base/errors.h"
#include "core/random/rand.h"
#include "events/competition/competition.h"

namespace qb {
namespace {

struct sPlayPeriod {
    bool isWin = false;
    int lengthInSeconds = 0;
};

struct Plan {
    std::vector<sPlayPeriod> periods;
    long long busy = 0;
    void AddPeriod(bool win, int seconds) {
        periods.push_back({win, seconds});
        busy -= seconds;
    }
};

// Shuffles the periods with a fresh generator and walks them from the cursor, noting each win.
void Walk(Plan& plan, DateTime& cursor, std::vector<DateTime>& wins) {
    Rand fresh(Rand::NextSeed());
    std::vector<std::pair<int, std::size_t>> keyed;
    for (std::size_t i = 0; i < plan.periods.size(); ++i) keyed.emplace_back(fresh.Int(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, index] : keyed) {
        const sPlayPeriod& p = plan.periods[index];
        cursor = cursor.AddSeconds(p.lengthInSeconds);
        if (p.isWin) wins.push_back(cursor);
    }
}

// Idle time split into blocks; a day already over-full gets none rather than going backwards.
void AddIdle(Plan& plan, int blocks) {
    if (blocks < 1 || plan.busy <= 0) return;
    const long long each = plan.busy / blocks;
    for (int i = 0; i < blocks; ++i) plan.AddPeriod(false, static_cast<int>(each));
}

}  // namespace

std::vector<DateTime> ScheduleLongBotWins(Rand& rand, int levelsPerDay, int days, DateTime start) {
    std::vector<DateTime> wins;
    if (levelsPerDay <= 0) return wins;
    DateTime cursor = start;
    for (int d = 0; d < days; ++d) {
        Plan plan;
        plan.busy = 86400 - rand.Int(10, 600);
        for (int i = 0; i < levelsPerDay; ++i) plan.AddPeriod(true, rand.Int(30, 180));
        const int losses = Competition::RoundHalfEven(static_cast<float>(levelsPerDay) * 0.2f);
        for (int i = 0; i < losses; ++i) plan.AddPeriod(false, rand.Int(30, 180));
        plan.AddPeriod(false, rand.Int(21600, 36000));
        AddIdle(plan, rand.Int(1, 3));
        Walk(plan, cursor, wins);
    }
    return wins;
}

std::vector<DateTime> ScheduleShortBotWins(Rand& rand, int levels, int lengthInMinutes, DateTime start) {
    std::vector<DateTime> wins;
    if (levels <= 0) return wins;
    Plan plan;
    plan.busy = static_cast<long long>(lengthInMinutes) * 60 - rand.Int(10, 240);
    // Too many levels for the length: every win takes the shortest time instead of a range
    // whose top lies below its bottom.
    const int upper = std::max(30, static_cast<int>(std::min<long long>(plan.busy / levels, 180)));
    for (int i = 0; i < levels; ++i) plan.AddPeriod(true, rand.Int(30, upper));
    AddIdle(plan, std::max(1, rand.Int(levels / 3, levels)));
    DateTime cursor = start;
    Walk(plan, cursor, wins);
    return wins;
}

int GenerateRandomGain(Rand& rand, const IBotLevelGainSettings& gains, eCompetitionItemType type, const CVarReader& cvar) {
    auto it = gains.GainByItemType().find(type);
    if (it == gains.GainByItemType().end())
        throw ArgumentException(std::string("no bot gain range for ") + ToString(type));
    const BotGainRange& range = it->second;
    if (type != eCompetitionItemType::Tiles) return rand.Int(range.Min, range.Max);
    const int min = cvar ? cvar("tiles_per_level_min", range.Min) : range.Min;
    const int max = cvar ? cvar("tiles_per_level_max", range.Max) : range.Max;
    // Remote values the wrong way round give the lower one rather than a failed draw.
    return rand.Int(min / 3, std::max(min / 3, max / 3)) * 3;
}

}  // namespace qb
