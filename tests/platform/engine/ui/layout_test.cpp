// Layout groups: placement of children in rows, columns and grids; sizes from layout elements
// and content size fitters.
#include <gtest/gtest.h>

#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/layout.h"

namespace qb::engine {
namespace {

// Builds small trees of rect transforms, puts a layout group on the parent, forces a rebuild and
// compares the children's places and sizes with hand-worked numbers. Each test sets up the group
// and its children first, because results are read straight after the rebuild and no frame is
// stepped. Places go through one helper that turns the engine's y-up, pivot-relative coordinates
// into left and top distances, so expectations read like a page. Later changes, such as hiding a
// row or switching the start corner, are followed by another rebuild before the next check.
class LayoutTest : public ::testing::Test {
protected:
    RectTransform* Make(const char* name, Transform* parent, Vector2 size) {
        auto* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta(size);
        return rt;
    }
    /// The child's rect in its parent's space, as (left, top) from the parent's top-left corner.
    static Vector2 TopLeftInParent(const RectTransform* child) {
        // Both rects are measured from their own pivots, and the local position puts the child's
        // pivot in the parent's space. For "a" in the 500 x 100 row, x is -30 - 50 + 250 = 170 and
        // y is 50 - (0 + 20) = 30.
        Rect pr = child->parentRect();
        Rect r = child->rect();
        Vector3 lp = child->localPosition();
        return {lp.x + r.x - pr.x, pr.yMax() - (lp.y + r.yMax())};
    }
    HeadlessFixture fx;
};

TEST_F(LayoutTest, HorizontalGroupPlacesFixedSizeChildrenWithSpacingAndAlignment) {
    RectTransform* row = Make("row", nullptr, {500.f, 100.f});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth(false);
    group->childControlHeight(false);
    group->childForceExpandWidth(false);
    group->childForceExpandHeight(false);
    group->spacing(10.f);
    group->padding({5, 5, 5, 5});
    group->childAlignment(TextAnchor::MiddleCenter);
    RectTransform* a = Make("a", row, {100.f, 40.f});
    RectTransform* b = Make("b", row, {50.f, 60.f});
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // Content 160 wide in 490 of room: starts at 5 + 330 / 2.
    EXPECT_NEAR(TopLeftInParent(a).x, 170.f, 1e-3f);
    // One child and one gap further on: 170 + 100 + 10.
    EXPECT_NEAR(TopLeftInParent(b).x, 280.f, 1e-3f);
    EXPECT_NEAR(TopLeftInParent(a).y, 30.f, 1e-3f);  // centred vertically: (100 - 40) / 2
    EXPECT_NEAR(TopLeftInParent(b).y, 20.f, 1e-3f);
    // The preferred width counts the padding too: 5 + 100 + 10 + 50 + 5.
    EXPECT_NEAR(group->preferredWidth(), 170.f, 1e-3f);
}

TEST_F(LayoutTest, VerticalGroupSizesChildrenFromLayoutElementsAndShares) {
    RectTransform* col = Make("col", nullptr, {200.f, 400.f});
    auto* group = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    // With forced expansion off, spare height goes only to the child that has a flexible height.
    group->childForceExpandHeight(false);
    group->spacing(20.f);
    RectTransform* fixed = Make("fixed", col, {10.f, 10.f});
    fixed->gameObject()->AddComponent<LayoutElement>()->preferredHeight(100.f);
    RectTransform* flexible = Make("flexible", col, {10.f, 10.f});
    auto* le = flexible->gameObject()->AddComponent<LayoutElement>();
    // Preferred heights and the gap use 100 + 50 + 20 = 170 of 400; the spare 230 is added to this
    // 50, giving 280.
    le->preferredHeight(50.f);
    le->flexibleHeight(1.f);
    LayoutRebuilder::ForceRebuildLayoutImmediate(col);
    EXPECT_NEAR(fixed->rect().height, 100.f, 1e-3f);
    EXPECT_NEAR(fixed->rect().width, 200.f, 1e-3f);  // width controlled and expanded
    // The flexible one takes what is left: 400 - 100 - 20.
    EXPECT_NEAR(flexible->rect().height, 280.f, 1e-3f);
    EXPECT_NEAR(TopLeftInParent(flexible).y, 120.f, 1e-3f);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsAColumnToItsRows) {
    RectTransform* content = Make("content", nullptr, {300.f, 0.f});
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding({0, 0, 10, 10});
    group->spacing(5.f);
    group->childForceExpandHeight(false);
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    // The preferred 40 wins over the 10 given as the row's own height, since the group controls
    // child heights.
    for (int i = 0; i < 4; ++i) Make("row", content, {300.f, 10.f})->gameObject()->AddComponent<LayoutElement>()->preferredHeight(40.f);
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    EXPECT_NEAR(content->rect().height, 10.f + 4 * 40.f + 3 * 5.f + 10.f, 1e-3f);
    // An inactive row leaves the layout.
    content->GetChild(3)->gameObject()->SetActive(false);
    // The hidden row takes its 40 and one gap of 5 with it, so the height falls from 195 to 150.
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    EXPECT_NEAR(content->rect().height, 10.f + 3 * 40.f + 2 * 5.f + 10.f, 1e-3f);
}

TEST_F(LayoutTest, GridFillsRowsByColumnCountAndCornerOrder) {
    RectTransform* grid = Make("grid", nullptr, {330.f, 330.f});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize({100.f, 100.f});
    g->spacing({10.f, 10.f});
    g->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->constraintCount(3);
    std::vector<RectTransform*> cells;
    // Seven cells in three columns make rows of 3, 3 and 1, so cells 3 and 6 each begin a row.
    // Their own 5 x 5 size gives way to the cell size.
    for (int i = 0; i < 7; ++i) cells.push_back(Make("cell", grid, {5.f, 5.f}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    struct Expect {
        int index;
        float left, top;
    } expected[] = {{0, 0, 0}, {1, 110, 0}, {2, 220, 0}, {3, 0, 110}, {6, 0, 220}};
    for (const Expect& e : expected) {
        Vector2 tl = TopLeftInParent(cells[std::size_t(e.index)]);
        EXPECT_NEAR(tl.x, e.left, 1e-3f) << e.index;
        EXPECT_NEAR(tl.y, e.top, 1e-3f) << e.index;
        EXPECT_NEAR(cells[std::size_t(e.index)]->rect().width, 100.f, 1e-3f);
    }
    EXPECT_NEAR(g->preferredHeight(), 3 * 100.f + 2 * 10.f, 1e-3f);
    // From the upper-right corner the first cell is on the right.
    g->startCorner(GridLayoutGroup::Corner::UpperRight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // The 320 wide block still begins at the grid's left edge, so its third column is at 2 * 110 =
    // 220, not against the right edge at 230.
    EXPECT_NEAR(TopLeftInParent(cells[0]).x, 220.f, 1e-3f);
}

}  // namespace
}  // namespace qb::engine
