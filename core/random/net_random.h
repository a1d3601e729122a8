#pragma once
// .NET's seeded System.Random (Knuth's subtractive generator as .NET Framework has it, and as
// .NET Core keeps it for seeded instances), draw for draw: the same seed gives the .NET sequence.
#include <array>
#include <cstdint>
#include <span>

namespace qb {

class NetRandom {
public:
    explicit NetRandom(std::int32_t seed);

    /// [0, 2147483647): never int.MaxValue.
    std::int32_t Next();
    /// [0, maxValue); ArgumentOutOfRangeException when maxValue < 0.
    std::int32_t Next(std::int32_t maxValue);
    /// [minValue, maxValue), minValue when equal; ArgumentOutOfRangeException when minValue > maxValue.
    /// Ranges wider than int.MaxValue use .NET's two-draw large-range sample.
    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);
    /// [0, 1).
    double NextDouble() { return Sample(); }
    /// One draw per byte: the low 8 bits of the plain integer.
    void NextBytes(std::span<std::uint8_t> buffer);
    /// The plain integer times 1 / int.MaxValue.
    double Sample();

private:
    std::int32_t InternalSample();
    double GetSampleForLargeRange();

    std::array<std::int32_t, 56> seedArray_{};
    int inext_ = 0;
    int inextp_ = 21;
};

}  // namespace qb
