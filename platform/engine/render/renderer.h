#pragma once
// The drawing back end: triangles with a texture, a blend mode and a clip, into the window or
// a render texture. SdlRenderer serves both the window (SDL's accelerated renderer) and the
// headless screenshots (SDL's software renderer into a surface), so they share all drawing code.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/scaled_copies.h"
#include "platform/engine/render/texture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Rect;

namespace qb::engine {

/// A vertex in target pixels (x right, y down) with texture coordinates (0..1, v down).
struct RenderVertex {
    float x = 0.f, y = 0.f;
    Color color;
    float u = 0.f, v = 0.f;
};

enum class BlendMode { Alpha, Additive, Multiply };

class IRenderer {
public:
    virtual ~IRenderer() = default;
    /// Pixels of the current target.
    virtual Vector2 size() const = 0;
    /// Draws into a render texture from now on (null: the output again).
    virtual void SetTarget(Texture* target) = 0;
    virtual void Clear(Color color) = 0;
    /// Pixels of the current target, y down; null for none.
    virtual void SetClip(const Rect* clip) = 0;
    /// Triangles by index (indices may be null for a plain list). texture may be null (colour only).
    virtual void DrawTriangles(Texture* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend) = 0;
    /// Blurs what is already drawn inside area (pixels) by about radius pixels.
    virtual void BackdropBlur(const Rect& area, float radius) = 0;
    /// Shows the frame (window) or finishes it (software).
    virtual void Present() = 0;
    /// The part of the output being redrawn (pixels, y down), or null for all of it. Drawing
    /// that can't touch it may be left out.
    virtual const Rect* redrawnPart() const { return nullptr; }
};

/// A renderer that only counts what it is given: for tests and benchmarks of the drawing code.
class NullRenderer final : public IRenderer {
public:
    explicit NullRenderer(Vector2 size = {540.f, 960.f}) : size_(size) {}
    Vector2 size() const override { return size_; }
    void SetTarget(Texture*) override {}
    void Clear(Color) override {}
    void SetClip(const Rect*) override {}
    void DrawTriangles(Texture*, const RenderVertex*, int vertexCount, const int*, int indexCount, BlendMode) override {
        ++calls;
        triangles += (indexCount > 0 ? indexCount : vertexCount) / 3;
    }
    void BackdropBlur(const Rect&, float) override {}
    void Present() override { ++frames; }
    int calls = 0, triangles = 0, frames = 0;

private:
    Vector2 size_;
};

class SdlRenderer final : public IRenderer {
public:
    /// Wraps a renderer made for a window (not owned).
    explicit SdlRenderer(SDL_Renderer* renderer);
    /// A software renderer drawing into an RGBA32 surface of width x height (owned). Null on failure.
    static std::unique_ptr<SdlRenderer> CreateSoftware(int width, int height);
    /// A software renderer drawing into a window's own surface (the surface stays the window's).
    /// The surface keeps its picture between frames, so a frame can redraw only part of it.
    /// Null (logged) on failure.
    static std::unique_ptr<SdlRenderer> CreateForWindowSurface(SDL_Surface* windowSurface);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vector2 size() const override;
    void SetTarget(Texture* target) override;
    void Clear(Color color) override;
    void SetClip(const Rect* clip) override;
    void DrawTriangles(Texture* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override;
    void BackdropBlur(const Rect& area, float radius) override;
    void Present() override;

    SDL_Renderer* native() const { return renderer_; }
    /// Software renderers: the surface drawn into (RGBA32). Null for window renderers.
    SDL_Surface* surface() const { return surface_; }
    /// RGBA of one output pixel as 0xRRGGBBAA (software renderers read their surface).
    std::uint32_t ReadPixel(int x, int y);
    /// Writes the output as PNG. False (logged) on failure.
    bool SavePng(const std::string& path);
    /// Uploaded textures held now (for tests of the cache).
    std::size_t cachedTextures() const { return cache_.size(); }
    /// Software renderers: pictures kept scaled to the size they are drawn at (a picture
    /// larger than a tile on a side counts each tile kept).
    std::size_t scaledCopies() const { return scaled_.count(); }
    /// Their pixels' bytes.
    std::size_t scaledBytes() const { return scaled_.bytes(); }
    /// The bytes the scaled copies may keep, never passed: past it the least recently drawn go
    /// first, and a copy that still would not fit (the frame under way drew all the others) is
    /// drawn without being kept. Window-surface renderers start with one screen's worth, at
    /// least 8 MiB.
    void scaledBudget(std::size_t bytes) { scaled_.budget(bytes); }
    std::size_t scaledBudget() const { return scaled_.budget(); }
    /// A scaled picture larger than side x side pixels on a side is kept in tiles of that side
    /// (in its own pixels), and only those that meet the part of the output being drawn are
    /// made: a picture scaled far past the screen keeps about a screen of them. 0 keeps every
    /// picture whole. The pixels drawn are the same either way.
    void scaledTile(int side) { scaled_.tile(side); }
    int scaledTile() const { return scaled_.tile(); }
    /// The scaled copies' cache (for tests and benchmarks).
    const ScaledCopies& scaled() const { return scaled_; }

    /// Window renderers: the output is drawn into a kept picture of the output's size, which
    /// Present copies to the window; a frame can then redraw only part of it. False (logged)
    /// when the renderer can't keep one (the output is drawn directly then).
    bool KeepPicture(bool on);
    bool keepsPicture() const { return canvas_ != nullptr || windowSurface_; }
    /// Window-surface renderers: runs the queued drawing without presenting (the caller shows
    /// the parts that changed).
    void Flush();
    /// Drawing into the output (clears included) is limited to `area` until reset with null.
    void SetFrameClip(const Rect* area);

    /// Window-surface renderers: a second picture of the output's size and pixel layout (the
    /// layer), which holds the part of the frame that rests. While on, drawing into the output
    /// goes into the layer (the frame clip holds there too). False (logged) when the layer
    /// can't be made.
    bool DrawIntoLayer(bool on);
    /// Copies the layer into the output, within the frame clip.
    void ShowLayer();
    /// Lets the layer go.
    void DropLayer();
    /// While on, a lone quad is drawn as a quad of a larger batch is (its edges rounded, not
    /// its size kept): for the parts of one batch drawn apart, as the layer draws them.
    void BatchRounding(bool on) { batchRounding_ = on; }
    bool hasLayer() const { return layer_ != nullptr; }
    /// The layer's bytes (none without one).
    std::size_t layerBytes() const;
    const Rect* redrawnPart() const override { return frameClipped_ && !target_ ? &frameClip_ : nullptr; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint32_t version = 0;
        int width = 0, height = 0;
        bool target = false;       // a render target: its pixels live only here
        std::uint64_t lastUse = 0;  // the frame it was last drawn in (window surfaces)
    };
    SDL_Texture* Upload(Texture& texture);
    /// Copies a texture's RGBA32 pixels into its upload, in the layout the upload has.
    void UpdatePixels(SDL_Texture* t, SDL_Surface* s);
    /// Software renderers: one opaque white pixel that stands in for "no texture".
    SDL_Texture* White();
    void Forget(std::uint64_t id);
    /// Software renderers: draws a batch of quads, the upright textured ones as copies of
    /// a kept copy scaled to their size (so a redrawn part blits only its own pixels, and the
    /// same pixels as a whole frame). False when the batch isn't quads (drawn as triangles).
    bool DrawQuadsAsCopies(Texture& texture, const RenderVertex* v, int n, const int* indices, int indexCount,
                           BlendMode blend);
    /// The texture's upload, its blend and scale modes set for a draw.
    SDL_Texture* UploadToDraw(Texture& texture, BlendMode blend);
    std::uint32_t SoftwareTextureFormat() const;
    ScaledCopies scaled_;
    std::uint64_t frames_ = 0;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool owned_ = false;
    bool windowSurface_ = false;  // draws into a window's surface, which the window owns
    bool software_ = false;  // SDL's software rasteriser leaves hairline gaps at fractional edges
    Texture* target_ = nullptr;
    std::unordered_map<std::uint64_t, Entry> cache_;
    std::vector<char> vertexBuffer_;
    std::vector<std::uint8_t> convertBuffer_;
    SDL_Texture* white_ = nullptr;
    SDL_Texture* blurTexture_ = nullptr;
    int blurW_ = 0, blurH_ = 0;
    std::uint32_t blurFormat_ = 0;  // its pixel layout
    SDL_Texture* layer_ = nullptr;  // the resting part of the frame, window surfaces only
    bool intoLayer_ = false;
    bool batchRounding_ = false;
    std::uint32_t outputFormat_ = 0;
    int outputW_ = 0, outputH_ = 0;
    SDL_Texture* canvas_ = nullptr;  // the kept picture, when on
    int canvasW_ = 0, canvasH_ = 0;
    bool frameClipped_ = false;
    Rect frameClip_;
    void ApplyClip(const Rect* clip);
    bool EnsureCanvas();
};

}  // namespace qb::engine
