/*
 * Answers 2D point, circle and ray queries by testing the current world's colliders one by one.
 * Colliders join the world's list in Awake and leave it in OnDestroy. A query filters that list
 * through Usable, asks each remaining collider for its own geometric test, then orders the hits:
 * overlaps by ascending z, rays by distance. Shapes derive their world geometry from the transform
 * on each call, so a moved object needs no update step here.
 */
#include "platform/engine/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace qb::engine {
namespace {

bool Usable(const Collider2D* c, int mask) {
    if (!c->isActiveAndEnabled()) return false;
    int layer = c->gameObject()->layer();
    // kAllLayers is checked first, so it also accepts layers outside 0..31, which the shift cannot
    // express. A mask of binary 101 accepts layers 0 and 2.
    return mask == Physics2D::kAllLayers || (layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0);
}

// A box in world space: centre, unit axes and half extents.
struct Obb {
    Vector2 center, ax, ay;
    float hx, hy;
};

Obb WorldBox(const Transform* t, Vector2 offset, Vector2 size) {
    const Matrix4x4& m = t->localToWorldMatrix();
    Vector2 c = m.MultiplyPoint(Vector3(offset.x, offset.y, 0.f));
    // Transforming half extents as vectors keeps rotation and scale but not position, so their
    // lengths are the world half extents: size 2 x 4 under scale 3 gives hx = 3, hy = 6.
    Vector2 ex = m.MultiplyVector(Vector3(size.x * 0.5f, 0.f, 0.f));
    Vector2 ey = m.MultiplyVector(Vector3(0.f, size.y * 0.5f, 0.f));
    float hx = ex.magnitude(), hy = ey.magnitude();
    // A box flattened to zero on an axis would divide 0 by 0; a fixed unit axis keeps the later
    // dot products finite.
    Vector2 ax = hx > 0.f ? ex / hx : Vector2{1.f, 0.f};
    Vector2 ay = hy > 0.f ? ey / hy : Vector2{0.f, 1.f};
    return {c, ax, ay, hx, hy};
}

std::vector<Collider2D*> Sorted(std::vector<Collider2D*> v) {
    // Lowest z comes first, which is the collider OverlapPoint picks. The stable sort keeps the
    // world's list order for equal z.
    std::stable_sort(v.begin(), v.end(), [](const Collider2D* a, const Collider2D* b) {
        return a->transform()->position().z < b->transform()->position().z;
    });
    return v;
}

}  // namespace

void Collider2D::Awake() { gameObject()->world().AddCollider(this); }
void Collider2D::OnDestroy() { gameObject()->world().RemoveCollider(this); }

// ---- box ----

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    Obb b = WorldBox(transform(), offset_, size_);
    Vector2 d = p - b.center;
    // Slack so that a point on the edge is not lost to rounding.
    const float eps = 1e-5f;
    return std::fabs(Vector2::Dot(d, b.ax)) <= b.hx + eps && std::fabs(Vector2::Dot(d, b.ay)) <= b.hy + eps;
}

// Expects a unit dir, so that the returned parameter is a distance; RaycastAll normalizes it. For
// half extents of 1 at the origin and a ray from (-3, 0) along (1, 0), the x slab gives t1 = 2 and
// t2 = 4, so the hit is at 2 with normal (-1, 0).
std::optional<float> BoxCollider2D::RaycastDistance(Vector2 origin, Vector2 dir, float maxDistance, Vector2* normal) const {
    Obb b = WorldBox(transform(), offset_, size_);
    Vector2 d = origin - b.center;
    // Slab test in the box's own axes.
    float o[2] = {Vector2::Dot(d, b.ax), Vector2::Dot(d, b.ay)};
    float r[2] = {Vector2::Dot(dir, b.ax), Vector2::Dot(dir, b.ay)};
    float h[2] = {b.hx, b.hy};
    float tmin = 0.f, tmax = maxDistance;
    int axis = -1;
    float sign = 0.f;
    for (int i = 0; i < 2; ++i) {
        // A ray parallel to this slab never crosses its faces: it misses if it starts outside
        // them, otherwise the slab sets no limit.
        if (std::fabs(r[i]) < 1e-9f) {
            if (std::fabs(o[i]) > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o[i]) / r[i], t2 = (h[i] - o[i]) / r[i];
        float s = -1.f;
        // A swap means the ray runs against the axis and enters through the positive face, so the
        // normal points along +axis.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.f;
        }
        // tmin starts at 0, so an origin inside the box never passes this test: axis stays -1, the
        // distance is 0 and the normal is -dir.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        // The slabs' intervals no longer meet. This also rejects a box behind the origin, whose
        // tmax is negative, and one beyond maxDistance.
        if (tmin > tmax) return std::nullopt;
    }
    if (normal) *normal = axis < 0 ? -dir : (axis == 0 ? b.ax : b.ay) * sign;
    return tmin;
}

