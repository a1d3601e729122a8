/*
 * Draws small shapes pixel by pixel into textures and hands them out as shared sprites. Each
 * ArtKit maker clamps its sizes, builds a text key from the clamped values, and returns the cached
 * sprite if there is one. Otherwise Paint calls a shading function for each pixel, which turns a
 * signed distance to the shape's edge into an alpha, and Remember stores the result. Clamping has
 * to come before the key, so that out-of-range requests share the entry of the size really drawn.
 */
#include "platform/engine/render/art_kit.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/engine/render/surface_ops.h"

namespace qb::engine {

namespace {

// Allocated once and not freed, so the sprites outlive static destruction; nothing here removes an
// entry.
std::map<std::string, SpritePtr>& Cache() {
    static auto* cache = new std::map<std::string, SpritePtr>();
    return *cache;
}

std::string Key(const char* kind, std::initializer_list<float> values) {
    // Printing the floats costs thousands of instructions and the same few keys come back all
    // the time (every new tile view asks for the tile back): the text is kept per exact value.
    std::string raw = kind;
    // The zero byte ends the kind, so its letters cannot run into the raw float bytes that follow.
    raw += '\0';
    for (float v : values) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        raw.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    }
    static auto* printed = new std::unordered_map<std::string, std::string>();
    if (auto it = printed->find(raw); it != printed->end()) return it->second;
    std::string k = kind;
    for (float v : values) {
        k += ':';
        // Six decimals are printed, so 0.1234561 and 0.1234564 have separate raw entries but the
        // same final key, and share one sprite.
        k += std::to_string(v);
    }
    printed->emplace(std::move(raw), k);
    return k;
}

// Signed distance to a rounded rectangle of half-size (hx, hy) and corner radius r, centred at 0.
float RoundedRectDistance(float x, float y, float hx, float hy, float r) {
    // qx and qy measure from the inner rectangle where the corner arcs start. With hx = hy = 10
    // and r = 4, the point (10, 0) gives q = (4, -6) and distance 0, on the edge; the centre gives
    // q = (-6, -6) and distance -10.
    float qx = std::fabs(x) - (hx - r), qy = std::fabs(y) - (hy - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// Turns a distance in pixels into a one-pixel soft edge: -0.5 or less gives 1, 0 gives 0.5, and
// 0.5 or more gives 0.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

void Put(SDL_Surface* s, int x, int y, Color c) {
    // Rows are stepped by pitch, which may exceed w * 4. There is no bounds check, so x and y must
    // lie inside the surface.
    auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    p[0] = c.r8(), p[1] = c.g8(), p[2] = c.b8(), p[3] = c.a8();
}

// Straight-alpha "over" of two colours.
Color Over(Color top, Color under) {
    float a = top.a + under.a * (1.f - top.a);
    // Stops the division by a below when both colours are fully transparent.
    if (a <= 0.f) return Color::clear();
    auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1.f - top.a)) / a; };
    return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// Shades at pixel centres, so the first pixel is sampled at (0.5, 0.5), with y growing downwards.
// Returns null when the surface cannot be made.
template <class Shade>
TexturePtr Paint(int w, int h, const std::string& name, Shade&& shade) {
    SDL_Surface* s = pixels::NewSurface(w, h);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(s, x, y, shade(x + 0.5f, y + 0.5f));
    return Texture::FromSurface(s, name);
}

SpritePtr Remember(const std::string& key, SpritePtr s) {
    // A failed sprite is not stored, so the next request tries to draw it again.
    if (s) Cache()[key] = s;
    return s;
}

}  // namespace

SpritePtr ArtKit::RoundedPanel(int radius, Color fill, Color border, int borderWidth) {
    radius = std::clamp(radius, 0, 256);
    // A border wider than the corner radius is cut to it: radius 24 with border 40 draws a border
    // of 24.
    borderWidth = std::clamp(borderWidth, 0, std::max(0, radius));
    std::string key = Key("panel", {float(radius), fill.r, fill.g, fill.b, fill.a, border.r, border.g, border.b, border.a,
                                    float(borderWidth)});
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    // A few plain pixels between the slices keep the stretched middle away from the corners.
    int size = 2 * radius + 8;
    float half = size / 2.f;
    TexturePtr tex = Paint(size, size, "panel", [&](float x, float y) {
        // The shape stops one pixel short of the texture's edge, which leaves room for the soft
        // edge.
        float d = RoundedRectDistance(x - half, y - half, half - 1.f, half - 1.f, float(radius));
        float outer = Coverage(d);
        if (borderWidth <= 0) return Color(fill.r, fill.g, fill.b, fill.a * outer);
        // Coverage of the shape shrunk by the border; outer minus inner is the ring. With a border
        // of 4, d = -2 gives outer 1 and inner 0, pure border, while d = -6 gives 1 and 1, pure
        // fill.
        float inner = Coverage(d + float(borderWidth));
        Color inside = Color(fill.r, fill.g, fill.b, fill.a * inner);
        Color ring = Color(border.r, border.g, border.b, border.a * (outer - inner));
        return Over(inside, ring.a > 0 ? ring : Color::clear());
    });
    // Two pixels more than the radius take in the margin and the whole arc. Radius 24 gives a size
    // of 56 and slices of 26, leaving a middle of 4 pixels to stretch.
    float b = float(radius + 2);
    return Remember(key, Sprite::Create(tex, Rect(0, 0, float(size), float(size)), {0.5f, 0.5f}, 100.f, {b, b, b, b},
                                        "RoundedPanel"));
}

