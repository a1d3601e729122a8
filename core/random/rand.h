#pragma once
// The game's random source: a thin object over one .NET-compatible seeded generator, plus one
// global instance that start-up seeds with InitState. Separate seeded Rands reproduce levels.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/errors.h"
#include "core/random/net_random.h"

namespace qb {

class Rand {
public:
    explicit Rand(std::int32_t seed) : rng_(seed) {}
    /// Seeded with one plain integer drawn from the global instance, or 0 when there is none.
    Rand();

    /// Replaces the global instance with a new source seeded with seed.
    static void InitState(std::int32_t seed);
    /// The global instance; InvalidOperationException before InitState (there is no fallback).
    static Rand& global();
    static bool HasGlobal();
    /// Drops the global instance (tests).
    static void ResetGlobal();

    /// [0, 2147483646].
    std::int32_t Int() { return rng_.Next(); }
    /// [0, maxValue), 0 when maxValue is 0; ArgumentOutOfRangeException when negative.
    std::int32_t Int(std::int32_t maxValue) { return rng_.Next(maxValue); }
    /// [minValue, maxValue), minValue when equal; ArgumentOutOfRangeException when minValue > maxValue.
    std::int32_t Int(std::int32_t minValue, std::int32_t maxValue) { return rng_.Next(minValue, maxValue); }
    /// The sample narrowed to float: [0, 1], 1 only when the sample rounds up to it.
    float Float() { return static_cast<float>(rng_.NextDouble()); }
    /// (maxValue - minValue) * Float() + minValue, in single precision.
    float Float(float minValue, float maxValue) { return (maxValue - minValue) * Float() + minValue; }
    /// Float() < chance.
    bool Bool(float chance) { return Float() < chance; }

    /// The element at Int(0, count); ArgumentOutOfRangeException for an empty list.
    template <class List>
    auto& Element(List& list) {
        auto count = static_cast<std::int32_t>(list.size());
        auto i = Int(0, count);
        if (i >= count)
            throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.");
        return list[static_cast<std::size_t>(i)];
    }

    /// An index into the weights, chosen with probability proportional to its weight, drawn from
    /// a fresh generator outside the global sequence (seeded from SeedSource). A total of 0 throws
    /// InvalidOperationException "Sequence contains no matching element"; a negative total
    /// ArgumentOutOfRangeException; a total beyond 32 bits OverflowException.
    static int PickWeighted(const std::vector<std::int32_t>& weights);

    /// Where seedless generators take their seed: by default a per-thread generator seeded from the
    /// operating system (or the fixed sequence of FixSeeds); a test sets its own source. Pass
    /// nullptr to restore the default.
    static void SetSeedSource(std::function<std::int32_t()> source);
    /// A seed from the current source.
    static std::int32_t NextSeed();
    /// Makes the default seed source one sequence begun from `seed`, the same in every run, so
    /// that a headless run or a test draws the same effects, deals and pictures each time; called
    /// again, it begins the sequence anew. The release game in a window never calls it.
    static void FixSeeds(std::int32_t seed);
    /// Gives the default seed source back to the operating system.
    static void UnfixSeeds();
    /// Whether the default seed source is a fixed sequence.
    static bool SeedsFixed();

    NetRandom& generator() { return rng_; }

private:
    NetRandom rng_;
};

}  // namespace qb
