/*
 * Produces a seeded number sequence from a ring of 55 values, slots 1 to 55 of the table, with
 * slot 0 left unused. The constructor fills and mixes the ring; after that each draw subtracts one
 * slot from another and writes the result back. Every public method draws through that one step,
 * so the number and order of calls decide all later results.
 */
#include "core/random/net_random.h"

#include "core/base/errors.h"

namespace qb {
namespace {
constexpr std::int32_t MBIG = INT32_MAX;
constexpr std::int32_t MSEED = 161803398;

// C#'s unchecked int arithmetic: wraps in 32 bits. A seed of int.MinValue leaves a negative value
// in the table that later subtractions carry past the range, and .NET's sequence depends on it.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t AddWrap(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
}  // namespace

NetRandom::NetRandom(std::int32_t seed) {
    // The sign is dropped, so 5 and -5 start the same sequence; INT32_MIN has no positive
    // counterpart and takes INT32_MAX.
    std::int32_t subtraction = (seed == INT32_MIN) ? INT32_MAX : (seed < 0 ? -seed : seed);
    std::int32_t mj = MSEED - subtraction;
    seedArray_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; i++) {
        // 21 and 55 share no factor, so the steps 21, 42, 8, 29 and so on reach each of slots 1 to
        // 54 once.
        int ii = (21 * i) % 55;
        seedArray_[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk = AddWrap(mk, MBIG);
        mj = seedArray_[ii];
    }
    for (int k = 1; k < 5; k++) {
        for (int i = 1; i < 56; i++) {
            seedArray_[i] = Sub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
            if (seedArray_[i] < 0) seedArray_[i] = AddWrap(seedArray_[i], MBIG);
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

std::int32_t NetRandom::InternalSample() {
    int locINext = inext_;
    int locINextp = inextp_;
    if (++locINext >= 56) locINext = 1;
    if (++locINextp >= 56) locINextp = 1;
    std::int32_t retVal = Sub(seedArray_[locINext], seedArray_[locINextp]);
    // Keeps the draw below MBIG, so that Sample stays under 1.
    if (retVal == MBIG) retVal--;
    if (retVal < 0) retVal = AddWrap(retVal, MBIG);
    seedArray_[locINext] = retVal;
    inext_ = locINext;
    inextp_ = locINextp;
    return retVal;
}

double NetRandom::Sample() { return InternalSample() * (1.0 / MBIG); }

std::int32_t NetRandom::Next() { return InternalSample(); }

double NetRandom::GetSampleForLargeRange() {
    std::int32_t result = InternalSample();
    bool negative = InternalSample() % 2 == 0;
    if (negative) result = -result;
    double d = result;
    // Shifts -2147483646..2147483646 up to 0..4294967292; the divisor 4294967293 then keeps the
    // result below 1.
    d += (INT32_MAX - 1);
    d /= 2.0 * static_cast<std::uint32_t>(INT32_MAX) - 1;
    return d;
}

std::int32_t NetRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
    if (minValue > maxValue) throw ArgumentOutOfRangeException("'minValue' cannot be greater than maxValue.");
    // Widened first, since INT32_MIN to INT32_MAX spans 4294967295; equal bounds give 0 here but
    // still use up a draw.
    std::int64_t range = static_cast<std::int64_t>(maxValue) - minValue;
    if (range <= INT32_MAX) return static_cast<std::int32_t>(Sample() * static_cast<double>(range)) + minValue;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(GetSampleForLargeRange() * static_cast<double>(range)) + minValue);
}

std::int32_t NetRandom::Next(std::int32_t maxValue) {
    if (maxValue < 0) throw ArgumentOutOfRangeException("'maxValue' must be greater than zero.");
    return static_cast<std::int32_t>(Sample() * maxValue);
}

void NetRandom::NextBytes(std::span<std::uint8_t> buffer) {
    for (auto& b : buffer) b = static_cast<std::uint8_t>(InternalSample() % 256);
}

}  // namespace qb
