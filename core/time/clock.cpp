/*
 * Reads wall time from the system, converts it to 100 ns ticks, and holds the process-wide pointer
 * behind Clock() and SetClock(). While that pointer is null, Clock() hands out a system clock
 * built on first use.
 */
#include "core/time/clock.h"

#include <chrono>
#include <ctime>

namespace qb {
namespace {

// Ticks between 0001-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;

SystemClock& DefaultClock() {
    static SystemClock clock;
    return clock;
}

IClock* g_clock = nullptr;

}  // namespace

std::int64_t SystemClock::UtcNowTicks() const {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

std::int64_t SystemLocalOffsetTicks(std::int64_t utcTicks) {
    // Floor division so that instants before 1970 map to the right second.
    std::int64_t since = utcTicks - kUnixEpochTicks;
    std::int64_t secs = since / 10000000LL;
    // C++ division truncates toward zero. For since = -1, secs is 0 with remainder -1, and the
    // decrement gives second -1, the one that contains the instant.
    if (since % 10000000LL < 0) --secs;
    std::time_t seconds = static_cast<std::time_t>(secs);
    std::tm local{};
    // An instant that cannot be converted counts as offset 0.
    if (!localtime_r(&seconds, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL;
}

std::int64_t IClock::LocalOffsetTicks(std::int64_t utcTicks) const { return SystemLocalOffsetTicks(utcTicks); }

std::int64_t SystemClock::LocalNowTicks() const {
    std::int64_t utc = UtcNowTicks();
    return utc + SystemLocalOffsetTicks(utc);
}

IClock& Clock() { return g_clock ? *g_clock : DefaultClock(); }

IClock* SetClock(IClock* clock) {
    IClock* previous = g_clock;
    g_clock = clock;
    return previous;
}

}  // namespace qb
