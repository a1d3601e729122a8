// The mascot's animation player on the shipped cat skeleton, the marker pulse and the finger.
#include <gtest/gtest.h>

#include <cmath>

#include "core_game/effects/cat_animations.h"
#include "platform/engine/audio.h"
#include "core_game/effects/screen_effects.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"

namespace qb::testing {
namespace {

using engine::GameObject;

class CatAnimationsTest : public ::testing::Test {
protected:
    // The skeleton is assigned and checked before the player is added to the same object, and two
    // frames then run, so each test begins with the player already started on its first idle.
    void SetUp() override {
        auto* go = GameObject::Create("Cat");
        sk = go->AddComponent<engine::SkeletonAnimation>();
        sk->skeletonDataAsset("skeletons/cat.json");
        ASSERT_TRUE(sk->valid());
        cat = go->AddComponent<CatAnimations>();
        fx.Step(2);  // Start: "idle2"
    }
    // Gives an empty string when track 0 holds no entry, so a comparison with a name fails as an
    // ordinary expectation instead of reading through null.
    std::string Current() {
        skeleton::TrackEntry* e = sk->AnimationState().GetCurrent(0);
        return e ? e->animation().name : std::string();
    }
    // The lookup's result is used unchecked, so the name has to be one the skeleton has.
    float Duration(const std::string& name) { return sk->skeletonData()->FindAnimation(name)->duration; }
    // Rounds up to whole frames and adds one, so the run ends past the given time and not on its
    // edge: 0.51 s is 30.6 frames, rounded to 31, and 32 are stepped.
    void Run(float seconds) { fx.Step(static_cast<int>(std::ceil(seconds * 60.f)) + 1); }
    static bool IsIdle(const std::string& n) { return n == "idle1" || n == "idle2" || n == "idle3"; }

