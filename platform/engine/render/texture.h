#pragma once
// Pictures the renderers draw: CPU pixels (an RGBA32 surface) that each renderer uploads once
// per version, or a render target that only a renderer holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/frame_changes.h"

struct SDL_Surface;

namespace qb::engine {

enum class FilterMode { Point, Bilinear };

class Texture {
public:
    /// Takes ownership of surface and converts it to RGBA32 when needed. Null gives null.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});
    /// A transparent texture of w x h pixels (w, h at least 1).
    static std::shared_ptr<Texture> Create(int width, int height, std::string name = {});
    /// A render target: pixels live in the renderer that draws into it (see Camera::targetTexture).
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height, std::string name = {});

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    /// Unique for the life of the process; renderers key their uploads by it.
    std::uint64_t id() const { return id_; }
    /// Bumped by MarkDirty; a renderer re-uploads when it changes.
    std::uint32_t version() const { return version_; }
    /// RGBA32 pixels; null for render targets.
    SDL_Surface* surface() const { return surface_; }
    bool isRenderTarget() const { return renderTarget_; }
    FilterMode filterMode() const { return filter_; }
    void filterMode(FilterMode mode) { filter_ = mode; }
    /// Call after changing the pixels of surface().
    void MarkDirty() { ++version_; FrameChanges::Mark(); }
    /// RGBA of one pixel (0 outside or for render targets), as 0xRRGGBBAA.
    std::uint32_t GetPixel(int x, int y) const;

    /// Renderers drop their uploads of a texture when it dies: `listener` is called with the
    /// id of every texture destroyed until RemoveDestroyListener(owner). Main thread only.
    static void AddDestroyListener(const void* owner, std::function<void(std::uint64_t)> listener);
    static void RemoveDestroyListener(const void* owner);

private:
    Texture(SDL_Surface* surface, int w, int h, bool target, std::string name);
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    FilterMode filter_ = FilterMode::Bilinear;
    std::uint64_t id_ = 0;
    std::uint32_t version_ = 0;
    std::string name_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace qb::engine
