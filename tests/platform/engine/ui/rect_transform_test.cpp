// Rect transform placement: the anchor formulas, re-placement when the parent resizes, and the
// anchored position following direct moves and reparenting.
#include <gtest/gtest.h>

#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

#include <cmath>

namespace qb::engine {
namespace {

// Checks rect transforms from the bare anchor arithmetic up to canvases and clones, with expected
// values worked out from the parent's size. Rects are compared relative to their own pivot, while
// local positions and world corners show where that pivot ended up. Most tests build a parent and
// child, change one of them and read the result at once, so dependent values must be current
// without a frame in between. The cloning test does step frames, to see that placement survives
// them. What runs through all of it is which value is kept and which is derived when a parent, an
// anchor or a position changes.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// The size is the anchor span times the parent size plus the size delta. The anchor point lies
// between the two anchors at the fraction given by the pivot.
TEST(RectMathTest, SizeAndAnchorPointFollowTheFormulas) {
    // Parent rect 400 x 200 around its centre pivot.
    const Rect parent(-200.f, -100.f, 400.f, 200.f);
    // In the last row the width is (0.75 - 0.25) * 400 + 10 = 210. Its pivot is 0, so the anchor
    // point is the min anchor: x is -200 + 0.25 * 400 = -100.
    struct Case {
        Vector2 aMin, aMax, pivot, sizeDelta;
        Vector2 size, anchor;
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {100, 50}, {0, 0}},        // centred, fixed
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {400, 200}, {0, 0}},                      // stretch
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {380, 190}, {0, 0}},                  // stretch with inset
        {{0, 1}, {0, 1}, {0, 1}, {80, 40}, {80, 40}, {-200, 100}},                       // top-left corner
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {400, 30}, {0, -100}},                      // bottom strip
        {{0.25f, 0.f}, {0.75f, 1.f}, {0.f, 0.f}, {10, 0}, {210, 200}, {-100, -100}},     // pivot at the min corner
    };
    for (const Case& c : cases) {
        Vector2 size = rect_math::Size(parent, c.aMin, c.aMax, c.sizeDelta);
        Vector2 anchor = rect_math::AnchorPoint(parent, c.aMin, c.aMax, c.pivot);
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(anchor.x, c.anchor.x, 1e-4f);
        EXPECT_NEAR(anchor.y, c.anchor.y, 1e-4f);
    }
}

class RectTransformTest : public ::testing::Test {
protected:
    // The size is given as a size delta, so it is the real size only while the anchors coincide.
    // Once a test spreads them, it becomes an amount added to the anchor span.
    RectTransform* Make(const char* name, Transform* parent, Vector2 size) {
        auto* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta(size);
        return rt;
    }
    HeadlessFixture fx;
};

TEST_F(RectTransformTest, StretchedChildFollowsParentResizeAndCornerChildKeepsItsOffset) {
    RectTransform* parent = Make("parent", nullptr, {400.f, 200.f});
    RectTransform* fill = Make("fill", parent, {0.f, 0.f});
    fill->anchorMin({0.f, 0.f});
    fill->anchorMax({1.f, 1.f});
    // With anchors on the parent's corners, these offsets are margins of 10 on each side, so 400 x
    // 200 leaves 380 x 180.
    fill->offsetMin({10.f, 10.f});
    fill->offsetMax({-10.f, -10.f});
    RectTransform* corner = Make("corner", parent, {50.f, 50.f});
    corner->anchorMin({1.f, 1.f});
    corner->anchorMax({1.f, 1.f});
    corner->pivot({1.f, 1.f});
    corner->anchoredPosition({-5.f, -5.f});

    ExpectRect(fill->rect(), -190.f, -90.f, 380.f, 180.f);
    EXPECT_NEAR(corner->localPosition().x, 195.f, 1e-3f);

    // The right anchor moves from 200 to 300, so the corner child goes from 195 to 295 while its
    // anchored position stays -5.
    parent->sizeDelta({600.f, 300.f});
    ExpectRect(fill->rect(), -290.f, -140.f, 580.f, 280.f);
    EXPECT_NEAR(corner->localPosition().x, 295.f, 1e-3f);
    EXPECT_NEAR(corner->localPosition().y, 145.f, 1e-3f);
    EXPECT_EQ(corner->anchoredPosition(), Vector2(-5.f, -5.f));

    Vector3 wc[4];
    // Corner 0 is the bottom left and corner 2 the top right; with the pivot in the top right
    // corner, the 50 wide child spans 245 to 295.
    corner->GetWorldCorners(wc);
    EXPECT_NEAR(wc[2].x, 295.f, 1e-3f);  // top-right corner 5 units in from the parent's
    EXPECT_NEAR(wc[0].x, 245.f, 1e-3f);
}

