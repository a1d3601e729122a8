// The centred grid, the safe-area anchors and the time scaler.
#include "ui/widgets/layout_widgets.h"

#include <gtest/gtest.h>

#include "platform/engine/engine_clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Builds widgets on headless game objects and compares the outcome with numbers worked out by
// hand. The grid is laid out by a direct Rebuild and read back as cell edges, and the anchor
// arithmetic is called as a plain static function. The time scaler is instead driven by stepping
// the fixture, because its result builds up over frames. Tests that create game objects set up the
// fixture first.
TEST(AlignedGridLayoutTest, EveryRowIsCentredTheShortLastOneToo) {
    engine::HeadlessFixture fx;
    auto* go = GameObject::Create("Grid");
    auto* rect = go->AddComponent<RectTransform>();
    rect->sizeDelta({400.f, 400.f});
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(GameObject::Create("Cell", go->transform())->AddComponent<RectTransform>());
    auto* grid = go->AddComponent<AlignedGridLayout>();
    // Three cells need 3 * 100 + 2 * 10 = 320 of the 400 units, and a fourth would need 430, so
    // seven cells break into rows of 3, 3 and 1.
    grid->_CellSize = {100.f, 80.f};
    grid->_HorizontalSpacing = 10.f;
    grid->_VerticalSpacing = 20.f;
    grid->Rebuild();
    // Rows of 3, 3 and 1 in a 400 x 400 rectangle: the block is 3 * 80 + 2 * 20 = 280 high.
    auto left = [&](int i) { return cells[i]->anchoredPosition().x - cells[i]->sizeDelta().x * cells[i]->pivot().x; };
    // The anchored position is that of the pivot, and y grows upwards, so the part above the pivot
    // is added and the sign flipped to give a depth. With a middle pivot, a cell 80 high at y =
    // -100 gives -(-100 + 40) = 60.
    auto top = [&](int i) { return -(cells[i]->anchoredPosition().y + cells[i]->sizeDelta().y * (1.f - cells[i]->pivot().y)); };
    EXPECT_FLOAT_EQ(left(0), 40.f);  // (400 - 320) / 2
    EXPECT_FLOAT_EQ(left(1), 150.f);
    EXPECT_FLOAT_EQ(left(2), 260.f);
    EXPECT_FLOAT_EQ(left(3), 40.f);
    EXPECT_FLOAT_EQ(left(6), 150.f);  // alone in its row, centred: (400 - 100) / 2
    EXPECT_FLOAT_EQ(top(0), 60.f);    // (400 - 280) / 2
    // One row further down is a cell height plus a gap: 60 + 80 + 20.
    EXPECT_FLOAT_EQ(top(3), 160.f);
    EXPECT_FLOAT_EQ(top(6), 260.f);
    for (RectTransform* c : cells) EXPECT_FLOAT_EQ(c->sizeDelta().x, 100.f);
}

TEST(SafeAreaTest, AnchorsFollowTheAreaOnTheAxesItConformsTo) {
    Vector2 min, max;
    ASSERT_TRUE(SafeArea::Anchors({0.f, 0.f, 1080.f, 1920.f}, 1080, 1920, true, true, min, max));
    EXPECT_EQ(min.x, 0.f);
    EXPECT_EQ(min.y, 0.f);
    EXPECT_EQ(max.x, 1.f);
    EXPECT_EQ(max.y, 1.f);
    // A notch of 120 pixels at the top.
    ASSERT_TRUE(SafeArea::Anchors({0.f, 0.f, 1080.f, 1800.f}, 1080, 1920, true, true, min, max));
    EXPECT_FLOAT_EQ(max.y, 1800.f / 1920.f);
    ASSERT_TRUE(SafeArea::Anchors({0.f, 0.f, 1080.f, 1800.f}, 1080, 1920, true, false, min, max));
    // With the vertical flag off the same notch is ignored; with it on the anchor was 0.9375.
    EXPECT_FLOAT_EQ(max.y, 1.f);
    // A screen of zero size has no ratio to give, so callers must look at the result before using
    // the two vectors.
    EXPECT_FALSE(SafeArea::Anchors({0.f, 0.f, 10.f, 10.f}, 0, 0, true, true, min, max));
}

TEST(SafeAreaTest, APanelTakesTheScreensSafeArea) {
    engine::EngineSettings settings;
    engine::HeadlessFixture fx(settings);
    auto* go = GameObject::Create("Panel");
    auto* rect = go->AddComponent<RectTransform>();
    go->AddComponent<SafeArea>();
    EXPECT_EQ(rect->anchorMin().x, 0.f);
    EXPECT_EQ(rect->anchorMax().y, 1.f);
}

TEST(TimeScalerTest, ReachesTheTargetExactlyAfterItsTime) {
    engine::HeadlessFixture fx;
    // Starting from a stopped clock means the scaler has to advance by time that the scale does
    // not touch, or it would never leave zero.
    fx.clock().timeScale(0.f);
    auto* go = GameObject::Create("Scaler");
    auto* scaler = go->AddComponent<TimeScalerBehaviour>();
    scaler->SetTimeScale(1.f, 0.5f);
    EXPECT_TRUE(scaler->enabled());
    fx.Step(15);
    EXPECT_GT(fx.clock().timeScale(), 0.f);
    EXPECT_LT(fx.clock().timeScale(), 1.f);
    fx.Step(20);
    // Compared exactly, since a scale left a hair below the target would slow the game for good.
    EXPECT_EQ(fx.clock().timeScale(), 1.f);
    // One more step leaves room for the scaler to switch itself off in the frame after it arrives.
    fx.Step(1);
    EXPECT_FALSE(scaler->enabled());
}

}  // namespace
}  // namespace qb
