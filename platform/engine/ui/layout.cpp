/*
 * Turns the sizes objects report into child positions and sizes. Totals flow upward: a group
 * gathers its children into a shared list, asks LayoutUtility for their sizes and stores minimum,
 * preferred and flexible totals per axis, which a parent group or a fitter on the same object
 * reads in turn. Space then flows downward as groups divide their rect among those children. The
 * horizontal axis has to be finished first, because the child list is built there and a flexible
 * grid derives its row count from its final width. LayoutRebuilder runs this order over a whole
 * subtree.
 */
#include "platform/engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/game_object.h"

namespace qb::engine {

namespace {
float AxisOf(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Picks one value from the components on the object. A higher priority wins outright, even with a
// smaller value; between equal priorities the larger value wins. With 80 at priority 0 and 50 at
// priority 1 the result is 50.
template <class Get>
float LayoutProperty(const RectTransform* rect, Get&& get, float fallback) {
    if (!rect) return 0.f;
    float best = fallback;
    int bestPriority = INT_MIN;
    for (const auto& c : rect->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e) continue;
        // A disabled behaviour has no say; a component that is not a behaviour cannot be switched
        // off and is still asked.
        if (auto* b = c->AsBehaviour(); b && !b->enabled()) continue;
        float v = get(*e);
        // A negative value means no opinion, so it must not claim the priority and hide a lower
        // one that does have a value.
        if (v < 0.f) continue;
        int p = e->layoutPriority();
        if (p > bestPriority) best = v, bestPriority = p;
        else if (p == bestPriority && v > best) best = v;
    }
    return best;
}

// Only an enabled LayoutElement can take its object out of the layout.
bool IgnoresLayout(const RectTransform* rt) {
    auto* le = rt->gameObject()->GetComponent<LayoutElement>();
    return le && le->enabled() && le->ignoreLayout();
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.f)
                     : LayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    float pref = axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.f)
                           : LayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.f);
    // Raises the preferred size to the minimum, since the two may come from different components.
    // Groups interpolate from minimum to preferred and rely on this order.
    return std::max(GetMinSize(rect, axis), pref);
}

// Returns a weight for sharing spare space, not a length. It is 0 when no component gives one, so
// the result is never negative.
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.f)
                     : LayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.f);
}

// ---------------------------------------------------------------------------------------------

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    if (!transform()) return;
    for (Transform* t : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || !rt->gameObject()->activeInHierarchy() || IgnoresLayout(rt)) continue;
        rectChildren_.push_back(rt);
    }
}

// Lays out this group alone. Nested groups are not recalculated, so their stored totals must
// already be up to date.
void LayoutGroup::Rebuild() {
    CalculateLayoutInputHorizontal();
    SetLayoutHorizontal();
    CalculateLayoutInputVertical();
    SetLayoutVertical();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin, totalPreferred_[axis] = totalPreferred, totalFlexible_[axis] = totalFlexible;
}

// Gives 0, 0.5 or 1 for start, middle or end. It depends on TextAnchor running row by row, three
// values to a row: value 5 gives 1 across and 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? float(int(childAlignment_) % 3) * 0.5f : float(int(childAlignment_) / 3) * 0.5f;
}

// The caller passes the size without padding, as it is added here. With width 200, padding 10 on
// both sides and a block of 100, the surplus is 80 and a centred block starts at 10 + 40 = 50. A
// negative surplus moves a centred or end-aligned block back past the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    RectTransform* rt = rectTransform();
    float required = requiredSpaceWithoutPadding + float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rt ? AxisOf(rt->rect().size(), axis) : 0.f;
    float surplus = available - required;
    return float(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    if (!rect) return;
    Vector2 aMin = rect->anchorMin(), aMax = rect->anchorMax(), sd = rect->sizeDelta(), ap = rect->anchoredPosition();
    // Both anchors go to the same edge, left for x and top for y, so sizeDelta becomes the actual
    // size on this axis. The other axis keeps its values.
    SetAxis(aMin, axis, axis == 0 ? 0.f : 1.f);
    SetAxis(aMax, axis, axis == 0 ? 0.f : 1.f);
    SetAxis(sd, axis, size);
    float pv = AxisOf(rect->pivot(), axis);
    // Converts an edge distance to a pivot position. Layout counts down from the top while y grows
    // upward, hence the negation: pos 10, size 40 and pivot 0.5 give 30 on x and -30 on y.
    SetAxis(ap, axis, axis == 0 ? pos + size * pv : -pos - size * (1.f - pv));
    // Writes only what differs, so a repeated layout with the same result does not touch the
    // transform.
    if (!(aMin == rect->anchorMin())) rect->anchorMin(aMin);
    if (!(aMax == rect->anchorMax())) rect->anchorMax(aMax);
    if (!(sd == rect->sizeDelta())) rect->sizeDelta(sd);
    if (!(ap == rect->anchoredPosition())) rect->anchoredPosition(ap);
}

