/*
 * Moves a content rect inside a view rect in response to drags, wheel input and time. Drag and
 * wheel handlers work out a wanted anchored position, CalculateOffset says how far that leaves the
 * view uncovered, and SetContentAnchoredPosition writes the result and raises the value event.
 * Step runs once per LateUpdate: it measures velocity during a drag, and afterwards uses it to
 * coast or to spring back. Bounds supplies content and view in one common space for all of these
 * calculations.
 */
#include "platform/engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "core/time/clock.h"
#include "platform/engine/ui/canvas.h"

namespace qb::engine {

namespace {
// Turns a pull past the edge into a smaller visible one that approaches viewSize but never reaches
// it. A pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The sign follows the
// pull.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    return (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0 ? -1.f : 1.f);
}

// The engine's critically damped spring toward target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime, x = omega * dt;
    // A cheap approximation of exp(-x) that stays between 0 and 1 for any positive step, so long
    // frames do not blow up.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that would pass the target lands exactly on it and ends with zero velocity, so the
    // spring does not swing to the other side.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = dt > 0.f ? (out - target) / dt : 0.f;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    // This gives null when the object has a plain transform, and callers have to cope with that.
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::Bounds(Rect& content, Rect& view) const {
    RectTransform* vr = ViewRect();
    RectTransform* c = content_.get();
    view = vr ? vr->rect() : Rect();
    content = Rect();
    // The view is filled in already, while content stays a zero rect.
    if (!c || !vr) return;
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vector3& w : corners) {
        // Corners go through world space into the view's local space, so the content's own scale
        // and rotation count; the result is the upright box around them.
        Vector3 p = vr->InverseTransformPoint(w);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    content = Rect(x0, y0, x1 - x0, y1 - y0);
    // Content smaller than the view behaves as if it filled it, placed by its pivot.
    Vector2 pv = c->pivot();
    if (content.width < view.width) {
        float extra = view.width - content.width;
        content.x -= extra * pv.x;
        content.width = view.width;
    }
    if (content.height < view.height) {
        float extra = view.height - content.height;
        // With view height 300, content height 200 and pivot y 1, the bottom drops by 100 and the
        // top stays, so a short list sits at the top.
        content.y -= extra * pv.y;
        content.height = view.height;
    }
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    // A zero offset switches off clamping, rubber band and spring in every caller.
    if (movement_ == MovementType::Unrestricted) return offset;
    Rect c, v;
    Bounds(c, v);
    if (horizontal_) {
        float mn = c.x + delta.x, mx = c.xMax() + delta.x;
        // A negative minOffset is a gap on the left: view from -100 and content from -80 give -20,
        // the move that closes it. Bounds makes content at least as large as the view, so gaps
        // cannot open on both sides, and the tolerance ignores rounding.
        float minOffset = v.x - mn, maxOffset = v.xMax() - mx;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical_) {
        float mn = c.y + delta.y, mx = c.yMax() + delta.y;
        float maxOffset = v.yMax() - mx, minOffset = v.y - mn;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // A locked axis keeps its current value, whatever the caller asked for.
    if (!horizontal_) p.x = cur.x;
    if (!vertical_) p.y = cur.y;
    // Content that is held at an edge produces no event while nothing moves.
    if (p == cur) return;
    c->anchoredPosition(p);
    onValueChanged_.Invoke(normalizedPosition());
}

bool ScrollRect::LocalPoint(const PointerEventData& e, Vector2& out) const {
    RectTransform* vr = ViewRect();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>(true);
    // Overlay canvases and objects outside any canvas end up with a null camera, which the
    // conversion accepts.
    const Camera* cam = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(vr, e.position, cam, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // A press alone stops content that is still coasting, before any drag begins.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_.get()) return;
    // The drag starts only once the pointer could be mapped, so OnDrag never works from stale
    // start points.
    if (!LocalPoint(e, pointerStart_)) return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content_.get()) return;
    Vector2 local;
    if (!LocalPoint(e, local)) return;
    // Measured from the start of the drag and not from the last event, so rounding does not add up
    // and the content stays under the pointer.
    Vector2 position = contentStart_ + (local - pointerStart_);
    Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    if (movement_ == MovementType::Elastic) {
        Rect c, v;
        Bounds(c, v);
        // Position sits exactly on the edge after the offset was added. Taking off the damped
        // offset lets it go past: offset -100 in a view of 200 ends about 43 beyond the edge.
        if (offset.x != 0.f) position.x = position.x - RubberDelta(offset.x, v.width);
        if (offset.y != 0.f) position.y = position.y - RubberDelta(offset.y, v.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_.get()) return;
    Vector2 delta = e.scrollDelta;
    delta.y *= -1.f;
    if (vertical_ && !horizontal_) {
        // A view that scrolls on one axis takes the stronger of the two inputs, so a sideways
        // wheel still works on a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.f;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.f;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Only Clamped stops at the edge here; Elastic may overshoot and is pulled back by Step.
    if (movement_ == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
}

// Unscaled time keeps scrolling alive while game time is slowed or stopped.
void ScrollRect::LateUpdate() { Step(qb::Clock().unscaledDeltaTime()); }

void ScrollRect::Step(float dt) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset.x != 0.f || offset.y != 0.f || velocity_.x != 0.f || velocity_.y != 0.f)) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float& p = axis == 0 ? position.x : position.y;
            float o = axis == 0 ? offset.x : offset.y;
            // The spring takes priority over coasting on an axis that is out of bounds; each axis
            // is decided on its own.
            if (movement_ == MovementType::Elastic && o != 0.f) {
                p = SmoothDamp(p, p + o, v, elasticity_, dt);
                if (std::fabs(v) < 1.f) v = 0.f;
            } else if (inertia_) {
                // Raising the rate to dt makes the decay independent of the frame rate. At 0.135,
                // a speed of 1000 is about 367 after half a second. Speeds below 1 are cut to zero
                // so that the motion ends.
                v *= std::pow(deceleration_, dt);
                if (std::fabs(v) < 1.f) v = 0.f;
                p += v * dt;
            } else {
                v = 0.f;
            }
        }
        if (movement_ == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && dt > 0.f) {
        Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        // The measured speed is blended in over several frames to smooth jitter: a 0.02 s frame
        // contributes 20 percent, and one of 0.1 s or more replaces the old value.
        float k = std::min(1.f, dt * 10.f);
        velocity_ = velocity_ + (fresh - velocity_) * k;
    }
    // Updated on every step, dragging or not, so that the first frame of a drag measures one frame
    // of movement.
    prevPosition_ = c->anchoredPosition();
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect c, v;
    Bounds(c, v);
    auto norm = [](float cmin, float csize, float vmin, float vsize) {
        // Content that fits has no range to divide by, so it reports one of the two ends.
        if (csize <= vsize + 0.001f) return vmin > cmin ? 1.f : 0.f;
        return (vmin - cmin) / (csize - vsize);
    };
    return {norm(c.x, c.width, v.x, v.width), norm(c.y, c.height, v.y, v.height)};
}

void ScrollRect::normalizedPosition(Vector2 n) {
    // Each axis moves separately, so listeners may be called twice, the first time with only x
    // changed.
    horizontalNormalizedPosition(n.x);
    verticalNormalizedPosition(n.y);
}

void ScrollRect::horizontalNormalizedPosition(float value) {
    RectTransform* ct = content_.get();
    if (!ct) return;
    Rect c, v;
    Bounds(c, v);
    float hidden = c.width - v.width;
    // View min -100, view width 200 and content width 500 hide 300. Value 1 wants the content at
    // -400, which puts its right edge at 100, on the view's right edge.
    float want = v.x - value * hidden;  // content min for this value
    Vector2 p = ct->anchoredPosition();
    float dx = want - c.x;
    if (std::fabs(dx) > 0.001f) {
        bool h = horizontal_;
        // The axis is unlocked for this one call, because SetContentAnchoredPosition would
        // otherwise discard the change; code can thus place an axis the user cannot scroll.
        horizontal_ = true;
        SetContentAnchoredPosition({p.x + dx, p.y});
        horizontal_ = h;
    }
}

void ScrollRect::verticalNormalizedPosition(float value) {
    RectTransform* ct = content_.get();
    if (!ct) return;
    Rect c, v;
    Bounds(c, v);
    float hidden = c.height - v.height;
    // Value 0 lines up the bottom edges and value 1 the top edges, so a list read from the top
    // starts at 1.
    float want = v.y - value * hidden;
    Vector2 p = ct->anchoredPosition();
    float dy = want - c.y;
    if (std::fabs(dy) > 0.001f) {
        bool vv = vertical_;
        vertical_ = true;
        SetContentAnchoredPosition({p.x, p.y + dy});
        vertical_ = vv;
    }
}

}  // namespace qb::engine
