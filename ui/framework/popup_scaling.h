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

struct SkeletonFit {
    enum class FitType { FitIn = 0, FitOut = 1 };
    /// The size a skeleton of `bounds` takes in `parent`: inside it (FitIn) or covering it (FitOut),
    /// keeping the skeleton's proportions.
    static engine::Vector2 PreserveAspectRatio(FitType fit, engine::Vector2 parent, engine::Vector2 bounds);
};

}  // namespace qb
