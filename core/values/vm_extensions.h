#pragma once
// Float helpers shared by board, camera, wheel and widget code: comparisons, interpolation,
// smoothing and snapping, all in single precision unless said otherwise.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/random/rand.h"
#include "core/values/color32.h"
#include "core/values/vec.h"

namespace qb {

struct VmExtensions {
    /// a == b, else |a - b| < epsilon when either is 0, else |a - b| / min(|a| + |b|, FLT_MAX) < epsilon.
    static bool ApproximatelyEqual(float a, float b, float epsilon);
    /// a <= v <= b (no reordering of a and b).
    static bool InRange(float v, float a, float b) { return a <= v && v <= b; }
    /// t = (x - edge0) / (edge1 - edge0) clamped to [0, 1]; t * t * (3 - 2t).
    static float SmoothStep(float x, float edge0, float edge1);
    /// t^3 * (t * (6t - 15) + 10) with t as for SmoothStep.
    static float SmootherStep(float x, float edge0, float edge1);
    /// Maps v from [fromMin, fromMax] to [toMin, toMax]; with clamp v is clamped first and an
    /// inverted source range throws ArgumentException "'{0}' cannot be greater than {1}.".
    static float Lerp(float v, float fromMin, float fromMax, float toMin, float toMax, bool clamp);
    /// The same from [0, 1].
    static float Lerp(float v, float toMin, float toMax, bool clamp) { return Lerp(v, 0.f, 1.f, toMin, toMax, clamp); }
    static Vec2 Lerp(float v, float fromMin, float fromMax, Vec2 toMin, Vec2 toMax, bool clamp);
    static Vec2 Lerp(float v, Vec2 toMin, Vec2 toMax, bool clamp) { return Lerp(v, 0.f, 1.f, toMin, toMax, clamp); }
    static Vec3 Lerp(float v, float fromMin, float fromMax, Vec3 toMin, Vec3 toMax, bool clamp);
    static Vec3 Lerp(float v, Vec3 toMin, Vec3 toMax, bool clamp) { return Lerp(v, 0.f, 1.f, toMin, toMax, clamp); }
    /// The multiple of snap nearest to v, ties to the even multiple (Snap(7.5, 5) = 10,
    /// Snap(12.5, 5) = 10); a step of 0 gives NaN.
    static float Snap(float v, float snap);
    static Vec2 Snap(Vec2 v, Vec2 snap) { return {Snap(v.X, snap.X), Snap(v.Y, snap.Y)}; }
    static Vec3 Snap(Vec3 v, Vec3 snap) { return {Snap(v.X, snap.X), Snap(v.Y, snap.Y), Snap(v.Z, snap.Z)}; }
};

/// A running mean: plain mean of the first `limit` values, then an exponential moving average
/// that moves by 1/limit of each value's distance.
class CumulativeAverage {
public:
    CumulativeAverage(float init, std::uint32_t limit) : _limit(limit), _acc(init) {}
    /// Returns the new mean.
    float add(float value) {
        if (_num < _limit) ++_num;
        _acc += (value - _acc) / static_cast<float>(_num);
        return _acc;
    }
    void clear(float value) {
        _acc = value;
        _num = 0;
    }
    float current() const { return _acc; }
    void current(float value) { _acc = value; }

private:
    std::uint32_t _limit;
    float _acc;
    std::uint32_t _num = 0;
};

/// Light colours for debug views: every generator yields the same sequence (seed 1).
class PastelColorGenerator {
public:
    PastelColorGenerator() : rand_(1) {}
    /// Red, green, blue each Int(128) + 127, opaque.
    Color32 GetNext() {
        auto r = static_cast<std::uint8_t>(rand_.Int(128) + 127);
        auto g = static_cast<std::uint8_t>(rand_.Int(128) + 127);
        auto b = static_cast<std::uint8_t>(rand_.Int(128) + 127);
        return {r, g, b, 255};
    }

private:
    Rand rand_;
};

/// Packs values into a 32-bit hash code; arithmetic wraps.
class HashCodeBuilder {
public:
    static constexpr std::int32_t HASH_SEED = 0x15051505;

    /// 32 bits, added unshifted into the buffer.
    HashCodeBuilder& Add(std::int32_t value);
    /// The low bits into the buffer, shifted in.
    HashCodeBuilder& AddBits(std::int32_t bits, int bitCount);
    /// Every UTF-16 code unit of the (UTF-8) text as 8 bits (whole units added, so units above 255
    /// overlap the previous one).
    HashCodeBuilder& Add(std::string_view utf8);
    HashCodeBuilder& Add(std::u16string_view text);
    std::int32_t GetHashCode() const { return Combine(hashAccumulator, bitAccumulator); }
    std::int32_t ToHashCode() const { return GetHashCode(); }

private:
    static std::int32_t Combine(std::int32_t hash1, std::int32_t hash2);
    // A full buffer is folded into the accumulator before more bits are packed.
    void MakeRoom(int bits);

    std::int32_t hashAccumulator = HASH_SEED;
    std::int32_t bitAccumulator = 0;
    std::int32_t bitsLeft = 32;
};

}  // namespace qb
