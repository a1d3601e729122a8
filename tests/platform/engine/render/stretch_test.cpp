// Our stretch must give SDL's stretched pixels, byte for byte, for any part of the scaled
// picture: tiles made apart then join into exactly the picture SDL makes whole.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/render/stretch.h"

namespace qb::engine::pixels {
namespace {

struct Case {
    const char* what;
    int sourceW, sourceH;
    SDL_Rect src;  // inside the source
    int width, height;
};

const Case kCases[] = {
    {"up, a whole picture", 37, 23, {0, 0, 37, 23}, 301, 187},
    {"up far, as a close camera draws a building", 64, 48, {0, 0, 64, 48}, 1900, 1433},
    {"down", 211, 157, {0, 0, 211, 157}, 61, 45},
    {"down to a third and a bit", 300, 300, {0, 0, 300, 300}, 97, 101},
    {"the same size", 40, 30, {0, 0, 40, 30}, 40, 30},
    {"odd sizes, a part of an atlas page", 128, 96, {17, 9, 33, 51}, 259, 77},
    {"up across, down along", 50, 80, {3, 5, 41, 70}, 333, 29},
    {"one pixel source", 5, 5, {2, 2, 1, 1}, 19, 13},
    {"one pixel wide source", 9, 31, {4, 0, 1, 31}, 17, 300},
    {"one pixel tall source", 31, 9, {0, 4, 31, 1}, 290, 3},
    {"to one pixel", 45, 33, {0, 0, 45, 33}, 1, 1},
    {"to one pixel row", 45, 33, {0, 0, 45, 33}, 130, 1},
    {"two pixels up", 2, 2, {0, 0, 2, 2}, 257, 255},
    {"a long strip", 600, 7, {0, 0, 600, 7}, 1201, 40},
};

SDL_Surface* Noise(int w, int h, std::uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        // Runs of one colour beside noise: both smooth blends and every channel's extremes.
        for (int x = 0; x < w * 4; ++x) row[x] = (x / 4 + y) % 7 < 3 ? std::uint8_t((x % 4) * 85) : std::uint8_t(rng());
    }
    return s;
}

// SDL's whole picture for the case.
SDL_Surface* SdlWhole(SDL_Surface* source, const Case& c, bool linear) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect src = c.src;
    const int rc = linear ? SDL_SoftStretchLinear(source, &src, out, nullptr) : SDL_SoftStretch(source, &src, out, nullptr);
    EXPECT_EQ(rc, 0) << SDL_GetError();
    return out;
}

// Our pixels for one part of the case against the same part of SDL's whole picture; "" when equal.
std::string Compare(SDL_Surface* source, SDL_Surface* whole, const Case& c, const SDL_Rect& part, bool linear) {
    const int pitch = part.w * 4 + 12;  // a pitch of its own: rows must not run into each other
    std::vector<std::uint8_t> mine(std::size_t(pitch) * std::size_t(part.h), 0xcd);
    StretchPart(static_cast<const std::uint8_t*>(source->pixels), source->pitch, c.src, c.width, c.height, part, linear,
                mine.data(), pitch);
    for (int y = 0; y < part.h; ++y) {
        const auto* theirs = static_cast<const std::uint8_t*>(whole->pixels) + (part.y + y) * whole->pitch + part.x * 4;
        const std::uint8_t* ours = mine.data() + std::size_t(y) * std::size_t(pitch);
        for (int x = 0; x < part.w * 4; ++x)
            if (ours[x] != theirs[x])
                return "pixel " + std::to_string(part.x + x / 4) + "," + std::to_string(part.y + y) + " channel " +
                       std::to_string(x % 4) + ": " + std::to_string(ours[x]) + " against SDL's " +
                       std::to_string(theirs[x]);
        if (ours[part.w * 4] != 0xcd) return "wrote past the part's row " + std::to_string(y);
    }
    return "";
}

class StretchTest : public ::testing::TestWithParam<bool> {};

TEST_P(StretchTest, EveryTileAndPartEqualsTheSamePartOfSdlsWholePicture) {
    const bool linear = GetParam();
    std::uint32_t seed = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* source = Noise(c.sourceW, c.sourceH, seed++);
        SDL_Surface* whole = SdlWhole(source, c, linear);
        ASSERT_TRUE(source && whole);
        EXPECT_EQ(Compare(source, whole, c, {0, 0, c.width, c.height}, linear), "") << "the whole picture";
        // Tiles of a few sides, the last row and column of each cut short.
        for (int side : {1, 7, 64, 256}) {
            if (side == 1 && c.width * c.height > 40000) continue;  // every pixel apart: small cases only
            for (int ty = 0; ty < c.height; ty += side)
                for (int tx = 0; tx < c.width; tx += side) {
                    const SDL_Rect tile{tx, ty, std::min(side, c.width - tx), std::min(side, c.height - ty)};
                    const std::string diff = Compare(source, whole, c, tile, linear);
                    ASSERT_EQ(diff, "") << "tile " << tx << "," << ty << " of side " << side;
                }
        }
        // Parts anywhere: edges, corners, single pixels, single rows.
        std::mt19937 rng(seed * 7919u);
        for (int k = 0; k < 40; ++k) {
            const int x = int(rng() % unsigned(c.width)), y = int(rng() % unsigned(c.height));
            const SDL_Rect part{x, y, 1 + int(rng() % unsigned(c.width - x)), 1 + int(rng() % unsigned(c.height - y))};
            const std::string diff = Compare(source, whole, c, part, linear);
            ASSERT_EQ(diff, "") << "part " << part.x << "," << part.y << " " << part.w << "x" << part.h;
        }
        SDL_FreeSurface(whole);
        SDL_FreeSurface(source);
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, StretchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Linear" : "Nearest"; });

}  // namespace
}  // namespace qb::engine::pixels
