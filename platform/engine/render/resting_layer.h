#pragma once
// The part of a window's frame that rests, kept drawn in one picture of the window's size (the
// layer): every command before the first one that changed in the last frames (the backdrop, the
// board's panel, the tiles that lie still). A frame then copies the layer and draws only what lies
// above it, and the layer is redrawn only where its own commands changed. The pixels are those of
// the frame drawn whole: the layer is the output as it stands after those commands, drawn by the
// same renderer into a picture of the output's layout, and the rest is drawn over its copy.
#include <cstdint>
#include <vector>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/frame_damage.h"
#include "platform/engine/render/scene_renderer.h"

namespace qb::engine {

class Camera;
class SdlRenderer;

class RestingLayer {
public:
    /// Draws the last Build of `scene` (`items`: its damage items) into the renderer's output:
    /// whole when `parts` is null, else only inside those parts (whole pixels, the parts that
    /// changed since the picture on screen).
    void Draw(SceneRenderer& scene, const FrameDamage& items, SdlRenderer& renderer, const std::vector<Rect>* parts);
    /// Forgets the layer (the next frame starts without one).
    void Reset();

    /// Commands the last frame took from the layer.
    std::size_t layeredCommands() const { return boundary_ - floats_.size(); }
    /// Of the commands before the layer's end, those drawn over it this frame: upright pictures
    /// that changed, when nothing after them in the layer meets them (a pulsing mark beside
    /// the board), so the layer need not end below them.
    std::size_t floatingCommands() const { return floats_.size(); }
    /// Pixels redrawn in the layer since it was made (made whole included).
    double layerPixels() const { return layerPixels_; }
    /// Times the layer's extent changed.
    int moves() const { return moves_; }

    /// Frames in a row in which something inside the layer changed before it gives those
    /// commands up (a moving picture is not redrawn into the layer frame after frame).
    static constexpr int kShrinkFrames = 3;
    /// Frames something beyond the layer must rest before the layer takes it in.
    static constexpr int kGrowFrames = 30;

private:
    /// Where the layer ends in this frame: the first command past it, as an index over all
    /// the passes' commands, at a place where a batch starts.
    std::size_t FindBoundary(const SceneRenderer& scene) const;
    /// The layer's end at item index `index`, remembered by its sort key.
    void SetBoundary(const SceneRenderer& scene, std::size_t index);
    SceneRenderer::Place PlaceOf(std::size_t index) const;
    /// Brings the layer to the first `count` items of this frame: redrawn where they differ
    /// from what it holds (whole when it is new). False when the renderer can keep no layer.
    bool UpdateLayer(SceneRenderer& scene, const FrameDamage& items, SdlRenderer& renderer, std::size_t count);
    /// A run of commands drawn in one go; batchRounding: part of a batch drawn apart.
    struct Piece {
        std::size_t from = 0, to = 0;
        bool batchRounding = false;
    };
    void SubmitPieces(SceneRenderer& scene, SdlRenderer& renderer, const std::vector<Piece>& pieces);
    /// The changed commands before `bound` that may be drawn after the layer.
    void FindFloats(const SceneRenderer& scene, const FrameDamage& items, std::size_t bound);
    void DrawPlain(SceneRenderer& scene, SdlRenderer& renderer, const std::vector<Rect>* parts);

    SdlRenderer* renderer_ = nullptr;  // the renderer the layer belongs to
    bool has_ = false;                 // the layer holds the items in layerItems_
    FrameDamage layerItems_;
    std::vector<Camera*> cameras_;     // the passes the layer was drawn for
    std::vector<std::size_t> offsets_; // first item index of each pass, this frame
    // The layer's end: all of the passes before endPass_, and in it the commands sorted before
    // endKey_ (its order, not its sequence); endAll_: the whole frame.
    std::size_t endPass_ = 0;
    SortKey endKey_;
    bool endAll_ = false;
    std::size_t boundary_ = 0;
    // The frame before: its item hashes, and the first item of each frame that changed (and
    // does not float), newest last.
    std::vector<std::uint64_t> previous_;
    std::vector<std::uint64_t> previousSorted_;
    std::vector<std::size_t> moved_;     // this frame's items not where the frame before had them
    FrameDamage layerNext_;              // UpdateLayer's list, kept between frames
    std::vector<char> changed_;          // this frame's items not in the frame before
    std::vector<std::size_t> floats_;    // item indices, in order
    std::vector<Piece> layerPieces_;     // what the layer draws: up to its end, but the floats
    std::vector<Piece> floatPieces_;     // the floats, drawn over it
    std::vector<std::size_t> firstChanges_;
    double layerPixels_ = 0.0;
    int moves_ = 0;
};

}  // namespace qb::engine
