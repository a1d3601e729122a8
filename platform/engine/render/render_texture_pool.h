#pragma once
// Pictures a pass draws into for the length of one camera's drawing (a mask, say), lent out by
// size and format and given back after: a pass asks every frame without making one each time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/render/texture.h"

namespace qb::engine {

enum class RenderTextureFormat {
    R8,      ///< one 8-bit channel a pixel
    ARGB32,  ///< four 8-bit channels a pixel, in memory order R, G, B, A
};

/// Pixels in CPU memory, rows top first (the target's y down), bytes in the format's order.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBuffer, RenderTextureFormat format);
    int width() const { return width_; }
    int height() const { return height_; }
    /// Bits of the depth buffer asked for (kept as asked; the 2D passes use none).
    int depthBuffer() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == RenderTextureFormat::R8 ? 1 : 4; }
    FilterMode filterMode() const { return filter_; }
    void filterMode(FilterMode mode) { filter_ = mode; }
    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* row(int y) { return bytes_.data() + std::size_t(y) * std::size_t(width_) * std::size_t(bytesPerPixel()); }
    const std::uint8_t* row(int y) const {
        return bytes_.data() + std::size_t(y) * std::size_t(width_) * std::size_t(bytesPerPixel());
    }
    /// Every byte to zero (black; transparent for ARGB32).
    void Clear();
    std::size_t bytes() const { return bytes_.size(); }

    /// The shared pool's lending (the engine's `RenderTexture.GetTemporary` / `ReleaseTemporary`).
    static RenderTexture* GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format);
    static void ReleaseTemporary(RenderTexture* texture);

private:
    int width_, height_, depth_;
    RenderTextureFormat format_;
    FilterMode filter_ = FilterMode::Bilinear;
    std::vector<std::uint8_t> bytes_;
};

class RenderTexturePool {
public:
    static RenderTexturePool& Shared();
    /// A texture of that size and format, idle since it was given back or made now. Sizes below
    /// one pixel are taken as one. Its pixels are what the last user left.
    RenderTexture* GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format);
    /// Takes a lent texture back; one the pool did not lend (or got back already) is logged.
    void ReleaseTemporary(RenderTexture* texture);
    /// Textures made since the pool started (a pass that asks each frame makes one, once).
    std::size_t created() const { return created_; }
    std::size_t inUse() const { return lent_.size(); }
    std::size_t idle() const { return idle_.size(); }
    /// Lets the idle textures go.
    void ReleaseIdle() { idle_.clear(); }
    /// Lets go the textures idle for more than kIdleFrames frames (a pass that stopped asking);
    /// also done on every lending.
    void Trim();
    /// Idle textures kept at most; past it the longest idle goes (a screen of another size).
    static constexpr std::size_t kKeptIdle = 4;
    static constexpr std::int64_t kIdleFrames = 120;

private:
    struct Idle {
        std::unique_ptr<RenderTexture> texture;
        std::int64_t since = 0;  // the frame it came back
    };
    std::vector<Idle> idle_;  // the longest idle first
    std::vector<std::unique_ptr<RenderTexture>> lent_;
    std::size_t created_ = 0;
};

}  // namespace qb::engine