bool BoxCollider2D::OverlapCircle(Vector2 center, float radius) const {
    Obb b = WorldBox(transform(), offset_, size_);
    Vector2 d = center - b.center;
    // Clamping the centre's box coordinates gives the nearest point of the box. A centre inside is
    // its own nearest point, at distance 0; touching counts as overlap.
    float lx = Mathf::Clamp(Vector2::Dot(d, b.ax), -b.hx, b.hx);
    float ly = Mathf::Clamp(Vector2::Dot(d, b.ay), -b.hy, b.hy);
    Vector2 closest = b.center + b.ax * lx + b.ay * ly;
    return (center - closest).sqrMagnitude() <= radius * radius;
}

Rect BoxCollider2D::bounds() const {
    Obb b = WorldBox(transform(), offset_, size_);
    // Projects both half extents onto the world axes. A square with half extent 1 turned 45
    // degrees reaches 0.707 + 0.707 = 1.414 each way.
    float ex = std::fabs(b.ax.x) * b.hx + std::fabs(b.ay.x) * b.hy;
    float ey = std::fabs(b.ax.y) * b.hx + std::fabs(b.ay.y) * b.hy;
    return {b.center.x - ex, b.center.y - ey, ex * 2.f, ey * 2.f};
}

// ---- circle ----

Vector2 CircleCollider2D::worldCenter() const {
    return transform()->localToWorldMatrix().MultiplyPoint(Vector3(offset_.x, offset_.y, 0.f));
}

float CircleCollider2D::worldRadius() const {
    Vector3 s = transform()->lossyScale();
    // The shape stays a circle under uneven scale by taking the larger factor; fabs handles
    // mirrored objects. Radius 0.5 under scale (2, -3) gives 1.5.
    return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 p) const {
    float r = worldRadius();
    return (p - worldCenter()).sqrMagnitude() <= r * r + 1e-6f;
}

std::optional<float> CircleCollider2D::RaycastDistance(Vector2 origin, Vector2 dir, float maxDistance, Vector2* normal) const {
    Vector2 c = worldCenter();
    float r = worldRadius();
    Vector2 m = origin - c;
    // Solves t*t + 2*b*t + cc = 0, which needs a unit dir. From (-3, 0) along (1, 0) at a unit
    // circle on the origin: cc = 8, b = -3, disc = 1, t = 3 - 1 = 2.
    float cc = m.sqrMagnitude() - r * r;
    // An origin inside or on the circle hits at once, matching the box's convention for distance
    // and normal.
    if (cc <= 0.f) {
        if (normal) *normal = -dir;
        return 0.f;
    }
    float b = Vector2::Dot(m, dir);
    // The origin is outside by now, so moving away from the centre can never hit.
    if (b > 0.f) return std::nullopt;
    float disc = b * b - cc;
    if (disc < 0.f) return std::nullopt;
    // The smaller root is the entry point; the larger one is the exit.
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    if (normal) *normal = (origin + dir * t - c).normalized();
    return t;
}

bool CircleCollider2D::OverlapCircle(Vector2 center, float radius) const {
    float r = worldRadius() + radius;
    return (center - worldCenter()).sqrMagnitude() <= r * r;
}

Rect CircleCollider2D::bounds() const {
    Vector2 c = worldCenter();
    float r = worldRadius();
    return {c.x - r, c.y - r, r * 2.f, r * 2.f};
}

// ---- queries ----

Collider2D* Physics2D::OverlapPoint(Vector2 point, int mask) {
    auto all = OverlapPointAll(point, mask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int mask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : World::Current().colliders())
        if (Usable(c, mask) && c->OverlapPoint(point)) out.push_back(c);
    return Sorted(std::move(out));
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int mask) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : World::Current().colliders())
        if (Usable(c, mask) && c->OverlapCircle(center, radius)) out.push_back(c);
    return Sorted(std::move(out));
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int mask) {
    std::vector<RaycastHit2D> hits;
    Vector2 dir = direction.normalized();
    // A zero or tiny direction normalizes to zero and hits nothing.
    if (dir.sqrMagnitude() == 0.f) return hits;
    for (Collider2D* c : World::Current().colliders()) {
        if (!Usable(c, mask)) continue;
        Vector2 n;
        if (auto t = c->RaycastDistance(origin, dir, distance, &n)) {
            RaycastHit2D h;
            h.collider = c;
            h.distance = *t;
            h.point = origin + dir * *t;
            h.normal = n;
            // Share of the cast length, so a hit at 2 of 8 gives 0.25; an unlimited cast has no
            // length to divide by and reports 0.
            h.fraction = distance >= kInfinity ? 0.f : *t / distance;
            hits.push_back(h);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int mask) {
    // Collects and sorts the full set of hits to return the nearest, so it costs as much as
    // RaycastAll. A miss returns a default-built hit.
    auto hits = RaycastAll(origin, direction, distance, mask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

}  // namespace qb::engine
