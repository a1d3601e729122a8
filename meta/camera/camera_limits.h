#pragma once
// The map camera's limits: the allowed point for a target, the limits that apply in the
// direction of a point (box or inscribed ellipse), and the limits a bounds rectangle gives a
// camera of some aspect and size.
#include <optional>
#include <utility>

#include "core/values/limits.h"
#include "core/values/vec.h"
#include "model/game/game_components.h"

namespace qb {

struct CameraLimitsExtension {
    /// The nearest allowed point; z is clamped into the zoom limits.
    static Vec3 ClampPoint(const CameraLimitsBase& limits, bool ellipse, const Vec3& point);
    /// (x limits, y limits) for the point; for an ellipse, its extent in the point's direction.
    static std::pair<Limits, Limits> LimitsForPoint(const CameraLimitsBase& limits, const Vec3& point, bool ellipse);
};

/// One bounds rectangle of a map scene, relative to `position`.
struct CameraBounds2D {
    enum class Type { Rectangle = 0, Ellipse = 1 };
    Type type = Type::Rectangle;
    Vec2 position;
    Vec2 size;
    Vec2 origin;
    Limits zoom{1.f, 10.f};

    /// Where a camera of this aspect and orthographic size may stand so that its view stays
    /// inside; a view wider or taller than the rectangle is held at its centre on that axis.
    CameraLimitsBase UpdateLimits(float aspect, float orthoSize) const;
};

/// A camera's view that keeps its bounds rectangles: it answers the limits at any zoom, so that a
/// framing easing to another zoom can be held by the limits of the zoom it goes to, not of the
/// one it leaves.
class ICameraLimitsAtZoom {
public:
    virtual ~ICameraLimitsAtZoom() = default;
    /// Nothing when the camera has no such bounds or no engine camera to take the aspect from.
    virtual std::optional<CameraLimitsBase> SoftLimitsAt(float zoom) const = 0;
    virtual std::optional<CameraLimitsBase> HardLimitsAt(float zoom) const = 0;
    /// On while a framing above a panel lasts: the hard limits are those of the target's zoom.
    bool holdAtTargetZoom = false;
};

/// A focused view that is framed higher than the camera frames by itself, because a panel opens
/// with it at the bottom of the screen: the share of the screen's height its centre then stands
/// above the middle. Nothing: the camera's own framing.
class IProvidesFocusLift {
public:
    virtual ~IProvidesFocusLift() = default;
    virtual std::optional<float> FocusLift() const = 0;
};

}  // namespace qb
