/*
 * Checks that a scoped clock replaces the global one for the length of a block and that the
 * earlier clock is back afterwards.
 */
#include "core/time/clock.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

class FixedClock : public IClock {
public:
    // 42 lies far below the bound in the test's last check, so a scope that failed to restore
    // would be noticed there.
    std::int64_t UtcNowTicks() const override { return 42; }
    std::int64_t LocalNowTicks() const override { return 43; }
    std::int64_t frameCount() const override { return 7; }
    float time() const override { return 1.f; }
    float deltaTime() const override { return 0.f; }
    float unscaledTime() const override { return 1.f; }
    float unscaledDeltaTime() const override { return 0.f; }
    float timeScale() const override { return 1.f; }
};

}  // namespace

TEST(ClockTest, ScopedClockInstallsAndRestores) {
    FixedClock fixed;
    {
        ScopedClock scope(fixed);
        EXPECT_EQ(Clock().UtcNowTicks(), 42);
        EXPECT_EQ(Clock().frameCount(), 7);
    }
    // The system clock is past 2020-01-01 (637134336000000000 ticks).
    EXPECT_GT(Clock().UtcNowTicks(), 637134336000000000LL);
}

}  // namespace qb
