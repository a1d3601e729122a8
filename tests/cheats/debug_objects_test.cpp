// The development objects: the release and editor switches, the mouse camera of a desktop and
// the debugging arrows.
#include <gtest/gtest.h>

#include <cmath>

#include "cheats/debug_objects.h"
#include "platform/engine/debug_lines.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// One frame is enough for each of the three switches to decide about the object it sits on: two
// objects stay active and the editor one is destroyed.
TEST(DebugSwitchesTest, ADevelopmentBuildKeepsItsObjectsAndNoEditorObjectSurvivesIntoTheGame) {
    engine::HeadlessFixture fx;
    GameObject* release = GameObject::Create("Fps");
    release->AddComponent<DisableInRelease>();
    GameObject* cheats = GameObject::Create("Marker");
    cheats->AddComponent<EnableWithCheats>();
    GameObject* editor = GameObject::Create("Gizmos");
    editor->AddComponent<OnlyInEditor>();
    // The object is expected to be destroyed, so a plain pointer could not be examined afterwards;
    // the handle answers null once its object has gone.
    engine::Handle<GameObject> editorHandle(editor);
    fx.Step();
    EXPECT_TRUE(release->activeSelf());  // the tests are a development build
    EXPECT_TRUE(cheats->activeSelf());
    EXPECT_EQ(editorHandle.get(), nullptr);
}

// The controller sits on the same object as the camera it steers. The camera starts 10 units back
// on the depth axis, and the tests expect only x and the orthographic size to change.
class MouseCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("Main Camera");
        camera = go->AddComponent<engine::Camera>();
        camera->transform()->position({0.f, 0.f, -10.f});
        go->AddComponent<TestCameraController>();
    }
    // As a member it is built before SetUp runs, so the engine is already there when the camera
    // object is created.
    engine::HeadlessFixture fx;
    engine::Camera* camera = nullptr;
};

