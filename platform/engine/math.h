/*
 * Supplies small value types that are copied freely and own no resources, with most of their
 * arithmetic inline; the longer rotation and matrix routines are only declared here. Vectors and
 * rectangles start at zero, rotations and matrices at the identity. Vector2 and Vector3 convert
 * into each other implicitly, which lets 2D code pass through the 3D matrices and drop z on the
 * way back. Angles cross the interface in degrees and are turned into radians only inside the
 * trigonometry.
 */
#pragma once
// Small vector, rotation and matrix types for transforms, colliders and screen space.
// Single precision throughout, as the game's rules are written for it.
#include <cmath>

namespace qb::engine {

struct Vector2 {
    float x = 0.f, y = 0.f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.f, 0.f}; }
    static constexpr Vector2 one() { return {1.f, 1.f}; }
    static constexpr Vector2 up() { return {0.f, 1.f}; }
    static constexpr Vector2 right() { return {1.f, 0.f}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Does not test s, and zero yields infinities or NaN, so callers check first, as normalized
    // does with its length.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison of each component, with no tolerance: two routes to the same point may
    // differ in the last bit and compare unequal.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Spares the square root. To test a distance against a radius, compare this with radius *
    // radius.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    /// Unit vector, or zero for a (near) zero vector.
    Vector2 normalized() const {
        float m = magnitude();
        // The cutoff keeps the division away from zero. Callers can detect a missing direction by
        // testing the result for zero, as RaycastAll does.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    // With b of unit length this is the signed length of a along b, which is how the box collider
    // gets coordinates in its own axes.
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};

struct Vector3 {
    float x = 0.f, y = 0.f, z = 0.f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
    // Lets a 2D vector go wherever a 3D one is expected, placed at z = 0. The operators are
    // members, so the left operand decides: Vector3 - Vector2 works in 3D, while Vector2 - Vector3
    // drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.f) {}  // NOLINT: implicit like the engine it stands in for

    static constexpr Vector3 zero() { return {0.f, 0.f, 0.f}; }
    static constexpr Vector3 one() { return {1.f, 1.f, 1.f}; }
    static constexpr Vector3 up() { return {0.f, 1.f, 0.f}; }
    static constexpr Vector3 right() { return {1.f, 0.f, 0.f}; }
    static constexpr Vector3 forward() { return {0.f, 0.f, 1.f}; }

    constexpr Vector2 xy() const { return {x, y}; }
    // Discards z silently, so a 3D value assigned to a Vector2 keeps only its screen-plane part.
    constexpr operator Vector2() const { return {x, y}; }  // NOLINT: implicit like the engine it stands in for

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Same cutoff as Vector2: (0, 3, 4) gives (0, 0.6, 0.8), while a vector no longer than 1e-5
    // gives zero.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, and zero when they are parallel. Order matters: right x up is
    // forward, up x right is its negative.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Clamped so the result never runs past either end: from 0 to 10 with t = 1.5 gives 10,
        // not 15.
        t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
        return a + (b - a) * t;
    }
};

/// A rotation. Euler angles are degrees, applied z, then x, then y (the engine convention).
struct Quaternion {
    // The default is the identity, not four zeros. Rotating, reading Euler angles, building a
    // matrix and Inverse all rely on unit length, so code that sets the components directly must
    // keep it.
    float x = 0.f, y = 0.f, z = 0.f, w = 1.f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    /// Euler angles in degrees, each in 0..360.
    Vector3 eulerAngles() const;
    // The conjugate, which equals the inverse only at unit length; there is no division by the
    // squared length.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    // Compares components, not rotations: q and its negation turn vectors identically but are
    // unequal here.
    bool operator==(const Quaternion&) const = default;
};

/// Column-major 4x4 matrix, m[column][row]; vectors are columns (M * v).
struct Matrix4x4 {
    // Each inner brace is a column, so translation sits in m[3][0..2]. inverse walks the 16 floats
    // as one flat run and depends on this layout.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    /// General inverse; the identity for a singular matrix.
    Matrix4x4 inverse() const;
    // Reads the translation column, which is where MultiplyPoint sends the origin as long as the
    // bottom row is 0, 0, 0, 1.
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
};

/// An axis-aligned rectangle: x, y is the minimum corner.
struct Rect {
    // Sizes are stored as given and not normalized. With a zero or negative width or height,
    // Contains is false for any point.
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    // This corner lies outside the rectangle as Contains sees it, so tiles laid side by side share
    // no point.
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 center() const { return {x + width / 2.f, y + height / 2.f}; }
    constexpr Vector2 size() const { return {width, height}; }
    /// Inclusive of the minimum edges, exclusive of the maximum ones.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Strict comparisons: rectangles that only touch do not overlap. One spanning x 0..2 and one
    // spanning 2..4 fail on 2 < 2.
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// NaN fails both comparisons and passes through unchanged; Clamp behaves the same.
inline constexpr float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
// Expects lo <= hi. The lower bound is tested first, so with swapped bounds a small v returns lo.
inline constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Works for b below a too; only t is limited, to 0..1.
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Moves current towards target by at most maxDelta.
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself ends the motion exactly there instead of stepping back and forth
    // around it. From 0 to 10 by 3, repeated calls give 3, 6, 9, 10. Expects maxDelta >= 0.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace Mathf

}  // namespace qb::engine
