#pragma once
// Closed float ranges (Limits) and boxes of two ranges (Limits2D). Limits::Empty is the neutral
// element of a union. Nothing is clamped or checked except Clamp on an inverted range.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "core/values/vec.h"

namespace qb {

/// The smaller of two floats: the first when strictly smaller, else the second; NaN when either is.
inline float FloatMin(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<float>::quiet_NaN();
    return a < b ? a : b;
}
/// The larger of two floats: the first when strictly larger, else the second; NaN when either is.
inline float FloatMax(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<float>::quiet_NaN();
    return a > b ? a : b;
}

class Limits {
public:
    static const Limits Empty;  // (+infinity, -infinity)

    constexpr Limits() = default;
    /// No ordering is enforced.
    constexpr Limits(float min, float max) : _min(min), _max(max) {}
    /// The one-point range.
    constexpr explicit Limits(float val) : _min(val), _max(val) {}
    static constexpr Limits FromMidPoint(float mid, float offset) { return {mid - offset, mid + offset}; }

    constexpr float min() const { return _min; }
    constexpr float max() const { return _max; }
    void min(float v) { _min = v; }
    void max(float v) { _max = v; }

    constexpr bool valid() const { return _min <= _max; }
    float length() const { return valid() ? std::fabs(_max - _min) : 0.f; }
    /// No validity check: Empty gives NaN.
    constexpr float mid() const { return (_min + _max) * 0.5f; }
    /// A valid range moves by value - mid; an invalid one becomes (value, value).
    void mid(float value);
    constexpr bool isInside(float val) const { return val >= _min && val <= _max; }
    constexpr bool isOutside(float val) const { return val < _min || val > _max; }
    /// ArgumentException "'{min}' cannot be greater than {max}." when min > max.
    float Clamp(float val) const;
    constexpr float Overshoot(float val) const { return val < _min ? val - _min : val > _max ? val - _max : 0.f; }
    /// max when mid < val, else min (the middle goes to min).
    constexpr float Nearest(float val) const { return mid() < val ? _max : _min; }
    constexpr float Complement(float val) const { return Nearest(val) - val; }
    constexpr float Clearance(float val) const { return mid() < val ? _max - val : val - _min; }

    Limits& MergeSelf(float val) {
        _min = FloatMin(_min, val);
        _max = FloatMax(_max, val);
        return *this;
    }
    Limits Merge(float val) const { return Limits(*this).MergeSelf(val); }
    Limits& UnionSelf(const Limits& o) {
        _min = FloatMin(_min, o._min);
        _max = FloatMax(_max, o._max);
        return *this;
    }
    Limits Union(const Limits& o) const { return Limits(*this).UnionSelf(o); }
    /// Disjoint ranges give an invalid range.
    Limits& OverlapSelf(const Limits& o) {
        _min = FloatMax(_min, o._min);
        _max = FloatMin(_max, o._max);
        return *this;
    }
    Limits Overlap(const Limits& o) const { return Limits(*this).OverlapSelf(o); }
    Limits& ExpandSelf(float val) {
        _min -= val;
        _max += val;
        return *this;
    }
    Limits Expand(float val) const { return Limits(*this).ExpandSelf(val); }