// Each case runs a drag, a wheel turn or both on the same camera and compares where it stands and
// how much it shows.
TEST_F(MouseCameraTest, ADragMovesTheCameraAgainstTheMouseAndTheWheelZoomsWithinItsLimits) {
    struct Case {
        const char* what;
        bool touch;
        float dragX;     // pixels dragged to the right (0: no drag)
        float scroll;    // wheel steps (0: none)
        float sizeBefore;
        float movedX;    // world units the camera moves
        float sizeAfter;
    };
    // One frame of 1/60 s: a move of dx pixels is dx / 60 * 5 world units back; a wheel step
    // changes the size by 5 / 60.
    const Case cases[] = {
        {"drag", false, 60.f, 0.f, 5.f, -5.f, 5.f},
        {"zoom in", false, 0.f, 1.f, 5.f, 0.f, 5.f - 5.f / 60.f},
        {"zoom out", false, 0.f, -1.f, 5.f, 0.f, 5.f + 5.f / 60.f},
        {"zoomed in as far as it goes", false, 0.f, 3.f, 1.f, 0.f, 1.f},
        {"zoomed out as far as it goes", false, 0.f, -3.f, 7.f, 0.f, 7.f},
        {"a touch device: the mouse steers nothing", true, 60.f, 1.f, 5.f, 0.f, 5.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.input().touchSupported(c.touch);
        // The cases share one camera, so position and size are put back first; otherwise the 5
        // units of the first drag would show up in every later case.
        camera->transform()->position({0.f, 0.f, -10.f});
        camera->orthographicSize(c.sizeBefore);
        if (c.dragX != 0.f) {
            fx.MouseDown(100.f, 200.f);
            // The press gets a frame of its own, so the following move is measured from a known
            // point and not from wherever the pointer was before.
            fx.Step();
            fx.MouseMove(100.f + c.dragX, 200.f);
            fx.Step(3);  // the move's tween lasts one frame; a held, still mouse adds nothing
            // Released at the point where the drag ended, so letting go adds no movement and the
            // next case starts with no button held.
            fx.MouseUp(100.f + c.dragX, 200.f);
            fx.Step();
        }
        if (c.scroll != 0.f) {
            fx.input().QueueScroll({0.f, c.scroll});
            fx.Step();
        }
        EXPECT_NEAR(camera->transform()->position().x, c.movedX, 1e-3f);
        EXPECT_NEAR(camera->transform()->position().y, 0.f, 1e-3f);
        // At the limits the step is cut off: from size 1, three wheel steps would give 1 - 15/60 =
        // 0.75, yet it stays 1; from 7 they would give 7.25, yet it stays 7.
        EXPECT_NEAR(camera->orthographicSize(), c.sizeAfter, 1e-4f);
    }
}

float Length(const DebugDraw::Line& l) { return (l.to - l.from).magnitude(); }

// Checks the geometry alone: the line builders return their three lines, so nothing has to be
// drawn.
TEST(DebugDrawTest, ArrowsHaveTheirShaftAndTwoFinsOfTheirSizeFoldedOntoAShaftAlongTheDepthAxis) {
    struct Case {
        const char* what;
        DebugDraw::Arrow3 lines;
        Vector3 from, to;
        float fin;
        bool folded;  // the fins lie on the shaft
    };
    // The expected fins follow two rules. A debug arrow's fins are a twentieth of its length: 4
    // gives 0.2 and 2 gives 0.1. A gizmo arrow's fins have the given size on a short shaft and
    // grow with a long one: 0.2 stays 0.2 at length 0.5, but becomes 0.2 * 4 = 0.8 at length 4.
    const Case cases[] = {
        {"debug arrow", DebugDraw::ArrowLines({0, 0, 0}, {4, 0, 0}), {0, 0, 0}, {4, 0, 0}, 0.2f, false},
        {"debug arrow along the depth", DebugDraw::ArrowLines({0, 0, 0}, {0, 0, 2}), {0, 0, 0}, {0, 0, 2}, 0.1f, true},
        {"short gizmo arrow", DebugDraw::GizmoArrowLines({1, 1, 0}, {1, 1.5f, 0}, 0.2f), {1, 1, 0}, {1, 1.5f, 0}, 0.2f, false},
        {"long gizmo arrow", DebugDraw::GizmoArrowLines({0, 0, 0}, {0, 4, 0}, 0.2f), {0, 0, 0}, {0, 4, 0}, 0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.lines[0].from, c.from);
        EXPECT_EQ(c.lines[0].to, c.to);
        // Unit vector from the tip back to the tail, the direction a folded fin takes.
        const Vector3 back = (c.from - c.to).normalized();
        for (int k = 1; k < 3; ++k) {
            EXPECT_EQ(c.lines[k].from, c.to);
            EXPECT_NEAR(Length(c.lines[k]), c.fin, 1e-5f);
            // The dot product of two unit vectors is the cosine of their angle: 1 means the fin
            // lies exactly on the shaft, anything clearly smaller means it stands off it.
            const float along = Vector3::Dot((c.lines[k].to - c.lines[k].from).normalized(), back);
            if (c.folded) {
                EXPECT_NEAR(along, 1.f, 1e-5f);
            } else {
                EXPECT_LT(along, 0.999f);
            }
        }
        // The two fins on either side of the shaft.
        if (!c.folded) {
            // Asked only of open arrows, because two folded fins of equal length end at the same
            // point.
            EXPECT_FALSE(c.lines[1].to == c.lines[2].to);
        }
    }
}

TEST(DebugDrawTest, AnArrowIsThreeDebugLinesAndAGizmoInItsOwnColourLeavesTheGizmoColour) {
    engine::HeadlessFixture fx;
    // The line list is shared by the whole process, so it is emptied before counting and again at
    // the end for the tests that follow.
    engine::Debug::ClearLines();
    const engine::Color red(1.f, 0.f, 0.f), blue(0.f, 0.f, 1.f);
    DebugDraw::Arrow({0, 0, 0}, {1, 0, 0}, red, 2.f);
    ASSERT_EQ(engine::Debug::lines().size(), 3u);
    for (const engine::DebugLine& l : engine::Debug::lines()) EXPECT_EQ(l.color, red);
    const engine::Color before = DebugDraw::gizmoColor;
    DebugDraw::GizmoArrow({0, 0, 0}, {0, 1, 0}, blue, 0.2f);
    // The gizmo arrow adds its three lines to the three already listed.
    ASSERT_EQ(engine::Debug::lines().size(), 6u);
    EXPECT_EQ(engine::Debug::lines().back().color, blue);
    // The arrow's own colour must not stay behind as the current gizmo colour, or later gizmos
    // would be drawn in it.
    EXPECT_EQ(DebugDraw::gizmoColor, before);
    engine::Debug::ClearLines();
}

}  // namespace
}  // namespace qb::testing
