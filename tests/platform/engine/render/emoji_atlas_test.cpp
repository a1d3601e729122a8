// The emoji pages: each emoji's pixels are the glyph the emoji font draws, whatever was drawn
// before it, and a page holds memory only for the rows its emoji reached.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/fonts.h"
#include "platform/engine/render/surface_ops.h"

namespace qb::engine {
namespace {

/// The emoji font's own picture of `text`, as RGBA32.
SDL_Surface* Drawn(const std::string& text) {
    SDL_Surface* glyph = TTF_RenderUTF8_Blended(Fonts::Instance().Emoji(), text.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = glyph ? pixels::CopyRgba(glyph) : nullptr;
    if (glyph) SDL_FreeSurface(glyph);
    return rgba;
}

/// How many of the memory pages over [begin, end) are resident.
std::size_t ResidentPages(const void* begin, const void* end) {
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = std::uintptr_t(begin) / page * page;
    const std::uintptr_t to = (std::uintptr_t(end) + page - 1) / page * page;
    std::vector<unsigned char> resident((to - from) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0) return resident.size();
    std::size_t n = 0;
    for (unsigned char r : resident) n += r & 1;
    return n;
}

TEST(EmojiAtlasPagesTest, EachEmojiIsTheFontsPictureAndRowsNotReachedTakeNoMemory) {
    ASSERT_NE(Fonts::Instance().Emoji(), nullptr) << "the emoji font is missing";
    // The rows this test's emoji do not reach are free only on a page no other test drew on
    // (ctest runs each test in a process of its own; a whole binary run shares the atlas).
    if (EmojiAtlas::Instance().count() > 0) GTEST_SKIP() << "the atlas already holds other tests' emoji";
    // Apple, lemon, thumbs up with a skin tone, a flag, the apple again (drawn once only).
    const std::string emoji[] = {"\xF0\x9F\x8D\x8E", "\xF0\x9F\x8D\x8B", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                                 "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "\xF0\x9F\x8D\x8E"};
    EmojiAtlas& atlas = EmojiAtlas::Instance();
    std::vector<SpritePtr> sprites;
    for (const std::string& e : emoji) sprites.push_back(atlas.Get(e));
    ASSERT_EQ(atlas.pages().size(), 1u);
    SDL_Surface* page = atlas.pages()[0]->surface();
    ASSERT_NE(page, nullptr);
    int lowest = 0;
    for (const SpritePtr& s : sprites) {
        ASSERT_NE(s, nullptr);
        lowest = std::max(lowest, int(s->rect().y + s->rect().height));
    }
    // Before any pixel below the shelf is read (a read maps the kernel's zero page).
    const auto* bytes = static_cast<const std::uint8_t*>(page->pixels);
    const int firstFree = lowest + 64;
    ASSERT_LT(firstFree, EmojiAtlas::kPageSize);
    EXPECT_EQ(ResidentPages(bytes + std::size_t(firstFree) * page->pitch, bytes + std::size_t(page->h) * page->pitch), 0u);

    for (std::size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(i);
        SDL_Surface* want = Drawn(emoji[i]);
        ASSERT_NE(want, nullptr);
        const Rect& r = sprites[i]->rect();
        ASSERT_EQ(int(r.width), want->w);
        ASSERT_EQ(int(r.height), want->h);
        int differing = 0;
        for (int y = 0; y < want->h; ++y)
            for (int x = 0; x < want->w; ++x) {
                const auto* p = static_cast<const std::uint8_t*>(want->pixels) + y * want->pitch + x * 4;
                const std::uint32_t rgba = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                           (std::uint32_t(p[2]) << 8) | p[3];
                differing += atlas.pages()[0]->GetPixel(int(r.x) + x, int(r.y) + y) != rgba;
            }
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(want);
    }
    // Below the emoji the page is transparent.
    for (int y = lowest + 2; y < EmojiAtlas::kPageSize; y += 97)
        for (int x = 0; x < EmojiAtlas::kPageSize; x += 89) ASSERT_EQ(atlas.pages()[0]->GetPixel(x, y), 0u) << x << "," << y;
}

TEST(EmojiAtlasPagesTest, AnEmojiDrawnIntoItsPageLeavesNoCopyOfItsGlyphBehind) {
    ASSERT_NE(Fonts::Instance().Emoji(), nullptr) << "the emoji font is missing";
    EmojiAtlas& atlas = EmojiAtlas::Instance();
    ASSERT_NE(atlas.Get("\xF0\x9F\x8D\x85"), nullptr);  // the page exists before counting
    const auto held = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const std::size_t before = held();
    // Two dozen foods, U+1F346 on: each glyph is about 136 x 128 colour pixels (70 KB).
    for (char32_t c = 0x1F346; c < 0x1F346 + 24; ++c) {
        const char text[] = {char(0xF0), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
                             char(0x80 | (c & 0x3F)), 0};
        ASSERT_NE(atlas.Get(text), nullptr) << std::hex << unsigned(c);
    }
    EXPECT_LT(held() - before, std::size_t(256) << 10) << "kept per emoji: " << (held() - before) / 24 << " bytes";
}

}  // namespace
}  // namespace qb::engine
