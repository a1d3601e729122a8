#pragma once
// Automatic layout: layout groups place their children (horizontal, vertical, grid), layout
// elements give sizes, content size fitters size a rect to its content. Canvases run the layout
// before drawing and raycasting: per group, CalculateLayoutInputHorizontal, SetLayoutHorizontal,
// CalculateLayoutInputVertical, SetLayoutVertical (children's sizes first, then placement).
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/frame_changes.h"

namespace qb::engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

/// Overrides the sizes an object gives to layouts (values below 0 give no opinion).
class LayoutElement : public Behaviour, public ILayoutElement {
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void ignoreLayout(bool v) { SetShown(ignoreLayout_, v); }
    float minWidth() const override { return minWidth_; }
    void minWidth(float v) { SetShown(minWidth_, v); }
    float minHeight() const override { return minHeight_; }
    void minHeight(float v) { SetShown(minHeight_, v); }
    float preferredWidth() const override { return preferredWidth_; }
    void preferredWidth(float v) { SetShown(preferredWidth_, v); }
    float preferredHeight() const override { return preferredHeight_; }
    void preferredHeight(float v) { SetShown(preferredHeight_, v); }
    float flexibleWidth() const override { return flexibleWidth_; }
    void flexibleWidth(float v) { SetShown(flexibleWidth_, v); }
    float flexibleHeight() const override { return flexibleHeight_; }
    void flexibleHeight(float v) { SetShown(flexibleHeight_, v); }
    int layoutPriority() const override { return 1; }
    std::string TypeName() const override { return "LayoutElement"; }

private:
    bool ignoreLayout_ = false;
    float minWidth_ = -1.f, minHeight_ = -1.f, preferredWidth_ = -1.f, preferredHeight_ = -1.f;
    float flexibleWidth_ = -1.f, flexibleHeight_ = -1.f;
};

/// What the layout reads of a child: the best answer among its ILayoutElement components.
struct LayoutUtility {
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
};

class LayoutGroup : public Behaviour, public ILayoutElement {
public:
    const RectOffset& padding() const { return padding_; }
    void padding(RectOffset p) { SetShown(padding_, p); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void childAlignment(TextAnchor a) { SetShown(childAlignment_, a); }

    virtual void CalculateLayoutInputHorizontal();
    virtual void CalculateLayoutInputVertical() {}
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}

    /// Runs the four passes once.
    void Rebuild();

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    /// Active children with rect transforms that do not ignore layout, in sibling order.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

protected:
    /// Places a child along one axis: anchors to the top-left, position from the parent's edge.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
    /// The same, keeping the child's own size.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    /// Where a block of size `required` starts along an axis for the child alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

/// Children in a row (horizontal) or a column (vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void spacing(float s) { SetShown(spacing_, s); }
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    void childForceExpandWidth(bool v) { SetShown(forceExpand_[0], v); }
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    void childForceExpandHeight(bool v) { SetShown(forceExpand_[1], v); }
    /// Set: the group sizes its children; unset: children keep their size.
    bool childControlWidth() const { return control_[0]; }
    void childControlWidth(bool v) { SetShown(control_[0], v); }
    bool childControlHeight() const { return control_[1]; }
    void childControlHeight(bool v) { SetShown(control_[1], v); }
    bool reverseArrangement() const { return reverse_; }
    void reverseArrangement(bool v) { SetShown(reverse_, v); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    float spacing_ = 0.f;
    bool forceExpand_[2] = {true, true};
    bool control_[2] = {true, true};
    bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    std::string TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    std::string TypeName() const override { return "VerticalLayoutGroup"; }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize() const { return cellSize_; }
    void cellSize(Vector2 v) { SetShown(cellSize_, v); }
    Vector2 spacing() const { return spacing_; }
    void spacing(Vector2 v) { SetShown(spacing_, v); }
    Corner startCorner() const { return startCorner_; }
    void startCorner(Corner c) { SetShown(startCorner_, c); }
    Axis startAxis() const { return startAxis_; }
    void startAxis(Axis a) { SetShown(startAxis_, a); }
    Constraint constraint() const { return constraint_; }
    void constraint(Constraint c) { SetShown(constraint_, c); }
    int constraintCount() const { return constraintCount_; }
    void constraintCount(int n) { SetShown(constraintCount_, n < 1 ? 1 : n); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    std::string TypeName() const override { return "GridLayoutGroup"; }

private:
    void SetCellsAlongAxis(int axis);
    Vector2 cellSize_{100.f, 100.f};
    Vector2 spacing_{};
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

/// Sizes its own rect to its content's preferred (or minimum) size.
class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit() const { return fit_[0]; }
    void horizontalFit(FitMode m) { SetShown(fit_[0], m); }
    FitMode verticalFit() const { return fit_[1]; }
    void verticalFit(FitMode m) { SetShown(fit_[1], m); }
    void SetLayoutHorizontal() { Fit(0); }
    void SetLayoutVertical() { Fit(1); }
    std::string TypeName() const override { return "ContentSizeFitter"; }

private:
    void Fit(int axis);
    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

/// Runs the layout of a subtree now (children before parents for sizes, parents first for places).
struct LayoutRebuilder {
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace qb::engine
