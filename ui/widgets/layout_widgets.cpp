/*
 * Places the children of a grid, fits a panel to the screen's safe area and moves the engine's
 * time scale. The grid sets both axes in a single layout pass. The safe area is compared every
 * frame, but the anchors are written only after the area or the screen size has changed. The time
 * scaler switches itself on for a change, and its Update switches it off once the target is
 * reached.
 */
#include "ui/widgets/layout_widgets.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// ---- grid -----------------------------------------------------------------------------------

void AlignedGridLayout::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();  // gathers the children
    const std::vector<RectTransform*>& children = rectChildren();
    RectTransform* self = rectTransform();
    if (children.empty() || !self) return;
    const int columns = std::max(1, _ColumnsCount);
    const Rect r = self->rect();
    const int n = static_cast<int>(children.size());
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, the last with one cell.
    const int rows = (n + columns - 1) / columns;
    // Half of the height left over: 400 high with 3 rows of 100 and gaps of 20 starts at (400 -
    // 300 - 40) / 2 = 30. Rows that do not fit make it negative and stick out equally at both
    // ends.
    float top = (r.height - _CellSize.y * static_cast<float>(rows) - _VerticalSpacing * static_cast<float>(rows - 1)) / 2.f;
    for (int row = 0; row < rows; ++row) {
        const int first = row * columns;
        const int k = std::min(columns, n - first);
        // Worked out per row from its own cell count, which is what centres a short last row.
        float left = (r.width - _CellSize.x * static_cast<float>(k) - _HorizontalSpacing * static_cast<float>(k - 1)) / 2.f;
        for (int i = first; i < first + k; ++i) {
            SetChildAlongAxis(children[i], 0, left, _CellSize.x);
            SetChildAlongAxis(children[i], 1, top, _CellSize.y);
            left += _CellSize.x + _HorizontalSpacing;
        }
        top += _CellSize.y + _VerticalSpacing;
    }
}

// ---- safe area ------------------------------------------------------------------------------

void SafeArea::Awake() {
    if (!dynamic_cast<RectTransform*>(transform())) {
        Log::Error("UI", "Cannot apply safe area - no RectTransform found on " + gameObject()->name());
        // The children live on without the misplaced panel.
        engine::Transform* t = transform();
        while (t->childCount() > 0) t->GetChild(0)->SetParent(nullptr);
        Destroy(gameObject());
        return;
    }
    Refresh();
}

// Turns pixels into fractions of the screen: on a height of 2000, an area from 100 to 1900 gives
// 0.05 and 0.95. Use min and max only when the result is true, as they are also written when the
// sign test fails.
bool SafeArea::Anchors(Rect area, int width, int height, bool conformX, bool conformY, Vector2& min, Vector2& max) {
    if (width <= 0 || height <= 0) return false;
    // An axis that does not conform spans the whole screen, with anchors 0 and 1.
    if (!conformX) {
        area.x = 0.f;
        area.width = static_cast<float>(width);
    }
    if (!conformY) {
        area.y = 0.f;
        area.height = static_cast<float>(height);
    }
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    min = {area.x / w, area.y / h};
    max = {(area.x + area.width) / w, (area.y + area.height) / h};
    return min.x >= 0.f && min.y >= 0.f && max.x >= 0.f && max.y >= 0.f;
}

void SafeArea::Refresh() {
    engine::Engine* e = engine::Engine::Current();
    auto* panel = dynamic_cast<RectTransform*>(transform());
    if (!e || !panel) return;
    const engine::ScreenInfo screen = e->screen();
    const Rect area = screen.safeArea;
    if (applied_ && area.x == LastSafeArea.x && area.y == LastSafeArea.y && area.width == LastSafeArea.width &&
        area.height == LastSafeArea.height && screen.width == LastScreenWidth && screen.height == LastScreenHeight)
        return;
    // Recorded before the anchors are worked out, so an unusable area is not tried again until
    // something changes.
    applied_ = true;
    LastSafeArea = area;
    LastScreenWidth = screen.width;
    LastScreenHeight = screen.height;
    Vector2 min, max;
    if (!Anchors(area, screen.width, screen.height, ConformX, ConformY, min, max)) return;
    panel->anchorMin(min);
    panel->anchorMax(max);
}

// ---- time scale -----------------------------------------------------------------------------

void TimeScalerBehaviour::SetTimeScale(float target, float time) {
    _target = target;
    const float current = Clock().timeScale();
    // Scale units per unscaled second: from 1 to 0 in 0.2 s is -5. A time of zero or less sets the
    // scale at once and leaves the component disabled.
    _speed = time > 0.f ? (target - current) / time : 0.f;
    if (time <= 0.f && target != current)
        if (engine::Engine* e = engine::Engine::Current()) e->clock().timeScale(target);
    enabled(_speed != 0.f);
}

void TimeScalerBehaviour::Update() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    const float scale = e->clock().timeScale();
    if (scale == _target) {
        enabled(false);
        return;
    }
    // Unscaled time is needed here: scaled time stands still at scale 0, and the scale could never
    // rise again.
    float next = scale + _speed * e->clock().unscaledDeltaTime();
    // Stops a step from passing the target, so the equality test above holds on the next frame.
    // From 0.05 at speed -5, a frame of 0.02 s would reach -0.05 and is set to 0.
    if ((_speed > 0.f && next >= _target) || (_speed < 0.f && next <= _target)) next = _target;
    e->clock().timeScale(next);
}

}  // namespace qb