// The size kept is the child's sizeDelta, which is its real size only when its anchors coincide on
// this axis.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    if (!rect) return;
    SetChildAlongAxis(rect, axis, pos, AxisOf(rect->sizeDelta(), axis));
}

// ---------------------------------------------------------------------------------------------

namespace {
// Fills min, pref and flex for one child. Measuring and placing both call it with the same flags,
// so the totals match what is later handed out.
void ChildSizes(const RectTransform* child, int axis, bool control, bool expand, float& min, float& pref, float& flex) {
    // The group may not resize this child, so its present size counts as both minimum and
    // preferred.
    if (!control) {
        min = AxisOf(child->sizeDelta(), axis);
        pref = min;
        flex = 0.f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives a weight of at least 1, even to a child that is not controlled: its
    // slot grows while the child keeps its size.
    if (expand) flex = std::max(flex, 1.f);
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float pad = float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float tMin = pad, tPref = pad, tFlex = 0.f;
    // True when the axis runs across the line of children: the height of a row or the width of a
    // column.
    bool alongOther = isVertical ^ (axis == 1);
    for (RectTransform* c : rectChildren_) {
        float mn, pf, fx;
        ChildSizes(c, axis, control_[axis], forceExpand_[axis], mn, pf, fx);
        // Across the line the largest child decides; along it the sizes add up. Three children of
        // 50 with spacing 10 and total padding 20 need 20 + 3 * 60 - 10 = 190.
        if (alongOther) {
            tMin = std::max(mn + pad, tMin);
            tPref = std::max(pf + pad, tPref);
            tFlex = std::max(fx, tFlex);
        } else {
            tMin += mn + spacing_;
            tPref += pf + spacing_;
            tFlex += fx;
        }
    }
    // The loop added a gap after the last child too. An empty group added none, so nothing is
    // taken off.
    if (!alongOther && !rectChildren_.empty()) {
        tMin -= spacing_;
        tPref -= spacing_;
    }
    tPref = std::max(tMin, tPref);
    SetLayoutInputForAxis(tMin, tPref, tFlex, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float size = AxisOf(rt->rect().size(), axis);
    bool alongOther = isVertical ^ (axis == 1);
    float pad = float(axis == 0 ? padding_.horizontal() : padding_.vertical());
    // Reverses a copy, so rectChildren_ stays in sibling order for the other passes.
    std::vector<RectTransform*> kids = rectChildren_;
    if (reverse_) std::reverse(kids.begin(), kids.end());
    if (alongOther) {
        float inner = size - pad;
        for (RectTransform* c : kids) {
            float mn, pf, fx;
            ChildSizes(c, axis, control_[axis], forceExpand_[axis], mn, pf, fx);
            // A flexible child fills the inner space, another stops at its preferred size, and
            // neither goes below its minimum. With size 200, padding 20 and preferred 100, the
            // slot is 180 or 100.
            float required = std::clamp(inner, mn, fx > 0.f ? size : pf);
            float start = GetStartOffset(axis, required);
            if (control_[axis]) SetChildAlongAxis(c, axis, start, required);
            else SetChildAlongAxis(c, axis, start + (required - AxisOf(c->sizeDelta(), axis)) * GetAlignmentOnAxis(axis));
        }
        return;
    }
    float pos = float(axis == 0 ? padding_.left : padding_.top);
    float flexMul = 0.f;
    // The stored total already includes padding and spacing, so the surplus is what remains once
    // every child has its preferred size.
    float surplus = size - totalPreferred_[axis];
    if (surplus > 0.f) {
        // With no flexible child the whole block moves by the alignment; otherwise the surplus is
        // shared by weight. Padding is subtracted because GetStartOffset adds it again.
        if (totalFlexible_[axis] == 0.f) pos = GetStartOffset(axis, totalPreferred_[axis] - pad);
        else flexMul = surplus / totalFlexible_[axis];
    }
    // Tells how far children grow from minimum to preferred. Size 150 between totals of 100 and
    // 200 gives 0.5; below the minimum it stays 0 and the children overflow. Equal totals are
    // skipped to avoid dividing by zero, and then minimum and preferred are the same for each
    // child.
    float lerp = 0.f;
    if (totalMin_[axis] != totalPreferred_[axis])
        lerp = Mathf::Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
    for (RectTransform* c : kids) {
        float mn, pf, fx;
        ChildSizes(c, axis, control_[axis], forceExpand_[axis], mn, pf, fx);
        float childSize = mn + (pf - mn) * lerp + fx * flexMul;
        if (control_[axis]) SetChildAlongAxis(c, axis, pos, childSize);
        else SetChildAlongAxis(c, axis, pos + (childSize - AxisOf(c->sizeDelta(), axis)) * GetAlignmentOnAxis(axis));
        // Advances by the slot, not by the child's own size, so uncontrolled children keep their
        // share of the space.
        pos += childSize + spacing_;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call has to come first: it collects the children that are summed next.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---------------------------------------------------------------------------------------------

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = int(rectChildren_.size());
    int minCols = 0, prefCols = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minCols = prefCols = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounds up: 7 cells in 3 rows need (7 + 2) / 3 = 3 columns.
        minCols = prefCols = (n + constraintCount_ - 1) / constraintCount_;
    } else {
        minCols = 1;
        // Prefers a roughly square grid, so 7 cells ask for 3 columns, while a single column is
        // the minimum.
        prefCols = int(std::ceil(std::sqrt(float(n))));
    }
    float pad = float(padding_.horizontal());
    // Every column brings one gap and the last is taken off: 3 columns of 100 with spacing 10 give
    // 320 plus padding. The -1 states no opinion on flexible size.
    SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * minCols - spacing_.x,
                          pad + (cellSize_.x + spacing_.x) * prefCols - spacing_.x, -1.f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = int(rectChildren_.size());
    int minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = (n + constraintCount_ - 1) / constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        RectTransform* rt = rectTransform();
        // Reads the width set by the horizontal pass, so the row count is right only after that
        // pass has run here and in the parents.
        float width = rt ? rt->rect().width : 0.f;
        // One spacing is added because n columns have n - 1 gaps: width 320 with cells of 100 and
        // spacing 10 gives 330 / 110 = 3. The 0.001 keeps an exact fit from losing a column to
        // rounding.
        int cols = std::max(1, int(std::floor((width - padding_.horizontal() + spacing_.x + 0.001f) /
                                              (cellSize_.x + spacing_.x))));
        minRows = (n + cols - 1) / cols;
    }
    float m = float(padding_.vertical()) + (cellSize_.y + spacing_.y) * minRows - spacing_.y;
    SetLayoutInputForAxis(m, m, -1.f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // A cell's column can depend on the height when filling goes down columns first, and the
    // height is not settled yet. The x position of 0 is temporary.
    if (axis == 0) {
        // Sizes only; the vertical pass places every cell.
        for (RectTransform* c : rectChildren_) SetChildAlongAxis(c, 0, 0.f, cellSize_.x);
        return;
    }
    int n = int(rectChildren_.size());
    // The clamps below use n as their upper bound and need it to be at least 1.
    if (n == 0) return;
    Rect r = rt->rect();
    int cx = 1, cy = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cx = constraintCount_;
        if (n > cx) cy = n / cx + (n % cx > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cy = constraintCount_;
        if (n > cy) cx = n / cy + (n % cy > 0 ? 1 : 0);
    } else {
        cx = cellSize_.x + spacing_.x <= 0.f ? INT_MAX
                                             : std::max(1, int(std::floor((r.width - padding_.horizontal() + spacing_.x + 0.001f) /
                                                                          (cellSize_.x + spacing_.x))));
        cy = cellSize_.y + spacing_.y <= 0.f ? INT_MAX
                                             : std::max(1, int(std::floor((r.height - padding_.vertical() + spacing_.y + 0.001f) /
                                                                          (cellSize_.y + spacing_.y))));
    }
    // Splits the corner into two flags by its enum order: odd values are on the right, values from
    // 2 up are at the bottom.
    int cornerX = int(startCorner_) % 2, cornerY = int(startCorner_) / 2;
    // perMain is how many cells are filled before moving to the next line. ax and ay are the
    // columns and rows used for alignment: 2 cells in a grid 5 columns wide are aligned as a block
    // of 2.
    int perMain, ax, ay;
    if (startAxis_ == Axis::Horizontal) {
        perMain = cx;
        ax = std::clamp(cx, 1, n);
        ay = std::clamp(cy, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = cy;
        ay = std::clamp(cy, 1, n);
        ax = std::clamp(cx, 1, (n + perMain - 1) / perMain);
    }
    float reqX = ax * cellSize_.x + (ax - 1) * spacing_.x, reqY = ay * cellSize_.y + (ay - 1) * spacing_.y;
    float sx = GetStartOffset(0, reqX), sy = GetStartOffset(1, reqY);
    for (int i = 0; i < n; ++i) {
        int px = startAxis_ == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis_ == Axis::Horizontal ? i / perMain : i % perMain;
        // Mirrors the index within the used columns. With 3 per row, cell 3 is at column 0 of row
        // 1, and starting from the right moves it to column 2.
        if (cornerX == 1) px = ax - 1 - px;
        if (cornerY == 1) py = ay - 1 - py;
        SetChildAlongAxis(rectChildren_[std::size_t(i)], 0, sx + (cellSize_.x + spacing_.x) * px, cellSize_.x);
        SetChildAlongAxis(rectChildren_[std::size_t(i)], 1, sy + (cellSize_.y + spacing_.y) * py, cellSize_.y);
    }
}

// ---------------------------------------------------------------------------------------------

void ContentSizeFitter::Fit(int axis) {
    if (fit_[axis] == FitMode::Unconstrained) return;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    // Compares the actual rect, which also works for stretched anchors, and ignores tiny
    // differences so that rounding does not cause repeated writes.
    if (std::fabs(AxisOf(rt->rect().size(), axis) - size) > 1e-4f)
        rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Lists parents before their children and drops an inactive object with its whole subtree.
void Collect(Transform* t, std::vector<GameObject*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    out.push_back(go);
    for (Transform* c : t->children()) Collect(c, out);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    std::vector<GameObject*> objects;  // pre-order
    Collect(root, objects);
    auto groups = [](GameObject* go) {
        std::vector<LayoutGroup*> out;
        for (LayoutGroup* g : go->GetComponents<LayoutGroup>())
            if (g->enabled()) out.push_back(g);
        return out;
    };
    auto fitters = [](GameObject* go) {
        std::vector<ContentSizeFitter*> out;
        for (ContentSizeFitter* f : go->GetComponents<ContentSizeFitter>())
            if (f->enabled()) out.push_back(f);
        return out;
    };
    // Walking the list backwards reaches children before parents, so a parent adds up fresh totals
    // from nested groups.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        for (LayoutGroup* g : groups(*it)) g->CalculateLayoutInputHorizontal();
    for (GameObject* go : objects) {
        // Fitters go before groups on the same object, because a group divides the rect that the
        // fitter has just sized. A child's fitter runs after its parent's group and so has the
        // last word on the child's size.
        for (ContentSizeFitter* f : fitters(go)) f->SetLayoutHorizontal();
        for (LayoutGroup* g : groups(go)) g->SetLayoutHorizontal();
    }
    // Heights are measured only now that all widths in the subtree are set.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        for (LayoutGroup* g : groups(*it)) g->CalculateLayoutInputVertical();
    for (GameObject* go : objects) {
        for (ContentSizeFitter* f : fitters(go)) f->SetLayoutVertical();
        for (LayoutGroup* g : groups(go)) g->SetLayoutVertical();
    }
}

}  // namespace qb::engine
