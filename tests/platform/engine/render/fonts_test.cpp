// The text fonts: a size asked after many others draws and measures as a font opened at that
// size, and asking for many sizes keeps only a few fonts' memory.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <string>

#include "platform/engine/render/fonts.h"

namespace qb::engine {
namespace {

/// Everything a layout and a drawing read from a font at one size.
struct Drawn {
    int ascent = 0, descent = 0, skip = 0, width = 0, height = 0;
    std::string pixels;
};

Drawn Draw(TTF_Font* f, const std::string& text) {
    Drawn d;
    d.ascent = TTF_FontAscent(f);
    d.descent = TTF_FontDescent(f);
    d.skip = TTF_FontLineSkip(f);
    TTF_SizeUTF8(f, text.c_str(), &d.width, &d.height);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        for (int y = 0; y < s->h; ++y) d.pixels.append(static_cast<const char*>(s->pixels) + y * s->pitch, std::size_t(s->w) * 4);
        SDL_FreeSurface(s);
    }
    return d;
}

TEST(FontsTest, ASizeAskedAfterOthersDrawsAsAFontOpenedAtThatSize) {
    Fonts& fonts = Fonts::Instance();
    ASSERT_NE(fonts.Text(20), nullptr) << "the text font is missing";
    const std::string text = "Level 45: Wave & Avoid, 1 234 ×2";
    // More sizes than are kept, then earlier ones again, in both styles.
    const int sizes[] = {12, 20, 33, 47, 64, 12, 9, 20, 100, 33, 47, 12};
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        const std::string file = Fonts::TextFontDir() + (style == FontStyle::Bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        for (int px : sizes) {
            SCOPED_TRACE(std::to_string(px) + (style == FontStyle::Bold ? " bold" : ""));
            TTF_Font* fresh = TTF_OpenFont(file.c_str(), px);
            ASSERT_NE(fresh, nullptr);
            TTF_SetFontHinting(fresh, TTF_HINTING_LIGHT);
            const Drawn want = Draw(fresh, text);
            TTF_CloseFont(fresh);
            const Drawn got = Draw(fonts.Text(px, style), text);
            EXPECT_EQ(got.ascent, want.ascent);
            EXPECT_EQ(got.descent, want.descent);
            EXPECT_EQ(got.skip, want.skip);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
            EXPECT_TRUE(got.pixels == want.pixels) << "the drawn text differs";
        }
    }
}

TEST(FontsTest, ManySizesKeepTheMemoryOfAFewFonts) {
    Fonts& fonts = Fonts::Instance();
    ASSERT_NE(fonts.Text(20), nullptr) << "the text font is missing";
    const auto held = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<long long>(m.uordblks + m.hblkhd);
    };
    // What a layout fitting its text to a box does: a measure at each size tried.
    const auto measure = [&fonts](int px) {
        int w = 0, h = 0;
        TTF_SizeUTF8(fonts.Text(px), "Fits the box", &w, &h);
    };
    for (int px = 200; px < 200 + int(Fonts::kSizesKept); ++px) measure(px);  // the kept ones, in use
    const long long before = held();
    for (int px = 30; px < 60; ++px) measure(px);
    // An open font holds about 200 KB once measured with: thirty of them would be 6 MB.
    EXPECT_LT(held() - before, 512LL << 10) << "per size: " << (held() - before) / 30 << " bytes";
}

}  // namespace
}  // namespace qb::engine
