#include "platform/engine/render/emoji_atlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "core/base/log.h"
#include "platform/engine/render/fonts.h"
#include "platform/engine/render/surface_ops.h"
#include "platform/engine/render/utf8.h"

namespace qb::engine {

namespace {
constexpr int kPad = 2;  // keeps bilinear sampling from bleeding into neighbours
}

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
    fresh.texture = Texture::Create(kPageSize, kPageSize, "emoji-atlas-" + std::to_string(packing_.size()));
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
