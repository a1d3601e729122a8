#include "ui/framework/popup_scaling.h"

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace qb {

bool PopupScreenAspectScaler::IsNearSquare(int width, int height) {
    if (width <= 0 || height <= 0) return false;  // no screen yet: keep the long layout
    return static_cast<float>(height) / static_cast<float>(width) < 1.5f;
}

void PopupScreenAspectScaler::RefreshScale(bool force) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    const engine::ScreenInfo screen = e->screen();
    const bool nearSquare = IsNearSquare(screen.width, screen.height);
    if (!force && nearSquare == _needScale) return;
    const float s = nearSquare ? _squareScreenScale : _longScreenScale;
    transform()->localScale({s, s, s});
    _needScale = nearSquare;
}

engine::Vector2 SkeletonFit::PreserveAspectRatio(FitType fit, engine::Vector2 parent, engine::Vector2 bounds) {
    if (bounds.x <= 0.f || bounds.y <= 0.f || parent.x <= 0.f || parent.y <= 0.f) return parent;
    const float s = bounds.x / bounds.y;
    const float r = parent.x / parent.y;
    const bool byWidth = (fit == FitType::FitIn && s > r) || (fit == FitType::FitOut && s < r);
    if (byWidth) return {parent.x, parent.x / s};
    return {parent.y * s, parent.y};
}

}  // namespace qb
