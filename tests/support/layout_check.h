#pragma once
// For layout tests: where a control lies on the screen by the engine's own layout, and whether
// one box lies inside another or clear of it.
#include <algorithm>
#include <ostream>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb::testing {

/// A rectangle in screen pixels.
struct ScreenBox {
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    bool Inside(const ScreenBox& outer, float slack = 0.5f) const {
        return x0 >= outer.x0 - slack && y0 >= outer.y0 - slack && x1 <= outer.x1 + slack && y1 <= outer.y1 + slack;
    }
    bool ClearOf(const ScreenBox& other, float slack = 0.5f) const {
        return x1 <= other.x0 + slack || other.x1 <= x0 + slack || y1 <= other.y0 + slack || other.y1 <= y0 + slack;
    }
    friend std::ostream& operator<<(std::ostream& os, const ScreenBox& b) {
        return os << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
    }
};

/// The box a laid-out rectangle covers on the screen, scale and rotation of its parents included.
inline ScreenBox BoxOnScreen(const engine::RectTransform& rect) {
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    auto* canvas = rect.gameObject()->GetComponentInParent<engine::Canvas>();
    const engine::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
    ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const engine::Vector3& c : corners) {
        const engine::Vector2 p = engine::RectTransformUtility::WorldToScreenPoint(camera, c);
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    return box;
}

}  // namespace qb::testing
