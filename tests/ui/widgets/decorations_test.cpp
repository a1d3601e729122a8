// The badge that pops in and pulses, and the image whose top edge sways.
#include "ui/widgets/decorations.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/random/rand.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {

class DecorationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tween::Tweens::KillAll();
        Rand::InitState(11);
        auto* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();  // canvas units are screen pixels
        canvas = root->transform();
    }
    void TearDown() override { tween::Tweens::KillAll(); }
    engine::GameObject* Box(const char* name, engine::Vector2 size) {
        auto* go = engine::GameObject::Create(name, canvas);
        go->AddComponent<engine::RectTransform>()->sizeDelta(size);
        go->AddComponent<engine::Image>();
        return go;
    }
    /// Steps whole frames of 1/60 s until `seconds` in all.
    void Run(float seconds) { fx.Step(static_cast<int>(seconds * 60.f + 0.5f)); }

    engine::HeadlessFixture fx;
    engine::Transform* canvas = nullptr;
};

TEST_F(DecorationsTest, ABadgePopsInAfterAMomentThenPulsesTowardTheSameScaleWhateverItsOwn) {
    engine::GameObject* go = Box("Badge", {100.f, 50.f});
    go->SetActive(false);
    go->transform()->localScale({2.f, 2.f, 2.f});
    auto* badge = go->AddComponent<BadgeEffect>();
    go->SetActive(true);
    auto* group = go->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR(go->transform()->localScale().x, 2.f / 3.f, 1e-5f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    Run(0.2f);
    EXPECT_NEAR(go->transform()->localScale().x, 2.f / 3.f, 1e-5f) << "still waiting";
    Run(0.2f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    const float popped = go->transform()->localScale().x;
    EXPECT_NEAR(popped, 2.f, 0.05f);
    Run(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.2f, 0.05f) << "half a pulse: at 1.2, below its own 2";
    Run(0.5f);
    EXPECT_NEAR(go->transform()->localScale().x, 2.f, 0.05f) << "and back";
    EXPECT_TRUE(tween::Tweens::IsTweening(go->transform())) << "pulsing on";

    go->SetActive(false);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    EXPECT_FALSE(tween::Tweens::IsTweening(go->transform()));
    EXPECT_FLOAT_EQ(badge->recordedScale().x, 2.f);
}

TEST_F(DecorationsTest, TheTopEdgeOfASwayingImageRocksWhileItsBottomStays) {
    engine::GameObject* go = Box("Tag", {100.f, 200.f});
    auto* sway = go->AddComponent<SwayingImage>();
    sway->_maxAngle = 10.f;
    sway->_duration = 1.f;
    float widest = 0.f;
    for (int i = 0; i < 60; ++i) {
        fx.Step(1);
        engine::SceneRenderer scene;
        scene.Build(fx.world(), {540.f, 960.f});
        ASSERT_EQ(scene.passes().size(), 1u);
        const auto& v = scene.passes()[0].vertices();
        ASSERT_EQ(v.size(), 4u);  // top-left, top-right, bottom-right, bottom-left; y down
        const float shift = sway->TopShift();
        EXPECT_NEAR(shift, std::sin(sway->rockFactor() * 10.f / 180.f * 3.14159265f) * 200.f, 1e-3f);
        EXPECT_NEAR(v[0].x - v[3].x, shift, 1e-2f) << "the top-left stands out by the shift";
        EXPECT_NEAR(v[1].x - v[2].x, shift, 1e-2f);
        EXPECT_NEAR(v[2].x - v[3].x, 100.f, 1e-2f) << "the bottom keeps its width";
        widest = std::max(widest, std::abs(shift));
    }
    EXPECT_GT(widest, 0.9f * std::sin(10.f / 180.f * 3.14159265f) * 200.f) << "a whole sway reaches the full angle";
}

}  // namespace
}  // namespace qb
