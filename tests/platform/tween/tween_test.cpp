/*
 * Steps tweens by hand and checks the values they write, the callbacks they run and when they
 * stop. A tween reaches its value through a getter and a setter; Tweens::Update advances the
 * active ones from a global list, which keeps them alive until they end or are killed. Sequences
 * place tweens, pauses and callbacks on one timeline. Because the list and the time scale are
 * shared, the fixture resets both after each of its tests.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qb::tween {
namespace {

class TweenTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A tween that is still running refers to local variables of the finished test, so it must
        // be gone before another test calls Update.
        Tweens::KillAll();
        Tweens::timeScale = 1.f;
    }
    // Update receives the same step for both of its times. The tolerance keeps rounding from
    // adding a step, so Run(0.5f) makes five updates of 0.1.
    static void Run(float seconds, float step = 0.1f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += step) Tweens::Update(step, step);
    }
    // Both lambdas refer to v itself, so the variable has to outlive the tween's last update.
    std::shared_ptr<Tweener<float>> FloatTo(float& v, float end, float duration) {
        return Tweens::To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, end, duration);
    }
};

TEST_F(TweenTest, LinearTweenReachesHalfwayThenEndsAndIsKilledOnce) {
    float v = 0.f;
    int completes = 0;
    auto t = FloatTo(v, 10.f, 1.f);
    t->SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Run(0.5f);
    EXPECT_NEAR(v, 5.f, 1e-4f);
    // Runs half a second past the end, to show that the value stops at 10 and that completion is
    // not reported twice.
    Run(1.f);
    EXPECT_FLOAT_EQ(v, 10.f);
    EXPECT_EQ(completes, 1);
    // t keeps the object alive for this question, although the global list has let go of it.
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEndsNotAtCreation) {
    float v = 0.f;
    FloatTo(v, 10.f, 1.f)->SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(v, 0.f);
    v = 6.f;  // moved by someone else during the delay
    Run(0.2f);
    Run(0.5f);
    // The delay ends at 0.5 s with v at 6, so half the tween later v is 6 + (10 - 6) * 0.5 = 8. A
    // start read at creation would give 5.
    EXPECT_NEAR(v, 8.f, 1e-4f);
}

TEST_F(TweenTest, FromPlaysFromTheGivenValueToTheCurrentOne) {
    float v = 3.f;
    Tweens::From<float>([&] { return v; }, [&](const float& x) { v = x; }, 0.f, 1.f)->SetEase(Ease::Linear);
    // An update of zero length is enough to start the tween and write its opening value.
    Tweens::Update(0.f, 0.f);
    EXPECT_FLOAT_EQ(v, 0.f);
    Run(1.f);
    EXPECT_FLOAT_EQ(v, 3.f);
}

TEST_F(TweenTest, SequenceRunsAppendedJoinedInsertedAndCallbacksInTimeOrder) {
    std::vector<std::string> log;
    float a = 0.f, b = 0.f, c = 0.f;
    auto s = Tweens::NewSequence();
    s->Append(FloatTo(a, 1.f, 0.5f)->OnComplete([&] { log.push_back("a"); }));
    // Join starts b together with a, at 0, so b ends at 0.3 s while a runs on to 0.5 s.
    s->Join(FloatTo(b, 1.f, 0.3f)->OnComplete([&] { log.push_back("b"); }));
    s->AppendCallback([&] { log.push_back("cb@0.5"); });
    s->AppendInterval(0.2f);
    s->Append(FloatTo(c, 1.f, 0.5f)->OnComplete([&] { log.push_back("c"); }));
    // Placed by absolute time, so it runs first although it is added after the others.
    s->InsertCallback(0.1f, [&] { log.push_back("cb@0.1"); });
    s->OnComplete([&] { log.push_back("seq"); });
    // 0.5 for a, with b inside it, then 0.2 of pause and 0.5 for c.
    EXPECT_FLOAT_EQ(s->Duration(), 1.2f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(a, 1.f);
    EXPECT_FLOAT_EQ(c, 0.f);  // waits behind the interval
    Run(1.f);
    // The end of a and the appended callback both fall at 0.5 s and run in the order they were
    // appended.
    EXPECT_EQ(log, (std::vector<std::string>{"cb@0.1", "b", "a", "cb@0.5", "c", "seq"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, SecondTweenOfASequenceStartsWhereTheFirstLeftTheValue) {
    float v = 0.f;
    auto s = Tweens::NewSequence();
    s->Append(FloatTo(v, 1.15f, 0.35f)->SetEase(Ease::Linear));
    s->Append(FloatTo(v, 1.f, 0.35f)->SetEase(Ease::Linear));
    Run(0.4f, 0.05f);
    // At 0.4 s the second tween is 0.05 s in: 1.15 - 0.15 * 0.05 / 0.35 is about 1.13. Had it read
    // its start at creation, it would be climbing from 0.
    EXPECT_GT(v, 1.1f);
    Run(0.3f, 0.05f);
    EXPECT_NEAR(v, 1.f, 1e-4f);
}

// expectedEnd is where a tween from 0 to 10 must stand after the given number of loops.
struct LoopCase {
    LoopType type;
    int loops;
    float expectedEnd;
};

TEST_F(TweenTest, ANestedTweenEndsOnItsEndValueWhenItsSequenceEnds) {
    // Waits whose sums do not round back to the tween's own length: 0.3 + 0.2 - 0.3 < 0.2.
    for (float wait : {0.3f, 0.1f, 0.7f, 0.35f}) {
        float v = 0.f;
        auto inner = Tweens::NewSequence();
        inner->AppendInterval(wait);
        inner->Append(FloatTo(v, 255.f, 0.2f));
        auto outer = Tweens::NewSequence();
        outer->Insert(0.f, inner);
        Run(2.f, 1.f / 60.f);
        // Compared exactly on purpose: a tween stopped a rounding error before its end would rest
        // just below 255.
        EXPECT_EQ(v, 255.f) << wait;
        EXPECT_FALSE(outer->IsActive());
    }
}

TEST_F(TweenTest, LoopTypesEndWhereTheyShould) {
    // Yoyo turns round after each loop, so an even count ends at the start and an odd one at 10.
    // Incremental begins each loop where the last one ended: 3 * 10 = 30.
    const LoopCase cases[] = {
        {LoopType::Restart, 2, 10.f},
        {LoopType::Yoyo, 2, 0.f},
        {LoopType::Yoyo, 3, 10.f},
        {LoopType::Incremental, 3, 30.f},
    };
    for (const auto& c : cases) {
        float v = 0.f;
        int steps = 0;
        FloatTo(v, 10.f, 1.f)->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        Run(static_cast<float>(c.loops) + 0.5f);
        EXPECT_NEAR(v, c.expectedEnd, 1e-3f) << static_cast<int>(c.type) << " x" << c.loops;
        // The last loop counts as a step too.
        EXPECT_EQ(steps, c.loops);
    }
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndKillWithoutStaysPut) {
    float a = 0.f, b = 0.f;
    int target = 0, aCompletes = 0, bCompletes = 0;
    // The address of the int is a tag by which Kill finds the tween again.
    FloatTo(a, 10.f, 1.f)->SetTarget(&target).OnComplete([&] { ++aCompletes; });
    FloatTo(b, 10.f, 1.f)->SetId("b").OnComplete([&] { ++bCompletes; });
    Run(0.2f);
    // Kill returns how many tweens matched; with true it first writes the end value and runs
    // OnComplete.
    EXPECT_EQ(Tweens::Kill(&target, true), 1);
    EXPECT_FLOAT_EQ(a, 10.f);
    EXPECT_EQ(aCompletes, 1);
    float bBefore = b;
    // Killed without completing, b keeps the value it had after 0.2 s and its OnComplete does not
    // run.
    EXPECT_EQ(Tweens::KillById("b"), 1);
    Run(1.f);
    EXPECT_FLOAT_EQ(b, bBefore);
    EXPECT_EQ(bCompletes, 0);
}

TEST_F(TweenTest, TweensCreatedOrKilledInsideCallbacksAreSafe) {
    float a = 0.f, b = 0.f;
    std::shared_ptr<Tweener<float>> other = FloatTo(b, 1.f, 5.f);
    FloatTo(a, 1.f, 0.1f)->OnComplete([&] {
        // Both statements change the set of tweens while Update is going through it: one takes a
        // tween out, the next adds one.
        other->Kill();
        FloatTo(a, 2.f, 0.1f);
    });
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 2.f);
    EXPECT_FALSE(other->IsActive());
}

TEST_F(TweenTest, AnUpdateFromInsideACallbackStepsTheOthersAndTheOuterPassGoesOn) {
    // The pass run from the trigger's completion steps b and c by 1 s; the outer pass then
    // goes on to them with its own 0.1 s.
    float t = 0.f, b = 0.f, c = 0.f;
    bool nested = false;
    FloatTo(t, 1.f, 0.1f)->OnComplete([&] {
        // Keeps the callback from starting another pass, and so from recursing, should it run
        // again during the nested update.
        if (nested) return;
        nested = true;
        Tweens::Update(1.f, 1.f);
    });
    FloatTo(b, 10.f, 10.f)->SetEase(Ease::Linear);
    FloatTo(c, 10.f, 10.f)->SetEase(Ease::Linear);
    Tweens::Update(0.1f, 0.1f);
    ASSERT_TRUE(nested);
    // b and c rise by 1 per second, so 1 s from the nested pass and 0.1 s from the outer one give
    // 1.1. If the outer pass stopped early, they would stand at 1.0.
    EXPECT_NEAR(b, 1.1f, 1e-4f);
    EXPECT_NEAR(c, 1.1f, 1e-4f);
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    Tweens::Update(0.1f, 0.1f);
    EXPECT_NEAR(b, 1.2f, 1e-4f);
    EXPECT_NEAR(c, 1.2f, 1e-4f);
}

TEST_F(TweenTest, IndependentTweensIgnoreTheTimeScale) {
    float scaled = 0.f, independent = 0.f;
    FloatTo(scaled, 1.f, 1.f)->SetEase(Ease::Linear);
    FloatTo(independent, 1.f, 1.f)->SetEase(Ease::Linear).SetUpdate(true);
    Tweens::timeScale = 0.5f;
    Run(0.5f);
    // Run passes equal times, so the scale is applied inside Update: 0.5 s at half speed moves the
    // scaled tween by 0.25 and the independent one by 0.5.
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_NEAR(independent, 0.5f, 1e-4f);
}

TEST_F(TweenTest, PunchAndShakeComeBackToRest) {
    float p = 2.f, s = 2.f;
    Tweens::Punch<float>([&] { return p; }, [&](const float& x) { p = x; }, 1.f, 0.5f);
    Tweens::Shake<float>([&] { return s; }, [&](const float& x) { s = x; }, 1.f, 0.5f);
    Run(0.2f);
    // Looked at part way through, because a punch that did nothing would also be at rest in the
    // end.
    EXPECT_NE(p, 2.f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(p, 2.f);
    EXPECT_FLOAT_EQ(s, 2.f);
}

TEST_F(TweenTest, JumpLandsOnTheEndAndIsAboveTheLineMidHop) {
    float y = 0.f;
    Tweens::Jump<float>([&] { return y; }, [&](const float& x) { y = x; }, 0.f, 1.f, 2.f, 1, 1.f);
    Run(0.5f);
    // Start and end are both 0, so the line between them adds nothing and y at half time is the
    // height of the hop.
    EXPECT_NEAR(y, 2.f, 1e-3f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(y, 0.f);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // OutBounce is taken as the highest number, so an ease added after it is not covered until
    // this bound moves.
    for (int i = 1; i <= static_cast<int>(Ease::OutBounce); ++i) {
        Ease e = EaseFromInt(i);
        EXPECT_NEAR(Evaluate(e, 0.f), 0.f, 1e-6f) << i;
        EXPECT_NEAR(Evaluate(e, 1.f), 1.f, 1e-5f) << i;
        EXPECT_NEAR(Evaluate(e, 2.f), Evaluate(e, 1.f), 1e-6f) << "clamped above " << i;
    }
}

TEST(EaseTest, StoredNumbersAndKnownValues) {
    // Fixes the numbers of two eases, so that reordering the enum shows up here instead of
    // changing what a stored number means.
    EXPECT_EQ(EaseFromInt(1), Ease::Linear);
    EXPECT_EQ(EaseFromInt(7), Ease::InOutQuad);
    // A number that belongs to no ease gives the default instead of an error.
    EXPECT_EQ(EaseFromInt(999), kDefaultEase);
    // OutQuad gives 1 - (1 - 0.5)^2 = 0.75, and the first half of InOutQuad gives 2 * 0.25^2 =
    // 0.125.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.f);  // overshoots
    // NaN compares false with every number and can slip through a clamp built on comparisons, so
    // its result is fixed at 0 here.
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, NAN), 0.f);
}

}  // namespace
}  // namespace qb::tween

namespace qb::tween {
namespace {

// An owner that keeps its sequence, whose callback keeps the owner: killing the sequence before
// it completes must not leave the two holding each other for ever.
TEST(TweenRelease, AKilledSequenceLetsGoOfTheOwnerItsCallbacksCapture) {
    struct Owner : std::enable_shared_from_this<Owner> {
        SequencePtr seq;
    };
    // Observes the owner without adding to its reference count.
    std::weak_ptr<Owner> watch;
    {
        auto owner = std::make_shared<Owner>();
        watch = owner;
        owner->seq = Tweens::NewSequence();
        owner->seq->AppendInterval(1.f);
        owner->seq->AppendCallback([keep = owner] {});
        owner->seq->OnComplete([keep = owner] {});
    }
    // The local pointer is gone by now; the copies captured by the two callbacks are what keep the
    // owner alive.
    ASSERT_FALSE(watch.expired()) << "alive while it plays";
    // No update has run, so neither callback was called. The release has to come from the kill
    // dropping them, and with them the last references to the owner.
    Tweens::KillAll();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace qb::tween
