// The effect players on scene objects stepped by the frame loop: the tween player puts its
// object back and tells its owner once, the sine player wobbles from where it started, the
// ripple shows its oldest drop, and the settings fall back on what they can't read.
#include "ui/effects/fx_players.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/engine/ui/canvas.h"
#include "ui/effects/fx_settings.h"
#include "ui/effects/ripple_effect.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::Vector3;

// Tweens are shared by the whole process, so they are killed on both sides of a test. The
// destructor body runs before the members are destroyed, so no tween is left running on an object
// that is going away.
class FxPlayersTest : public ::testing::Test {
protected:
    FxPlayersTest() { tween::Tweens::KillAll(); }
    ~FxPlayersTest() override { tween::Tweens::KillAll(); }
    // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame instead of
    // cutting down, so 0.35 s gives 21 frames even if the product falls just short of 21.
    void Seconds(float s) { fx.Step(static_cast<int>(s * 60.f + 0.5f)); }

    // Must stay above go, because members are built in this order and the object is created once
    // the fixture's world is there.
    engine::HeadlessFixture fx;
    GameObject* go = GameObject::Create("Thing");
};

// A tween asset with a single step that moves by the given height. The types of the asset and of
// the step are left at their defaults.
std::shared_ptr<TweenFxSO> MoveUp(float by, float seconds, int loops) {
    auto so = std::make_shared<TweenFxSO>();
    FxInlined step;
    step.value = {0.f, by, 0.f};
    step.duration = seconds;
    so->fxList = {step};
    so->loops = loops;
    return so;
}

TEST_F(FxPlayersTest, TheTweenPlayerRestoresItsObjectAndCallsItsOwnerOncePerRun) {
    auto player = MoveUp(2.f, 0.5f, 1)->createPlayer(go);
    int done = 0;
    player->stopFx(true);  // never started: no call
    EXPECT_EQ(done, 0);

    // Set after the player was created, so finding x at 1 in the end shows that the pose put back
    // is the one at the start of the run, not the one at creation.
    go->transform()->localPosition({1.f, 0.f, 0.f});
    player->startFx([&] { ++done; });
    Seconds(0.25f);
    EXPECT_GT(go->transform()->localPosition().y, 0.2f);
    // A second start ends the first run: its owner hears of it and the first pose is back
    // before the second begins.
    int second = 0;
    player->startFx([&] { ++second; });
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 0.f);
    // Twice the 0.5 s that the single loop takes, so the run ends by itself and the stop below
    // finds nothing to end.
    Seconds(1.f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 0.f);
    player->stopFx(true);
    EXPECT_EQ(second, 1) << "an ended run calls nothing more";
}

TEST_F(FxPlayersTest, ATweenAssetWithTheDefaultsGoesBackAndForthForEver) {
    // Loops and type are read from a fresh asset, so the test follows the defaults instead of
    // naming them.
    auto so = MoveUp(1.f, 0.5f, TweenFxSO().loops);
    so->type = TweenFxSO().type;
    auto player = so->createPlayer(go);
    bool done = false;
    player->startFx([&] { done = true; });
    // Both start outside the range of the movement, so the first frame replaces them.
    float lo = 10.f, hi = -10.f;
    // 300 frames are 5 s, ten times the length of the step. If the loops added up instead of
    // turning back, hi would climb well past 1.
    for (int i = 0; i < 60 * 5; ++i) {
        fx.Step(1);
        lo = std::min(lo, go->transform()->localPosition().y);
        hi = std::max(hi, go->transform()->localPosition().y);
    }
    EXPECT_FALSE(done);
    EXPECT_GT(hi, 0.95f);
    EXPECT_LT(hi, 1.01f);
    EXPECT_GT(lo, -0.01f);
    Seconds(0.25f);
    EXPECT_NEAR(go->transform()->localPosition().y, 0.5f, 0.1f) << "on its way back down";
}

