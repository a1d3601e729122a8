#pragma once
// Float vectors of the game's geometry. Plain values: no clamping, exact float equality
// (NaN never equals itself), IEEE results for division by zero.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/format.h"

namespace qb {

/// The float hash the value types share: the bit pattern, +0 and -0 both 0, every NaN 0x7F800000.
inline std::int32_t FloatHash(float f) {
    if (f == 0.f) return 0;
    if (std::isnan(f)) return 0x7F800000;
    return std::bit_cast<std::int32_t>(f);
}
/// x << n on 32-bit signed integers with wrap-around.
inline std::int32_t ShiftLeft32(std::int32_t x, int n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << n);
}

struct Vec3;

struct Vec2 {
    float X = 0.f;
    float Y = 0.f;

    static const Vec2 Zero;
    static const Vec2 One;

    constexpr Vec2() = default;
    constexpr Vec2(float x, float y) : X(x), Y(y) {}
    /// Drops Z.
    constexpr Vec2(const Vec3& v);

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.X + b.X, a.Y + b.Y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.X - b.X, a.Y - b.Y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.X * s, a.Y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.X * s, a.Y * s}; }
    friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.X * b.X, a.Y * b.Y}; }
    friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.X / s, a.Y / s}; }
    friend constexpr Vec2 operator/(Vec2 a, Vec2 b) { return {a.X / b.X, a.Y / b.Y}; }
    constexpr Vec2 operator-() const { return {-X, -Y}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    Vec2& operator/=(float s) { return *this = *this / s; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) { return a.X == b.X && a.Y == b.Y; }

    constexpr float sqrMagnitude() const { return X * X + Y * Y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// No guard: the zero vector gives NaN components.
    Vec2 normalized() const { return *this / magnitude(); }
    /// a + (b - a) * f, f not clamped.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float f) { return a + (b - a) * f; }
    bool Equals(Vec2 o) const { return *this == o; }
    std::int32_t GetHashCode() const { return FloatHash(X) ^ ShiftLeft32(FloatHash(Y), 2); }
    std::string ToString() const { return "(" + FloatToString(X) + ", " + FloatToString(Y) + ")"; }
};

struct Vec3 {
    float X = 0.f;
    float Y = 0.f;
    float Z = 0.f;

    static const Vec3 Zero;
    static const Vec3 One;

    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z) : X(x), Y(y), Z(z) {}

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.X * s, a.Y * s, a.Z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.X * s, a.Y * s, a.Z * s}; }
    friend constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.X * b.X, a.Y * b.Y, a.Z * b.Z}; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.X / s, a.Y / s, a.Z / s}; }
    friend constexpr Vec3 operator/(Vec3 a, Vec3 b) { return {a.X / b.X, a.Y / b.Y, a.Z / b.Z}; }
    constexpr Vec3 operator-() const { return {-X, -Y, -Z}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

    constexpr float sqrMagnitude() const { return X * X + Y * Y + Z * Z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// No guard: the zero vector gives NaN components.
    Vec3 normalized() const { return *this / magnitude(); }
    /// a + (b - a) * f, f not clamped.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float f) { return a + (b - a) * f; }
    bool Equals(Vec3 o) const { return *this == o; }
    std::int32_t GetHashCode() const {
        return FloatHash(X) ^ ShiftLeft32(FloatHash(Y), 2) ^ (FloatHash(Z) >> 2);
    }
    std::string ToString() const {
        return "(" + FloatToString(X) + ", " + FloatToString(Y) + ", " + FloatToString(Z) + ")";
    }
};

constexpr Vec2::Vec2(const Vec3& v) : X(v.X), Y(v.Y) {}

inline constexpr Vec2 Vec2::Zero{0.f, 0.f};
inline constexpr Vec2 Vec2::One{1.f, 1.f};
inline constexpr Vec3 Vec3::Zero{0.f, 0.f, 0.f};
inline constexpr Vec3 Vec3::One{1.f, 1.f, 1.f};

}  // namespace qb

template <>
struct std::hash<qb::Vec2> {
    std::size_t operator()(qb::Vec2 v) const noexcept { return static_cast<std::uint32_t>(v.GetHashCode()); }
};
template <>
struct std::hash<qb::Vec3> {
    std::size_t operator()(qb::Vec3 v) const noexcept { return static_cast<std::uint32_t>(v.GetHashCode()); }
};
