// The settings-driven sprite animator: its in phases, its sine layer under a paused board, its end
// of life, and taps and drags through queued pointer input.
#include <gtest/gtest.h>

#include "core_game/anim/anim_func.h"
#include "core_game/scene/devovariz_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector3;

// 540x960 screen, orthographic size 5: the origin sits at pixel (270, 480), 96 pixels a unit.
class AnimFuncPlayTest : public ::testing::Test {
protected:
    // Size 5 is half the view height, so 960 pixels cover 10 units. The pixel positions in the tap
    // and drag tests rest on this and on the camera standing at x = y = 0.
    void SetUp() override {
        auto* cam = GameObject::Create("Main Camera");
        cam->tag("MainCamera");
        cam->transform()->position({0.f, 0.f, -10.f});
        cam->AddComponent<engine::Camera>()->orthographicSize(5.f);
    }
    // Paused is static and outlives the test. Resetting it here also covers a test that stops
    // early, which would otherwise leave the next one frozen.
    void TearDown() override { DevoVarizBehaviour::Paused = false; }
    // The renderer goes on first, so it is already there when the animator is attached. The
    // returned pointer does not own the object; tests that loop destroy theirs before the next
    // case.
    static AnimFunc* Animated(const std::string& name = "Anim") {
        auto* go = GameObject::Create(name);
        go->AddComponent<engine::SpriteRenderer>();
        return go->AddComponent<AnimFunc>();
    }
    static float Alpha(const AnimFunc* a) { return a->GetComponent<engine::SpriteRenderer>()->color().a; }
    // Built with the test object, before SetUp() runs, so the engine exists when the camera is
    // created.
    engine::HeadlessFixture fx;
};

TEST_F(AnimFuncPlayTest, InPhasesStartAwayAndSettleOnTheRecordedPose) {
    struct Case {
        const char* what;
        void (*set)(AnimFunc&);
        Vector3 firstPosition;
        float firstScale;
    };
    // The pairs hold the in and out durations in seconds, and 0 means no such phase. The sign of a
    // slide picks its side, not its length; in the third case the distance is 2 * 3 = 6.
    const Case cases[] = {
        {"slide in along x", [](AnimFunc& a) { a._ioX = {1.f, 0.f}; }, {-10.f, 0.f, 0.f}, 1.f},
        {"a negative duration slides in from the other side", [](AnimFunc& a) { a._ioX = {-1.f, 0.f}; }, {10.f, 0.f, 0.f}, 1.f},
        {"amplitude times the slide multiplier", [](AnimFunc& a) { a._ioY = {1.f, 0.f}; a._amp = 2.f; a._scalexyz = 3.f; }, {0.f, -6.f, 0.f}, 1.f},
        {"a pop starts from nothing", [](AnimFunc& a) { a._ioSize = {0.5f, 0.f}; }, {}, 0.f},
    };
    for (const Case& c : cases) {
        AnimFunc* a = Animated();
        c.set(*a);
        fx.Step(1);
        const Vector3 p = a->transform()->position();
        EXPECT_NEAR(p.x, c.firstPosition.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, c.firstPosition.y, 1e-4f) << c.what;
        EXPECT_NEAR(a->transform()->localScale().x, c.firstScale, 1e-4f) << c.what;
        // 90 frames are 1.5 s, past the longest in phase of 1 s.
        fx.Step(90);
        EXPECT_NEAR(a->transform()->position().x, 0.f, 1e-4f) << c.what;
        EXPECT_NEAR(a->transform()->position().y, 0.f, 1e-4f) << c.what;
        EXPECT_NEAR(a->transform()->localScale().x, 1.f, 2e-3f) << c.what;
        GameObject::DestroyImmediate(a->gameObject());
    }
}

TEST_F(AnimFuncPlayTest, ThePausedBoardFreezesTheSineLayerAndTheAge) {
    AnimFunc* a = Animated();
    // Placed before the first frame, so this becomes the pose the sine layer swings around.
    a->transform()->position({1.f, 2.f, 0.f});
    a->_x = {0.5f, 3.f, 0.f};
    a->_alphaBlink = {1.f, 2.f, 1.f};
    fx.Step(20);
    const float age = a->_t;
    const Vector3 pose = a->transform()->position();
    // The pose is worked out before the age moves on, so it belongs to the age one frame back. The
    // three numbers of _x act as amplitude 0.5, speed 3 and phase 0, added to the recorded x of 1.
    EXPECT_NEAR(pose.x, 1.f + 0.5f * std::sin(3.f * (age - 1.f / 60.f)), 1e-4f);
    EXPECT_NEAR(Alpha(a), std::clamp(std::sin(2.f * (age - 1.f / 60.f) + 1.f), 0.f, 1.f), 1e-4f);
    DevoVarizBehaviour::Paused = true;
    fx.Step(30);
    EXPECT_FLOAT_EQ(a->_t, age);
    EXPECT_EQ(a->transform()->position(), pose);
    DevoVarizBehaviour::Paused = false;
    fx.Step(1);
    EXPECT_GT(a->_t, age);
}

