#pragma once
// Draws a world: each enabled camera in depth order (clear, its sprites, particles, and the
// canvases mapped through it), then the overlay canvases on top in sorting order. A screen
// camera with an image effect draws into a picture of its own, shown through the effect.
#include <string>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/renderer.h"

namespace qb::engine {

class Camera;
class GameObject;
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
    /// A place in the submitted sequence: before the command of that index in that pass
    /// (command 0: before the pass's clear too). Places compare in submitting order.
    struct Place {
        std::size_t pass = 0, command = 0;
        auto operator<=>(const Place&) const = default;
    };
    Place begin() const { return {}; }
    Place end() const { return {passes_.size(), 0}; }
    /// Submits the part of the sequence from `from` up to `to`, as Submit draws it whole (both
    /// places where a pass's list starts a batch). Submit is SubmitRange(begin(), end()).
    void SubmitRange(IRenderer& renderer, Place from, Place to);
    /// True when a camera of the last Build runs code around its drawing (it is then drawn
    /// whole, never in parts of the sequence).
    bool hasRenderCallbacks() const;
    /// The last Build renders into a texture (its picture can't be skipped).
    bool rendersToTexture() const;
    /// The camera of each pass of the last Build (null: the overlay).
    const Camera* passCamera(std::size_t pass) const { return pass < plan_.size() ? plan_[pass].camera : nullptr; }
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
    std::vector<const GameObject*> groupHosts_;  // BuildCamera's, kept between frames
};

/// Renders the current world once into a software surface of width x height and writes a PNG.
/// False (logged) when it could not.
bool SaveScreenshot(World& world, int width, int height, const std::string& path);

}  // namespace qb::engine
