/*
 * Fits root canvases to the screen or camera and turns their object trees into draw calls.
 * Canvases register themselves on construction; RootCanvases picks the live ones of the current
 * world and sorts them, UpdateCanvas sizes each and rebuilds its layout, and CollectDraw walks its
 * tree. A nested canvas is not in that list and is drawn by its root's walk. Scale, group alpha,
 * sorting and clipping are resolved from the top down.
 */
#include "platform/engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/sorting_layer.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/world.h"

namespace qb::engine {

namespace {
// Gives each canvas, copies included, its own rising number, the last tie-breaker when canvases
// sort equal.
std::uint64_t g_canvasOrder = 0;
}

Canvas::Canvas() : order_(++g_canvasOrder) { RenderRegistry::Add(this); }
Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      renderMode_(other.renderMode_),
      worldCamera_(other.worldCamera_),
      planeDistance_(other.planeDistance_),
      sortingOrder_(other.sortingOrder_),
      sortingLayerID_(other.sortingLayerID_),
      overrideSorting_(other.overrideSorting_),
      scaleFactor_(other.scaleFactor_),
      order_(++g_canvasOrder) {
    RenderRegistry::Add(this);
}
Canvas::~Canvas() { RenderRegistry::Remove(this); }

void Canvas::Awake() {
    if (!rectTransform() && gameObject()) gameObject()->AddComponent<RectTransform>();
}

std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }
void Canvas::sortingLayerName(const std::string& name) { sortingLayerID_ = SortingLayer::NameToID(name); }

void Canvas::scaleFactor(float f) {
    // UpdateCanvas divides by this factor, so zero, negative, infinite and NaN values are dropped
    // and the old one stays.
    if (f > 0.f && std::isfinite(f)) scaleFactor_ = f;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// The search starts at the parent, or a canvas would find itself and never be a root.
bool Canvas::isRootCanvas() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

// Each canvas met on the way up replaces the last, so the topmost wins, enabled or not.
Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform() ? transform()->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

// Null means that world units are screen pixels. A ScreenSpaceCamera canvas with no camera set
// gets null as well and so behaves like an overlay; only world space falls back to the main
// camera.
const Camera* Canvas::eventCamera() const {
    if (renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = worldCamera_.get()) return c;
    return renderMode_ == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

// With a reference of 800x600 and a screen of 1600x600, the ratios are 2 and 1: Expand gives 1,
// Shrink gives 2, and a match of 0.5 gives about 1.41.
float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return constantScale_ > 0.f ? constantScale_ : 1.f;
    if (reference_.x <= 0.f || reference_.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    float sx = screen.x / reference_.x, sy = screen.y / reference_.y;
    switch (match_) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending logarithms treats doubling and halving as equal and opposite: ratios of 2 and 0.5
    // at a match of 0.5 give 1, where a plain average would give 1.25. The test above keeps both
    // ratios positive, as log2 needs.
    float logW = std::log2(sx), logH = std::log2(sy);
    return std::pow(2.f, logW + (logH - logW) * matchWidthOrHeight_);
}

// Climbs from the object to the root, multiplying alpha and and-ing the flags: a 0.5 group inside
// a 0.5 group yields 0.25. A group that ignores its parents still counts itself, then ends the
// climb, giving 0.5 in that case.
CanvasGroup::Effect CanvasGroup::Resolve(const GameObject* go) {
    Effect e;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            e.alpha *= g->alpha();
            e.interactable = e.interactable && g->interactable();
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts();
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) break;
    }
    return e;
}

