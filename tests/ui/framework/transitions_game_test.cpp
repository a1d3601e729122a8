// The curtain, the screen sound, the blur child, panels brought over a fade panel and the top
// panel's goods swap.
#include "ui/framework/transitions_game.h"

#include <gtest/gtest.h>

#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/material.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/ui_builders.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::Transform;
using testing::UITestBed;

// The two clips differ in length (2 s and 1 s), and closing is longer than any duration set here,
// so playing it at its natural speed would show up in the timeScale check. No bones move; the
// tests read only clip names and lengths.
constexpr const char* kCurtain = R"({"bones": [{"name": "root"}], "slots": [],
  "animations": {"closing": {"duration": 2.0}, "open": {"duration": 1.0}}})";

class CurtainTest : public ::testing::Test {
protected:
    // Builds a bare screen and fills the curtain and sticker handles only for the parts asked for;
    // the others stay empty. No CanvasGroup is added here.
    GameObject* Screen(bool withCurtain, bool withSticker) {
        GameObject* go = GameObject::Create("Screen");
        go->AddComponent<engine::RectTransform>();
        if (withCurtain) {
            // Under an inactive twin of the same name: the search skips inactive objects.
            GameObject* hidden = GameObject::Create("Curtains", go->transform());
            hidden->SetActive(false);
            // The active object sits one level deeper than its inactive twin, so a search limited
            // to direct children would meet only the twin.
            GameObject* box = GameObject::Create("Box", go->transform());
            auto* sk = GameObject::Create("Curtains", box->transform())->AddComponent<engine::SkeletonAnimation>();
            sk->skeletonData(skeleton::SkeletonData::FromJson(kCurtain));
            curtain = sk;
        }
        if (withSticker) {
            auto* rect = ui::AnchoredRect("Sticker", go->transform(), {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 100.f});
            sticker = rect;
            ui::AddImage(rect, engine::Color::white(), false);
        }
        return go;
    }
    // Dereferences the CanvasGroup without a check. Screen() adds none, so call this only after
    // Animate has run on the object.
    float Alpha(GameObject* go) { return go->GetComponent<engine::CanvasGroup>()->alpha(); }

    // Declared before the handles, so it is built first and destroyed last.
    UITestBed bed;
    engine::Handle<engine::SkeletonAnimation> curtain;
    engine::Handle<Transform> sticker;
};

TEST_F(CurtainTest, ClosesWhileFadingInAndFinishesAfterBothTheFadeAndTheCurtain) {
    GameObject* go = Screen(true, true);
    CurtainTransitionSO t;
    t.duration = 0.5f;
    int finished = 0;
    // The direction is set before each Animate. One transition object serves both the way in and
    // the way out.
    t.IsOut(false);
    t.Animate(go->transform(), [&] { ++finished; });
    // Read before any frame has run: the starting alpha and scale must be applied inside Animate
    // itself, or the screen could be drawn once at full opacity.
    EXPECT_FLOAT_EQ(Alpha(go), 0.f);
    EXPECT_FLOAT_EQ(sticker->localScale().x, 0.f);
    ASSERT_NE(t.curtains.get(), nullptr);
    EXPECT_EQ(t.curtains.get(), curtain.get());  // the active one, found depth first
    skeleton::TrackEntry* entry = curtain->AnimationState().GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animation().name, "closing");
    EXPECT_FALSE(entry->loop);
    EXPECT_FLOAT_EQ(entry->timeScale, 4.f);  // 2 s of animation in 0.5 s

    // 0.3 s lies inside the 0.5 s duration and 0.6 s in total lies past it, so the callback must
    // still be waiting at the first check and have run exactly once at the second.
    bed.Run(0.3f);
    EXPECT_EQ(finished, 0);
    bed.Run(0.3f);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(Alpha(go), 1.f);
    EXPECT_NEAR(sticker->localScale().x, 1.f, 1e-4f);

    // Out opens it again, fading away; Complete ends both at once.
    t.IsOut(true);
    t.Animate(go->transform(), [&] { ++finished; });
    EXPECT_EQ(curtain->AnimationState().GetCurrent(0)->animation().name, "open");
    EXPECT_FLOAT_EQ(Alpha(go), 1.f);
    // No frame runs between Animate and Complete, so the whole change from alpha 1 to 0 and the
    // second finish must come from Complete alone.
    t.Complete(go->transform());
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(Alpha(go), 0.f);
}

