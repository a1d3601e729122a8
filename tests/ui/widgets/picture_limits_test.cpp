// What a downloaded or cached picture may be: a sane size in bytes and in pixels.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "tests/support/output_dir.h"
#include "ui/widgets/image_from_uri.h"

namespace qb {
namespace {

Bytes PngOf(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(s, rw, 0);
    const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    buffer.resize(size);
    return buffer;
}

TEST(PictureLimitsTest, OnlyPicturesOfASaneSizeAreDecoded) {
    const Bytes small = PngOf(2, 2);
    Bytes padded = small;  // still a PNG to the decoder, but past the download cap
    padded.resize(PictureCache::kMaxPictureBytes + 1, 0);
    struct Case {
        const char* what;
        Bytes bytes;
        bool decodes;
    } const cases[] = {
        {"a small picture", small, true},
        {"nothing", {}, false},
        {"too many bytes", padded, false},
        {"too wide", PngOf(ImageFromUri::kMaxSide + 1, 1), false},
        {"as wide as allowed", PngOf(ImageFromUri::kMaxSide, 1), true},
        {"no picture at all", Bytes{'<', 'h', 't', 'm', 'l', '>'}, false},
        {"a cut picture", Bytes(small.begin(), small.begin() + static_cast<long>(small.size() / 2)), false},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodePicture(c.bytes) != nullptr, c.decodes) << c.what;
}

}  // namespace
}  // namespace qb