TEST_F(AnimFuncPlayTest, TheEndOfLifeSwitchesItsListsThenDeactivatesOrDestroys) {
    struct Case {
        float life;
        bool destroy;
        // A life of 0 means no end, so in the third case nothing may switch. The destroying case
        // also has active false, because that flag drives the checks on both lists too.
        bool alive, active;
    } const cases[] = {{0.5f, false, true, false}, {0.5f, true, false, false}, {0.f, false, true, true}};
    for (const Case& c : cases) {
        Handle<GameObject> on = GameObject::Create("On");
        on->SetActive(false);
        Handle<GameObject> off = GameObject::Create("Off");
        AnimFunc* fading = Animated("Fading");  // goes out through its own out phase
        fading->_ioAlpha = {0.f, 0.25f};
        fading->_lifeTime = 50.f;
        AnimFunc* a = Animated();
        a->_lifeTime = c.life;
        a->_destroy = c.destroy;
        a->_onEndGameObjects = {on};
        a->_onEndGameObjectsOff = {off, Handle<GameObject>(fading->gameObject())};
        // The handle reads null once the object is destroyed, while the raw pointer would dangle,
        // so the checks after the steps go through it.
        Handle<GameObject> self = a->gameObject();
        // The life ends after 30 frames, so 40 frames leave the 15-frame fade of the listed
        // animator begun but not over. The 20 frames further down carry it past its end.
        fx.Step(40);
        EXPECT_EQ(self.get() != nullptr, c.alive) << c.life << c.destroy;
        if (c.alive) {
            EXPECT_EQ(self->activeSelf(), c.active) << c.life;
        }
        EXPECT_EQ(on->activeSelf(), !c.active);
        EXPECT_EQ(off->activeSelf(), c.active);
        EXPECT_EQ(fading->gameObject()->activeSelf(), true) << "plays its fade first";
        if (!c.active) {
            EXPECT_LT(Alpha(fading), 1.f);
        }
        fx.Step(20);
        EXPECT_EQ(fading->gameObject()->activeSelf(), c.active) << "then ends";
        for (GameObject* g : {on.get(), off.get(), fading->gameObject(), self.get()})
            if (g) GameObject::DestroyImmediate(g);
    }
}

