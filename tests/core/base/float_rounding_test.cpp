// Every float operation rounds on its own (no fused multiply-add): layouts, tweens and level
// dealing then give the same numbers on x86-64 and on ARM, whose compilers fuse by default.
#include <gtest/gtest.h>

#include <cmath>

namespace qb {
namespace {

// Compilers fuse only when they optimise; these are optimised even in a debug build.
#if defined(__GNUC__) && !defined(__clang__)
#define QB_OPTIMISED __attribute__((optimize("O2"), noinline))
#else
#define QB_OPTIMISED __attribute__((noinline))
#endif
QB_OPTIMISED float MulAdd(float a, float b, float c) { return a * b + c; }
QB_OPTIMISED double MulAdd(double a, double b, double c) { return a * b + c; }

TEST(FloatRoundingTest, AMultiplyThenAnAddRoundTwiceAsWrittenOnEveryCpu) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: the product rounds to 1 + 2^-11, so the sum is 0;
    // a fused multiply-add keeps the 2^-24. volatile keeps the inputs from being folded.
    volatile float a = 1.f + std::ldexp(1.f, -12);
    volatile float c = -(1.f + std::ldexp(1.f, -11));
    EXPECT_EQ(MulAdd(a, a, c), 0.f);
    volatile double da = 1.0 + std::ldexp(1.0, -27);
    volatile double dc = -(1.0 + std::ldexp(1.0, -26));
    EXPECT_EQ(MulAdd(da, da, dc), 0.0);
}

}  // namespace
}  // namespace qb
