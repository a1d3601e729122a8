#include "platform/engine/render/emoji_atlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <sys/mman.h>

#include "core/base/log.h"
#include "platform/engine/render/fonts.h"
#include "platform/engine/render/surface_ops.h"
#include "platform/engine/render/utf8.h"

namespace qb::engine {

namespace {
constexpr int kPad = 2;  // keeps bilinear sampling from bleeding into neighbours

/// A transparent page whose pixels are mapped zeroed by the kernel: the rows no emoji reached yet
/// take no memory (a page filled up from the top holds only its shelves). Made like
/// Texture::Create otherwise; the mapping goes with the last holder of the texture.
TexturePtr CreatePage(const std::string& name) {
    constexpr std::size_t kBytes = std::size_t(EmojiAtlas::kPageSize) * EmojiAtlas::kPageSize * 4;
    void* pixels = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) return Texture::Create(EmojiAtlas::kPageSize, EmojiAtlas::kPageSize, name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, EmojiAtlas::kPageSize, EmojiAtlas::kPageSize, 32,
                                                        EmojiAtlas::kPageSize * 4, SDL_PIXELFORMAT_RGBA32);
    TexturePtr texture = s ? Texture::FromSurface(s, name) : nullptr;
    if (!texture) {
        munmap(pixels, kBytes);
        return Texture::Create(EmojiAtlas::kPageSize, EmojiAtlas::kPageSize, name);
    }
    // The surface does not own its pixels: they are unmapped once the texture itself is gone.
    Texture* raw = texture.get();
    return TexturePtr(raw, [texture = std::move(texture), pixels](Texture*) mutable {
        texture.reset();
        munmap(pixels, kBytes);
    });
}

/// Drops the glyphs SDL_ttf keeps of the emoji font: each emoji is drawn once, into a page,
/// and its cached glyph (about 70 KB of colour pixels) would never be read again. Setting the
/// hinting it has empties the cache and changes nothing else.
void ForgetRenderedGlyphs(TTF_Font* font) { TTF_SetFontHinting(font, TTF_GetFontHinting(font)); }
}  // namespace

EmojiAtlas& EmojiAtlas::Instance() {
    static EmojiAtlas atlas;
    return atlas;
}

bool EmojiAtlas::Place(int w, int h, int& page, int& x, int& y) {
    w += kPad;
    h += kPad;
    if (w > kPageSize || h > kPageSize) return false;
    for (std::size_t p = 0; p < packing_.size(); ++p) {
        Page& pg = packing_[p];
        for (Shelf& s : pg.shelves) {
            if (h <= s.height && s.x + w <= kPageSize) {
                page = int(p), x = s.x, y = s.y;
                s.x += w;
                return true;
            }
        }
        if (pg.nextY + h <= kPageSize) {
            pg.shelves.push_back({pg.nextY, h, w});
            page = int(p), x = 0, y = pg.nextY;
            pg.nextY += h;
            return true;
        }
    }
    Page fresh;
    fresh.texture = CreatePage("emoji-atlas-" + std::to_string(packing_.size()));
    if (!fresh.texture) return false;
    fresh.shelves.push_back({0, h, w});
    fresh.nextY = h;
    packing_.push_back(fresh);
    pages_.push_back(fresh.texture);
    page = int(packing_.size()) - 1, x = 0, y = 0;
    return true;
}

SpritePtr EmojiAtlas::Get(std::string_view cluster) {
    std::string key(cluster);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    SpritePtr result;
    TTF_Font* font = Fonts::Instance().Emoji();
    std::size_t pos = 0;
    char32_t first = cluster.empty() ? 0 : utf8::Next(cluster, pos);
    if (font && first && TTF_GlyphIsProvided32(font, Uint32(first))) {
        SDL_Surface* glyph = TTF_RenderUTF8_Blended(font, key.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = glyph ? pixels::CopyRgba(glyph) : nullptr;
        if (glyph) SDL_FreeSurface(glyph);
        ForgetRenderedGlyphs(font);
        int page = 0, x = 0, y = 0;
        if (rgba && Place(rgba->w, rgba->h, page, x, y)) {
            TexturePtr tex = packing_[std::size_t(page)].texture;
            SDL_Rect src{0, 0, rgba->w, rgba->h};
            SDL_Rect dst{x, y, rgba->w, rgba->h};
            SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(rgba, &src, tex->surface(), &dst);
            tex->MarkDirty();
            result = Sprite::Create(tex, Rect(float(x), float(y), float(rgba->w), float(rgba->h)), {0.5f, 0.5f},
                                    kPixelsPerUnit, {}, key);
        }
        if (rgba) SDL_FreeSurface(rgba);
    }
    if (!result) Log::Warning("EmojiAtlas", "no picture for emoji \"" + key + "\"");
    sprites_.emplace(std::move(key), result);
    return result;
}

SpritePtr EmojiAtlas::Alone(std::string_view cluster) {
    std::string key(cluster);
    if (auto it = alone_.find(key); it != alone_.end()) return it->second;
    SpritePtr result;
    if (SpritePtr placed = Get(cluster)) {
        const Rect& r = placed->rect();
        const SDL_Rect src{int(r.x), int(r.y), int(r.width), int(r.height)};
        SDL_Surface* own = pixels::NewSurface(src.w, src.h);
        SDL_Surface* page = placed->texture()->surface();
        SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_NONE);
        if (own && SDL_BlitSurface(page, &src, own, nullptr) == 0) {
            if (TexturePtr tex = Texture::FromSurface(own, "emoji " + key))
                result = Sprite::Create(tex, Rect(0.f, 0.f, r.width, r.height), placed->pivot(), placed->pixelsPerUnit(), {}, key);
            own = nullptr;  // the texture has it
        }
        SDL_SetSurfaceBlendMode(page, SDL_BLENDMODE_BLEND);
        if (own) SDL_FreeSurface(own);
    }
    alone_.emplace(std::move(key), result);
    return result;
}

}  // namespace qb::engine