TEST_F(AnimFuncPlayTest, ATapOnTheObjectStartsItsOutPhaseAndSwitchesTheTapLists) {
    AnimFunc* a = Animated();
    a->_tapReaction = true;
    a->_ioAlpha = {0.f, 0.5f};
    Handle<GameObject> shown = GameObject::Create("Shown");
    shown->SetActive(false);
    a->_onTapGameObjects = {shown};
    fx.Step(2);
    // 150 pixels are about 1.56 units, outside the sprite. The second click is 30 pixels off on
    // each axis, about 0.31 units, and hits.
    fx.Click(270.f + 150.f, 480.f);  // beside it
    fx.Step(3);
    EXPECT_FLOAT_EQ(Alpha(a), 1.f);
    EXPECT_FALSE(shown->activeSelf());

    fx.Click(270.f + 30.f, 480.f - 30.f);
    fx.Step(2);
    EXPECT_TRUE(shown->activeSelf());
    // The tap moves the age to the start of the 0.5 s out phase, counted back from 100000 because
    // this animator has no life time set.
    EXPECT_GT(a->_t, 100000.f - 0.5f);
    EXPECT_LT(Alpha(a), 1.f);
    fx.Step(30);
    EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(AnimFuncPlayTest, ADraggedObjectReturnsByAFifthEachFrameOrLandsOnItsTarget) {
    for (bool onTarget : {false, true}) {
        AnimFunc* a = Animated();
        a->_dragReaction = true;
        a->_ioAlpha = {0.f, 0.1f};
        Handle<GameObject> target = GameObject::Create("Target");
        target->transform()->position({2.f, 0.f, 0.f});
        target->AddComponent<engine::BoxCollider2D>()->size({1.f, 4.f});  // room for the lift
        // In the first run the target stands in the same place but is not named as the drop
        // object, so ending the drag over its collider is not enough to count as a drop.
        if (onTarget) a->_dropObject = target;
        fx.Step(2);
        fx.MouseDown(270.f, 480.f);
        // Press, move and release each get a frame, so the start, the offset and the end of the
        // drag are seen one by one. The move of 192 pixels is 2 units.
        fx.Step(1);
        fx.MouseMove(270.f + 192.f, 480.f);
        fx.Step(1);
        EXPECT_NEAR(a->_addDragPos.x, 2.f, 1e-4f);
        EXPECT_GT(a->transform()->position().y, 0.f) << "lifted while dragged";
        fx.MouseUp(270.f + 192.f, 480.f);
        fx.Step(1);
        if (onTarget) {
            EXPECT_FALSE(a->_bDragRet);
            fx.Step(10);
            EXPECT_FALSE(a->gameObject()->activeSelf()) << "dropped: it plays out and ends";
        } else {
            EXPECT_NEAR(a->_addDragPos.x, 1.6f, 1e-4f);
            fx.Step(15);  // 2 * 0.8^16 is still above 0.05
            EXPECT_GT(a->_addDragPos.x, 0.05f);
            fx.Step(1);
            // 2 * 0.8^17 is about 0.045, below 0.05, so the offset is set to exactly zero instead
            // of shrinking on.
            EXPECT_EQ(a->_addDragPos, Vector3{});
            EXPECT_TRUE(a->gameObject()->activeSelf());
        }
        GameObject::DestroyImmediate(target.get());
        GameObject::DestroyImmediate(a->gameObject());
    }
}

TEST_F(AnimFuncPlayTest, AFlightCrossFadesIntoACopyOfItsTargetAndHandsOverToIt) {
    for (bool ifTap : {false, true}) {
        Handle<GameObject> target = GameObject::Create("Target");
        target->transform()->position({4.f, 2.f, 0.f});
        target->AddComponent<engine::SpriteRenderer>();
        target->SetActive(false);
        AnimFunc* a = Animated();
        a->_toObj = target;
        a->_time = 0.5f;
        a->_ifTap = ifTap;
        Handle<GameObject> self = a->gameObject();
        fx.Step(10);
        ASSERT_TRUE(a->_bToObj);
        GameObject* copy = a->_toObjClone.get();
        ASSERT_NE(copy, nullptr) << "different art: a copy fades in";
        EXPECT_EQ(copy->GetComponent<AnimFunc>(), nullptr);
        if (ifTap) {
            EXPECT_EQ(a->transform()->position(), Vector3{}) << "waits for a tap";
            fx.Click(270.f, 480.f);
            fx.Step(1);
        }
        fx.Step(15);  // about half way, linear
        // The two runs are at different points by now, as the tap run set off only at the click,
        // so the expected values come from _timer / _time. At a ratio of 0.5, x would be 2 and
        // both alphas 0.5.
        EXPECT_NEAR(a->transform()->position().x, 4.f * a->_timer / a->_time, 1e-3f);
        EXPECT_NEAR(Alpha(a), 1.f - a->_timer / a->_time, 1e-4f);
        EXPECT_NEAR(copy->GetComponent<engine::SpriteRenderer>()->color().a, a->_timer / a->_time, 1e-4f);
        EXPECT_TRUE(copy->activeSelf());
        fx.Step(20);
        EXPECT_FALSE(self->activeSelf());
        EXPECT_TRUE(target->activeSelf());
        // The flying object is switched off, not destroyed, so its fields can still be read here.
        EXPECT_EQ(a->_toObjClone.get(), nullptr);
        GameObject::DestroyImmediate(target.get());
        GameObject::DestroyImmediate(self.get());
        fx.Step(1);
    }
}

// Works on a bare component without a scene. An out phase starts at the life time minus its
// duration, sign ignored: x at 10 - 2 = 8 and size at 10 - 3 = 7, so the age is set to 7. The free
// time runs from 1, where the pop in ends, to 7.
TEST(AnimFuncOutPhaseTest, TheOutPhasesStartAtTheEarliestOfTheirStarts) {
    AnimFunc a;
    a._lifeTime = 10.f;
    EXPECT_TRUE(a.CheckNoInOut());
    a._ioX = {0.f, -2.f};
    a._ioSize = {1.f, 3.f};
    a.SetTimeAtOut();
    EXPECT_FLOAT_EQ(a._t, 7.f);
    EXPECT_TRUE(a.CheckNoInOut()) << "the edges belong to the free time";
    a._t = 7.5f;
    EXPECT_FALSE(a.CheckNoInOut());
    a._t = 0.5f;
    EXPECT_FALSE(a.CheckNoInOut()) << "still popping in";
    a._t = 5.f;
    EXPECT_TRUE(a.CheckNoInOut());
}

}  // namespace
}  // namespace qb
