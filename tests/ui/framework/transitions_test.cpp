/*
 * Checks how transitions combine, how long they take and that each play reports its finish once.
 * The parallel and sequential ones are given members that finish only on request, so the test
 * chooses the order of events and can interleave two targets on one shared transition. The fade
 * and slide are driven by stepping the tween clock directly, while the clip-based ones run whole
 * frames through the bed. In each case the direction is set with IsOut first, then Animate starts
 * the play, and Complete, where used, cuts it short.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "platform/engine/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/ui_builders.h"
#include "ui/widgets/control_widgets.h"

namespace qb {
namespace {

using testing::UITestBed;

/// A member that finishes when the test says so.
class ManualTransition : public TransitionSO {
public:
    void IsOut(bool value) override { out = value; }
    // Stores the direction as it stands at the call, since a later IsOut may change it while this
    // play is still pending.
    void Animate(engine::Transform* target, std::function<void()> finish) override {
        started.push_back({target, out});
        pending.push_back(std::move(finish));
    }
    void Complete(engine::Transform*) override {}
    // Finishes the oldest play first; pending must not be empty. The callback is moved out and
    // erased before it runs, because it may start another Animate on this member and so change the
    // vector.
    void FinishNext() {
        auto f = std::move(pending.front());
        pending.erase(pending.begin());
        f();
    }
    bool out = false;
    std::vector<std::pair<engine::Transform*, bool>> started;
    std::vector<std::function<void()>> pending;
};

class TransitionTest : public ::testing::Test {
protected:
    // Makes a rect without a parent, so targets do not affect each other.
    engine::RectTransform* Target(const std::string& name) { return ui::StretchRect(name, nullptr); }
    UITestBed bed;  // engine and tweens
};

TEST_F(TransitionTest, ParallelFinishesOnceAfterItsSlowestMemberPerTarget) {
    auto a = std::make_shared<ManualTransition>();
    auto b = std::make_shared<ManualTransition>();
    ParallelTransitionSO both({a, b});
    auto* one = Target("one");
    auto* two = Target("two");
    int firstDone = 0, secondDone = 0;
    both.IsOut(true);
    both.Animate(one, [&] { ++firstDone; });
    // Both members now hold two pending plays, for one and then two. Finishing a and b once each
    // must complete only one, which needs a separate count for each target.
    both.Animate(two, [&] { ++secondDone; });
    EXPECT_TRUE(a->started[0].second);
    a->FinishNext();          // one: a
    b->FinishNext();          // one: b -> done
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 0);
    a->FinishNext();
    b->FinishNext();
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(firstDone, 1);
}

TEST_F(TransitionTest, SequencePlaysBackwardsWhenOutAndKeepsEachScreensProgress) {
    auto a = std::make_shared<ManualTransition>();
    auto b = std::make_shared<ManualTransition>();
    auto c = std::make_shared<ManualTransition>();
    SequentialTransitionSO seq({a, b, c});
    auto* one = Target("one");
    auto* two = Target("two");
    std::vector<std::string> order;
    int oneDone = 0, twoDone = 0;
    seq.IsOut(true);
    seq.Animate(one, [&] { ++oneDone; });
    // The direction flips while the first play is still running. One must go on as c, b, a and two
    // as a, b, c.
    seq.IsOut(false);
    seq.Animate(two, [&] { ++twoDone; });
    // one plays C first (out), two plays A first (in); each keeps its own place.
    ASSERT_EQ(c->started.size(), 1u);
    EXPECT_EQ(c->started[0].first, one);
    ASSERT_EQ(a->started.size(), 1u);
    EXPECT_EQ(a->started[0].first, two);
    LogCapture log;
    // c ignores Complete, so the sequence on this target is still unfinished and says so in the
    // log. The later finishes carry it on as usual.
    seq.Complete(one);
    EXPECT_TRUE(log.Contains("[SequentialTransition] Couldn't stop active animation sequence"));
    c->FinishNext();  // one -> B
    a->FinishNext();  // two -> B
    // b now holds both plays, one first because its c finished before two's a. The next two
    // finishes therefore send one to a and two to c.
    ASSERT_EQ(b->started.size(), 2u);
    b->FinishNext();  // one -> A
    b->FinishNext();  // two -> C
    EXPECT_EQ(a->started.back().first, one);
    EXPECT_EQ(c->started.back().first, two);
    a->FinishNext();
    EXPECT_EQ(oneDone, 1);
    EXPECT_EQ(twoDone, 0);
    c->FinishNext();
    EXPECT_EQ(twoDone, 1);
    EXPECT_EQ(oneDone, 1);
    EXPECT_EQ(seq.PlayedOn(one), 3);
}

TEST_F(TransitionTest, FadeTimingsFollowThePauses) {
    struct Case {
        bool out;
        float expected;
    };
    // On the way in the times add up to 0.2 + 0.5 + 0.1 = 0.8 s. On the way out the appear pause
    // is left out: 0.5 + 0.1 = 0.6 s.
    for (Case c : {Case{false, 0.8f}, Case{true, 0.6f}}) {
        SCOPED_TRACE(c.out);
        SimpleFadeTransitionSO fade;
        fade.appearPause = 0.2f;
        fade.duration = 0.5f;
        fade.afterAnimPause = 0.1f;
        fade.IsOut(c.out);
        auto* target = Target("fade");
        float doneAt = -1.f, elapsed = 0.f;
        fade.Animate(target, [&] { doneAt = elapsed; });
        auto* group = target->gameObject()->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->alpha(), c.out ? 1.f : 0.f);
        // Time is added before the update, so the callback records the step it fires in. The limit
        // of 120 steps is 1.2 s; a fade that never ends leaves doneAt at -1 and fails the check,
        // whose tolerance is just over one step.
        for (int i = 0; i < 120 && doneAt < 0.f; ++i) {
            elapsed += 0.01f;
            tween::Tweens::Update(0.01f, 0.01f);
        }
        EXPECT_NEAR(doneAt, c.expected, 0.011f);
        EXPECT_FLOAT_EQ(group->alpha(), c.out ? 0.f : 1.f);
    }
}

TEST_F(TransitionTest, SlideFromBottomStartsOneHeightBelowAndCompletesOnce) {
    SlideScreenTransitionSO slide;
    slide.Origin(SlideScreenTransitionSO::Position::Bottom);
    // The rect is 300 high and rests at y 0, so one height below is -300.
    auto* target = ui::AnchoredRect("slide", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 300.f});
    int done = 0;
    slide.IsOut(false);
    slide.Animate(target, [&] { ++done; });
    EXPECT_EQ(target->anchoredPosition().y, -300.f);
    tween::Tweens::Update(0.1f, 0.1f);
    EXPECT_GT(target->anchoredPosition().y, -300.f);
    slide.Complete(target);
    // The play has already ended, so a second Complete must not call the finish again.
    slide.Complete(target);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(target->anchoredPosition().y, 0.f);
}

// A clip's events reach the relay on its object once as the clip plays past them, either way,
// and not from the time a play starts on.
TEST_F(TransitionTest, AClipsEventsReachItsAnimationEndRelayOnceEachWay) {
    auto clip = std::make_shared<engine::AnimationClip>("pop");
    clip->AddCurve("", engine::AnimationClip::Property::Scale, {{0.f, 0.5f}, {0.4f, 1.f}});
    // The events are added out of time order but must be heard as playback passes them. Going in
    // starts at 0, so "disappeared" stays silent; going out starts at 0.4, so "appeared" does.
    clip->AddEvent({"OnAnimationEnd", "appeared", 0.f, 0, 0.4f});
    clip->AddEvent({"OnAnimationEnd", "halfway", 0.f, 0, 0.2f});
    clip->AddEvent({"OnAnimationEnd", "disappeared", 0.f, 0, 0.f});
    auto* screen = Target("screen");
    screen->gameObject()->AddComponent<engine::Animation>();
    auto* relay = screen->gameObject()->AddComponent<AnimatorProxyReceiver>();
    std::vector<std::string> heard;
    relay->OnAnimationEnded.AddListener([&](const AnimationEvent& e) { heard.push_back(e.stringParameter); });
    auto* transition = screen->gameObject()->AddComponent<AnimationTransition>();
    transition->clip = clip;
    transition->IsOut(false);
    transition->Animate(screen, [] {});
    bed.Run(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"halfway", "appeared"}));
    transition->IsOut(true);
    transition->Animate(screen, [] {});
    bed.Run(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"halfway", "appeared", "halfway", "disappeared"}));
}

TEST_F(TransitionTest, AnimationTransitionPlaysTheClipForwardsOrFromItsEndAndFinishesOnce) {
    auto clip = std::make_shared<engine::AnimationClip>("pop");
    clip->AddCurve("", engine::AnimationClip::Property::Scale, {{0.f, 0.5f}, {0.4f, 1.f}});
    auto* screen = Target("screen");
    screen->gameObject()->AddComponent<engine::Animation>();
    auto* transition = screen->gameObject()->AddComponent<AnimationTransition>();
    transition->clip = clip;
    int done = 0;
    transition->IsOut(false);
    transition->Animate(screen, [&] { ++done; });
    // Halfway through the 0.4 s clip the scale is halfway between 0.5 and 1, at 0.75; the
    // tolerance allows for frame steps.
    bed.Run(0.2f);
    EXPECT_NEAR(screen->localScale().x, 0.75f, 0.05f);
    EXPECT_EQ(done, 0);
    bed.Run(0.3f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(screen->localScale().x, 1.f);

    transition->IsOut(true);
    transition->Animate(screen, [&] { ++done; });
    // The state is looked up by the clip's name.
    engine::AnimationState* state = (*screen->gameObject()->GetComponent<engine::Animation>())["pop"];
    EXPECT_FLOAT_EQ(state->speed, -1.f);
    bed.Run(0.1f);
    EXPECT_LT(screen->localScale().x, 1.f) << "from the end backwards";
    // Only 0.1 s of the way out has played. The two Complete calls add one finish between them,
    // and the scale ends on the clip's first key, 0.5.
    transition->Complete(screen);
    transition->Complete(screen);
    EXPECT_EQ(done, 2);
    bed.Run(0.5f);
    EXPECT_EQ(done, 2) << "the routine stopped with the finish";
    EXPECT_FLOAT_EQ(screen->localScale().x, 0.5f);

    // No animation on the target: logged, finished at once.
    auto* bare = Target("bare");
    LogCapture log;
    transition->Animate(bare, [&] { ++done; });
    EXPECT_EQ(done, 3);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().message.find("[AnimationScreenTransition] No Animation component in bare"), std::string::npos);
}

}  // namespace
}  // namespace qb
