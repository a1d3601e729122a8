// The counted blur shared by several screens and the scale pop.
#include "ui/framework/game_transitions.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/render/material.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/tween/tween.h"
#include "ui/framework/ui_settings.h"

namespace qb {
namespace {

class GameTransitionTest : public ::testing::Test {
protected:
    GameTransitionTest() { tween::Tweens::KillAll(); }
    ~GameTransitionTest() override { tween::Tweens::KillAll(); }
    // Moves the tweens on by hand. No engine frame is stepped in these tests, so a transition that
    // takes time calls back from here, while one that has nothing to animate calls back inside
    // Animate.
    static void Advance(float s) { tween::Tweens::Update(s, s); }
    engine::HeadlessFixture fx;
};

TEST_F(GameTransitionTest, ASharedBlurIsSetByTheFirstInAndClearedByTheLastOut) {
    BlurWidgetTransitionSO blur;
    auto* go = engine::GameObject::Create("Blur");
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Image>();
    engine::Transform* target = go->transform();
    // Looks the material up at each check rather than once, so a material that the transition
    // swaps in on the image is the one that gets read.
    const auto material = [&] { return go->GetComponent<engine::Image>()->material(); };
    int finished = 0;
    // One blur object serves every screen and both directions, so the direction has to be set
    // again before each Animate.
    auto run = [&](bool out) {
        blur.IsOut(out);
        blur.Animate(target, [&] { ++finished; });
    };

    run(false);  // the first screen comes in: blurs
    EXPECT_EQ(finished, 0);
    Advance(0.6f);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(material()->GetFloat("_Size"), 3.f);
    EXPECT_FLOAT_EQ(material()->GetFloat("_Opacity"), 0.3f);

    run(false);  // the second only counts
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(blur.showCounter(), 2);
    // The count drops from 2 to 1: one screen still needs the blur, so the callback comes at once
    // and the opacity stays at 0.3.
    run(true);  // the first out only counts
    EXPECT_EQ(finished, 3);
    EXPECT_FLOAT_EQ(material()->GetFloat("_Opacity"), 0.3f);

    // The count drops from 1 to 0, which starts a real tween; finished stays at 3 until Advance
    // has carried it to the end.
    run(true);  // the last out clears
    EXPECT_EQ(finished, 3);
    Advance(0.6f);
    EXPECT_EQ(finished, 4);
    EXPECT_FLOAT_EQ(material()->GetFloat("_Opacity"), 0.f);
    EXPECT_FLOAT_EQ(material()->GetFloat("_Size"), 0.f);

    // If the count went to -1, the next screen in would bring it to 0 instead of 1 and would no
    // longer count as the first.
    run(true);  // one out too many: stays at zero and finishes
    EXPECT_EQ(blur.showCounter(), 0);
    EXPECT_EQ(finished, 5);
}

TEST_F(GameTransitionTest, AScalePopStartsAtFromAndEndsAtOne) {
    ScaleScreenTransitionSO pop;
    pop.from = 0.8f;
    auto* go = engine::GameObject::Create("Screen");
    go->AddComponent<engine::RectTransform>();
    int finished = 0;
    pop.IsOut(false);
    pop.Animate(go->transform(), [&] { ++finished; });
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.8f);
    // The pop is flat: x and y start at 0.8 while z keeps 1.
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1.f);
    Advance(0.25f);
    EXPECT_GT(go->transform()->localScale().x, 0.8f);
    // 0.25 s and 0.3 s make 0.55 s in all, enough to end the pop and run its callback once.
    Advance(0.3f);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().y, 1.f);

    pop.IsOut(true);
    pop.Animate(go->transform(), [&] { ++finished; });
    // Complete ends the running pop without any Advance: it runs the callback, taking finished
    // from 1 to 2, and leaves the scale at the out end, 0.8.
    pop.Complete(go->transform());
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.8f);
}

TEST_F(GameTransitionTest, TheSettingsNameTheGameTransitions) {
    // No named transitions are on offer, so each kind below has to be built from its own JSON
    // alone.
    const std::map<std::string, TransitionPtr> none;
    auto scale = std::dynamic_pointer_cast<ScaleScreenTransitionSO>(
        TransitionFromJson(nlohmann::json{{"kind", "scale"}, {"from", 0.8}, {"duration", 0.3}}, none));
    ASSERT_NE(scale, nullptr);
    EXPECT_FLOAT_EQ(scale->from, 0.8f);
    EXPECT_FLOAT_EQ(scale->duration, 0.3f);
    auto blur = std::dynamic_pointer_cast<BlurWidgetTransitionSO>(
        TransitionFromJson(nlohmann::json{{"kind", "blur"}, {"opacity", 0.5}}, none));
    ASSERT_NE(blur, nullptr);
    EXPECT_FLOAT_EQ(blur->opacity, 0.5f);
    EXPECT_NE(std::dynamic_pointer_cast<BlurActivatorTransitionSO>(
                  TransitionFromJson(nlohmann::json{{"kind", "blurPanel"}}, none)),
              nullptr);
}

}  // namespace
}  // namespace qb
