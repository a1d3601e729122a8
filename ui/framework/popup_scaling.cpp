/*
 * Sets local scales from proportions: a popup gets one of two fixed scales by the shape of the
 * screen, a skeleton gets one computed from its parent's rectangle. Both overwrite x and y, so a
 * scale set elsewhere lasts only until the next refresh or fit that applies.
 */
#include "ui/framework/popup_scaling.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/widgets/ui_skeleton.h"
#include "platform/engine/transform.h"

namespace qb {

bool PopupScreenAspectScaler::IsNearSquare(int width, int height) {
    if (width <= 0 || height <= 0) return false;  // no screen yet: keep the long layout
    // 1536 by 2048 gives 1.33 and is near square; 1080 by 1920 gives 1.78 and is long, as is
    // exactly 1.5.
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
    // Bounds of 200 by 100 in a 100 by 100 parent have s = 2 and r = 1: FitIn goes by width and
    // gives 100 by 50, FitOut by height and gives 200 by 100.
    const bool byWidth = (fit == FitType::FitIn && s > r) || (fit == FitType::FitOut && s < r);
    if (byWidth) return {parent.x, parent.x / s};
    return {parent.y * s, parent.y};
}

void SkeletonFit::Fit() {
    auto* graphic = GetComponent<engine::SkeletonAnimation>();
    if (graphic == nullptr) return;
    const engine::Rect& b = m_initialRectWithBounds;
    if (b.width * b.width + b.height * b.height <= 0.f) {
        m_initialRectWithBounds = SetupBounds(*graphic->skeletonData());
        const engine::Vector3 s = transform()->localScale();
        // Kept as the base for later fits; starting from the current scale instead would compound
        // the factors on each Restart.
        m_initialSpineSkeletonScale = {s.x, s.y};
    }
    auto* parent = dynamic_cast<engine::RectTransform*>(transform()->parent());
    const float w = m_initialRectWithBounds.width, h = m_initialRectWithBounds.height;
    if (parent == nullptr || w <= 0.f || h <= 0.f) return;
    const engine::Vector2 target = PreserveAspectRatio(_fitType, parent->rect().size(), {w, h});
    const engine::Vector3 s = transform()->localScale();
    transform()->localScale({target.x / w * m_initialSpineSkeletonScale.x, target.y / h * m_initialSpineSkeletonScale.y, s.z});
}

}  // namespace qb
