/*
 * Keeps one process-wide list of enabled visibility listeners and, on each Update, tests the
 * object of each against the cameras. SeenBy projects the corners of the drawing to the screen and
 * compares their box with the camera's pixel rectangle. Only a change from the stored visible_
 * flag triggers a callback. Enabling, disabling and destroying a listener keep the list current,
 * and Update relies on this to skip listeners that have gone.
 */
#include "platform/engine/render/visibility.h"

#include <algorithm>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/world.h"

namespace qb::engine {
namespace {

std::vector<VisibilityListener*>& Listeners() {
    static std::vector<VisibilityListener*> all;
    return all;
}

void Drop(VisibilityListener* l) {
    auto& all = Listeners();
    all.erase(std::remove(all.begin(), all.end(), l), all.end());
}

/// The world corners of what the object draws; false when it draws nothing.
bool DrawnCorners(const GameObject& go, Vector3 corners[4]) {
    // An enabled sprite wins over a graphic; a disabled one falls through to the graphic test.
    if (const auto* sprite = go.GetComponent<SpriteRenderer>(); sprite && sprite->enabled()) {
        const Bounds b = sprite->bounds();
        const Vector3 lo = b.min(), hi = b.max();
        corners[0] = {lo.x, lo.y, lo.z};
        corners[1] = {lo.x, hi.y, lo.z};
        corners[2] = {hi.x, hi.y, lo.z};
        corners[3] = {hi.x, lo.y, lo.z};
        return true;
    }
    const auto* graphic = go.GetComponent<Graphic>();
    const auto* rect = go.GetComponent<RectTransform>();
    if (!graphic || !graphic->enabled() || !rect) return false;
    rect->GetWorldCorners(corners);
    return true;
}

}  // namespace

// Removes the pointer without a callback: the derived part of the object is already destroyed by
// now.
VisibilityListener::~VisibilityListener() { Drop(this); }

void VisibilityListener::OnEnable() {
    // The check keeps a repeated enable from listing the object twice.
    if (std::find(Listeners().begin(), Listeners().end(), this) == Listeners().end()) Listeners().push_back(this);
}

void VisibilityListener::OnDisable() {
    Drop(this);
    if (visible_) {
        // Cleared before the callback, so isVisible() already answers false inside it.
        visible_ = false;
        OnBecameInvisible();
    }
}

bool RenderVisibility::SeenBy(const GameObject& go, const Camera& camera) {
    // The & 31 keeps the shift within the 32 bits of the mask.
    if (!(camera.cullingMask() & (1 << (go.layer() & 31)))) return false;
    Vector3 corners[4];
    if (!DrawnCorners(go, corners)) return false;
    // The box starts inverted, so the first corner sets all four sides.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& c : corners) {
        const Vector3 s = camera.WorldToScreenPoint(c);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    const Rect px = camera.pixelRect();
    // Touching edges count as seen. The test uses the upright box around the corners, so a rotated
    // drawing can count as seen when only an empty corner of its box overlaps.
    return x1 >= px.x && x0 <= px.xMax() && y1 >= px.y && y0 <= px.yMax();
}

void RenderVisibility::Update(World& world) {
    if (Listeners().empty()) return;
    World* previous = World::SetCurrent(&world);
    const std::vector<Camera*> cameras = Camera::allCameras();
    // A listener's callback may add or drop listeners: walk a copy.
    const std::vector<VisibilityListener*> listeners = Listeners();
    for (VisibilityListener* l : listeners) {
        // An earlier callback may have destroyed this listener, so the pointer is only compared
        // with the live list before it is used.
        if (std::find(Listeners().begin(), Listeners().end(), l) == Listeners().end()) continue;
        GameObject* go = l->gameObject();
        // The list is shared by all worlds; listeners of other worlds are left to their own
        // Update.
        if (!go || &go->world() != &world || !l->isActiveAndEnabled()) continue;
        const bool seen = std::any_of(cameras.begin(), cameras.end(), [go](const Camera* c) { return SeenBy(*go, *c); });
        if (seen == l->visible_) continue;
        // Stored before the callback, so a callback that throws is not repeated on the next
        // Update.
        l->visible_ = seen;
        try {
            if (seen) l->OnBecameVisible();
            else l->OnBecameInvisible();
        } catch (const std::exception& e) {
            Log::Error("engine", std::string("Visibility callback failed: ") + e.what());
        }
    }
    World::SetCurrent(previous);
}

}  // namespace qb::engine