void Canvas::UpdateCanvas(Vector2 screen) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // Nested and world-space canvases keep the rect they were given and only have their layout
    // rebuilt.
    if (isRootCanvas() && renderMode_ != RenderMode::WorldSpace) {
        if (auto* scaler = gameObject()->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
            scaleFactor(scaler->ComputeScaleFactor(screen));
        const Camera* cam = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
        Vector2 pixels = screen;
        // The centre of the screen, matching the centred pivot set below.
        Vector3 pos{screen.x * 0.5f, screen.y * 0.5f, 0.f};
        Quaternion rot = Quaternion::identity();
        float unit = 1.f;  // world units per screen pixel
        if (cam) {
            Rect pr = cam->pixelRect();
            pixels = {pr.width, pr.height};
            Transform* ct = cam->transform();
            rot = ct->rotation();
            // orthographicSize is half the visible height, hence the 2: size 5 over 1000 pixels
            // makes 0.01 world units per pixel.
            unit = pr.height > 0 ? 2.f * cam->orthographicSize() / pr.height : 1.f;
            // The pixel rect's centre, planeDistance in front of the camera.
            Vector3 centre = cam->ScreenToWorldPoint(Vector3(pr.x + pr.width * 0.5f, pr.y + pr.height * 0.5f, 0.f));
            // Turned by the camera's rotation, so the distance runs along its view direction and
            // not along world z.
            pos = centre + rot * Vector3(0.f, 0.f, planeDistance_);
        }
        // Must follow the scaler, which may just have changed scaleFactor_. Size shrinks by the
        // factor and scale grows by it: a 1080x1920 overlay at factor 2 is 540x960 units at scale
        // 2 and still fills the screen.
        Vector2 size{pixels.x / scaleFactor_, pixels.y / scaleFactor_};
        float s = unit * scaleFactor_;
        // Each value is compared before it is written, so a canvas that already fits does not
        // invalidate its subtree every frame.
        if (!(rt->anchorMin() == Vector2::zero())) rt->anchorMin(Vector2::zero());
        if (!(rt->anchorMax() == Vector2::zero())) rt->anchorMax(Vector2::zero());
        if (!(rt->pivot() == Vector2(0.5f, 0.5f))) rt->pivot({0.5f, 0.5f});
        if (!(rt->sizeDelta() == size)) rt->sizeDelta(size);
        if (!(rt->localScale() == Vector3(s, s, s))) rt->localScale({s, s, s});
        if (!(rt->rotation() == rot)) rt->rotation(rot);
        // Compared with a tolerance of 0.0001 units (squared here), because a position that went
        // through matrices may differ in its last bits.
        if ((rt->position() - pos).sqrMagnitude() > 1e-8f) rt->position(pos);
    }
    // Comes last, so children are laid out against the new size.
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    World& world = World::Current();
    // The registry holds canvases of every world, so those of another world are filtered out here.
    for (Canvas* c : RenderRegistry::canvases()) {
        GameObject* go = c->gameObject();
        if (go && &go->world() == &world && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Compares the layers' values and not their IDs; then comes the sorting order, then
        // creation order, so two canvases never tie.
        int la = SortingLayer::GetLayerValueFromID(a->sortingLayerID_), lb = SortingLayer::GetLayerValueFromID(b->sortingLayerID_);
        if (la != lb) return la < lb;
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        return a->order_ < b->order_;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    Vector2 screen = Camera::ScreenSize();
    for (Canvas* c : RootCanvases()) c->UpdateCanvas(screen);
}

void Canvas::WorldToPixelAffine(Vector2 target, float out[6]) const {
    const Camera* cam = renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : eventCamera();
    if (cam) {
        cam->WorldToPixelAffine(target, out);
        return;
    }
    // Two rows of three: x passes through and y is flipped, because pixels count down from the
    // top. With a target height of 1920, y = 100 becomes 1820.
    out[0] = 1.f, out[1] = 0.f, out[2] = 0.f;
    out[3] = 0.f, out[4] = -1.f, out[5] = target.y;
}

namespace {

struct Walker {
    UIDrawContext ctx;
    // Alpha and clip are passed by value, so siblings cannot affect one another; the sort key
    // lives in the shared context and has to be restored by hand on the way out.
    void Walk(Transform* t, float alpha, bool clipped, Rect clip, bool root) {
        GameObject* go = t->gameObject();
        if (!go->activeSelf()) return;
        SortKey saved = ctx.key;
        Graphic* maskGraphic = nullptr;
        bool masks = false, showMaskGraphic = true;
        std::vector<Graphic*> graphics;
        // All components are read before anything is drawn, since a group or mask may stand after
        // the graphic it affects.
        for (const auto& c : go->components()) {
            Component* comp = c.get();
            if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
                if (g->enabled()) alpha = g->ignoreParentGroups() ? g->alpha() : alpha * g->alpha();
            } else if (auto* gr = dynamic_cast<Graphic*>(comp)) {
                if (gr->enabled()) graphics.push_back(gr);
            } else if (auto* m = dynamic_cast<RectMask2D*>(comp)) {
                masks = masks || m->enabled();
            } else if (auto* mk = dynamic_cast<Mask*>(comp)) {
                if (mk->enabled()) masks = true, showMaskGraphic = mk->showMaskGraphic();
            } else if (!root) {
                if (auto* cv = dynamic_cast<Canvas*>(comp); cv && cv->enabled() && cv->overrideSorting()) {
                    // Replaces the sort level for this object and everything below it, until the
                    // saved key is put back.
                    ctx.key.levels[0] = {SortingLayer::GetLayerValueFromID(cv->sortingLayerID()), cv->sortingOrder(), 0.f};
                }
            }
        }
        if (alpha <= 0.f) {
            // This exit must restore the key too, or a nested canvas's sorting would leak to the
            // next sibling.
            ctx.key = saved;
            return;
        }
        ctx.alpha = alpha;
        ctx.clipped = clipped;
        // Still the clip from above: an object's own mask cuts its children, not its own graphics.
        ctx.clip = clip;
        for (Graphic* g : graphics) {
            // A hidden mask graphic is not drawn, yet its rect still clips the children.
            if (masks && !showMaskGraphic) {
                maskGraphic = g;
                continue;
            }
            ctx.vertexModifier = &g->vertexModifier();
            g->PopulateDraw(ctx);
            // The pointer refers into g, so it is cleared before the context is used for anything
            // else.
            ctx.vertexModifier = nullptr;
        }
        (void)maskGraphic;
        if (masks) {
            if (auto* rt = dynamic_cast<RectTransform*>(t)) {
                Vector3 corners[4];
                rt->GetWorldCorners(corners);
                // Starts inside out, so the first corner sets all four bounds. The result is an
                // upright box: a rotated mask clips to its bounding box.
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (const Vector3& w : corners) {
                    Vector2 p = ctx.ToPixels(w);
                    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
                }
                if (clipped) {
                    // Nested masks intersect: x from 100 to 300 inside a clip of 200 to 500 leaves
                    // 200 to 300.
                    x0 = std::max(x0, clip.x), y0 = std::max(y0, clip.y);
                    x1 = std::min(x1, clip.xMax()), y1 = std::min(y1, clip.yMax());
                }
                // Masks that do not overlap would give a negative size; it becomes 0, and clipping
                // stays on.
                clip = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
                clipped = true;
            }
        }
        // Children come after their parent's graphics and in sibling order, which is the drawing
        // order.
        for (Transform* child : t->children()) Walk(child, alpha, clipped, clip, false);
        ctx.key = saved;
    }
};

}  // namespace

void Canvas::CollectDraw(DrawList& list, const float affine[6], std::int32_t bucket) {
    if (!transform()) return;
    Walker w;
    w.ctx.list = &list;
    std::copy(affine, affine + 6, w.ctx.affine);
    w.ctx.key.bucket = bucket;
    w.ctx.key.levels[0] = {SortingLayer::GetLayerValueFromID(sortingLayerID_), sortingOrder_, 0.f};
    // Passing true for root keeps the walk from replacing the key set just above with this
    // canvas's own override.
    w.Walk(transform(), 1.f, false, Rect(), true);
}

}  // namespace qb::engine
