// Skeletal figures in the UI: their images follow the bones, and the figure fits its parent.
#include "ui/widgets/ui_skeleton.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/skeleton/skeleton.h"
#include "ui/framework/popup_scaling.h"
#include "ui/framework/ui_builders.h"
#include "ui/widgets/animation_sequence.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::RectTransform;

// Two slots 200 units apart side by side: bounds 300 x 100.
constexpr const char* kWide = R"({"bones": [{"name": "root"}, {"name": "a", "parent": "root", "x": -100},
  {"name": "b", "parent": "root", "x": 100}],
  "slots": [{"name": "a", "bone": "a", "attachment": "circle"}, {"name": "b", "bone": "b", "attachment": "circle"}],
  "animations": {"idle1": {"duration": 1.0, "bones": {"b": {"translate": [{"time": 0, "x": 0, "y": 0},
     {"time": 1, "x": 0, "y": 40}]}}}, "idle2": {"duration": 1.0}}})";

TEST(UISkeletonTest, TheBoundsCoverEveryDrawnSlotOfTheSetupPose) {
    auto data = skeleton::SkeletonData::FromJson(kWide);
    const engine::Rect b = SetupBounds(*data);
    EXPECT_FLOAT_EQ(b.x, -150.f);
    EXPECT_FLOAT_EQ(b.y, -50.f);
    EXPECT_FLOAT_EQ(b.width, 300.f);
    EXPECT_FLOAT_EQ(b.height, 100.f);
}

TEST(UISkeletonTest, AFitIsTakenOnceAndRestartRefitsToTheParentsNewSize) {
    engine::HeadlessFixture fx;
    auto* parent = GameObject::Create("Parent")->AddComponent<RectTransform>();
    parent->sizeDelta({150.f, 150.f});
    auto* rig = ui::AnchoredRect("Rig", parent, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    rig->gameObject()->AddComponent<engine::SkeletonAnimation>()->skeletonData(skeleton::SkeletonData::FromJson(kWide));
    auto* fit = rig->gameObject()->AddComponent<SkeletonFit>();
    fx.Step(1);
    // 300 x 100 inside 150 x 150: by width, half size.
    EXPECT_FLOAT_EQ(rig->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(rig->localScale().y, 0.5f);
    EXPECT_FLOAT_EQ(fit->m_initialRectWithBounds.width, 300.f);

    parent->sizeDelta({600.f, 100.f});
    fit->_fitType = SkeletonFit::FitType::FitOut;  // cover 600 x 100: by width, 600 x 200
    fit->Restart();
    EXPECT_FLOAT_EQ(rig->localScale().x, 2.f);
    EXPECT_FLOAT_EQ(rig->localScale().y, 2.f);
    EXPECT_FLOAT_EQ(fit->m_initialSpineSkeletonScale.x, 1.f);  // the first scale, not the last
}

TEST(UISkeletonTest, AFigureTakesThePicturesPlaceFollowsItsBonesAndPlaysItsListInTurn) {
    engine::HeadlessFixture fx;
    auto* picture = GameObject::Create("Picture")->AddComponent<RectTransform>();
    picture->sizeDelta({300.f, 300.f});
    ui::AddLabel(picture, "🐱", 100.f);
    // A figure from a missing asset is left out; the picture stays.
    EXPECT_EQ(AddSkeletonFigure(picture, "skeletons/none.json", {}), nullptr);
    EXPECT_EQ(picture->gameObject()->GetComponent<engine::Text>()->text(), "🐱");

    RectTransform* figure = AddSkeletonFigure(picture, "skeletons/cat.json", {"idle2", "idle1"});
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(picture->gameObject()->GetComponent<engine::Text>()->text(), "");
    fx.Step(2);
    auto* sk = figure->gameObject()->GetComponent<engine::SkeletonAnimation>();
    EXPECT_EQ(sk->AnimationState().GetCurrent(0)->animation().name, "idle2");
    auto* head = dynamic_cast<RectTransform*>(figure->Find("head"));
    auto* body = dynamic_cast<RectTransform*>(figure->Find("body"));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_GT(head->anchoredPosition().y, body->anchoredPosition().y);  // the head sits on the body
    // The skeleton's own world sprites stay off.
    for (int i = 0; i < figure->childCount(); ++i)
        if (!dynamic_cast<RectTransform*>(figure->GetChild(i))) {
            EXPECT_FALSE(figure->GetChild(i)->gameObject()->activeSelf());
        }
    // Fitted inside the 300 x 300 picture.
    const engine::Rect b = SetupBounds(*sk->skeletonData());
    EXPECT_LE(b.width * figure->localScale().x, 300.f + 1e-3f);
    EXPECT_LE(b.height * figure->localScale().y, 300.f + 1e-3f);

    for (int i = 0; i < 120; ++i) fx.Step(1);  // idle2 lasts 1.6 s
    EXPECT_EQ(sk->AnimationState().GetCurrent(0)->animation().name, "idle1");
}

}  // namespace
}  // namespace qb