// The object starts at scale 2, so a player that put back a plain scale of 1 would be caught.
TEST_F(FxPlayersTest, TheTapHopEndsInThePoseItStartedFrom) {
    auto tap = std::make_shared<TapFxSO>();
    tap->anticipatePower = 0.1f;
    tap->anticipateDuration = 0.3f;
    tap->actionDuration = 0.5f;
    tap->actionPower = 2.f;
    go->transform()->localScale({2.f, 2.f, 1.f});
    auto player = tap->createPlayer(go);
    bool done = false;
    player->startFx([&] { done = true; });
    // The squat lasts 0.3 s and the hop 0.5 s. The checks fall at 0.2 s, inside the squat; at 0.55
    // s, halfway through the hop; and at 1.55 s, well after the end at 0.8 s.
    Seconds(0.2f);
    EXPECT_GT(go->transform()->localScale().x, 2.f) << "squats";
    EXPECT_LT(go->transform()->localScale().y, 2.f);
    Seconds(0.35f);
    EXPECT_GT(go->transform()->localPosition().y, 1.f) << "jumps";
    Seconds(1.f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 0.f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().y, 2.f);
}

TEST_F(FxPlayersTest, TheSineWobbleKeepsItsSecondTermsPositiveWithAbs) {
    struct Case {
        bool abs;
        bool goesNegative;
    } const cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        auto so = std::make_shared<SineFxSO>();
        so->X2 = SineParams(-1.f, 0.f, 3.f);
        so->Abs = c.abs;
        // Sets the base for each case. With an amplitude of 1 the wobble can't take x below 4, and
        // the 4.9 used below tells a real dip from rounding.
        go->transform()->localPosition({5.f, 0.f, 0.f});
        auto player = so->createPlayer(go);
        player->startFx(nullptr);
        float lo = 100.f;
        for (float t = 0.f; t < 3.f; t += 0.05f) {
            // The test passes the time since the start by hand, not a frame's length, so no frames
            // need to be stepped here.
            player->updateFx(t);
            lo = std::min(lo, go->transform()->localPosition().x);
        }
        EXPECT_EQ(lo < 4.9f, c.goesNegative) << c.abs;
        EXPECT_GE(lo, 4.f - 1e-4f);
        player->stopFx(true);
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 5.f);
    }
}

TEST_F(FxPlayersTest, AGentleSineStopEasesBackAndCallsTheOwnerOnce) {
    auto so = std::make_shared<SineFxSO>();
    so->Y = SineParams(1.f, 0.f, 1.f);
    so->Size = SineParams(0.5f, 0.f, 1.f);
    so->ZRotation = SineParams(30.f, 0.f, 1.f);
    auto player = so->createPlayer(go);
    int done = 0;
    player->startFx([&] { ++done; });
    // The sine of 1.5 is about 0.997, so y is almost at its peak of 1 when the stop comes.
    player->updateFx(1.5f);
    EXPECT_GT(go->transform()->localPosition().y, 0.9f);
    player->stopFx(false);
    // The owner is told as soon as the stop is asked for, while the object is still easing back,
    // so a callback can't count on the pose being restored yet.
    EXPECT_EQ(done, 1);
    EXPECT_GT(go->transform()->localPosition().y, 0.5f) << "not at once";
    Seconds(0.3f);
    EXPECT_NEAR(go->transform()->localPosition().y, 0.f, 1e-5f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.f, 1e-5f);
    // An angle a little below zero may read as just under 360, so the distance to the nearer end
    // is taken: 359.9995 counts as 0.0005.
    const float z = go->transform()->localEulerAngles().z;
    EXPECT_NEAR(std::min(z, 360.f - z), 0.f, 1e-3f);
    player->stopFx(false);
    EXPECT_EQ(done, 1);
}

