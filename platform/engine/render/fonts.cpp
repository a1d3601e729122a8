#include "platform/engine/render/fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "core/base/log.h"

namespace qb::engine {

struct Fonts::Impl {
    bool ttfReady = false;
    bool textMissingLogged = false;
    bool emojiTried = false;
    TTF_Font* emoji = nullptr;
    std::map<std::pair<int, int>, TTF_Font*> text;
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
        for (auto& [key, f] : impl_->text) TTF_CloseFont(f);
        if (impl_->emoji) TTF_CloseFont(impl_->emoji);
    }
    delete impl_;
}

std::string Fonts::TextFontDir() {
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
    auto key = std::make_pair(pixelSize, int(style));
    if (auto it = impl_->text.find(key); it != impl_->text.end()) return it->second;
    static const char* kFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                   "DejaVuSans-BoldOblique.ttf"};
    std::string path = TextFontDir() + "/" + kFiles[int(style)];
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && style != FontStyle::Regular) {
        // Fall back to the regular face drawn with a synthetic style.
        f = TTF_OpenFont((TextFontDir() + "/" + kFiles[0]).c_str(), pixelSize);
        if (f) TTF_SetFontStyle(f, (int(style) & 1 ? TTF_STYLE_BOLD : 0) | (int(style) & 2 ? TTF_STYLE_ITALIC : 0));
    }
    if (!f) {
        if (!impl_->textMissingLogged) Log::Error("Fonts", "cannot open " + path + ": " + TTF_GetError());
        impl_->textMissingLogged = true;
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    impl_->text.emplace(key, f);
    return f;
}

TTF_Font* Fonts::Emoji() {
    if (!impl_->ttfReady) return nullptr;
    if (!impl_->emojiTried) {
        impl_->emojiTried = true;
        std::string path = EmojiFontPath();
        impl_->emoji = TTF_OpenFont(path.c_str(), kEmojiNativeSize);
        if (!impl_->emoji) Log::Error("Fonts", "cannot open " + path + ": " + TTF_GetError());
    }
    return impl_->emoji;
}

bool Fonts::TextHasGlyph(char32_t codepoint) {
    TTF_Font* f = Text(32);
    return f && TTF_GlyphIsProvided32(f, Uint32(codepoint)) != 0;
}

bool Fonts::EmojiHasGlyph(char32_t codepoint) {
    TTF_Font* f = Emoji();
    return f && TTF_GlyphIsProvided32(f, Uint32(codepoint)) != 0;
}

}  // namespace qb::engine
