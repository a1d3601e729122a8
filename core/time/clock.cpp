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

std::int64_t SystemClock::LocalNowTicks() const {
    std::int64_t utc = UtcNowTicks();
    std::time_t seconds = static_cast<std::time_t>((utc - kUnixEpochTicks) / 10000000LL);
    std::tm local{};
    localtime_r(&seconds, &local);
    return utc + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL;
}

IClock& Clock() { return g_clock ? *g_clock : DefaultClock(); }

IClock* SetClock(IClock* clock) {
    IClock* previous = g_clock;
    g_clock = clock;
    return previous;
}

}  // namespace qb