TEST_F(RectTransformTest, AResizeThatMovesAStretchedBandKeepsTheBandsChildrenOnTheirAnchors) {
    // A top band across a screen that is first 100 wide and then 1080 x 1920: the band moves up
    // as it widens, and its entries must land on their anchors, not keep their first place.
    RectTransform* screen = Make("screen", nullptr, {100.f, 100.f});
    RectTransform* band = Make("band", screen, {0.f, 170.f});
    band->anchorMin({0.f, 1.f});
    band->anchorMax({1.f, 1.f});
    band->pivot({0.5f, 1.f});
    RectTransform* entry = Make("entry", band, {250.f, 90.f});
    entry->anchorMin({0.13f, 0.5f});
    entry->anchorMax({0.13f, 0.5f});
    entry->anchoredPosition({0.f, 10.f});

    screen->sizeDelta({1080.f, 1920.f});
    EXPECT_NEAR(band->localPosition().y, 960.f, 1e-3f);
    EXPECT_EQ(entry->anchoredPosition(), Vector2(0.f, 10.f));
    // The anchor is a fraction of the band's new width, giving -399.6; the place from the 100 wide
    // screen would be -37.
    EXPECT_NEAR(entry->localPosition().x, (0.13f - 0.5f) * 1080.f, 1e-3f);
    // The band's pivot is on its top edge, so its middle, where the entry is anchored, lies at
    // -170 / 2 = -85.
    EXPECT_NEAR(entry->localPosition().y, -85.f + 10.f, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* parent = Make("parent", nullptr, {400.f, 200.f});
    RectTransform* child = Make("child", parent, {20.f, 20.f});
    child->anchorMin({0.f, 0.f});
    child->anchorMax({0.f, 0.f});
    // Writing the local position makes the anchored position the derived value: the anchor is at
    // (-200, -100), which leaves (50, 20).
    child->localPosition({-150.f, -80.f, 0.f});  // 50 right of and 20 above the bottom-left anchor
    EXPECT_NEAR(child->anchoredPosition().x, 50.f, 1e-3f);
    EXPECT_NEAR(child->anchoredPosition().y, 20.f, 1e-3f);
    // The derived offset now holds: the left anchor moves to -300 and the child lands at -300 +
    // 50.
    parent->sizeDelta({600.f, 200.f});
    EXPECT_NEAR(child->localPosition().x, -250.f, 1e-3f);
}

TEST_F(RectTransformTest, ReparentingKeepingLocalKeepsTheAnchoredPosition) {
    RectTransform* a = Make("a", nullptr, {100.f, 100.f});
    RectTransform* b = Make("b", nullptr, {300.f, 300.f});
    b->localPosition({1000.f, 0.f, 0.f});  // apart, so keeping local and keeping world differ
    RectTransform* child = Make("child", a, {10.f, 10.f});
    child->anchorMin({1.f, 1.f});
    child->anchorMax({1.f, 1.f});
    child->anchoredPosition({-10.f, -10.f});
    // The anchored position is what is kept here, not the raw local one. The child was at 50 - 10
    // = 40 under the first parent and is at 150 - 10 = 140 under the larger one.
    child->SetParent(b, false);
    EXPECT_EQ(child->anchoredPosition(), Vector2(-10.f, -10.f));
    EXPECT_NEAR(child->localPosition().x, 140.f, 1e-3f);
    // Keeping the world position re-derives it instead.
    child->SetParent(a, true);
    EXPECT_NEAR(child->position().x, 1140.f, 1e-3f);
    // The first parent sits at the origin with its right anchor at 50, so the unchanged world x of
    // 1140 is 1090 from the anchor.
    EXPECT_NEAR(child->anchoredPosition().x, 1140.f - 50.f, 1e-3f);
}

TEST_F(RectTransformTest, InsetFromEdgeAndSizeWithCurrentAnchors) {
    RectTransform* parent = Make("parent", nullptr, {400.f, 200.f});
    RectTransform* child = Make("child", parent, {10.f, 10.f});
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20.f, 100.f);
    // Each call sets one axis, so the second must leave the horizontal result alone. From the
    // left, -200 + 20 = -180 to -80; from the top, 100 - 10 = 90 down to 40.
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10.f, 50.f);
    Vector3 wc[4];
    child->GetWorldCorners(wc);
    EXPECT_NEAR(wc[0].x, -180.f, 1e-3f);
    EXPECT_NEAR(wc[2].x, -80.f, 1e-3f);
    EXPECT_NEAR(wc[2].y, 90.f, 1e-3f);
    EXPECT_NEAR(wc[0].y, 40.f, 1e-3f);
    child->anchorMin({0.f, 0.f});
    child->anchorMax({1.f, 0.f});
    // The anchors already span the parent's 400, so a width of 300 needs a size delta of 300 - 400
    // = -100.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300.f);
    EXPECT_NEAR(child->rect().width, 300.f, 1e-3f);
    EXPECT_NEAR(child->sizeDelta().x, -100.f, 1e-3f);
}

