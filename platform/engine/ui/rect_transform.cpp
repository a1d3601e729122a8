/*
 * Places UI rectangles inside their parents and converts between screen points and rectangles.
 * Setters store anchors, pivot, position or size and then call Apply, which turns those fields
 * into a local position and, when the size may have changed, passes the update down the child
 * rects. The opposite direction runs through OnTransformChanged, which turns a local position
 * written from elsewhere back into an anchored position. The applying_ flag and the g_resizing
 * count keep the two directions from undoing each other. Rects are computed on demand from the
 * parent chain and not stored.
 */
#include "platform/engine/ui/rect_transform.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/canvas.h"

namespace qb::engine {

namespace rect_math {
// With both anchors on one point the parent term is zero and sizeDelta is the size itself.
// Stretched anchors add it to the span: parent width 800, anchors 0 to 1, sizeDelta -20 gives 780.
Vector2 Size(const Rect& parent, Vector2 aMin, Vector2 aMax, Vector2 sizeDelta) {
    return {parent.width * (aMax.x - aMin.x) + sizeDelta.x, parent.height * (aMax.y - aMin.y) + sizeDelta.y};
}
Vector2 AnchorPoint(const Rect& parent, Vector2 aMin, Vector2 aMax, Vector2 pivot) {
    return {parent.x + parent.width * (aMin.x + (aMax.x - aMin.x) * pivot.x),
            parent.y + parent.height * (aMin.y + (aMax.y - aMin.y) * pivot.y)};
}
Rect LocalRect(Vector2 size, Vector2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
}  // namespace rect_math

namespace {
/// Rects being moved because their size changed. Their descendants hear of the move before they
/// are laid out again in the new size; they wait for that instead of keeping their old place.
int g_resizing = 0;

// The tolerance is 1e-4 for small values and grows with magnitude: two coordinates near 1000 may
// differ by about 0.2 and still match.
bool Near(Vector2 a, Vector2 b) {
    auto close = [](float x, float y) { return std::fabs(x - y) <= 1e-4f * std::max(1.f, std::fabs(x) + std::fabs(y)); };
    return close(a.x, b.x) && close(a.y, b.y);
}
}  // namespace

Rect RectTransform::parentRect() const {
    const auto* p = dynamic_cast<const RectTransform*>(parent());
    return p ? p->rect() : Rect();
}

// Each call walks up through the rect parents, so the result follows a parent's change at once, at
// a cost that grows with depth.
Rect RectTransform::rect() const {
    return rect_math::LocalRect(rect_math::Size(parentRect(), anchorMin_, anchorMax_, sizeDelta_), pivot_);
}

void RectTransform::Apply(bool propagate) {
    Vector2 ap = rect_math::AnchorPoint(parentRect(), anchorMin_, anchorMax_, pivot_);
    // The anchor point and parent are recorded even when the position does not move, because
    // OnTransformChanged compares against them later.
    lastAnchorPoint_ = ap;
    lastParent_ = parent();
    Vector3 lp = localPosition();
    Vector3 want{ap.x + anchoredPosition_.x, ap.y + anchoredPosition_.y, lp.z};
    if (!(want == lp)) {
        // The write below can call back into OnTransformChanged; the flag makes this object ignore
        // its own move, which would otherwise be read as an outside change.
        applying_ = true;
        // The count is raised only for the position write and drops when this block ends, before
        // the children are laid out again.
        struct Resizing {
            bool on;
            explicit Resizing(bool v) : on(v) { g_resizing += on ? 1 : 0; }
            ~Resizing() { g_resizing -= on ? 1 : 0; }
        } resizing(propagate);
        localPosition(want);
        applying_ = false;
    }
    // A move without a size change skips this: child anchors are measured in this rect's local
    // space, which moves along with it.
    if (propagate) {
        ++rectVersion_;
        ChildrenParentRectChanged();
    }
}

void RectTransform::ChildrenParentRectChanged() {
    for (Transform* c : children()) {
        if (auto* rt = dynamic_cast<RectTransform*>(c)) {
            // A child whose anchors coincide keeps its size whatever the parent does, so only its
            // position is renewed and its own children are left alone.
            bool stretches = rt->anchorMin_.x != rt->anchorMax_.x || rt->anchorMin_.y != rt->anchorMax_.y;
            rt->Apply(stretches);
        }
    }
}

void RectTransform::ForceUpdateRectTransforms() { Apply(true); }

void RectTransform::anchorMin(Vector2 v) { anchorMin_ = v, Apply(true); }
void RectTransform::anchorMax(Vector2 v) { anchorMax_ = v, Apply(true); }
void RectTransform::pivot(Vector2 v) { pivot_ = v, Apply(true); }
void RectTransform::anchoredPosition(Vector2 v) { anchoredPosition_ = v, Apply(false); }
// The new x and y are stored first, then z is written under applying_. Without the flag,
// OnTransformChanged would see the old x and y and overwrite the anchored position just stored.
void RectTransform::anchoredPosition3D(Vector3 v) {
    anchoredPosition_ = {v.x, v.y};
    Vector3 lp = localPosition();
    applying_ = true;
    localPosition({lp.x, lp.y, v.z});
    applying_ = false;
    Apply(false);
}
void RectTransform::sizeDelta(Vector2 v) { sizeDelta_ = v, Apply(true); }

// Moves the lower-left corner and holds the upper-right one. With pivot 0.5, size delta 100 and
// position 0, going from -50 to -30 gives size delta 80 and position 10, so offsetMax stays 10 +
// 40 = 50.
void RectTransform::offsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    sizeDelta_ = sizeDelta_ - offset;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(offset, Vector2::one() - pivot_);
    Apply(true);
}

// The mirror case holds the lower-left corner: the size grows by the offset, and the position
// shifts by the pivot's share of it.
void RectTransform::offsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ = sizeDelta_ + offset;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(offset, pivot_);
    Apply(true);
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
    Rect r = rect();
    c[0] = {r.x, r.y, 0.f};
    c[1] = {r.x, r.yMax(), 0.f};
    c[2] = {r.xMax(), r.yMax(), 0.f};
    c[3] = {r.xMax(), r.y, 0.f};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    // The caller's array is filled with local corners and then transformed in place, so it must
    // have room for four.
    GetLocalCorners(c);
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) c[i] = m.MultiplyPoint(c[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = int(axis);
    Rect pr = parentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    // The part of the size that comes from the parent is taken off first. Parent 400, span 0.5 and
    // a wanted size of 300 store a sizeDelta of 100.
    float span = i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
    if (i == 0) sizeDelta_.x = size - parentSize * span;
    else sizeDelta_.y = size - parentSize * span;
    Apply(true);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.f : 0.f;
    if (axis == 0) {
        anchorMin_.x = anchorMax_.x = anchor;
        sizeDelta_.x = size;
        // The position is that of the pivot, not of the edge. Inset 10, size 100 and pivot 0.5
        // give 60 from the left edge, or -60 from the right one.
        anchoredPosition_.x = end ? -inset - size * (1.f - pivot_.x) : inset + size * pivot_.x;
    } else {
        anchorMin_.y = anchorMax_.y = anchor;
        sizeDelta_.y = size;
        anchoredPosition_.y = end ? -inset - size * (1.f - pivot_.y) : inset + size * pivot_.y;
    }
    Apply(true);
}

void RectTransform::CopyStateFrom(const Transform& other) {
    Transform::CopyStateFrom(other);
    if (const auto* r = dynamic_cast<const RectTransform*>(&other)) {
        anchorMin_ = r->anchorMin_, anchorMax_ = r->anchorMax_, pivot_ = r->pivot_;
        anchoredPosition_ = r->anchoredPosition_, sizeDelta_ = r->sizeDelta_;
        lastAnchorPoint_ = r->lastAnchorPoint_;
    } else {
        // A plain transform becomes a rect: its local position is kept as the anchored position.
        anchoredPosition_ = localPosition().xy();
        // With a zero anchor point, anchor plus anchored position equals the local position, which
        // is what the kept-position test in OnTransformChanged looks for.
        lastAnchorPoint_ = {};
    }
    // The source's parent is not this object's, so the next change under a parent is handled as an
    // arrival there.
    lastParent_ = nullptr;
}

void RectTransform::OnTransformChanged() {
    if (applying_) return;
    // The parent already has its new size here. Re-deriving now would fix the rect at its old
    // place, so it waits for the Apply that follows from the parent.
    if (g_resizing > 0 && parent() == lastParent_) return;
    Vector2 lp = localPosition().xy();
    if (parent() != lastParent_) {
        // Moved to another parent: keeping the local position keeps the anchored one (the
        // engine's SetParent(parent, false) and Instantiate under a parent); keeping the world
        // position re-derives it below.
        bool localKept = Near(lp, lastAnchorPoint_ + anchoredPosition_);
        lastParent_ = parent();
        if (localKept) {
            Apply(true);
            return;
        }
    }
    Vector2 ap = rect_math::AnchorPoint(parentRect(), anchorMin_, anchorMax_, pivot_);
    // Rounding noise leaves the stored value untouched, so repeated notifications do not make it
    // drift. A real move is taken over: anchor point 50 and local x 80 give an anchored x of 30.
    if (!Near(lp, ap + anchoredPosition_)) anchoredPosition_ = lp - ap;
    lastAnchorPoint_ = ap;
}

// ---------------------------------------------------------------------------------------------

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    // Without a camera, world x and y are used as screen pixels directly.
    if (!camera) return world.xy();
    return camera->WorldToScreenPoint(world).xy();
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* camera, Vector3& world) {
    world = {};
    if (!rect) return false;
    // Intersect the ray through the point with the rect's plane.
    Vector3 origin{screen.x, screen.y, -1000.f}, dir{0.f, 0.f, 1.f};
    // The default ray runs straight along z through the pixel; a camera supplies its own ray
    // instead.
    if (camera) camera->ScreenPointToRay(screen, origin, dir);
    Vector3 n = rect->rotation() * Vector3::forward();
    float denom = Vector3::Dot(n, dir);
    // A rect seen edge-on has no single hit point, so the call fails and world stays zero.
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vector3::Dot(rect->position() - origin, n) / denom;
    world = origin + dir * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* camera, Vector2& local) {
    local = {};
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    local = rect->InverseTransformPoint(world).xy();
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
    Rect r = rect->rect();
    // All four edges count as inside, so two rects that share an edge both contain a point on it.
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

}  // namespace qb::engine
