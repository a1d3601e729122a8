#pragma once
// Where the drawing code finds what to draw: every camera, world drawable and canvas registers
// here while it exists (templates too; the drawing code skips what is not active in its world).
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/render/draw_list.h"

namespace qb::engine {

class Camera;
class Canvas;
class GameObject;
class SortingGroup;

/// What a world drawable gets while a camera collects: the list, the camera's pixel mapping.
struct DrawContext {
    DrawList* list = nullptr;
    const Camera* camera = nullptr;
    Vector2 targetSize;
    float affine[6] = {1, 0, 0, 0, 1, 0};  ///< world x, y to target pixels
    std::int32_t bucket = 0;
    bool anySortingGroups = false;
    /// The objects that hold a sorting group, sorted (null: ask each object on the way up).
    const std::vector<const GameObject*>* sortingGroupHosts = nullptr;

    /// False when `go` surely holds no sorting group.
    bool MayHoldSortingGroup(const GameObject* go) const;

    /// The camera's sorting depth of a world point (Camera::SortDepth, its transform read once
    /// per pass by PrepareSortDepth instead of once per drawn object).
    float SortDepth(Vector3 world) const;
    void PrepareSortDepth();
    bool depthPrepared = false;
    bool depthAlongAxis = false;
    bool depthInView = false;
    Vector3 depthAxis;
    Quaternion viewRotation;  ///< the camera's rotation, inverted
    Vector3 viewOrigin;

    Vector2 ToPixels(float x, float y) const {
        return {affine[0] * x + affine[1] * y + affine[2], affine[3] * x + affine[4] * y + affine[5]};
    }
};

/// Something drawn by cameras in world space (sprites, particles, world text).
class IWorldDrawable {
public:
    virtual ~IWorldDrawable() = default;
    /// The object it belongs to (null while unattached).
    virtual GameObject* drawableObject() const = 0;
    /// Enabled and worth drawing (the object's active state is checked by the caller).
    virtual bool drawableEnabled() const = 0;
    virtual void CollectDraw(DrawContext& ctx) = 0;
};

class RenderRegistry {
public:
    static void Add(Camera* c);
    static void Remove(Camera* c);
    static void Add(IWorldDrawable* d);
    static void Remove(IWorldDrawable* d);
    static void Add(Canvas* c);
    static void Remove(Canvas* c);
    static void Add(SortingGroup* g);
    static void Remove(SortingGroup* g);

    static const std::vector<Camera*>& cameras();
    static const std::vector<IWorldDrawable*>& drawables();
    static const std::vector<Canvas*>& canvases();
    static std::size_t sortingGroupCount();
    static const std::vector<SortingGroup*>& sortingGroups();

    /// The pixel size of the screen being drawn (zero outside drawing).
    static Vector2 drawingScreen();
    static void drawingScreen(Vector2 size);
    /// Cameras asked to render once into their texture at the next drawing.
    static void RequestRender(Camera* c);
    static std::vector<Camera*> TakeRenderRequests();
};

}  // namespace qb::engine
