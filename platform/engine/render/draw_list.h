#pragma once
// The per-frame list of things to draw: meshes (mostly quads) in target pixels with a sort key,
// a texture, a material and a clip. Built by the scene drawing code, sorted, then submitted to a
// renderer, which is where material effects are applied.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/renderer.h"

namespace qb::engine {

/// Drawing order: lower first. Levels compare in turn: the bucket (camera pass / canvas), then up
/// to three (layer value, order, depth) levels (outer sorting group, inner group, the renderer
/// itself), then the sequence in which items were added.
struct SortKey {
    struct Level {
        std::int32_t layer = 0;
        std::int32_t order = 0;
        float depth = 0.f;  ///< larger is drawn first (further from the camera)
    };
    std::int32_t bucket = 0;
    Level levels[3];
    std::uint32_t sequence = 0;

    friend bool operator<(const SortKey& a, const SortKey& b) {
        if (a.bucket != b.bucket) return a.bucket < b.bucket;
        for (int i = 0; i < 3; ++i) {
            const Level& x = a.levels[i];
            const Level& y = b.levels[i];
            if (x.layer != y.layer) return x.layer < y.layer;
            if (x.order != y.order) return x.order < y.order;
            if (x.depth != y.depth) return x.depth > y.depth;
        }
        return a.sequence < b.sequence;
    }
};

struct DrawCommand {
    SortKey key;
    Texture* texture = nullptr;          ///< null: untextured (colour only)
    const Material* material = nullptr;  ///< null: plain drawing
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;       ///< quads are 4 vertices (tl, tr, br, bl)
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;        ///< 0: the vertices are quads
    bool clipped = false;
    Rect clip;                           ///< target pixels, y down
};

class DrawList {
public:
    void Clear();
    /// A quad; corners in order top-left, top-right, bottom-right, bottom-left (any winding).
    DrawCommand& AddQuad(Texture* texture, const RenderVertex corners[4], const SortKey& key,
                         const Material* material = nullptr, BlendMode blend = BlendMode::Alpha);
    /// An indexed mesh (indices relative to its own vertices).
    DrawCommand& AddMesh(Texture* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                         int indexCount, const SortKey& key, const Material* material = nullptr,
                         BlendMode blend = BlendMode::Alpha);
    /// Stable sort by key.
    void Sort();
    /// Draws every command in list order.
    void Submit(IRenderer& renderer) const { Submit(renderer, 0, commands_.size()); }
    /// Draws the commands [first, last) as Submit would draw them within a whole list, when
    /// both are where Submit starts a batch (see BatchStart).
    void Submit(IRenderer& renderer, std::size_t first, std::size_t last) const;
    /// True when Submit starts a new draw at command i (it draws a batch of neighbours that
    /// share their texture, blend and clip in one go, and a shine over a picture's parts).
    bool BatchStart(std::size_t i) const;
    /// True when Submit would draw command b in one go with command a were b to follow a.
    bool Joins(std::size_t a, std::size_t b) const;

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<RenderVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    std::size_t size() const { return commands_.size(); }
    std::uint32_t NextSequence() { return sequence_++; }

private:
    void SubmitEffect(IRenderer& renderer, const DrawCommand& c) const;
    /// One shine band across the parts of one picture (the nine of a sliced image, or one quad).
    void SubmitShine(IRenderer& renderer, const DrawCommand* parts, std::size_t count) const;
    std::vector<DrawCommand> commands_;
    std::vector<RenderVertex> vertices_;
    std::vector<int> indices_;
    std::uint32_t sequence_ = 0;
    std::vector<std::uint32_t> order_;   // Sort's buffers, kept between frames
    std::vector<DrawCommand> sorted_;
    std::vector<std::uint32_t> lastOrder_;  // the order the last unsorted list took
    mutable std::vector<RenderVertex> scratch_;
    mutable std::vector<int> scratchIndices_;
};

/// Textures derived from others for the effects that change pixels (greyscale, outline, the
/// shine's silhouette), kept while their source lives.
class EffectCache {
public:
    static EffectCache& Instance();
    /// A greyscale copy of texture at amount (quantised to 1/32). Null for render targets.
    Texture* Greyscale(Texture& texture, float amount);
    /// A copy grown by width pixels on each side with the outline colour around opaque parts
    /// (white: the silhouette a renderer tints).
    Texture* Outline(Texture& texture, Color color, int width);
    /// White with the texture's alpha (what the shine adds light through).
    Texture* Silhouette(Texture& texture);
    std::size_t size() const;
    void Clear();

    struct Impl;  ///< internal

private:
    EffectCache();
    ~EffectCache();
    Impl* impl_;
};

}  // namespace qb::engine
