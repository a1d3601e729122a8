/*
 * Allocates pixel buffers in CPU memory and recycles them through a shared pool. The pool owns
 * every texture it makes, moving it between the lent and idle lists, so the raw pointer a caller
 * holds stays valid until it is given back. Lending trims old idle textures first, then reuses a
 * match or makes a new one.
 */
#include "platform/engine/render/render_texture_pool.h"

#include <algorithm>
#include <cstring>

#include "core/base/log.h"
#include "core/time/clock.h"

namespace qb::engine {

RenderTexture::RenderTexture(int width, int height, int depthBuffer, RenderTextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), depth_(depthBuffer), format_(format) {
    // Widened before multiplying, so a large picture doesn't overflow int.
    bytes_.assign(std::size_t(width_) * std::size_t(height_) * std::size_t(bytesPerPixel()), 0);
}

void RenderTexture::Clear() { std::fill(bytes_.begin(), bytes_.end(), std::uint8_t(0)); }

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format) {
    return RenderTexturePool::Shared().GetTemporary(width, height, depthBuffer, format);
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) { RenderTexturePool::Shared().ReleaseTemporary(texture); }

RenderTexturePool& RenderTexturePool::Shared() {
    static RenderTexturePool pool;
    return pool;
}

RenderTexture* RenderTexturePool::GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format) {
    // The same clamp as the constructor's, so a request for 0 x 0 finds an idle 1 x 1 texture.
    width = std::max(1, width), height = std::max(1, height);
    Trim();
    // The most recently returned fitting one: its pages are the likeliest still warm.
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        RenderTexture& t = *it->texture;
        if (t.width() != width || t.height() != height || t.format() != format || t.depthBuffer() != depthBuffer) continue;
        lent_.push_back(std::move(it->texture));
        // A reverse iterator's base is one element further on, so next(it).base() is the entry
        // just emptied by the move.
        idle_.erase(std::next(it).base());
        return lent_.back().get();
    }
    lent_.push_back(std::make_unique<RenderTexture>(width, height, depthBuffer, format));
    ++created_;
    return lent_.back().get();
}

void RenderTexturePool::ReleaseTemporary(RenderTexture* texture) {
    if (!texture) return;
    // Compares addresses only, so an unknown pointer is never dereferenced.
    auto it = std::find_if(lent_.begin(), lent_.end(), [&](const auto& t) { return t.get() == texture; });
    if (it == lent_.end()) {
        Log::Error("RenderTexturePool", "a texture the pool did not lend was given back");
        return;
    }
    // Appending keeps the longest idle in front, which the eviction below and the backward search
    // in GetTemporary rely on.
    idle_.push_back({std::move(*it), Clock().frameCount()});
    lent_.erase(it);
    while (idle_.size() > kKeptIdle) idle_.erase(idle_.begin());
}

void RenderTexturePool::Trim() {
    const std::int64_t now = Clock().frameCount();
    // One given back in frame 100 is kept through frame 220 and goes at 221.
    std::erase_if(idle_, [now](const Idle& i) { return now - i.since > kIdleFrames; });
}

}  // namespace qb::engine
