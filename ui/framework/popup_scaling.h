#pragma once
// Popups shrink on near-square screens (tablets); skeletons shown in the UI fit into (or cover)
// their parent whatever its proportions.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace qb {

class PopupScreenAspectScaler : public engine::Behaviour {
public:
    bool _needScale = false;
    float _squareScreenScale = 0.85f;
    float _longScreenScale = 1.f;

    void OnEnable() override { RefreshScale(true); }
    /// Scales the object for the screen's shape; without force only when the shape class changed.
    void RefreshScale(bool force);
    /// Height over width below 1.5.
    static bool IsNearSquare(int width, int height);
    std::string TypeName() const override { return "PopupScreenAspectScaler"; }
};

/// On a skeleton shown in the UI: scales it so that its bounds fit inside (or cover) its parent's
/// rectangle, at its first frame and on Restart. The bounds and the scale are taken once.
class SkeletonFit : public engine::Behaviour {
public:
    enum class FitType { FitIn = 0, FitOut = 1 };

    engine::Rect m_initialRectWithBounds;
    engine::Vector2 m_initialSpineSkeletonScale;
    FitType _fitType = FitType::FitIn;

    void Start() override { Fit(); }
    void Restart() { Fit(); }
    /// Nothing without a skeleton on the object or a parent rectangle.
    void Fit();
    /// The size a skeleton of `bounds` takes in `parent`: inside it (FitIn) or covering it (FitOut),
    /// keeping the skeleton's proportions.
    static engine::Vector2 PreserveAspectRatio(FitType fit, engine::Vector2 parent, engine::Vector2 bounds);
    std::string TypeName() const override { return "SkeletonFit"; }
};

}  // namespace qb
