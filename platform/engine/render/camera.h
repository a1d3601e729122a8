#pragma once
// Orthographic cameras: what part of the world shows where on the screen or in a render texture.
//
// Spaces: world (units, y up); viewport (0..1 across the camera's rectangle, origin bottom-left);
// screen (pixels of the screen or of the target texture, origin bottom-left, y up; z carries the
// distance in front of the camera). The camera looks along +z from its position.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/render/color.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/frame_changes.h"

namespace qb::engine {

class IRenderer;
class DrawList;
class Camera;

/// Code that joins a camera's drawing in the camera's own steps, while its list is built (so a
/// frame drawn in parts or from a resting layer holds what it adds, like any other command).
class ICameraRenderHook {
public:
    virtual ~ICameraRenderHook() = default;
    virtual void OnPreRender(Camera& camera) = 0;
    /// The camera's picture is `image`, sorted, for a target of `target` pixels; what is added
    /// at its end is drawn over everything the camera drew.
    virtual void OnRenderImage(Camera& camera, Vector2 target, DrawList& image) = 0;
    virtual void OnPostRender(Camera& camera) = 0;
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };
enum class TransparencySortMode { Default, Perspective, Orthographic, CustomAxis };

class Camera : public Behaviour {
public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    /// The first enabled camera tagged "MainCamera", else the first named "Main Camera", else null.
    static Camera* main();
    /// Enabled cameras on active objects of the current world, by depth then creation.
    static std::vector<Camera*> allCameras();
    /// Pixel size of the screen: the one being drawn, else the engine's screen, else 540x960.
    static Vector2 ScreenSize();

    /// Half the visible height in world units (default 5).
    float orthographicSize() const { return orthographicSize_; }
    void orthographicSize(float value);
    bool orthographic() const { return true; }
    /// Width over height of the camera's pixel rectangle.
    float aspect() const;
    Color backgroundColor() const { return backgroundColor_; }
    void backgroundColor(Color c) { SetShown(backgroundColor_, c); }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void clearFlags(CameraClearFlags f) { SetShown(clearFlags_, f); }
    /// Cameras draw in increasing depth.
    float depth() const { return depth_; }
    void depth(float d);
    /// Object layers drawn (bit n = layer n); default all.
    int cullingMask() const { return cullingMask_; }
    void cullingMask(int mask) { SetShown(cullingMask_, mask); }
    /// Normalised viewport rectangle (default 0, 0, 1, 1).
    Rect rect() const { return rect_; }
    void rect(Rect r) { SetShown(rect_, r); }
    /// Pixels of the target the camera draws into.
    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }
    /// Draw into this render texture instead of the screen (null: the screen).
    const TexturePtr& targetTexture() const { return targetTexture_; }
    void targetTexture(TexturePtr t) { SetShown(targetTexture_, std::move(t)); }
    /// Ties between sprites of equal layer and order: by distance along z (Default), or along
    /// the custom axis (higher along it drawn first).
    TransparencySortMode transparencySortMode() const { return sortMode_; }
    void transparencySortMode(TransparencySortMode m) { SetShown(sortMode_, m); }
    Vector3 transparencySortAxis() const { return sortAxis_; }
    void transparencySortAxis(Vector3 a) { SetShown(sortAxis_, a); }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    /// The world-space ray through a screen point (origin on the camera's plane, along +z).
    void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;

    /// Full-screen effect applied to what this camera drew (e.g. a Ripple material); null: none.
    const MaterialPtr& imageEffect() const { return imageEffect_; }
    void imageEffect(MaterialPtr m) { SetShown(imageEffect_, std::move(m)); }
    /// Called just before and after the camera draws.
    std::function<void(Camera&)> onPreRender;
    std::function<void(Camera&)> onPostRender;
    /// Draws this camera once now into its target texture (needs a target texture; logged otherwise).
    void Render();
    /// Hooks into the drawing, in the order added; a hook is not copied with the camera.
    void AddRenderHook(ICameraRenderHook* hook);
    void RemoveRenderHook(ICameraRenderHook* hook);
    const std::vector<ICameraRenderHook*>& renderHooks() const { return hooks_; }
    /// Takes the other camera's settings: size, colours, clear, depth, mask, rectangle, target,
    /// sorting, effect, and its object's position and rotation (the hooks stay).
    void CopyFrom(const Camera& other);

    /// Sort distance of a world point for this camera (bigger is drawn first).
    float SortDepth(Vector3 world) const;
    /// World to target pixels (y down) for a target of the given pixel size: x' = a*x + b*y + c,
    /// y' = d*x + e*y + f. Used by the drawing code.
    void WorldToPixelAffine(Vector2 targetSize, float out[6]) const;
    std::uint64_t creationOrder() const { return order_; }
    std::string TypeName() const override { return "Camera"; }

private:
    Rect PixelRectFor(Vector2 targetSize) const;
    float orthographicSize_ = 5.f;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 1.f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    float depth_ = 0.f;
    int cullingMask_ = -1;
    Rect rect_{0.f, 0.f, 1.f, 1.f};
    TexturePtr targetTexture_;
    TransparencySortMode sortMode_ = TransparencySortMode::Default;
    Vector3 sortAxis_{0.f, 0.f, 1.f};
    MaterialPtr imageEffect_;
    std::vector<ICameraRenderHook*> hooks_;
    std::uint64_t order_ = 0;
};

}  // namespace qb::engine
