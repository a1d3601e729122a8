#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/surface_ops.h"

namespace qb::engine {

namespace {
SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// SDL's software blitter blends two surfaces of one pixel layout with x86-only MMX code that
// rounds unlike its portable code, so the same frame came out different on x86-64 and ARM.
// Textures, render targets and the output therefore each get their own layout there: every
// blend between them takes the portable path, and a headless frame is the same on every CPU.
constexpr Uint32 kSoftwareTextureFormat = Uint32(SDL_PIXELFORMAT_RGBA8888);
constexpr Uint32 kSoftwareTargetFormat = Uint32(SDL_PIXELFORMAT_ARGB8888);
// A window's surface (XRGB) blends ARGB pictures on SDL's fast path; the window's picture
// needs no sameness across CPUs.
constexpr Uint32 kWindowSurfaceTextureFormat = Uint32(SDL_PIXELFORMAT_ARGB8888);
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    Texture::AddDestroyListener(this, [this](std::uint64_t id) { Forget(id); });
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateSoftware(int width, int height) {
    SDL_Surface* surface = pixels::NewSurface(width, height);
    if (!surface) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        Log::Error("Renderer", std::string("cannot create a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto out = std::make_unique<SdlRenderer>(r);
    out->surface_ = surface;
    out->owned_ = true;
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindowSurface(SDL_Surface* windowSurface) {
    if (!windowSurface) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(windowSurface);
    if (!r) {
        Log::Error("Renderer", std::string("cannot draw into the window's surface: ") + SDL_GetError());
        return nullptr;
    }
    auto out = std::make_unique<SdlRenderer>(r);
    out->owned_ = true;
    out->windowSurface_ = true;
    out->outputFormat_ = windowSurface->format->format;
    out->outputW_ = windowSurface->w, out->outputH_ = windowSurface->h;
    // One screen: the window's memory matters more than the map's first seconds, whose frames
    // redraw more than that and stretch what does not fit again (at two screens they fit, for
    // about 8 MiB more at 1080 x 1920). A frame at rest or with one tile moving makes little.
    out->scaledBudget(std::max(std::size_t(8) << 20, std::size_t(4) * std::size_t(windowSurface->w) *
                                                         std::size_t(windowSurface->h)));
    return out;
}

SdlRenderer::~SdlRenderer() {
    Texture::RemoveDestroyListener(this);
    for (auto& [id, e] : cache_) SDL_DestroyTexture(e.texture);
    scaled_.Clear();
    if (blurTexture_) SDL_DestroyTexture(blurTexture_);
    if (white_) SDL_DestroyTexture(white_);
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (layer_) SDL_DestroyTexture(layer_);
    if (owned_) {
        SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
}

std::uint32_t SdlRenderer::SoftwareTextureFormat() const {
    return windowSurface_ ? kWindowSurfaceTextureFormat : kSoftwareTextureFormat;
}

namespace {
// Pictures up to this many pixels keep copies in their tint (a tile at 1080 x 1920 is about 18,000).
constexpr std::int64_t kTintedCopyPixels = 128 * 128 * 2;
// Working buffers up to this size are kept for the next use; larger ones are let go.
constexpr std::size_t kKeptScratchBytes = std::size_t(1) << 20;
// Drawn frames after which an upload not drawn is let go.
constexpr std::uint64_t kUnusedFrames = 120;
}  // namespace

void SdlRenderer::Forget(std::uint64_t id) {
    scaled_.Forget(id);
    auto it = cache_.find(id);
    if (it == cache_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    cache_.erase(it);
}

Vector2 SdlRenderer::size() const {
    if (target_) return {float(target_->width()), float(target_->height())};
    if (canvas_) return {float(canvasW_), float(canvasH_)};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

SDL_Texture* SdlRenderer::Upload(Texture& texture) {
    auto it = cache_.find(texture.id());
    if (it != cache_.end()) it->second.lastUse = frames_;
    if (it != cache_.end() && it->second.version == texture.version()) return it->second.texture;
    if (texture.isRenderTarget()) {
        if (it != cache_.end()) return it->second.texture;
        SDL_Texture* t = SDL_CreateTexture(renderer_, software_ ? kSoftwareTargetFormat : Uint32(SDL_PIXELFORMAT_RGBA32),
                                           SDL_TEXTUREACCESS_TARGET, texture.width(), texture.height());
        if (!t) {
            Log::Error("Renderer", std::string("cannot create a render texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        cache_[texture.id()] = {t, texture.version(), texture.width(), texture.height(), true, frames_};
        return t;
    }
    SDL_Surface* s = texture.surface();
    if (!s) return nullptr;
    if (it != cache_.end() && it->second.width == s->w && it->second.height == s->h) {
        UpdatePixels(it->second.texture, s);
        it->second.version = texture.version();
        return it->second.texture;
    }
    if (it != cache_.end()) {
        SDL_DestroyTexture(it->second.texture);
        cache_.erase(it);
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, software_ ? SoftwareTextureFormat() : Uint32(SDL_PIXELFORMAT_RGBA32),
                                       SDL_TEXTUREACCESS_STATIC, s->w, s->h);
    if (!t) {
        Log::Error("Renderer", std::string("cannot upload a texture: ") + SDL_GetError());
        return nullptr;
    }
    UpdatePixels(t, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    cache_[texture.id()] = {t, texture.version(), s->w, s->h, false, frames_};
    return t;
}

void SdlRenderer::UpdatePixels(SDL_Texture* t, SDL_Surface* s) {
    if (!software_) {
        SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch);
        return;
    }
    const int pitch = s->w * 4;
    convertBuffer_.resize(std::size_t(pitch) * std::size_t(s->h));
    if (SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch, SoftwareTextureFormat(),
                          convertBuffer_.data(), pitch) != 0) {
        Log::Error("Renderer", std::string("cannot convert a texture: ") + SDL_GetError());
        return;
    }
    SDL_UpdateTexture(t, nullptr, convertBuffer_.data(), pitch);
    // A picture of a screen's size would keep its bytes here for good.
    if (convertBuffer_.capacity() > kKeptScratchBytes) std::vector<std::uint8_t>().swap(convertBuffer_);
}

SDL_Texture* SdlRenderer::White() {
    if (white_) return white_;
    white_ = SDL_CreateTexture(renderer_, SoftwareTextureFormat(), SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!white_) {
        Log::Error("Renderer", std::string("cannot make the white texture: ") + SDL_GetError());
        return nullptr;
    }
    const Uint32 opaque = 0xffffffffu;
    SDL_UpdateTexture(white_, nullptr, &opaque, 4);
    SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest);
    return white_;
}

void SdlRenderer::SetTarget(Texture* target) {
    SDL_Texture* t = nullptr;
    if (target) {
        if (!target->isRenderTarget()) {
            Log::Error("Renderer", "texture \"" + target->name() + "\" is not a render target");
            return;
        }
        t = Upload(*target);
        if (!t) return;
    }
    if (!t && canvas_ && EnsureCanvas()) t = canvas_;
    if (!t && intoLayer_) t = layer_;
    if (SDL_SetRenderTarget(renderer_, t) != 0) {
        Log::Error("Renderer", std::string("cannot set the render target: ") + SDL_GetError());
        return;
    }
    target_ = target;
}

bool SdlRenderer::KeepPicture(bool on) {
    if (!on) {
        if (canvas_) SDL_DestroyTexture(canvas_);
        canvas_ = nullptr;
        if (!target_) SDL_SetRenderTarget(renderer_, nullptr);
        return true;
    }
    if (owned_) return false;  // a software surface keeps its picture anyway
    if (canvas_) return true;
    return EnsureCanvas();
}

bool SdlRenderer::EnsureCanvas() {
    int w = 0, h = 0;
    SDL_Texture* current = SDL_GetRenderTarget(renderer_);
    if (current) SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (current) SDL_SetRenderTarget(renderer_, current);
    if (canvas_ && w == canvasW_ && h == canvasH_) return true;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(renderer_, software_ ? kSoftwareTargetFormat : Uint32(SDL_PIXELFORMAT_RGBA32),
                                SDL_TEXTUREACCESS_TARGET, std::max(1, w), std::max(1, h));
    if (!canvas_) {
        Log::Warning("Renderer", std::string("cannot keep the picture, drawing the window directly: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    canvasW_ = std::max(1, w), canvasH_ = std::max(1, h);
    return true;
}

bool SdlRenderer::DrawIntoLayer(bool on) {
    if (on && !layer_) {
        if (!windowSurface_) return false;
        // The output's own layout: a copy of the layer into it is then a plain copy of its bytes,
        // and what is drawn into the layer comes out as it would in the output.
        layer_ = SDL_CreateTexture(renderer_, outputFormat_, SDL_TEXTUREACCESS_TARGET, outputW_, outputH_);
        if (!layer_) {
            Log::Warning("Renderer", std::string("cannot keep a layer, drawing every part whole: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    }
    if (!layer_) return false;
    intoLayer_ = on;
    if (!target_) {
        if (SDL_SetRenderTarget(renderer_, on ? layer_ : nullptr) != 0)
            Log::Error("Renderer", std::string("cannot draw into the layer: ") + SDL_GetError());
        ApplyClip(nullptr);
    }
    return true;
}

void SdlRenderer::ShowLayer() {
    if (!layer_ || intoLayer_ || target_) return;
    SDL_Rect r{0, 0, outputW_, outputH_};
    if (frameClipped_) {
        const int x0 = std::max(0, int(std::floor(frameClip_.x))), y0 = std::max(0, int(std::floor(frameClip_.y)));
        const int x1 = std::min(outputW_, int(std::ceil(frameClip_.xMax())));
        const int y1 = std::min(outputH_, int(std::ceil(frameClip_.yMax())));
        if (x1 <= x0 || y1 <= y0) return;
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(layer_, 255, 255, 255);
    SDL_SetTextureAlphaMod(layer_, 255);
    if (SDL_RenderCopy(renderer_, layer_, &r, &r) != 0)
        Log::Error("Renderer", std::string("cannot show the layer: ") + SDL_GetError());
    ApplyClip(nullptr);
}

void SdlRenderer::DropLayer() {
    if (!layer_) return;
    if (intoLayer_) DrawIntoLayer(false);
    SDL_DestroyTexture(layer_);
    layer_ = nullptr;
}

std::size_t SdlRenderer::layerBytes() const {
    return layer_ ? std::size_t(outputW_) * std::size_t(outputH_) * 4 : 0;
}

void SdlRenderer::SetFrameClip(const Rect* area) {
    frameClipped_ = area != nullptr;
    if (area) frameClip_ = *area;
    ApplyClip(nullptr);
}

void SdlRenderer::Clear(Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r8(), c.g8(), c.b8(), c.a8());
    if (frameClipped_ && !target_) {
        // SDL's clear ignores the clip: fill only the part being redrawn.
        ApplyClip(nullptr);
        SDL_RenderFillRect(renderer_, nullptr);
        return;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::SetClip(const Rect* clip) { ApplyClip(clip); }

void SdlRenderer::ApplyClip(const Rect* clip) {
    const bool frame = frameClipped_ && !target_;
    if (!clip && !frame) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    float fx0 = -1e9f, fy0 = -1e9f, fx1 = 1e9f, fy1 = 1e9f;
    if (clip) fx0 = clip->x, fy0 = clip->y, fx1 = clip->xMax(), fy1 = clip->yMax();
    if (frame) {
        fx0 = std::max(fx0, frameClip_.x), fy0 = std::max(fy0, frameClip_.y);
        fx1 = std::min(fx1, frameClip_.xMax()), fy1 = std::min(fy1, frameClip_.yMax());
    }
    int x0 = int(std::floor(fx0)), y0 = int(std::floor(fy0));
    int x1 = int(std::ceil(fx1)), y1 = int(std::ceil(fy1));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = {-10, -10, 1, 1};  // an empty clip draws nothing
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::DrawTriangles(Texture* texture, const RenderVertex* v, int n, const int* indices, int indexCount,
                                BlendMode blend) {
    if (n <= 0) return;
    // SDL's software path turns an upright quad into a copy by working out its source rectangle
    // in floats, which Debian's ARM build of SDL fuses into multiply-adds: a glyph there lost a row.
    // Our own whole-pixel copies draw the same pixels on every CPU. They upload the texture only
    // when a copy needs it at its own size: a picture only ever drawn scaled keeps no second
    // copy of its pixels in the renderer.
    if (software_ && texture && !texture->isRenderTarget() && texture->surface() && indices &&
        DrawQuadsAsCopies(*texture, v, n, indices, indexCount, blend))
        return;
    SDL_Texture* t = nullptr;
    if (texture) {
        t = UploadToDraw(*texture, blend);
        if (!t) return;
    } else if (software_) {
        // Untextured triangles blend through a scratch surface of the target's own layout.
        t = White();
        if (!t) return;
        SDL_SetTextureBlendMode(t, ToSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    }
    vertexBuffer_.resize(sizeof(SDL_Vertex) * std::size_t(n));
    auto* out = reinterpret_cast<SDL_Vertex*>(vertexBuffer_.data());
    for (int i = 0; i < n; ++i) {
        // Shared edges on whole pixels: the software rasteriser then leaves no seams between quads.
        out[i].position = software_ ? SDL_FPoint{std::round(v[i].x), std::round(v[i].y)} : SDL_FPoint{v[i].x, v[i].y};
        out[i].color = {v[i].color.r8(), v[i].color.g8(), v[i].color.b8(), v[i].color.a8()};
        out[i].tex_coord = texture ? SDL_FPoint{v[i].u, v[i].v} : SDL_FPoint{0.5f, 0.5f};
    }
    if (SDL_RenderGeometry(renderer_, t, out, n, indices, indices ? indexCount : 0) != 0) {
        Log::Error("Renderer", std::string("drawing failed: ") + SDL_GetError());
    }
}

SDL_Texture* SdlRenderer::UploadToDraw(Texture& texture, BlendMode blend) {
    SDL_Texture* t = Upload(texture);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, ToSdl(blend));
    SDL_SetTextureScaleMode(t, texture.filterMode() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return t;
}

bool SdlRenderer::DrawQuadsAsCopies(Texture& texture, const RenderVertex* v, int n, const int* indices,
                                    int indexCount, BlendMode blend) {
    if (n % 4 != 0 || indexCount != n / 4 * 6) return false;
    for (int q = 0; q < n / 4; ++q) {
        const int* k = indices + q * 6;
        const int b = k[0];
        if (b < 0 || b + 3 >= n || k[1] != b + 1 || k[2] != b + 2 || k[3] != b || k[4] != b + 2 || k[5] != b + 3)
            return false;
    }
    const int texW = texture.surface()->w, texH = texture.surface()->h;
    const Vector2 output = size();
    const int outW = int(std::ceil(output.x)), outH = int(std::ceil(output.y));
    std::vector<int> pending;  // quads drawn as triangles, in order
    auto* out = reinterpret_cast<SDL_Vertex*>(vertexBuffer_.data());
    SDL_Texture* uploaded = nullptr;
    auto upload = [&] {
        if (!uploaded) uploaded = UploadToDraw(texture, blend);
        return uploaded;
    };
    // Turned quads from a small part of a large picture (an emoji turning on its page) are drawn
    // from a kept copy of that part, its texture coordinates moved onto it: an upload would hold
    // the whole page (4 MB). SDL truncates each corner's texel position, so the part's sides are
    // powers of two, with a texel to spare around the corners: every position then moves by a
    // whole number exactly and the same texels are sampled.
    auto fromPart = [&]() -> SDL_Texture* {
        if (uploaded || std::size_t(texW) * std::size_t(texH) * 4 <= kKeptScratchBytes) return nullptr;
        float x0 = float(texW), y0 = float(texH), x1 = 0.f, y1 = 0.f;
        for (int i : pending) {
            const float x = out[i].tex_coord.x * float(texW), y = out[i].tex_coord.y * float(texH);
            if (!(x >= 0.f && y >= 0.f && x <= float(texW) && y <= float(texH))) return nullptr;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        auto side = [](int need) {
            int p = 1;
            while (p < need) p *= 2;
            return p;
        };
        const int w = side(int(x1) - int(x0) + 3), h = side(int(y1) - int(y0) + 3);
        if (w > texW || h > texH || std::int64_t(w) * h * 4 > std::int64_t(texW) * texH) return nullptr;
        const SDL_Rect part{std::clamp(int(x0) - 1, 0, texW - w), std::clamp(int(y0) - 1, 0, texH - h), w, h};
        bool opaque = false;
        SDL_Rect from{};
        // Kept whatever the budget: a scratch copy may lie in a larger texture, whose sides would
        // not be the part's, and the upload it spares is larger.
        SDL_Texture* t = scaled_.Get(renderer_, SoftwareTextureFormat(), texture, part, w, h, SDL_Rect{0, 0, w, h},
                                     0xffffffu, opaque, from, true);
        if (!t || from.x != 0 || from.y != 0) return nullptr;
        for (int q = 0; q < int(pending.size()); q += 6)
            for (int c = 0; c < 4; ++c) {
                SDL_FPoint& uv = out[pending[std::size_t(q)] + c].tex_coord;
                uv = {(uv.x * float(texW) - float(part.x)) / float(w), (uv.y * float(texH) - float(part.y)) / float(h)};
            }
        SDL_SetTextureBlendMode(t, ToSdl(blend));
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        return t;
    };
    auto flush = [&] {
        if (pending.empty()) return;
        SDL_Texture* t = fromPart();
        if (!t) t = upload();
        if (t && SDL_RenderGeometry(renderer_, t, out, n, pending.data(), int(pending.size())) != 0)
            Log::Error("Renderer", std::string("drawing failed: ") + SDL_GetError());
        pending.clear();
    };
    vertexBuffer_.resize(sizeof(SDL_Vertex) * std::size_t(n));
    out = reinterpret_cast<SDL_Vertex*>(vertexBuffer_.data());
    for (int i = 0; i < n; ++i) {
        out[i].position = SDL_FPoint{std::round(v[i].x), std::round(v[i].y)};
        out[i].color = {v[i].color.r8(), v[i].color.g8(), v[i].color.b8(), v[i].color.a8()};
        out[i].tex_coord = SDL_FPoint{v[i].u, v[i].v};
    }
    for (int q = 0; q < n / 4; ++q) {
        const int b = indices[q * 6];
        // Corners: top left, top right, bottom right, bottom left.
        const SDL_Vertex &tl = out[b], &tr = out[b + 1], &br = out[b + 2], &bl = out[b + 3];
        auto same = [](SDL_Color a, SDL_Color c) { return a.r == c.r && a.g == c.g && a.b == c.b && a.a == c.a; };
        const bool upright = tl.position.y == tr.position.y && bl.position.y == br.position.y &&
                             tl.position.x == bl.position.x && tr.position.x == br.position.x &&
                             tl.position.x < tr.position.x && tl.position.y < bl.position.y &&
                             tl.tex_coord.x == bl.tex_coord.x && tr.tex_coord.x == br.tex_coord.x &&
                             tl.tex_coord.y == tr.tex_coord.y && bl.tex_coord.y == br.tex_coord.y &&
                             same(tl.color, tr.color) && same(tl.color, br.color) && same(tl.color, bl.color);
        SDL_Rect src{}, dst{};
        if (upright) {
            src.x = int(tl.tex_coord.x * float(texW)), src.y = int(tl.tex_coord.y * float(texH));
            src.w = int(tr.tex_coord.x * float(texW)) - src.x, src.h = int(bl.tex_coord.y * float(texH)) - src.y;
            dst = {int(tl.position.x), int(tl.position.y), int(tr.position.x - tl.position.x),
                   int(bl.position.y - tl.position.y)};
            // A picture of one quad keeps its size as it moves (its edges rounded apart it
            // would be a pixel wider or narrower from frame to frame, each a new copy); the
            // quads of one batch keep their shared edges.
            if (n == 4 && !batchRounding_) {
                const int w = int(std::lround(v[b + 1].x - v[b].x)), h = int(std::lround(v[b + 3].y - v[b].y));
                if (w > 0 && h > 0) dst.w = w, dst.h = h;
            }
        }
        if (!upright || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > texW || src.y + src.h > texH) {
            pending.insert(pending.end(), indices + q * 6, indices + q * 6 + 6);
            continue;
        }
        // A copy outside the part being redrawn would draw nothing there; SDL would still
        // set it up (its blitter is chosen again for every copy).
        if (const Rect* part = redrawnPart();
            part && (float(dst.x) >= std::ceil(part->xMax()) || float(dst.x + dst.w) <= std::floor(part->x) ||
                     float(dst.y) >= std::ceil(part->yMax()) || float(dst.y + dst.h) <= std::floor(part->y)))
            continue;
        // Nor is a picture beside the output worth a scaled copy (a map's far buildings made
        // tens of MB of them in one frame).
        if (dst.x >= outW || dst.y >= outH || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) continue;
        flush();
        // A small picture keeps a copy in its tint (a covered tile's shade): SDL's blitter for
        // a modulated blend is several times slower than its plain blend. A large one is
        // modulated as it is drawn, so a fade across it makes no screen-sized copies.
        const std::uint32_t tint = (std::uint32_t(tl.color.r) << 16) | (std::uint32_t(tl.color.g) << 8) | tl.color.b;
        const bool bake = tint != 0xffffff && std::int64_t(dst.w) * dst.h <= kTintedCopyPixels;
        const bool ownSize = src.w == dst.w && src.h == dst.h && !bake;
        // A small part of a large picture at its own size (an emoji from its page) is kept as a
        // copy of its rectangle: the upload would hold the whole page (4 MB) for it.
        const bool spriteOfAPage = ownSize && std::size_t(texW) * std::size_t(texH) * 4 > kKeptScratchBytes &&
                                   std::int64_t(src.w) * src.h * 4 <= std::int64_t(texW) * texH;
        const bool unscaled = ownSize && !spriteOfAPage;
        auto draw = [&](SDL_Texture* t, bool opaque, const SDL_Rect* from, const SDL_Rect& to) {
            // An opaque picture at full alpha is copied, not blended: the same pixels, a plain copy.
            SDL_SetTextureBlendMode(t, opaque && tl.color.a == 255 && blend == BlendMode::Alpha ? SDL_BLENDMODE_NONE
                                                                                              : ToSdl(blend));
            if (bake) SDL_SetTextureColorMod(t, 255, 255, 255);
            else SDL_SetTextureColorMod(t, tl.color.r, tl.color.g, tl.color.b);
            SDL_SetTextureAlphaMod(t, tl.color.a);
            if (SDL_RenderCopy(renderer_, t, from, &to) != 0)
                Log::Error("Renderer", std::string("drawing failed: ") + SDL_GetError());
        };
        if (unscaled) {
            SDL_Texture* t = upload();
            if (!t) continue;
            draw(t, false, &src, dst);
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
            continue;
        }
        const std::uint32_t copyTint = bake ? tint : 0xffffffu;
        const int side = scaled_.tile();
        if (side <= 0 || (dst.w <= side && dst.h <= side)) {
            bool opaque = false;
            SDL_Rect from{};
            if (SDL_Texture* t = scaled_.Get(renderer_, SoftwareTextureFormat(), texture, src, dst.w, dst.h,
                                             SDL_Rect{0, 0, dst.w, dst.h}, copyTint, opaque, from))
                draw(t, opaque && !spriteOfAPage, &from, dst);  // blended, as its upload is
            continue;
        }
        // Tiles: only those meeting the output (and the part being redrawn) are made and drawn;
        // as the picture moves, the tiles it still shows are found again.
        int vx0 = std::max(0, dst.x), vy0 = std::max(0, dst.y);
        int vx1 = std::min(outW, dst.x + dst.w), vy1 = std::min(outH, dst.y + dst.h);
        if (const Rect* part = redrawnPart()) {
            vx0 = std::max(vx0, int(std::floor(part->x))), vy0 = std::max(vy0, int(std::floor(part->y)));
            vx1 = std::min(vx1, int(std::ceil(part->xMax()))), vy1 = std::min(vy1, int(std::ceil(part->yMax())));
        }
        if (vx1 <= vx0 || vy1 <= vy0) continue;
        for (int ty = (vy0 - dst.y) / side * side; ty < vy1 - dst.y; ty += side)
            for (int tx = (vx0 - dst.x) / side * side; tx < vx1 - dst.x; tx += side) {
                const SDL_Rect tile{tx, ty, std::min(side, dst.w - tx), std::min(side, dst.h - ty)};
                bool opaque = false;
                SDL_Rect from{};
                if (SDL_Texture* t = scaled_.Get(renderer_, SoftwareTextureFormat(), texture, src, dst.w, dst.h, tile,
                                                 copyTint, opaque, from))
                    draw(t, opaque && !spriteOfAPage, &from, SDL_Rect{dst.x + tx, dst.y + ty, tile.w, tile.h});
            }
    }
    flush();
    return true;
}

void SdlRenderer::BackdropBlur(const Rect& area, float radius) {
    if (radius < 0.5f) return;
    Vector2 sz = size();
    int x0 = std::max(0, int(std::floor(area.x))), y0 = std::max(0, int(std::floor(area.y)));
    int x1 = std::min(int(sz.x), int(std::ceil(area.xMax()))), y1 = std::min(int(sz.y), int(std::ceil(area.yMax())));
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    // Work on a smaller copy: a blur of a few pixels survives a 2-4x reduction, and it is cheap.
    const int factor = std::clamp(int(radius / 2.f), 1, 4);
    if (factor == 1) {
        // At full size the output's own rows serve as the picture: read, blurred and drawn back
        // a band of rows at a time (each row once no later row needs it), so no screen-sized
        // copy is held (8 MB at 1080 x 1920).
        constexpr int kBand = 32;
        if (!blurTexture_ || blurW_ != r.w || blurH_ != kBand || blurFormat_ != SDL_PIXELFORMAT_RGBA32) {
            if (blurTexture_) SDL_DestroyTexture(blurTexture_);
            blurTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, r.w, kBand);
            blurW_ = r.w, blurH_ = kBand, blurFormat_ = SDL_PIXELFORMAT_RGBA32;
        }
        if (!blurTexture_) return;
        SDL_SetTextureBlendMode(blurTexture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(blurTexture_, SDL_ScaleModeLinear);
        pixels::BlurInBands(
            r.w, r.h, std::max(1, int(std::lround(radius))), kBand,
            [&](int first, int count, std::uint8_t* rows) {
                // Reading draws what is queued first: the rows drawn back so far lie above these.
                const SDL_Rect at{r.x, r.y + first, r.w, count};
                if (SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_RGBA32, rows, r.w * 4) != 0) return false;
                for (std::size_t k = 3; k < std::size_t(count) * std::size_t(r.w) * 4; k += 4) rows[k] = 255;  // opaque
                return true;
            },
            [&](int first, int count, const std::uint8_t* rows) {
                void* pixels = nullptr;
                int pitch = 0;
                // Locking waits for the band's last copy to be drawn.
                if (SDL_LockTexture(blurTexture_, nullptr, &pixels, &pitch) != 0) return false;
                for (int y = 0; y < count; ++y)
                    std::copy_n(rows + std::size_t(y) * std::size_t(r.w) * 4, std::size_t(r.w) * 4,
                                static_cast<std::uint8_t*>(pixels) + y * pitch);
                SDL_UnlockTexture(blurTexture_);
                const SDL_Rect from{0, 0, r.w, count}, to{r.x, r.y + first, r.w, count};
                return SDL_RenderCopy(renderer_, blurTexture_, &from, &to) == 0;
            });
        if (std::size_t(r.w) * kBand * 4 > kKeptScratchBytes) {
            SDL_RenderFlush(renderer_);
            SDL_DestroyTexture(blurTexture_);
            blurTexture_ = nullptr;
        }
        return;
    }
    const int sw = std::max(1, r.w / factor), sh = std::max(1, r.h / factor);
    // The reduced picture is stretched back; SDL stretches straight into the output only when
    // both have one layout, else it first made a stretched copy of the area's size (8 MB for a
    // 1080 x 1920 screen). On a software output the reduced picture takes the output's layout,
    // and the texture it is made in is kept for the next blur while its size and layout hold.
    Uint32 into = SDL_PIXELFORMAT_RGBA32;
    if (software_) {
        if (target_ || canvas_) into = kSoftwareTargetFormat;
        else if (intoLayer_ || windowSurface_) into = outputFormat_;
        else if (surface_) into = surface_->format->format;
    }
    if (SDL_BYTESPERPIXEL(into) != 4) into = SDL_PIXELFORMAT_RGBA32;
    const bool ownLayout = into != Uint32(SDL_PIXELFORMAT_RGBA32);
    // The blurred picture is made in the texture that shows it: no copy of it beside.
    if (!blurTexture_ || blurW_ != sw || blurH_ != sh || blurFormat_ != into) {
        if (blurTexture_) SDL_DestroyTexture(blurTexture_);
        blurTexture_ = SDL_CreateTexture(renderer_, into, SDL_TEXTUREACCESS_STREAMING, sw, sh);
        blurW_ = sw, blurH_ = sh, blurFormat_ = into;
    }
    if (!blurTexture_) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(blurTexture_, nullptr, &pixels, &pitch) != 0) return;
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormatFrom(pixels, sw, sh, 32, pitch, SDL_PIXELFORMAT_RGBA32);
    bool ok = small != nullptr;
    if (ok) {
        // The screen is read and reduced a band of rows at a time: a grab of the whole area was
        // a screen's worth of memory beside the blur (8 MB at 1080 x 1920).
        SDL_FillRect(small, nullptr, 0);
        const SDL_Rect all{0, 0, r.w, r.h};
        constexpr int kBandRows = 16;  // rows of the reduced copy made from one band
        ok = pixels::BlitOverInBands(all, small, SDL_FRect{0, 0, float(sw), float(sh)}, kBandRows,
                                     [&](int first, int count, SDL_Surface* band) {
                                         const SDL_Rect rows{r.x, r.y + first, r.w, count};
                                         if (SDL_RenderReadPixels(renderer_, &rows, SDL_PIXELFORMAT_RGBA32, band->pixels,
                                                                  band->pitch) != 0)
                                             return false;
                                         auto* p = static_cast<std::uint8_t*>(band->pixels);
                                         for (int y = 0; y < count; ++y)  // opaque: the backdrop is what is visible
                                             for (int x = 0; x < r.w; ++x) p[y * band->pitch + x * 4 + 3] = 255;
                                         return true;
                                     });
    }
    if (ok) pixels::Blur(small, std::max(1, int(std::lround(radius / float(factor)))));
    if (ok && ownLayout) {
        // Into the output's layout a row at a time, by the blit SDL converted its stretched copy
        // with (down to the unused byte of a layout without alpha).
        std::vector<std::uint8_t> row(std::size_t(sw) * 4);
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(row.data(), sw, 1, 32, sw * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels, sw, sh, 32, pitch, into);
        ok = from && to;
        if (ok) SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
        for (int y = 0; ok && y < sh; ++y) {
            auto* line = static_cast<std::uint8_t*>(pixels) + std::size_t(y) * std::size_t(pitch);
            std::copy(line, line + row.size(), row.begin());
            SDL_Rect at{0, y, sw, 1};
            ok = SDL_BlitSurface(from, nullptr, to, &at) == 0;
        }
        if (from) SDL_FreeSurface(from);
        if (to) SDL_FreeSurface(to);
    }
    if (small) SDL_FreeSurface(small);
    SDL_UnlockTexture(blurTexture_);
    if (ok) {
        SDL_SetTextureBlendMode(blurTexture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(blurTexture_, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, blurTexture_, nullptr, &r);
    }
    // A large one is not kept for the next blur: it would stay in memory while nothing blurs.
    if (std::size_t(sw) * std::size_t(sh) * 4 > kKeptScratchBytes) {
        SDL_RenderFlush(renderer_);
        SDL_DestroyTexture(blurTexture_);
        blurTexture_ = nullptr;
    }
}

void SdlRenderer::Flush() {
    SDL_RenderFlush(renderer_);
    // Scaled copies not drawn for a while (a size an animation passed through) are let go.
    ++frames_;
    scaled_.EndFrame();
    // So are uploads: the texture keeps its pixels, and one is made again when next drawn.
    if (frames_ % 30 == 0) {
        for (auto it = cache_.begin(); it != cache_.end();) {
            if (it->second.target || frames_ - it->second.lastUse <= kUnusedFrames) {
                ++it;
                continue;
            }
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        }
    }
}

void SdlRenderer::Present() {
    if (canvas_ && !owned_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        SDL_SetRenderTarget(renderer_, canvas_);
        return;
    }
    SDL_RenderPresent(renderer_);
}

std::uint32_t SdlRenderer::ReadPixel(int x, int y) {
    std::uint8_t p[4] = {0, 0, 0, 0};
    if (surface_ && !target_) {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        std::copy(row + x * 4, row + x * 4 + 4, p);
    } else {
        SDL_Rect r{x, y, 1, 1};
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return 0;
    }
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool SdlRenderer::SavePng(const std::string& path) {
    SDL_Surface* shot = nullptr;
    if (surface_ && !target_) {
        shot = surface_;
    } else {
        Vector2 sz = size();
        shot = pixels::NewSurface(int(sz.x), int(sz.y));
        if (!shot || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
            Log::Error("Renderer", std::string("cannot read the frame: ") + SDL_GetError());
            if (shot) SDL_FreeSurface(shot);
            return false;
        }
    }
    bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) Log::Error("Renderer", "cannot write " + path + ": " + IMG_GetError());
    if (shot != surface_) SDL_FreeSurface(shot);
    return ok;
}

}  // namespace qb::engine
