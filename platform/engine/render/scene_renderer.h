#pragma once
// Draws a world: each enabled camera in depth order (clear, its sprites, particles, and the
// canvases mapped through it), then the overlay canvases on top in sorting order. A screen
// camera with an image effect draws into a picture of its own, shown through the effect.
#include <string>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/renderer.h"

namespace qb::engine {

class Camera;
class World;

struct DrawStats {
    int cameras = 0;
    int worldItems = 0;  ///< draw commands from sprites and particles
    int uiItems = 0;     ///< draw commands from canvases
};

class SceneRenderer {
public:
    /// Updates the canvases, builds the draw lists and submits them; screen = the output's size.
    void Draw(World& world, IRenderer& renderer, DrawStats* stats = nullptr);
    /// Builds without submitting (benchmarks, tests): the lists of every pass, in order.
    void Build(World& world, Vector2 screen, DrawStats* stats = nullptr);
    /// Submits what the last Build made (Draw is Build, then Submit).
    void Submit(IRenderer& renderer);
    /// The last Build renders into a texture (its picture can't be skipped).
    bool rendersToTexture() const;
    /// The list built for the last pass (cameras first, overlay last).
    const std::vector<DrawList>& passes() const { return passes_; }
    /// Background when no camera draws (default black).
    Color emptyColor = Color::black();

private:
    struct Pass {
        Camera* camera = nullptr;  // null: the overlay
        Texture* target = nullptr;
        /// A screen camera with an image effect: drawn into `effectTarget_`, then onto the
        /// screen through its effect material.
        bool effect = false;
    };
    void BuildCamera(World& world, Camera& camera, Vector2 target, DrawList& list, DrawStats* stats);
    std::vector<Pass> plan_;
    std::vector<DrawList> passes_;
    std::shared_ptr<Texture> effectTarget_;
};

/// Renders the current world once into a software surface of width x height and writes a PNG.
/// False (logged) when it could not.
bool SaveScreenshot(World& world, int width, int height, const std::string& path);

}  // namespace qb::engine
