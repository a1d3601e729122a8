// Popups shrink on near-square screens; skeletons keep their proportions in the UI.
#include "ui/framework/popup_scaling.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"

namespace qb {
namespace {

// The scale is already right when AddComponent returns, with no frame stepped. The screen's size
// is part of the engine's settings, so each case needs a fixture of its own.
TEST(PopupScreenAspectScalerTest, NearSquareScreensGetTheSquareScale) {
    struct Case {
        int width, height;
        float scale;
    };
    // The last two cases pin the limit: 1500 / 1000 = 1.5 still gets the full scale, while 1499 /
    // 1000 = 1.499 gets 0.85.
    const Case cases[] = {{1080, 1920, 1.f}, {1536, 2048, 0.85f}, {1000, 1500, 1.f}, {1000, 1499, 0.85f}};
    for (const Case& c : cases) {
        engine::EngineSettings settings;
        settings.screenWidth = c.width;
        settings.screenHeight = c.height;
        engine::HeadlessFixture fx(settings);
        auto* go = engine::GameObject::Create("Frame");
        auto* scaler = go->AddComponent<PopupScreenAspectScaler>();
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.scale) << c.width << "x" << c.height;
        // Without force on an unchanged shape the scale is left alone.
        go->transform()->localScale({0.5f, 0.5f, 0.5f});
        // 0.5 is a scale that no case yields, so finding it afterwards shows that nothing was
        // written.
        scaler->RefreshScale(false);
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.5f);
        scaler->RefreshScale(true);
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.scale);
    }
}

// The parent's size comes first, then the size whose proportions are kept.
TEST(SkeletonFitTest, FitsInsideOrCoversTheParent) {
    using F = SkeletonFit::FitType;
    const engine::Vector2 square{100.f, 100.f}, wide{200.f, 100.f}, tall{50.f, 100.f};
    auto eq = [](engine::Vector2 a, engine::Vector2 b) { return a.x == b.x && a.y == b.y; };
    // 200x100 is twice as wide as high: fitted in, the width stops at 100 and the height becomes
    // 50; covering, the height is 100 and the width 200.
    EXPECT_TRUE(eq(SkeletonFit::PreserveAspectRatio(F::FitIn, square, wide), {100.f, 50.f}));
    EXPECT_TRUE(eq(SkeletonFit::PreserveAspectRatio(F::FitOut, square, wide), {200.f, 100.f}));
    // 50x100 is the other way round: the height limits the fit to 50x100, and covering the width
    // of 100 takes a height of 200.
    EXPECT_TRUE(eq(SkeletonFit::PreserveAspectRatio(F::FitIn, square, tall), {50.f, 100.f}));
    EXPECT_TRUE(eq(SkeletonFit::PreserveAspectRatio(F::FitOut, square, tall), {100.f, 200.f}));
    // No size to keep: the parent's.
    EXPECT_TRUE(eq(SkeletonFit::PreserveAspectRatio(F::FitIn, square, {0.f, 0.f}), square));
}

}  // namespace
}  // namespace qb