    engine::HeadlessFixture fx;
    engine::SkeletonAnimation* sk = nullptr;
    CatAnimations* cat = nullptr;
};

TEST_F(CatAnimationsTest, StartsOnTheSecondIdle) {
    EXPECT_EQ(Current(), "idle2");
    EXPECT_EQ(cat->importantAnimPlaying, 0);
}

// The counter covers the important animation that plays and those that wait. Here it goes to 2
// with both requests, to 1 when "win" ends and to 0 when "lose" ends; a reaction asked for at 2 or
// at 1 is dropped, not queued.
TEST_F(CatAnimationsTest, ImportantAnimationsQueueReactionsAreDroppedAndIdlesResumeAfterBoth) {
    cat->SetAnimation("win", nullptr, true);
    EXPECT_EQ(Current(), "win");
    cat->SetAnimation("lose", nullptr, true);
    EXPECT_EQ(cat->importantAnimPlaying, 2);
    EXPECT_EQ(Current(), "win") << "the second waits for the first";
    cat->SetAnimation("in_happy1", nullptr, false);
    EXPECT_EQ(cat->importantAnimPlaying, 2);
    EXPECT_EQ(Current(), "win") << "a reaction never cuts in";

    Run(Duration("win"));
    EXPECT_EQ(Current(), "lose");
    EXPECT_EQ(cat->importantAnimPlaying, 1);
    cat->SetAnimation("in_greeting", nullptr, false);
    EXPECT_EQ(Current(), "lose");

    Run(Duration("lose"));
    EXPECT_EQ(cat->importantAnimPlaying, 0);
    EXPECT_TRUE(IsIdle(Current())) << Current();
    // Reactions play again once nothing important runs.
    cat->SetAnimation("in_happy2", nullptr, false);
    EXPECT_EQ(Current(), "in_happy2");
}

TEST_F(CatAnimationsTest, AStatesSoundPlaysWhenTheStateStartsAQueuedOneOnlyWhenItsTurnComes) {
    PlayAudio::ResetMultitonic();
    PlayAudio purr;
    purr._audioClip = engine::AudioClip::Tone("purr", 200.f, 0.2f);
    cat->stateSounds["in_happy1"] = purr;
    cat->stateSounds["lose"] = purr;
    // Looks through all audio sources on the cat's object, so the test does not depend on which of
    // them the player picks for a sound.
    auto playing = [&] {
        for (const auto* s : cat->gameObject()->GetComponents<engine::AudioSource>())
            if (s->isPlaying()) return true;
        return false;
    };
    cat->SetAnimation("in_happy1", nullptr, false);
    EXPECT_TRUE(playing()) << "the state started: its sound with it";
    Run(0.3f);
    EXPECT_FALSE(playing());
    cat->SetAnimation("win", nullptr, true);
    cat->SetAnimation("lose", nullptr, true);
    // "win" has no entry in stateSounds, so a sound heard in these frames could only be that of
    // "lose" started too early.
    fx.Step(2);
    EXPECT_FALSE(playing()) << "the loss waits behind the win";
    Run(Duration("win"));
    EXPECT_EQ(Current(), "lose");
    EXPECT_TRUE(playing());
}

// Both kinds of request are tried with the missing name. A count raised for an animation that
// cannot play would have no end to lower it, and reactions would stay blocked.
TEST_F(CatAnimationsTest, AnAnimationTheSkeletonLacksChangesAndCountsNothing) {
    cat->SetAnimation("dance", nullptr, true);
    cat->SetAnimation("dance", nullptr, false);
    EXPECT_EQ(cat->importantAnimPlaying, 0);
    EXPECT_EQ(Current(), "idle2");
    // Nor is a missing animation queued behind an important one.
    cat->SetAnimation("win", nullptr, true);
    cat->SetAnimation("dance", nullptr, true);
    // Only "win" is counted; after it ends the counter must reach 0 and an idle must follow, which
    // a queued missing animation would prevent.
    EXPECT_EQ(cat->importantAnimPlaying, 1);
    Run(Duration("win"));
    EXPECT_EQ(cat->importantAnimPlaying, 0);
    EXPECT_TRUE(IsIdle(Current())) << Current();
}

TEST_F(CatAnimationsTest, AReactionPlaysOnceAndAnIdleFollows) {
    cat->SetAnimation("in_happy1", nullptr, false);
    EXPECT_EQ(Current(), "in_happy1");
    Run(Duration("in_happy1"));
    EXPECT_TRUE(IsIdle(Current())) << Current();
}

TEST_F(CatAnimationsTest, TheDropCallsItsActionOnEveryEventAndGivesTheDummysPlace) {
    EXPECT_EQ(cat->DroppedTilePosition(), (engine::Vector3{})) << "zero without a dummy";
    auto* dummy = GameObject::Create("Dummy");
    dummy->transform()->position({1.5f, -2.f, 0.f});
    cat->DropTileDummy = dummy->transform();
    EXPECT_EQ(cat->DroppedTilePosition(), (engine::Vector3{1.5f, -2.f, 0.f}));

    int events = 0;
    cat->SetAnimation("cat_drop_tile", [&] { ++events; }, true);
    Run(Duration("cat_drop_tile"));
    // The expected number of calls is read from the skeleton's own data, so the test still holds
    // when events are added to the animation; the check below keeps it from passing with no events
    // at all.
    EXPECT_EQ(events, static_cast<int>(sk->skeletonData()->FindAnimation("cat_drop_tile")->events.size()));
    EXPECT_GT(events, 0);
    EXPECT_EQ(cat->importantAnimPlaying, 0);
}

// Both ends of each range are tried, since an off-by-one would show there: 0 to 29 gives "idle1",
// 30 to 59 "idle2" and 60 to 99 "idle3".
TEST(CatIdlePick, SplitsTheHundredDrawsThirtyThirtyForty) {
    const struct {
        int r;
        const char* idle;
    } cases[] = {{0, "idle1"}, {29, "idle1"}, {30, "idle2"}, {59, "idle2"}, {60, "idle3"}, {99, "idle3"}};
    for (const auto& c : cases) EXPECT_STREQ(CatAnimations::IdleFor(c.r), c.idle) << c.r;
}

class MarkerPulseTest : public ::testing::Test {
protected:
    // Tweens are kept globally, not per test, so they are killed on both sides of a test. The
    // destructor's body runs before the members are destroyed, while the fixture still stands.
    MarkerPulseTest() { tween::Tweens::KillAll(); }
    ~MarkerPulseTest() override { tween::Tweens::KillAll(); }
    float ScaleAfter(float seconds) {
        // Rounds to the nearest frame, because cutting off could lose one to float error: 0.35 s
        // is 21 frames and 7.35 s is 441.
        fx.Step(static_cast<int>(std::lround(seconds * 60.f)));
        return mark->transform()->localScale().x;
    }
    engine::HeadlessFixture fx;
    GameObject* mark = nullptr;
};

TEST_F(MarkerPulseTest, PulsesWithoutEndWhileEnabledAndStopsWhenDisabled) {
    mark = GameObject::Create("Mark");
    mark->transform()->localScale({3.f, 3.f, 3.f});
    mark->AddComponent<SlotBunchMarkZoomAnim>();
    EXPECT_FLOAT_EQ(mark->transform()->localScale().x, 1.f) << "set to 1 at once";
    fx.Step(1);
    EXPECT_NEAR(ScaleAfter(0.35f), 1.15f, 0.02f);
    EXPECT_NEAR(ScaleAfter(0.35f), 1.f, 0.02f);
    // Many loops later it still pulses with the same period.
    EXPECT_NEAR(ScaleAfter(0.7f * 10.f + 0.35f), 1.15f, 0.02f);

    mark->SetActive(false);
    const float held = mark->transform()->localScale().x;
    fx.Step(30);
    EXPECT_FLOAT_EQ(mark->transform()->localScale().x, held) << "no tween left on the transform";
    // Kill returns the number of tweens it stopped for this target, so 0 shows that disabling had
    // already removed the pulse and had not just frozen it.
    EXPECT_EQ(tween::Tweens::Kill(mark->transform()), 0);

    mark->SetActive(true);  // enabled again: starts over from 1
    EXPECT_FLOAT_EQ(mark->transform()->localScale().x, 1.f);
    EXPECT_NEAR(ScaleAfter(0.35f), 1.15f, 0.02f);
}

TEST(FingerTest, HiddenInModeZeroAndFollowsThePointerInModeOne) {
    engine::HeadlessFixture fx;
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag("MainCamera");
    camGo->transform()->position({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize(5.f);
    auto* go = GameObject::Create("Finger");
    go->transform()->localScale({2.f, 2.f, 1.f});
    auto* finger = go->AddComponent<Finger>();
    EXPECT_FALSE(go->activeSelf()) << "hidden from the start";
    EXPECT_EQ(finger->GetMode(), 0);
    // The pointer is moved while the mode is 0, so the finger staying at the origin is not merely
    // for want of input.
    fx.input().QueueMouseMove({400.f, 700.f});
    fx.Step(3);
    EXPECT_EQ(go->transform()->position(), (engine::Vector3{})) << "mode 0 does nothing";

    finger->SetMode(1);
    EXPECT_TRUE(go->activeSelf());
    fx.Step(2);
    // The camera stands at z = -10, so a depth of 10 gives the point on the plane z = 0. Only x
    // and y are compared with it, as the finger keeps its own z of -16.
    const engine::Vector3 want = cam->ScreenToWorldPoint({400.f, 700.f, 10.f});
    EXPECT_NEAR(go->transform()->position().x, want.x, 1e-3f);
    EXPECT_NEAR(go->transform()->position().y, want.y, 1e-3f);
    EXPECT_FLOAT_EQ(go->transform()->position().z, -16.f);

    // A press dips and shrinks the finger, then it comes back to rest.
    fx.MouseDown(400.f, 700.f);
    fx.Step(1);
    // The phase runs from 0 at the press to 1 at rest, so the frame after the press must read 0.
    EXPECT_FLOAT_EQ(finger->pressPhase(), 0.f);
    fx.Step(5);
    EXPECT_LT(go->transform()->localScale().x, 2.f);
    fx.MouseUp(400.f, 700.f);
    fx.Step(30);
    EXPECT_FLOAT_EQ(finger->pressPhase(), 1.f);
    EXPECT_NEAR(go->transform()->localScale().x, 2.f, 1e-4f);

    finger->paused = [] { return true; };
    // A new pointer place is queued under the pause; without it the finger would stand still
    // whether or not the pause worked.
    fx.input().QueueMouseMove({100.f, 100.f});
    const engine::Vector3 before = go->transform()->position();
    fx.Step(3);
    EXPECT_EQ(go->transform()->position(), before) << "a paused screen stops the finger";

    finger->SetMode(0);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(finger->GetMode(), 0);
}

TEST(LevelCompleteEffectTest, CountsSecondsFromItsStart) {
    engine::HeadlessFixture fx;
    auto* fxGo = GameObject::Create("Effect");
    auto* e = fxGo->AddComponent<LevelCompleteEffect>();
    fx.Step(61);
    // 61 frames are about 1.017 s. The margin of two frames leaves room for whether the object's
    // first frame is counted.
    EXPECT_NEAR(e->time(), 1.f, 2.f / 60.f);
}

}  // namespace
}  // namespace qb::testing
