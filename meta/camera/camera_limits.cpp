/*
 * Answers where a camera may stand, for a plain box or for the ellipse inscribed in it.
 * UpdateLimits derives the box from a bounds rectangle and the size of the view; ClampPoint and
 * LimitsForPoint then test a point against such limits. Their ellipse branches divide the offset
 * from the centre by the half axes, which turns the rim into the unit circle.
 */
#include "meta/camera/camera_limits.h"

#include <cmath>

namespace qb {
namespace {

Vec2 Centre(const CameraLimitsBase& l) { return {l.limitX.mid(), l.limitY.mid()}; }
Vec2 HalfAxes(const CameraLimitsBase& l) { return Vec2(l.limitX.length(), l.limitY.length()) * 0.5f; }

/// Per component, with a zero half axis giving zero rather than a division by zero.
Vec2 Scaled(Vec2 d, Vec2 h) { return {h.X != 0.f ? d.X / h.X : 0.f, h.Y != 0.f ? d.Y / h.Y : 0.f}; }

Limits Collapsed(Limits l) { return l.valid() ? l : Limits(l.mid()); }

}  // namespace

Vec3 CameraLimitsExtension::ClampPoint(const CameraLimitsBase& limits, bool ellipse, const Vec3& point) {
    Vec3 result = point;
    if (!ellipse) {
        result.X = limits.limitX.Clamp(point.X);
        result.Y = limits.limitY.Clamp(point.Y);
    } else {
        const Vec2 c = Centre(limits);
        const Vec2 h = HalfAxes(limits);
        Vec2 d = Scaled(Vec2(point) - c, h);
        // Shortening here moves the point straight towards the centre onto the rim: with half axes
        // 4 and 2, offset (8, 0) scales to (2, 0), becomes (1, 0) and ends at 4.
        if (d.sqrMagnitude() > 1.f) d = d.normalized();
        result.X = c.X + d.X * h.X;
        result.Y = c.Y + d.Y * h.Y;
    }
    result.Z = limits.limitZoom.Clamp(point.Z);
    return result;
}

std::pair<Limits, Limits> CameraLimitsExtension::LimitsForPoint(const CameraLimitsBase& limits, const Vec3& point, bool ellipse) {
    if (!ellipse) return {limits.limitX, limits.limitY};
    const Vec2 c = Centre(limits);
    const Vec2 h = HalfAxes(limits);
    const Vec2 d = Scaled(Vec2(point) - c, h);
    if (d.sqrMagnitude() == 0.f) {
        // At the centre nothing counts as outside.
        const float inf = std::numeric_limits<float>::infinity();
        return {Limits(-inf, inf), Limits(-inf, inf)};
    }
    const Vec2 u = d.normalized();
    return {Limits::FromMidPoint(c.X, std::fabs(u.X * h.X)), Limits::FromMidPoint(c.Y, std::fabs(u.Y * h.Y))};
}

CameraLimitsBase CameraBounds2D::UpdateLimits(float aspect, float orthoSize) const {
    const float halfW = aspect * orthoSize;
    const float halfH = orthoSize;
    const float cx = position.X + origin.X;
    const float cy = position.Y + origin.Y;
    CameraLimitsBase out;
    // Half the view comes off each side: width 10 around 0 with halfW 8 gives 3 to -3, which
    // Collapsed turns into 0.
    out.limitX = Collapsed(Limits(cx - size.X / 2.f + halfW, cx + size.X / 2.f - halfW));
    out.limitY = Collapsed(Limits(cy - size.Y / 2.f + halfH, cy + size.Y / 2.f - halfH));
    out.limitZoom = zoom;
    return out;
}

}  // namespace qb
