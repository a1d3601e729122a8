/*
 * Opens SDL_ttf fonts on demand and hands out raw pointers that stay owned here until the
 * singleton is destroyed. Text requests go through a small least-recently-used cache per style,
 * which resizes an open font once it is full. The emoji font is a single handle, tried once. If
 * SDL_ttf could not start, both paths return null, and so the glyph queries answer false.
 */
#include "platform/engine/render/fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/log.h"

namespace qb::engine {

struct Fonts::Impl {
    struct Sized {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        // Value of calls at the last request for this font; the smallest in a style marks the one
        // to reuse.
        std::uint64_t used = 0;
    };
    bool ttfReady = false;
    bool textMissingLogged = false;
    bool emojiTried = false;
    TTF_Font* emoji = nullptr;
    std::uint64_t calls = 0;
    std::vector<Sized> text[4];  // by style, at most kSizesKept each
};

Fonts& Fonts::Instance() {
    static Fonts fonts;
    return fonts;
}

Fonts::Fonts() : impl_(new Impl) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error("Fonts", std::string("TTF_Init failed: ") + TTF_GetError());
        return;
    }
    impl_->ttfReady = true;
}

Fonts::~Fonts() {
    if (impl_->ttfReady) {
        for (auto& sizes : impl_->text)
            for (auto& sized : sizes) TTF_CloseFont(sized.font);
        if (impl_->emoji) TTF_CloseFont(impl_->emoji);
    }
    delete impl_;
}

std::string Fonts::TextFontDir() {
    // An empty variable counts as unset. It is read at each font opening, so a change leaves fonts
    // already open as they are.
    if (const char* dir = std::getenv("QB_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

std::string Fonts::EmojiFontPath() {
    if (const char* p = std::getenv("QB_EMOJI_FONT"); p && *p) return p;
    return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}

TTF_Font* Fonts::Text(int pixelSize, FontStyle style) {
    if (!impl_->ttfReady) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1000);
    std::vector<Impl::Sized>& sizes = impl_->text[int(style) & 3];
    const std::uint64_t now = ++impl_->calls;
    for (Impl::Sized& s : sizes)
        if (s.pixelSize == pixelSize) {
            s.used = now;
            return s.font;
        }
    // With 10, 12, 14 and 16 asked in that order, a request for 20 resizes the font that was at
    // 10. Asking for 10 again then resizes the one at 12. Pointers handed out earlier stay valid
    // but change size.
    if (sizes.size() >= kSizesKept) {
        // Setting the size leaves the font as one opened at that size (opening ends by setting it).
        auto lru = std::min_element(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.used < b.used; });
        if (TTF_SetFontSize(lru->font, pixelSize) == 0) {
            lru->pixelSize = pixelSize;
            lru->used = now;
            return lru->font;
        }
        Log::Error("Fonts", "cannot set the text size " + std::to_string(pixelSize) + ": " + TTF_GetError());
        return nullptr;
    }
    static const char* kFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                   "DejaVuSans-BoldOblique.ttf"};
    std::string path = TextFontDir() + "/" + kFiles[int(style)];
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && style != FontStyle::Regular) {
        // Fall back to the regular face drawn with a synthetic style.
        f = TTF_OpenFont((TextFontDir() + "/" + kFiles[0]).c_str(), pixelSize);
        // The style bits combine: BoldItalic is 3, which sets both flags. This handle is kept
        // under the requested style, so Regular's own fonts stay unstyled.
        if (f) TTF_SetFontStyle(f, (int(style) & 1 ? TTF_STYLE_BOLD : 0) | (int(style) & 2 ? TTF_STYLE_ITALIC : 0));
    }
    if (!f) {
        // One flag serves all styles and sizes, so only the first failure is logged, though later
        // requests try the files again.
        if (!impl_->textMissingLogged) Log::Error("Fonts", "cannot open " + path + ": " + TTF_GetError());
        impl_->textMissingLogged = true;
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    sizes.push_back({f, pixelSize, now});
    return f;
}

TTF_Font* Fonts::Emoji() {
    if (!impl_->ttfReady) return nullptr;
    if (!impl_->emojiTried) {
        // Set before opening, so a failed open is neither retried nor logged again.
        impl_->emojiTried = true;
        std::string path = EmojiFontPath();
        impl_->emoji = TTF_OpenFont(path.c_str(), kEmojiNativeSize);
        if (!impl_->emoji) Log::Error("Fonts", "cannot open " + path + ": " + TTF_GetError());
    }
    return impl_->emoji;
}

bool Fonts::TextHasGlyph(char32_t codepoint) {
    // This counts as a Regular request at size 32 and can resize a Regular font a caller still
    // holds.
    TTF_Font* f = Text(32);
    return f && TTF_GlyphIsProvided32(f, Uint32(codepoint)) != 0;
}

bool Fonts::EmojiHasGlyph(char32_t codepoint) {
    TTF_Font* f = Emoji();
    return f && TTF_GlyphIsProvided32(f, Uint32(codepoint)) != 0;
}

}  // namespace qb::engine