TEST_F(FxPlayersTest, TheRippleShowsItsOldestDropUntilItEndsThenSwitchesOff) {
    GameObject* cam = GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    RippleEffect* ripple = RippleEffect::OnMainCamera();
    ASSERT_NE(ripple, nullptr);
    const float a = camera->aspect() > 0.f ? camera->aspect() : 1.f;
    // At speed 1 a drop's time equals the seconds it has lived. The first drop starts at 0 s and
    // the second at 0.5 s. At 1.5 s the first still shows, at 2.1 s it has given way to the
    // second, and at 2.7 s the second has lived 2.2 s and is gone too.
    ripple->_speed = 1.f;
    ripple->AppendRipple(engine::Vector2{0.2f, 0.3f});
    EXPECT_EQ(camera->imageEffect(), ripple->material());
    Seconds(0.5f);
    ripple->AppendRipple(engine::Vector2{0.8f, 0.6f});
    Seconds(1.f);
    engine::Vector4 drop = ripple->material()->GetVector("_Drop1");
    // The material holds x multiplied by the aspect and y as given, so 0.2 and 0.8 tell the two
    // drops apart on a screen of any shape.
    EXPECT_NEAR(drop.x, a * 0.2f, 1e-5f) << "the first drop still shows";
    EXPECT_FLOAT_EQ(drop.z, 1.f) << "its time is clamped";
    Seconds(0.6f);  // the first has lived 2
    drop = ripple->material()->GetVector("_Drop1");
    EXPECT_NEAR(drop.x, a * 0.8f, 1e-5f);
    EXPECT_NEAR(drop.y, 0.6f, 1e-5f);
    EXPECT_EQ(ripple->droplets().size(), 1u);
    EXPECT_EQ(ripple->material()->GetVector("_Params2").z, 1.f / ripple->_scale);
    Seconds(0.6f);
    EXPECT_FALSE(ripple->running());
    EXPECT_FALSE(ripple->enabled());
    // The camera has to lose the effect as well, or it would go on drawing through the material
    // with no drop left.
    EXPECT_EQ(camera->imageEffect(), nullptr);
    ripple->AppendRipple(0.5f, 0.5f);
    EXPECT_TRUE(ripple->running()) << "a new drop switches it on again";
}

TEST_F(FxPlayersTest, IconsPopInAndShrinkAwayBackToFullSize) {
    const IconsTweensSO& icons = IconsTweensSO::Default();
    go->SetActive(false);
    icons.showIcon(go);
    EXPECT_TRUE(go->activeSelf());
    Seconds(0.1f);
    EXPECT_NEAR(go->transform()->localScale().x, 0.5f, 0.1f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.f);
    // The test adds no CanvasGroup, so the one read here was put on the object by showIcon.
    EXPECT_FLOAT_EQ(go->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
    icons.hideIcon(go);
    Seconds(0.1f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_LT(go->GetComponent<engine::CanvasGroup>()->alpha(), 0.7f);
    Seconds(0.2f);
    EXPECT_FALSE(go->activeSelf());
    // Hiding shrinks the icon, so its scale is put back once it is switched off; otherwise it
    // would be left tiny for whoever turns it on next.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.f);
}

TEST(FxSettingsTest, BrokenEntriesAreLeftOutAndTheRestIsRead) {
    // Damage stays local: a wrong value leaves its field at the default, so Y.a reads 0; the step
    // with type 7 is dropped while its neighbour stays; and an unknown kind loses that one effect.
    const FxSettings s = FxSettings::Parse(R"({
        "ripple": {"power": 0.07, "speed": "fast"},
        "effects": {
            "wobble": {"kind": "sine", "X": [1, 0, 2], "Y": "up", "Abs": true},
            "steps": {"kind": "tween", "fxList": [{"type": 1, "value": [1, 1, 0]}, {"type": 7}]},
            "odd": {"kind": "spin"},
            "hop": {"kind": "tap", "actionPower": 3}
        }})", "test");
    // The cast gives null both for a missing effect and for one of another kind, so the null check
    // covers the kind too.
    auto wobble = std::dynamic_pointer_cast<const SineFxSO>(s.Get("wobble"));
    ASSERT_NE(wobble, nullptr);
    EXPECT_FLOAT_EQ(wobble->X.a, 1.f);
    EXPECT_FLOAT_EQ(wobble->X.s, 2.f);
    EXPECT_FLOAT_EQ(wobble->Y.a, 0.f);
    EXPECT_TRUE(wobble->Abs);
    auto steps = std::dynamic_pointer_cast<const TweenFxSO>(s.Get("steps"));
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->fxList.size(), 1u);
    EXPECT_EQ(s.Get("odd"), nullptr);
    EXPECT_EQ(s.Get("missing"), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<const TapFxSO>(s.Get("hop")), nullptr);
    // Empty text, a list at the top level and a number where the effects belong must each give
    // settings that find nothing, not an error.
    for (const char* text : {"", "[]", "{\"effects\": 3}"}) EXPECT_EQ(FxSettings::Parse(text, "bad").Get("wobble"), nullptr);
    // The shipped file names the map's effects.
    EXPECT_NE(FxSettings::Shared().Get("building_idle"), nullptr);
    EXPECT_NE(FxSettings::Shared().Get("building_tap"), nullptr);
}

}  // namespace
}  // namespace qb
