// A star that lights plays its appear sequence on the engine's tween loop: up to 0.28 with one
// animation cycle, then the animation stops and the star settles at 0.09, all at 1.5 times speed
// (40 frames at 60 a second); the star effect comes 18 frames in.
#include <gtest/gtest.h>

#include <vector>

#include "core_game/hud/stars_bar.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"

namespace qb::testing {
namespace {

using tween::Tweens;

class StarsBarAppearTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tweens::KillAll();
        bar.InitScore(400.f, 600.f, 800.f);
        bar.onStarLit = [this](int k) { lit.push_back(k); };
        bar.onStarEffect = [this](int k) { effects.push_back(k); };
    }
    void TearDown() override { Tweens::KillAll(); }
    /// Moves the shown fill straight to `progress`.
    void Show(float progress) {
        bar.SetProgress(progress);
        bar.Update(1.f);
    }

    engine::HeadlessFixture fx;
    StarsBar bar;
    std::vector<int> lit, effects;
};

TEST_F(StarsBarAppearTest, SequenceRunsItsStepsOnTimeAndSettlesAtTheRestingScale) {
    Show(0.6f);
    ASSERT_EQ(lit, (std::vector<int>{0}));
    const StarFillPose& f = bar.starFill(0);
    EXPECT_TRUE(bar.starAppearing(0));
    EXPECT_FALSE(bar.starAppearing(1));
    EXPECT_TRUE(f.loop);
    EXPECT_FLOAT_EQ(f.animationTimeScale, 1.5f);
    EXPECT_FLOAT_EQ(f.animationTime, 0.f);

    fx.Step(17);
    EXPECT_TRUE(effects.empty()) << "the effect waits for 0.45 s of sequence time";
    EXPECT_GT(f.scale, 0.27f);
    fx.Step(2);  // 19 frames: just before the middle
    EXPECT_EQ(effects, (std::vector<int>{0}));
    EXPECT_NEAR(f.scale, 0.28f, 1e-3f);
    EXPECT_NEAR(f.animationTime, bar._starFillCycle, 1e-3f);
    EXPECT_TRUE(f.loop);

    fx.Step(2);  // past the middle: the animation is set again, stopped, and posed
    EXPECT_FALSE(f.loop);
    EXPECT_FLOAT_EQ(f.animationTimeScale, 0.f);
    EXPECT_FLOAT_EQ(f.animationTime, 0.f);
    EXPECT_LT(f.scale, 0.28f);
    EXPECT_GT(f.scale, 0.2f) << "in-out cubic leaves slowly";

    fx.Step(18);  // 39 frames
    EXPECT_TRUE(bar.starAppearing(0));
    fx.Step(2);
    EXPECT_FALSE(bar.starAppearing(0));
    EXPECT_FLOAT_EQ(f.scale, 0.09f);
    EXPECT_EQ(effects, (std::vector<int>{0})) << "once";
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // Staying lit plays nothing more.
    bar.Update(1.f / 60.f);
    fx.Step(60);
    EXPECT_EQ(lit, (std::vector<int>{0}));
    EXPECT_EQ(effects, (std::vector<int>{0}));
}

TEST_F(StarsBarAppearTest, ReLightingRestartsAndNoSequenceOutlivesItsBar) {
    Show(0.6f);
    fx.Step(10);
    // Dark, then lit again: one sequence from the start, not two fighting over the scale.
    Show(0.1f);
    EXPECT_FALSE(bar.starLit(0));
    Show(0.6f);
    EXPECT_EQ(lit, (std::vector<int>{0, 0}));
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    EXPECT_TRUE(bar.starFill(0).loop);
    fx.Step(41);
    EXPECT_EQ(effects, (std::vector<int>{0})) << "the first showing ended before its effect";
    EXPECT_FLOAT_EQ(bar.starFill(0).scale, 0.09f);

    // A copy takes the pose but not the sequence; a bar that goes mid-sequence takes it along.
    auto moving = std::make_unique<StarsBar>(bar);
    moving->onStarEffect = {};
    moving->Update(0.f);
    moving->SetProgress(1.f);
    moving->Update(1.f);
    EXPECT_EQ(Tweens::ActiveCount(), 2) << "stars 2 and 3";
    StarsBar copy(*moving);
    fx.Step(20);
    EXPECT_FLOAT_EQ(copy.starFill(1).scale, 0.09f);
    EXPECT_FALSE(copy.starAppearing(1));
    EXPECT_GT(moving->starFill(1).scale, 0.2f);
    moving.reset();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    fx.Step(30);  // nothing left to write into the dead bar

    // Without animated fills a star lights with no sequence.
    StarsBar plain;
    plain._animatedStarFill = false;
    plain.InitScore(400.f, 600.f, 800.f);
    plain.SetProgress(1.f);
    plain.Update(1.f);
    EXPECT_TRUE(plain.starLit(2));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace qb::testing
