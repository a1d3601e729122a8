#pragma once
// The UI canvas: a root that lays out its rect transforms for the screen and draws its graphics
// in hierarchy order (later siblings on top). CanvasScaler picks the scale from a reference
// resolution; CanvasGroup fades and blocks subtrees; GraphicRaycaster lets pointers reach it.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/frame_changes.h"

namespace qb::engine {

class DrawList;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
public:
    Canvas();
    Canvas(const Canvas& other);
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void renderMode(RenderMode m) { SetShown(renderMode_, m); }
    /// ScreenSpaceCamera: the camera it is drawn by and mapped through (null: drawn as overlay).
    Camera* worldCamera() const { return worldCamera_.get(); }
    void worldCamera(Camera* c) { worldCamera_ = c; }
    /// Distance in front of the camera (ScreenSpaceCamera).
    float planeDistance() const { return planeDistance_; }
    void planeDistance(float d) { SetShown(planeDistance_, d); }
    /// Canvases draw (and take pointers) in increasing sorting order; higher is on top.
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int o) { SetShown(sortingOrder_, o); }
    int sortingLayerID() const { return sortingLayerID_; }
    void sortingLayerID(int id) { SetShown(sortingLayerID_, id); }
    std::string sortingLayerName() const;
    void sortingLayerName(const std::string& name);
    /// A nested canvas with this set sorts by its own order instead of its parent's.
    bool overrideSorting() const { return overrideSorting_; }
    void overrideSorting(bool v) { SetShown(overrideSorting_, v); }
    /// Canvas units to screen pixels (set by a CanvasScaler; 1 without).
    float scaleFactor() const { return scaleFactor_; }
    void scaleFactor(float f);
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    RectTransform* rectTransform() const;

    /// Sizes and places the root rect for the screen, then runs the layout of its subtree.
    void UpdateCanvas(Vector2 screenPixels);
    /// UpdateCanvas on every active root canvas of the current world.
    static void ForceUpdateCanvases();
    /// Active root canvases of the current world in drawing order (lowest sorting order first).
    static std::vector<Canvas*> RootCanvases();

    /// Canvas-world point to target pixels (y down) for drawing (overlay and camera modes).
    void WorldToPixelAffine(Vector2 targetSize, float out[6]) const;
    /// The camera pointer events are mapped through (null for overlay).
    const Camera* eventCamera() const;
    /// Adds this canvas's graphics to a draw list through the given world-to-pixel mapping.
    void CollectDraw(DrawList& list, const float affine[6], std::int32_t bucket);
    void Awake() override;
    std::uint64_t creationOrder() const { return order_; }
    std::string TypeName() const override { return "Canvas"; }

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera_;
    float planeDistance_ = 100.f;
    int sortingOrder_ = 0;
    int sortingLayerID_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.f;
    std::uint64_t order_ = 0;
};

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return mode_; }
    void uiScaleMode(ScaleMode m) { SetShown(mode_, m); }
    /// Default 1080 x 1920 (portrait).
    Vector2 referenceResolution() const { return reference_; }
    void referenceResolution(Vector2 r) { SetShown(reference_, r); }
    ScreenMatchMode screenMatchMode() const { return match_; }
    void screenMatchMode(ScreenMatchMode m) { SetShown(match_, m); }
    /// 0 matches the width, 1 the height (logarithmic blend in between).
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void matchWidthOrHeight(float v) { SetShown(matchWidthOrHeight_, Mathf::Clamp01(v)); }
    /// ConstantPixelSize: the factor used.
    float scaleFactor() const { return constantScale_; }
    void scaleFactor(float f) { SetShown(constantScale_, f); }

    /// The scale factor this scaler gives for a screen of the given pixels.
    float ComputeScaleFactor(Vector2 screen) const;
    std::string TypeName() const override { return "CanvasScaler"; }

private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 reference_{1080.f, 1920.f};
    ScreenMatchMode match_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.f;
    float constantScale_ = 1.f;
};

class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void alpha(float a) { SetShown(alpha_, Mathf::Clamp01(a)); }
    bool interactable() const { return interactable_; }
    void interactable(bool v) { SetShown(interactable_, v); }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool v) { SetShown(blocksRaycasts_, v); }
    /// Groups above this one are not consulted.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool v) { SetShown(ignoreParentGroups_, v); }
    bool enabled() const { return enabled_; }
    void enabled(bool v) { SetShown(enabled_, v); }
    std::string TypeName() const override { return "CanvasGroup"; }

    /// The combined effect of the groups on go and its ancestors.
    struct Effect {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Resolve(const GameObject* go);

private:
    float alpha_ = 1.f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
    bool enabled_ = true;
};

/// Lets pointer events reach the canvas's graphics; a canvas without one takes no pointers.
class GraphicRaycaster : public Behaviour {
public:
    /// Graphics behind a 2D collider hit first are not reported when set (default off).
    bool ignoreReversedGraphics() const { return ignoreReversed_; }
    void ignoreReversedGraphics(bool v) { SetShown(ignoreReversed_, v); }
    std::string TypeName() const override { return "GraphicRaycaster"; }

private:
    bool ignoreReversed_ = true;
};

}  // namespace qb::engine