SpritePtr ArtKit::Circle(int diameter, Color fill) {
    diameter = std::clamp(diameter, 2, 1024);
    std::string key = Key("circle", {float(diameter), fill.r, fill.g, fill.b, fill.a});
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    float r = diameter / 2.f;
    TexturePtr tex = Paint(diameter, diameter, "circle", [&](float x, float y) {
        // The half pixel taken off the radius lets the alpha reach 0 just at the texture's edge:
        // for diameter 64, at 32 pixels from the centre.
        float d = std::sqrt((x - r) * (x - r) + (y - r) * (y - r)) - (r - 0.5f);
        return Color(fill.r, fill.g, fill.b, fill.a * Coverage(d));
    });
    return Remember(key, Sprite::Create(tex, float(diameter), "Circle"));
}

SpritePtr ArtKit::TileBack(int size, Color face, Color rim) {
    size = std::clamp(size, 8, 1024);
    std::string key = Key("tileback", {float(size), face.r, face.g, face.b, face.a, rim.r, rim.g, rim.b, rim.a});
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    // For size 128 the lip is 8.96 pixels: the face covers y from 0 to 119.04 and the lip shape
    // from 8.96 to 128, so the lip shows below an opaque face.
    const float s = float(size), radius = s * 0.16f, lip = s * 0.07f;
    const float half = s / 2.f;
    TexturePtr tex = Paint(size, size, "tileback", [&](float x, float y) {
        // The lip: the same shape shifted down, in the rim colour, darker.
        float dl = RoundedRectDistance(x - half, y - half - lip * 0.5f, half, half - lip * 0.5f, radius);
        Color lipC = Color(rim.r * 0.75f, rim.g * 0.75f, rim.b * 0.75f, rim.a * Coverage(dl));
        float df = RoundedRectDistance(x - half, y - half + lip * 0.5f, half, half - lip * 0.5f, radius);
        float k = Coverage(df);
        // Face: lit from the top, a rim of 5% of the size.
        float t = std::clamp(y / (s - lip), 0.f, 1.f);
        Color top = Color::Lerp(face, Color::white(), 0.35f), bottom = Color::Lerp(face, rim, 0.25f);
        Color body = Color::Lerp(top, bottom, t);
        // Reaches 1 deeper inside than 5% of the size (6.4 pixels at 128); nearer the edge the
        // colour blends into the rim.
        float edge = Coverage(df + s * 0.05f);
        Color faceC = Color::Lerp(rim, body, edge);
        // Applied after the blend, so the face's own alpha is kept and scaled by its coverage.
        faceC.a *= k;
        return Over(faceC, lipC);
    });
    return Remember(key, Sprite::Create(tex, s, "TileBack"));
}

SpritePtr ArtKit::TileFrame(int size, Color edge, int width) {
    size = std::clamp(size, 8, 1024);
    width = std::clamp(width, 1, size / 2);
    std::string key = Key("tileframe", {float(size), edge.r, edge.g, edge.b, edge.a, float(width)});
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    const float s = float(size), half = s / 2.f, radius = s * 0.16f;
    TexturePtr tex = Paint(size, size, "tileframe", [&](float x, float y) {
        float d = RoundedRectDistance(x - half, y - half, half, half, radius);
        // Full shape minus the shape shrunk by width. With width 8, d = -4 gives 1 and d = -12
        // gives 0, so the middle stays transparent.
        float ring = Coverage(d) - Coverage(d + float(width));
        return Color(edge.r, edge.g, edge.b, edge.a * std::max(0.f, ring));
    });
    return Remember(key, Sprite::Create(tex, s, "TileFrame"));
}

SpritePtr ArtKit::White() {
    // A plain key is enough without parameters, and it cannot match one from Key here, since those
    // contain colons.
    std::string key = "white";
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    TexturePtr tex = Paint(4, 4, "white", [](float, float) { return Color::white(); });
    return Remember(key, Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.f, {}, "White"));
}

std::size_t ArtKit::cacheSize() { return Cache().size(); }

}  // namespace qb::engine