TEST_F(CurtainTest, WithoutACurtainObjectItFinishesWhenTheFadeEnds) {
    GameObject* go = Screen(false, false);
    CurtainTransitionSO t;
    // With 0.4 s set, the checks fall at 0.3 s, before the end, and at 0.45 s, after it. The
    // missing curtain must neither hold the finish back nor bring it forward.
    t.duration = 0.4f;
    int finished = 0;
    t.IsOut(false);
    t.Animate(go->transform(), [&] { ++finished; });
    EXPECT_EQ(t.curtains.get(), nullptr);
    bed.Run(0.3f);
    EXPECT_EQ(finished, 0);
    bed.Run(0.15f);
    EXPECT_EQ(finished, 1);

    t.Animate(nullptr, [&] { ++finished; });  // nothing to show on: finishes at once
    EXPECT_EQ(finished, 2);
}

TEST(PlaySoundTransitionTest, PlaysOnTheScreensOwnSourceAndFinishesAtOnce) {
    // Nothing advances time in this test, so a finish can only come from within Animate.
    engine::HeadlessFixture fx;
    GameObject* go = GameObject::Create("Popup");
    PlaySoundTransitionSO t;
    t._audioClip = engine::AudioClip::Tone("ping", 880.f, 0.2f);
    t.volume = 0.5f;
    int finished = 0;
    t.Animate(go->transform(), [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    // The object was created without an AudioSource, so finding one shows that Animate added it to
    // the target.
    auto* source = go->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());

    PlaySoundTransitionSO silent;  // no clip: nothing plays, still finishes
    silent.clipName = "no_such_clip";
    GameObject* other = GameObject::Create("Other");
    silent.Animate(other->transform(), [&] { ++finished; });
    EXPECT_EQ(finished, 2);
}

TEST(BlurWidgetTransitionTest, BlursTheBlurChildInAndClearsItOut) {
    UITestBed bed;
    GameObject* go = GameObject::Create("Screen");
    go->AddComponent<engine::RectTransform>();
    auto* blur = ui::AddImage(ui::StretchRect("Blur", go->transform()), engine::Color::white(), false);
    // This transition is a component living on the screen, unlike the standalone objects in the
    // tests above, yet it still takes its target as an argument; the last part passes it a
    // different object.
    auto* t = go->AddComponent<BlurWidgetTransition>();
    int finished = 0;
    t->IsOut(false);
    t->Animate(go->transform(), [&] { ++finished; });
    EXPECT_FLOAT_EQ(blur->material()->GetFloat("_Opacity"), 0.f);
    // No duration or strength is set on the component, so this test pins its defaults: the blur is
    // done within 0.55 s, at size 3 and opacity 0.3.
    bed.Run(0.55f);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(blur->material()->GetFloat("_Size"), 3.f);
    EXPECT_FLOAT_EQ(blur->material()->GetFloat("_Opacity"), 0.3f);
    t->IsOut(true);
    t->Animate(go->transform(), [&] { ++finished; });
    bed.Run(0.55f);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(blur->material()->GetFloat("_Opacity"), 0.f);

    GameObject* bare = GameObject::Create("Bare");
    t->Animate(bare->transform(), [&] { ++finished; });  // no "Blur" child: at once
    EXPECT_EQ(finished, 3);
}

class PanelTransitionTest : public ::testing::Test {
protected:
    // The screens are added before Build, and the transforms are fetched only after the panels
    // have been shown and two frames stepped. BottomPanel is added and shown before FadePanel and
    // starts out below it; the ordering tests rely on that.
    void SetUp() override {
        bed.Add("TopPanel", nlohmann::json::object(), nullptr, nullptr);
        bed.Add("BottomPanel", nlohmann::json::object(), nullptr, nullptr, "panel");
        bed.Add("FadePanel", nlohmann::json::object(), nullptr, nullptr, "panel");
        bed.Add("Win", nlohmann::json::object());
        bed.Build();
        bed.frame->ShowPanel("BottomPanel");
        bed.frame->ShowPanel("FadePanel");
        bed.frame->ShowPanel("TopPanel");
        bed.Step(2);
        bottom = bed.frame->GetPanel("BottomPanel")->screenObject()->transform();
        fade = bed.frame->GetPanel("FadePanel")->screenObject()->transform();
        screen = bed.frame->transform();
    }
    UITestBed bed;
    // Plain pointers to objects that belong to the bed's frame, filled in by SetUp. They own
    // nothing.
    Transform* bottom = nullptr;
    Transform* fade = nullptr;
    Transform* screen = nullptr;
};

TEST_F(PanelTransitionTest, APanelComesOverTheFadeInertAndGoesBackBehindItAfterTheOutWait) {
    ASSERT_EQ(bottom->parent(), fade->parent());
    ASSERT_LT(bottom->GetSiblingIndex(), fade->GetSiblingIndex());
    auto* group = bottom->gameObject()->GetComponent<engine::CanvasGroup>();
    // Making sure the group exists before the transition runs lets the test keep one pointer and
    // watch interactable go off and come back on the same component.
    if (group == nullptr) group = bottom->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* marked = ui::AddImage(ui::StretchRect("Glow", bottom), engine::Color::white(), false);
    // The marker component picks out an element that has to vanish while its panel is over the
    // fade panel, and reappear afterwards.
    marked->gameObject()->AddComponent<PanelToTopElementToHide>();

    SwitchPanelsOrderTransitionSO t;
    // An id without a panel must be passed over without stopping the move of the real one.
    t._panels = {"BottomPanel", "NoSuchPanel"};
    t._fadePanel = "FadePanel";
    int finished = 0;
    t.IsOut(false);
    t.Animate(screen, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_GT(bottom->GetSiblingIndex(), fade->GetSiblingIndex());
    EXPECT_FALSE(group->interactable());
    // The order and interactable change at once, but the marked element's alpha is given 0.1 s to
    // reach 0.
    bed.Run(0.1f);
    EXPECT_FLOAT_EQ(marked->color().a, 0.f);

    t.IsOut(true);
    t.Animate(screen, [&] { ++finished; });
    EXPECT_EQ(finished, 1);  // waits first
    // The default wait is 0.15 s, as the settings test below shows, so 0.2 s is enough for the
    // panel to drop back. The marked element then gets another 0.1 s to return to full alpha.
    bed.Run(0.2f);
    EXPECT_EQ(finished, 2);
    EXPECT_LT(bottom->GetSiblingIndex(), fade->GetSiblingIndex());
    EXPECT_TRUE(group->interactable());
    bed.Run(0.1f);
    EXPECT_FLOAT_EQ(marked->color().a, 1.f);
}

// Two screens share the transition: the panel stays over the fade panel until the last of them
// has gone, and one switched off without its out no longer holds it.
TEST_F(PanelTransitionTest, ThePanelGoesBackOnlyWhenTheLastScreenThatBroughtItOverHasGone) {
    auto* group = bottom->gameObject()->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = bottom->gameObject()->AddComponent<engine::CanvasGroup>();
    Transform* first = ui::StretchRect("First", screen);
    Transform* second = ui::StretchRect("Second", screen);
    SwitchPanelsOrderTransitionSO t;
    t._panels = {"BottomPanel"};
    t._fadePanel = "FadePanel";
    // Each call runs 0.2 s, longer than the default 0.15 s wait, so an out has taken effect before
    // the next check.
    auto animate = [&](Transform* target, bool out) {
        t.IsOut(out);
        t.Animate(target, [] {});
        bed.Run(0.2f);
    };
    animate(first, false);
    animate(second, false);
    EXPECT_GT(bottom->GetSiblingIndex(), fade->GetSiblingIndex());
    // Two screens came in and one has left, so one still holds the panel up and it must stay
    // inert.
    animate(first, true);
    EXPECT_GT(bottom->GetSiblingIndex(), fade->GetSiblingIndex()) << "the second screen is still up";
    EXPECT_FALSE(group->interactable());
    animate(second, true);
    EXPECT_LT(bottom->GetSiblingIndex(), fade->GetSiblingIndex());
    EXPECT_TRUE(group->interactable());

    // In this round second never plays an out and is inactive when first leaves. Counting ins
    // against outs would give two against one and leave the panel stuck on top.
    animate(first, false);
    second->gameObject()->SetActive(false);  // went without its out
    animate(second, false);
    second->gameObject()->SetActive(false);
    animate(first, true);
    EXPECT_LT(bottom->GetSiblingIndex(), fade->GetSiblingIndex()) << "a screen switched off holds nothing";
}

TEST_F(PanelTransitionTest, WithoutAFadePanelNothingMovesAndItStillFinishes) {
    const int before = bottom->GetSiblingIndex();
    SwitchPanelsOrderTransitionSO t;
    t._panels = {"BottomPanel"};
    int finished = 0;
    // No time passes here, so neither direction may wait when there is no fade panel. Complete
    // follows Animate each time, and a total of 2 shows that it does not call the finish again.
    for (bool out : {false, true}) {
        t.IsOut(out);
        t.Animate(screen, [&] { ++finished; });
        t.Complete(screen);
    }
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(bottom->GetSiblingIndex(), before);
}

TEST_F(PanelTransitionTest, TheTopPanelSwapsItsGoodsOneAfterTheOtherAndBack) {
    // The true argument includes inactive objects in the search.
    auto* goods = bed.frame->GetPanel("TopPanel")->screenObject()->GetComponentInChildren<TopPanelGoods>(true);
    ASSERT_NE(goods, nullptr);
    // Reads the active flag, not transparency, and dereferences the entry unchecked, so the type
    // must be present in _resources.
    auto shown = [&](TopPanelGoodsType type) { return goods->_resources[type]->gameObject()->activeSelf(); };
    ASSERT_TRUE(shown(TopPanelGoodsType::Stars));
    ASSERT_FALSE(shown(TopPanelGoodsType::Timer));
    SwitchTopPanelGoodsTransitionSO t;
    t._hide = TopPanelGoodsType::Stars;
    t._show = TopPanelGoodsType::Timer;
    t._duration = 0.2f;
    int finished = 0;
    t.IsOut(false);
    t.Animate(screen, [&] { ++finished; });
    EXPECT_EQ(finished, 1);  // the swap goes on by itself
    // 0.13 s is past half of the 0.2 s duration: the old goods are already off and the new ones
    // on. The second 0.13 s makes 0.26 s, so the swap has ended before the way back starts.
    bed.Run(0.13f);
    EXPECT_FALSE(shown(TopPanelGoodsType::Stars));
    EXPECT_TRUE(shown(TopPanelGoodsType::Timer));
    bed.Run(0.13f);

    t.IsOut(true);
    t.Animate(screen, [&] { ++finished; });
    bed.Run(0.3f);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(shown(TopPanelGoodsType::Stars));
    EXPECT_FALSE(shown(TopPanelGoodsType::Timer));
}

TEST(GameTransitionSettingsTest, TheSettingsMakeEachKindAndKeepDefaultsForBadValues) {
    // An empty table of named transitions: each text below has to describe its transition in full.
    const std::map<std::string, TransitionPtr> none;
    auto make = [&](const char* text) { return TransitionFromJson(nlohmann::json::parse(text), none); };
    // The cast gives null for any other class, so the null check after it also proves that the
    // kind made the right type.
    auto curtain = std::dynamic_pointer_cast<CurtainTransitionSO>(
        make(R"({"kind": "curtain", "curtain": "C", "image": "I", "duration": 0.3})"));
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->_curtainObjectName, "C");
    EXPECT_EQ(curtain->_imageObjectName, "I");
    EXPECT_FLOAT_EQ(curtain->duration, 0.3f);
    auto sound = std::dynamic_pointer_cast<PlaySoundTransitionSO>(
        make(R"({"kind": "sound", "clip": "pop", "tone": [440, 660], "seconds": 0.1, "volume": 0.5})"));
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->_audioClip, nullptr);
    EXPECT_FLOAT_EQ(sound->volume, 0.5f);
    // One tone number instead of two, together with a huge length, yields no clip, but the
    // transition itself is still made.
    auto badTone = std::dynamic_pointer_cast<PlaySoundTransitionSO>(
        make(R"({"kind": "sound", "tone": [440], "seconds": 1e9})"));
    ASSERT_NE(badTone, nullptr);
    EXPECT_EQ(badTone->_audioClip, nullptr);
    auto order = std::dynamic_pointer_cast<SwitchPanelsOrderTransitionSO>(
        make(R"({"kind": "panelsOrder", "panels": ["TopPanel"], "fadePanel": "FadePanel"})"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->_panels, std::vector<std::string>{"TopPanel"});
    // The text gives no duration, so this is the default.
    EXPECT_FLOAT_EQ(order->_duration, 0.15f);
    // Good and bad values are mixed on purpose: the valid show is kept, while the unknown hide and
    // the non-numeric duration each fall back on their own.
    auto goods = std::dynamic_pointer_cast<SwitchTopPanelGoodsTransitionSO>(
        make(R"({"kind": "topPanelGoods", "show": "Timer", "hide": "Gold", "duration": "fast"})"));
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->_show, TopPanelGoodsType::Timer);
    EXPECT_EQ(goods->_hide, TopPanelGoodsType::Diamonds);  // unknown: the default
    EXPECT_FLOAT_EQ(goods->_duration, 0.15f);
}

}  // namespace
}  // namespace qb
