#pragma once
// Colours as the game writes them: four floats in 0..1, straight (not premultiplied) alpha.
#include <cstdint>
#include <string>
#include <string_view>

namespace qb::engine {

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Color red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color yellow() { return {1.f, 0.92156863f, 0.015686275f, 1.f}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1.f}; }

    /// From 0..255 channels.
    static constexpr Color FromBytes(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, std::uint8_t a8 = 255) {
        return {r8 / 255.f, g8 / 255.f, b8 / 255.f, a8 / 255.f};
    }
    /// From 0xRRGGBB (opaque).
    static constexpr Color FromHex(std::uint32_t rgb) {
        return FromBytes(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    }
    /// Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the '#' optional) or a colour name
    /// ("red", "white", ...). Returns false and leaves out unchanged on anything else.
    static bool TryParse(std::string_view text, Color& out);
    /// Component-wise linear interpolation, t clamped to 0..1.
    static Color Lerp(const Color& a, const Color& b, float t);

    /// Each channel clamped to 0..1 and scaled to 0..255, rounded.
    std::uint8_t r8() const { return ToByte(r); }
    std::uint8_t g8() const { return ToByte(g); }
    std::uint8_t b8() const { return ToByte(b); }
    std::uint8_t a8() const { return ToByte(a); }
    std::string ToHex() const;  ///< "RRGGBBAA"

    friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr bool operator==(const Color& x, const Color& y) = default;

    static std::uint8_t ToByte(float v) {
        v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
        return std::uint8_t(v * 255.f + 0.5f);
    }
};

}  // namespace qb::engine
