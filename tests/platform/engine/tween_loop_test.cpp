// The frame loop steps the tweens: after Update, before LateUpdate, with the frame clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"

namespace qb::engine {
namespace {

using tween::Tweens;

class TweenLoopTest : public ::testing::Test {
protected:
    void SetUp() override { Tweens::KillAll(); }
    void TearDown() override { Tweens::KillAll(); }
    HeadlessFixture fx;
};

TEST_F(TweenLoopTest, ATweenMadeByABehaviourReachesItsEndWithTheFrames) {
    // Half a second at 60 frames a second: 30 frames from the frame after the one that made it.
    struct Mover : Behaviour {
        float value = 0.f;
        bool done = false;
        std::vector<std::string>* order = nullptr;
        void Start() override {
            Tweens::To<float>([this] { return value; }, [this](const float& v) { value = v; }, 10.f, 0.5f)
                ->SetEase(tween::Ease::Linear)
                .OnUpdate([this] { order->push_back("tween"); })
                .OnComplete([this] { done = true; });
        }
        void Update() override { order->push_back("update"); }
        void LateUpdate() override { order->push_back("late"); }
    };
    std::vector<std::string> order;
    auto* m = GameObject::Create("m")->AddComponent<Mover>();
    m->order = &order;
    fx.Step(1);
    // The frame that made it steps it too: the loop's tween pass comes after every Update.
    EXPECT_EQ(order, (std::vector<std::string>{"update", "tween", "late"}));
    EXPECT_NEAR(m->value, 10.f / 30.f, 1e-3f);
    fx.Step(28);
    EXPECT_FALSE(m->done);
    EXPECT_NEAR(m->value, 10.f * 29.f / 30.f, 1e-3f);
    fx.Step(1);
    EXPECT_TRUE(m->done);
    EXPECT_FLOAT_EQ(m->value, 10.f);
    EXPECT_EQ(Tweens::ActiveCount(), 0) << "a completed tween is killed";
}

TEST_F(TweenLoopTest, TimeScaleZeroStopsScaledTweensButNotIndependentOnes) {
    float scaled = 0.f, independent = 0.f;
    Tweens::To<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1.f, 1.f)->SetEase(tween::Ease::Linear);
    Tweens::To<float>([&] { return independent; }, [&](const float& v) { independent = v; }, 1.f, 1.f)
        ->SetEase(tween::Ease::Linear)
        .SetUpdate(true);
    fx.Step(6);
    EXPECT_NEAR(scaled, 0.1f, 1e-4f);
    EXPECT_NEAR(independent, 0.1f, 1e-4f);

    fx.clock().timeScale(0.f);
    fx.Step(30);
    EXPECT_NEAR(scaled, 0.1f, 1e-4f);
    EXPECT_NEAR(independent, 0.6f, 1e-4f);

    fx.clock().timeScale(2.f);
    fx.Step(6);
    EXPECT_NEAR(scaled, 0.3f, 1e-4f);
    EXPECT_NEAR(independent, 0.7f, 1e-4f);
}

TEST_F(TweenLoopTest, ShutdownKillsTweensBeforeTheirObjectsGo) {
    auto* go = GameObject::Create("target");
    Transform* t = go->transform();
    bool killed = false;
    Tweens::To<Vector3>([t] { return t->localPosition(); }, [t](const Vector3& p) { t->localPosition(p); },
                        Vector3{5.f, 0.f, 0.f}, 10.f)
        ->SetTarget(t)
        .OnKill([&] { killed = true; });
    fx.Step(2);
    ASSERT_TRUE(Tweens::IsTweening(t));
    fx.Shutdown();
    EXPECT_TRUE(killed);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Stepping by hand afterwards must not reach the destroyed transform.
    Tweens::Update(1.f, 1.f);
}

}  // namespace
}  // namespace qb::engine
