/*
 * Turns text into colours and back. TryParse first compares the text with a small table of names
 * and, when none fits, reads it as hex digits and hands the bytes to FromBytes, so a named colour
 * never reaches the digit code. No state is kept between calls, and a failed parse writes nothing
 * to the caller's colour.
 */
#include "platform/engine/render/color.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qb::engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    std::string_view name;
    Color color;
};

constexpr Named kNames[] = {
    {"white", Color::white()}, {"black", Color::black()}, {"red", Color::red()},
    {"green", Color::green()}, {"blue", Color::blue()},   {"yellow", Color::yellow()},
    {"grey", Color::grey()},   {"gray", Color::grey()},   {"clear", Color::clear()},
    {"orange", Color::FromHex(0xFFA500)}, {"purple", Color::FromHex(0xA020F0)},
};

}  // namespace

bool Color::TryParse(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    for (const auto& n : kNames) {
        // Only the input is lowered, so a name added to the table must be in lower case to be
        // found.
        if (n.name.size() == text.size() &&
            std::equal(text.begin(), text.end(), n.name.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
            out = n.color;
            return true;
        }
    }
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    int v[8];
    // Checked before the loop, which would otherwise write past the eight slots of v.
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        v[i] = HexDigit(text[i]);
        if (v[i] < 0) return false;
    }
    // A single digit is repeated by multiplying by 17 (8 gives 136, which is 0x88); two digits
    // combine as 16 * high + low.
    auto ch = [&](int i) {
        return text.size() <= 4 ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1];
    };
    bool hasAlpha = text.size() == 4 || text.size() == 8;
    out = FromBytes(std::uint8_t(ch(0)), std::uint8_t(ch(1)), std::uint8_t(ch(2)),
                    hasAlpha ? std::uint8_t(ch(3)) : std::uint8_t(255));
    return true;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::string Color::ToHex() const {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", r8(), g8(), b8(), a8());
    return buf;
}

}  // namespace qb::engine
