/*
 * Builds textures either around an SDL surface held in RGBA32 or, for render targets, around a
 * size alone. FromSurface is the path to a pixel texture, and Create goes through it too, so both
 * end up with the same format and blend mode. Each texture takes an id at construction and reports
 * it on destruction to a process-wide listener list.
 */
#include "platform/engine/render/texture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/base/log.h"

namespace qb::engine {

namespace {
// Atomic, so textures constructed on different threads still get different ids.
std::atomic<std::uint64_t> g_nextId{1};
std::vector<std::pair<const void*, std::function<void(std::uint64_t)>>>& Listeners() {
    // Leaked on purpose: textures held by other statics die after this function's statics would.
    static auto* listeners = new std::vector<std::pair<const void*, std::function<void(std::uint64_t)>>>();
    return *listeners;
}
}  // namespace

void Texture::AddDestroyListener(const void* owner, std::function<void(std::uint64_t)> listener) {
    Listeners().emplace_back(owner, std::move(listener));
}

void Texture::RemoveDestroyListener(const void* owner) {
    auto& l = Listeners();
    // Drops every entry registered under this owner, not just the first.
    l.erase(std::remove_if(l.begin(), l.end(), [&](const auto& e) { return e.first == owner; }), l.end());
}

Texture::Texture(SDL_Surface* surface, int w, int h, bool target, std::string name)
    : surface_(surface), width_(w), height_(h), renderTarget_(target), id_(g_nextId++), name_(std::move(name)) {}

Texture::~Texture() {
    if (surface_) SDL_FreeSurface(surface_);
    // Listeners get only the id, since the pixels are already freed. The loop walks the live list,
    // so a listener must not add or remove listeners.
    for (auto& [owner, listener] : Listeners()) listener(id_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // Freed before the result is checked: the caller's surface is gone even when the
        // conversion fails.
        SDL_FreeSurface(surface);
        if (!converted) {
            Log::Error("Texture", std::string("cannot convert surface: ") + SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    return std::shared_ptr<Texture>(new Texture(surface, surface->w, surface->h, false, std::move(name)));
}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::string name) {
    width = std::max(1, width);
    height = std::max(1, height);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("Texture", std::string("cannot create surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(s, nullptr, 0);
    // The format already matches, so FromSurface adopts this surface without converting it.
    return FromSurface(s, std::move(name));
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height, std::string name) {
    return std::shared_ptr<Texture>(
        new Texture(nullptr, std::max(1, width), std::max(1, height), true, std::move(name)));
}

std::uint32_t Texture::GetPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // pitch is the row length in bytes and may include padding, so width * 4 cannot replace it.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const std::uint8_t* p = row + x * 4;
    // RGBA32 fixes the byte order in memory on any platform: bytes 10 20 30 FF give 0x102030FF.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace qb::engine
