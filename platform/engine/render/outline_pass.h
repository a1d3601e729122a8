#pragma once
// The pieces of a camera outline drawn in software: the object layers by name, what a camera
// sees of some layers as a draw list, that list drawn as a mask (the mask shader: every opaque
// pixel white on black), and the outline composed from the mask (the outline shader: the mask
// blurred by a kernel, kept only where the mask itself is black, so one ring runs around the
// whole silhouette of everything in the mask).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/render/color.h"

namespace qb::engine {

class Camera;
class DrawList;
class Material;
class RenderTexture;
class Texture;
class World;

/// Object layers by name (bit n of a culling mask is layer n).
struct LayerMask {
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    /// Objects drawn with an outline by the cameras that outline (a selected map building).
    static constexpr int kOutline = 8;
    /// The layer's number, -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    /// The layer's name, empty for a number without one.
    static std::string LayerToName(int layer);
    /// The mask of the named layers that exist.
    static int GetMask(std::initializer_list<std::string_view> names);
};

/// Whole pixels of a target, y down; empty when w or h is 0.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelBox&) const = default;
};

/// True when something drawn by `camera` (its world drawables, and the graphics of the canvases
/// it maps) sits on an active object of a layer in `layers`. A walk over objects, no drawing.
bool SeesLayers(World& world, const Camera& camera, int layers);

/// What `camera` draws of the objects in `layers` into a target of `target` pixels, with the
/// canvases mapped through `canvasesOf` (the camera it copies, or itself). Canvas graphics count
/// by their own object's layer, so a picture inside a canvas of another layer is found. Adds to
/// `out` (sorted).
void CollectLayers(World& world, const Camera& camera, const Camera& canvasesOf, Vector2 target, int layers, DrawList& out);

/// The mask shader: clears the one-channel `mask` to black and writes white where a pixel of a
/// command of `list` is at least half opaque (texture alpha times colour alpha; a render
/// target's pixels, held by a renderer, count as opaque). Gives the box of the white pixels
/// (empty: none).
PixelBox DrawMask(const DrawList& list, RenderTexture& mask);

/// The outline shader's look on top of its kernel: "_OutlineColor" and "_OutlineStrength" (the
/// blurred mask's gain before it is clamped to opaque).
inline constexpr float kDefaultOutlineStrength = 3.f;

/// The box the outline of a mask whose white pixels lie in `white` covers: grown by half the
/// material's kernel on each side, within the mask. Empty without a kernel or white pixels.
PixelBox OutlineBox(const RenderTexture& mask, PixelBox white, const Material& material);

/// The outline shader: the mask blurred across then down by the material's "_kernel" (its first
/// "_kernelWidth" weights, centred), where the mask is black, in "_OutlineColor" with that
/// alpha times "_OutlineStrength". Writes the box OutlineBox gives (which it gives back) into the
/// RGBA32 `picture`, the box's corner at the picture's top-left: transparent inside the
/// silhouette and past the ring. Empty, writing nothing, when the picture is smaller than it.
PixelBox ComposeOutline(const RenderTexture& mask, PixelBox white, const Material& material, Texture& picture);

}  // namespace qb::engine