TEST(CanvasScalerTest, ScaleFactorForReferenceResolution) {
    CanvasScaler s;  // 1080 x 1920, match width
    // The match value blends the two ratios as powers, not as a plain average. For 540 x 1920 at
    // 0.5 the ratios are 0.5 and 1, giving sqrt(0.5), about 0.707, rather than 0.75.
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    } cases[] = {
        {{540, 960}, 0.f, 0.5f},   {{1080, 1920}, 0.f, 1.f}, {{1080, 2400}, 0.f, 1.f},
        {{1080, 2400}, 1.f, 1.25f}, {{540, 1920}, 0.5f, std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        s.matchWidthOrHeight(c.match);
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(RectTransformTest, OverlayCanvasCoversTheScreenInReferenceUnits) {
    auto* go = GameObject::Create("Canvas");
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    go->AddComponent<CanvasScaler>();
    // The screen is half the reference size, so the scale is 0.5: the rect stays 1080 x 1920 units
    // while the world corners come out in pixels.
    canvas->UpdateCanvas({540.f, 960.f});
    RectTransform* rt = canvas->rectTransform();
    ExpectRect(rt->rect(), -540.f, -960.f, 1080.f, 1920.f);
    Vector3 wc[4];
    rt->GetWorldCorners(wc);
    EXPECT_NEAR(wc[0].x, 0.f, 1e-3f);
    EXPECT_NEAR(wc[2].x, 540.f, 1e-3f);
    EXPECT_NEAR(wc[2].y, 960.f, 1e-3f);
    // A child's screen point maps back into its local space.
    RectTransform* child = Make("child", rt, {200.f, 200.f});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(child, {270.f + 50.f, 480.f}, nullptr, local));
    EXPECT_NEAR(local.x, 100.f, 1e-3f);  // 50 pixels are 100 reference units
    // The child's 200 units are 100 pixels around (270, 480), so it covers x from 220 to 320: 300
    // is inside and 400 is not.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(child, {300.f, 490.f}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(child, {400.f, 490.f}));
}

}  // namespace
}  // namespace qb::engine

namespace qb::engine {
namespace {

TEST_F(RectTransformTest, ACloneKeepsItsChildrensAnchoredPositions) {
    RectTransform* canvas = Make("canvas", nullptr, {540.f, 960.f});
    RectTransform* templ = Make("arrow", canvas, {100.f, 100.f});
    templ->anchoredPosition({10.f, 20.f});
    RectTransform* child = Make("graphic", templ, {40.f, 40.f});
    child->anchoredPosition({0.f, -150.f});
    RectTransform* holder = Make("holder", canvas, {200.f, 200.f});
    holder->anchoredPosition({30.f, 40.f});
    // A frame passes before cloning and another after it, so the checks see the copy after a frame
    // has run on it.
    fx.Step(1);

    for (bool worldPositionStays : {false, true}) {
        GameObject* clone = GameObject::Instantiate(templ->gameObject(), holder, worldPositionStays);
        auto* copy = clone->transform()->Find("graphic")->gameObject()->GetComponent<RectTransform>();
        fx.Step(1);
        EXPECT_NEAR(copy->anchoredPosition().x, 0.f, 1e-3f) << worldPositionStays;
        EXPECT_NEAR(copy->anchoredPosition().y, -150.f, 1e-3f) << worldPositionStays;
        EXPECT_NEAR(copy->localPosition().y, -150.f, 1e-3f) << worldPositionStays;
        // Under a new parent the root keeps its local place unless the world place is asked to stay.
        const Vector2 rootPlace = clone->GetComponent<RectTransform>()->anchoredPosition();
        // The template is at (10, 20) and the holder at (30, 40) in the same canvas. Keeping the
        // world place therefore gives (-20, -20) under the holder.
        EXPECT_NEAR(rootPlace.x, worldPositionStays ? -20.f : 10.f, 1e-3f);
        EXPECT_NEAR(rootPlace.y, worldPositionStays ? -20.f : 20.f, 1e-3f);
    }
}

}  // namespace
}  // namespace qb::engine