    constexpr explicit operator bool() const { return valid(); }
    friend constexpr bool operator==(const Limits& a, const Limits& b) { return a._min == b._min && a._max == b._max; }
    bool Equals(const Limits& o) const { return *this == o; }
    std::int32_t GetHashCode() const { return FloatHash(_min) ^ ShiftLeft32(FloatHash(_max), 2); }
    std::string ToString() const { return "min:" + FloatToString(_min) + ", max:" + FloatToString(_max); }

private:
    float _min = 0.f;
    float _max = 0.f;
};

inline constexpr Limits Limits::Empty{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

/// A box: one Limits per axis; every operation is the Limits one per axis.
class Limits2D {
public:
    static const Limits2D Empty;

    constexpr Limits2D() = default;
    constexpr Limits2D(Vec2 min, Vec2 max) : _x(min.X, max.X), _y(min.Y, max.Y) {}
    /// The one-point box.
    constexpr Limits2D(float x, float y) : _x(x), _y(y) {}
    constexpr Limits2D(Limits x, Limits y) : _x(x), _y(y) {}
    static constexpr Limits2D FromMidPoint(Vec2 mid, Vec2 offset) {
        return Limits2D(Limits::FromMidPoint(mid.X, offset.X), Limits::FromMidPoint(mid.Y, offset.Y));
    }

    /// The ranges of the two axes.
    constexpr const Limits& x() const { return _x; }
    constexpr const Limits& y() const { return _y; }

    constexpr bool valid() const { return _x.valid() && _y.valid(); }
    constexpr Vec2 min() const { return {_x.min(), _y.min()}; }
    constexpr Vec2 max() const { return {_x.max(), _y.max()}; }
    void min(Vec2 v) {
        _x.min(v.X);
        _y.min(v.Y);
    }
    void max(Vec2 v) {
        _x.max(v.X);
        _y.max(v.Y);
    }
    Vec2 size() const {
        return valid() ? Vec2(std::fabs(_x.max() - _x.min()), std::fabs(_y.max() - _y.min())) : Vec2::Zero;
    }
    constexpr Vec2 mid() const { return (min() + max()) * 0.5f; }
    /// A valid box moves both corners by value - mid; an invalid one becomes the point.
    void mid(Vec2 value);
    constexpr bool isInside(Vec2 v) const { return _x.isInside(v.X) && _y.isInside(v.Y); }
    constexpr bool isOutside(Vec2 v) const { return _x.isOutside(v.X) || _y.isOutside(v.Y); }
    Vec2 Clamp(Vec2 v) const { return {_x.Clamp(v.X), _y.Clamp(v.Y)}; }
    constexpr Vec2 Overshoot(Vec2 v) const { return {_x.Overshoot(v.X), _y.Overshoot(v.Y)}; }
    constexpr Vec2 Nearest(Vec2 v) const { return {_x.Nearest(v.X), _y.Nearest(v.Y)}; }
    constexpr Vec2 Complement(Vec2 v) const { return {_x.Complement(v.X), _y.Complement(v.Y)}; }
    constexpr Vec2 Clearance(Vec2 v) const { return {_x.Clearance(v.X), _y.Clearance(v.Y)}; }

    Limits2D& MergeSelf(Vec2 v) {
        _x.MergeSelf(v.X);
        _y.MergeSelf(v.Y);
        return *this;
    }
    Limits2D Merge(Vec2 v) const { return Limits2D(*this).MergeSelf(v); }
    Limits2D& UnionSelf(const Limits2D& o) {
        _x.UnionSelf(o._x);
        _y.UnionSelf(o._y);
        return *this;
    }
    Limits2D Union(const Limits2D& o) const { return Limits2D(*this).UnionSelf(o); }
    Limits2D& OverlapSelf(const Limits2D& o) {
        _x.OverlapSelf(o._x);
        _y.OverlapSelf(o._y);
        return *this;
    }
    Limits2D Overlap(const Limits2D& o) const { return Limits2D(*this).OverlapSelf(o); }
    Limits2D& ExpandSelf(Vec2 v) {
        _x.ExpandSelf(v.X);
        _y.ExpandSelf(v.Y);
        return *this;
    }
    Limits2D Expand(Vec2 v) const { return Limits2D(*this).ExpandSelf(v); }

    constexpr explicit operator bool() const { return valid(); }
    friend constexpr bool operator==(const Limits2D& a, const Limits2D& b) { return a._x == b._x && a._y == b._y; }
    bool Equals(const Limits2D& o) const { return *this == o; }
    std::int32_t GetHashCode() const { return _x.GetHashCode() ^ ShiftLeft32(_y.GetHashCode(), 2); }
    std::string ToString() const {
        return "min:(" + FloatToString(_x.min()) + "," + FloatToString(_y.min()) + "), max:(" + FloatToString(_x.max()) +
               "," + FloatToString(_y.max()) + ")";
    }

private:
    Limits _x;
    Limits _y;
};

inline constexpr Limits2D Limits2D::Empty{Limits::Empty, Limits::Empty};

}  // namespace qb

template <>
struct std::hash<qb::Limits> {
    std::size_t operator()(const qb::Limits& v) const noexcept { return static_cast<std::uint32_t>(v.GetHashCode()); }
};
template <>
struct std::hash<qb::Limits2D> {
    std::size_t operator()(const qb::Limits2D& v) const noexcept { return static_cast<std::uint32_t>(v.GetHashCode()); }
};
