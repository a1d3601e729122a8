// The map camera: limits from a bounds rectangle at a zoom, box and ellipse clamps, and the
// camera systems driven by input entities as the gesture input makes them: drags past the
// soft limits with the spring back, the glide after a flick, a tap that stops a glide, the
// double-tap zoom toggle, framing a focused building, and the saved position.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "core/systems/feature.h"
#include "core/time/time_service.h"
#include "meta/camera/camera_limits.h"
#include "meta/camera/camera_systems.h"
#include "model/game/GameContext.h"
#include "model/game/GameEventSystems.h"
#include "model/game/GameMatcher.h"
#include "model/input/InputCleanupSystems.h"
#include "model/input/InputContext.h"
#include "model/input/InputEntity.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"

namespace qb {
namespace {

constexpr float kDt = 1.f / 60.f;

float Length(const Vec3& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z); }

class FixedStepTime final : public ITimeService {
public:
    float GetTime() override { return 0.f; }
    float GetDelta() override { return kDt; }
    float GetTimeFromStart() override { return 0.f; }
    std::shared_ptr<ITimer> StartTimer(TimeSpan, std::function<void()>) override { return nullptr; }
    std::shared_ptr<ITimer> StartWallTimer(DateTime, std::function<void()>) override { return nullptr; }
    std::shared_ptr<ITimer> StartUpdatesTimer(std::uint32_t, std::function<void()>) override { return nullptr; }
    void UpdateTimers() override {}
    void RemoveTimer(const std::shared_ptr<ITimer>&) override {}
};

/// The engine camera as the presenter sees it; eased moves finish when the test says so.
class FakeCamera final : public ICameraService {
public:
    float size = 3.f;
    Vec3 position;
    std::function<void()> pending;
    float OrthoSize() override { return size; }
    void OrthoSize(float v) override { size = v; }
    Vec3 Position() override { return position; }
    void Position(const Vec3& v) override { position = v; }
    void AnimateTo(float s, float, std::function<void()> done) override {
        target = s;
        pending = std::move(done);
    }
    void AnimateTo(const Vec3& p, float, std::function<void()>) override { targetPosition = p; }
    void Finish() {
        size = target;
        position = targetPosition;
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done();
    }
    Vec3 WorldToViewportPoint(const Vec3& v) override { return v; }
    Vec3 ViewportToWorldPoint(const Vec3& v) override { return v; }
    Vec3 WorldToUI(const Vec3& v) override { return v; }
    Vec3 UIToWorld(const Vec3& v) override { return v; }
    float target = 0.f;
    Vec3 targetPosition;
};

class Framed final : public IViewController, public IProvidesBounds {
public:
    Limits w, h;
    void GetBounds(Limits& ow, Limits& oh) override {
        ow = w;
        oh = h;
    }
};

TEST(CameraLimitsTest, ARectangleGivesLimitsThatNarrowAsTheCameraZoomsOut) {
    CameraBounds2D bounds;
    bounds.size = {20.f, 10.f};
    bounds.zoom = Limits(2.f, 6.f);
    struct Case {
        float size;
        Limits x, y;
    };
    const Case cases[] = {{2.f, {-6.f, 6.f}, {-3.f, 3.f}}, {4.f, {-2.f, 2.f}, {-1.f, 1.f}}, {6.f, {0.f, 0.f}, {0.f, 0.f}}};
    for (const Case& c : cases) {
        const CameraLimitsBase l = bounds.UpdateLimits(2.f, c.size);
        EXPECT_EQ(l.limitX, c.x) << "size " << c.size;
        EXPECT_EQ(l.limitY, c.y) << "size " << c.size;
        EXPECT_EQ(l.limitZoom, Limits(2.f, 6.f));
    }
    // The rectangle's position and origin move the limits with it.
    bounds.position = {1.f, 0.f};
    bounds.origin = {0.f, 2.f};
    const CameraLimitsBase moved = bounds.UpdateLimits(2.f, 2.f);
    EXPECT_EQ(moved.limitX, Limits(-5.f, 7.f));
    EXPECT_EQ(moved.limitY, Limits(-1.f, 5.f));
}

TEST(CameraLimitsTest, TheEllipseLimitsInTheDirectionOfThePoint) {
    CameraLimitsBase l;
    l.limitX = {-4.f, 4.f};
    l.limitY = {-2.f, 2.f};
    l.limitZoom = {1.f, 5.f};
    // Straight above: the vertical radius; diagonal: the ellipse's boundary in that direction.
    EXPECT_EQ(CameraLimitsExtension::ClampPoint(l, true, {0.f, 10.f, 9.f}), Vec3(0.f, 2.f, 5.f));
    const Vec3 diagonal = CameraLimitsExtension::ClampPoint(l, true, {4.f, 2.f, 3.f});
    EXPECT_NEAR(diagonal.X, 4.f / std::sqrt(2.f), 1e-5f);
    EXPECT_NEAR(diagonal.Y, 2.f / std::sqrt(2.f), 1e-5f);
    EXPECT_EQ(CameraLimitsExtension::ClampPoint(l, false, {4.f, 2.f, 0.f}), Vec3(4.f, 2.f, 1.f));
    const auto [x, y] = CameraLimitsExtension::LimitsForPoint(l, {0.f, 3.f, 0.f}, true);
    EXPECT_NEAR(x.length(), 0.f, 1e-5f);
    EXPECT_EQ(y, Limits(-2.f, 2.f));
    // At the centre nothing is outside.
    const auto [cx, cy] = CameraLimitsExtension::LimitsForPoint(l, {0.f, 0.f, 0.f}, true);
    EXPECT_FALSE(cx.isOutside(1e6f));
    EXPECT_FALSE(cy.isOutside(-1e6f));
}

class CameraSystemsTest : public ::testing::Test {
protected:
    CameraSystemsTest() {
        contexts.manage().SetTimeService(&time);
        contexts.manage().SetCameraService(&service);
        camera = contexts.game().SetCamera(3.f, 0.1f, 0.95f, 15.f, 1000.f);
        camera->isInteractive(true);
        camera->AddDisplace(Vec3(0.f, 0.f, 3.f));
        camera->AddVelocity(Vec3());
        camera->AddCameraLimits(Limits(-2.f, 2.f), Limits(-2.f, 2.f), Limits(2.f, 4.f));
        camera->AddCameraLimitsHard(Limits(-3.f, 3.f), Limits(-3.f, 3.f), Limits(1.5f, 5.f));
        systems = std::make_unique<Feature>();
        systems->Emplace<CameraSystems>(contexts);
        systems->Emplace<InputCleanupSystems>(contexts);
        // Last, as in the game's group: a focus reaches the camera at the end of its pass.
        systems->Emplace<GameEventSystems>(contexts);
        systems->Initialize();
    }
    ~CameraSystemsTest() override {
        if (systems) systems->TearDown();
        systems.reset();
        contexts.Reset();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            systems->Execute();
            systems->Cleanup();
        }
    }
    InputEntity* Touch(TypeTouch type, Vec2 position = {}) {
        InputEntity* e = contexts.input().CreateEntity();
        e->AddTouchType(type);
        e->AddTouchPlayerId(0);
        e->AddTouchPosition(position);
        return e;
    }
    /// One frame of a finger moving the map by `delta` world units.
    void Drag(Vec2 delta) {
        Touch(TypeTouch::Drag, delta);
        Frame();
    }
    Vec3 Presented() { return camera->translation().value; }

    Contexts& contexts = Contexts::sharedInstance();
    FixedStepTime time;
    FakeCamera service;
    GameEntity* camera = nullptr;
    std::unique_ptr<Feature> systems;
};

TEST_F(CameraSystemsTest, TheMapFollowsTheFingerAndTheEngineCameraShowsIt) {
    Frame();
    EXPECT_EQ(service.position, Vec3(0.f, 0.f, -10.f));
    EXPECT_FLOAT_EQ(service.size, 3.f);
    Drag({0.5f, -0.25f});
    EXPECT_TRUE(camera->isManned());
    EXPECT_EQ(Presented(), Vec3(-0.5f, 0.25f, 3.f));
    EXPECT_EQ(service.position, Vec3(-0.5f, 0.25f, -10.f));
    // Pinching out by two notches of the wheel lowers the size by 2 x 0.0625.
    InputEntity* pinch = Touch(TypeTouch::Pinch);
    pinch->AddTouchScale(2.f);
    Frame();
    EXPECT_FLOAT_EQ(service.size, 2.875f);
}

TEST_F(CameraSystemsTest, PastTheSoftLimitsTheDragSlowsTheHardLimitsHoldAndReleaseSpringsBack) {
    Drag({-1.9f, 0.f});
    EXPECT_NEAR(Presented().X, 1.9f, 1e-5f);
    EXPECT_FALSE(camera->hasOutOfBounds());
    Drag({-0.2f, 0.f});  // crosses the soft limit at 2
    ASSERT_TRUE(camera->hasOutOfBounds());
    const float share = *camera->outOfBounds().fractX;
    Drag({-0.2f, 0.f});
    // Beyond the limit the camera moves at (1 - share) / 2 of the finger.
    EXPECT_NEAR(Presented().X, 2.1f + 0.2f * (1.f - share) * 0.5f, 1e-4f);
    for (int i = 0; i < 40; ++i) Drag({-1.f, 0.f});
    EXPECT_LE(Presented().X, 3.f);
    EXPECT_GT(camera->displace().value.X, 2.f);

    Touch(TypeTouch::Drop);
    Frame();
    EXPECT_FALSE(camera->isManned());
    Frame(300);
    EXPECT_NEAR(Presented().X, 2.f, 0.03f);
    // The pull weakens near the limit; the last sliver closes and the camera rests inside.
    for (int i = 0; i < 3000 && camera->hasOutOfBounds(); ++i) Frame();
    EXPECT_FALSE(camera->hasOutOfBounds());
    EXPECT_NEAR(Presented().X, 2.f, 1e-5f);
}

TEST_F(CameraSystemsTest, AFlickIsCutToTheTopSpeedAndGlidesForAtMostTheFrictionTime) {
    struct Case {
        TypeTouch release;
        float maxSeconds;
    };
    // Room enough that the limits never slow the glide.
    camera->ReplaceCameraLimits(Limits(-100.f, 100.f), Limits(-100.f, 100.f), Limits(2.f, 4.f));
    camera->ReplaceCameraLimitsHard(Limits(-200.f, 200.f), Limits(-200.f, 200.f), Limits(1.5f, 5.f));
    for (const Case c : {Case{TypeTouch::Drop, 0.95f}, Case{TypeTouch::EndPinch, 0.475f}}) {
        camera->ReplaceDisplace(Vec3(0.f, 0.f, 3.f));
        camera->isManned(true);
        Frame();
        Touch(c.release);
        camera->ReplaceVelocity(Vec3(30.f, 0.f, 0.f));
        Frame();
        const float r = camera->frictionTime().value;
        EXPECT_NEAR(Length(camera->velocity().value), 15.f / (r + kDt / 0.95f) * r, 1e-3f);
        int frames = 1;
        for (; camera->hasFrictionTime() && frames < 200; ++frames) Frame();
        EXPECT_LE(frames * kDt, c.maxSeconds + 1.5f * kDt);
        EXPECT_GE(frames * kDt, c.maxSeconds - 3 * kDt);
        EXPECT_FALSE(camera->hasVelocity());
    }
}

TEST_F(CameraSystemsTest, ATapStopsAGlideAndAClickOnAGlidingCameraReachesNoBuilding) {
    camera->ReplaceFrictionTime(1.f);
    camera->ReplaceVelocity(Vec3(1.f, 0.f, 0.f));
    Touch(TypeTouch::TapDown);
    Frame();
    EXPECT_FALSE(camera->hasVelocity());

    camera->ReplaceVelocity(Vec3(1.f, 0.f, 0.f));
    InputEntity* click = Touch(TypeTouch::Click);
    Frame();
    EXPECT_FALSE(click->isEnabled());
    EXPECT_FALSE(camera->hasVelocity());
    // A still camera lets the click through to the buildings.
    InputEntity* through = Touch(TypeTouch::Click);
    systems->Execute();
    EXPECT_TRUE(through->isEnabled() && through->hasTouchType());
    systems->Cleanup();
}

TEST_F(CameraSystemsTest, DoubleTapZoomsInOnThePointThenOutWithoutRecentring) {
    Frame();
    Touch(TypeTouch::DoubleClick, {1.f, 0.5f});
    Frame();
    EXPECT_TRUE(camera->isAnimated());
    EXPECT_FLOAT_EQ(service.target, 2.f);
    EXPECT_EQ(service.targetPosition, Vec3(1.f, 0.5f, -10.f));
    // The eased move holds the map's and the UI's input.
    Frame();
    EXPECT_EQ(contexts.manage().GetGroup(ManageMatcher::LockRequestUI()).count(), 1);
    service.Finish();
    Frame();
    EXPECT_FALSE(camera->isAnimated());
    EXPECT_EQ(camera->displace().value, Vec3(1.f, 0.5f, 2.f));
    EXPECT_EQ(contexts.manage().GetGroup(ManageMatcher::LockRequestUI()).count(), 0);

    Touch(TypeTouch::DoubleClick, {-1.f, -1.f});
    Frame();
    EXPECT_FLOAT_EQ(service.target, 4.f);
    EXPECT_EQ(service.targetPosition, Vec3(1.f, 0.5f, -10.f));
}

TEST_F(CameraSystemsTest, FocusFramesTheBuildingAndGivesInputBackWhenItGoes) {
    Frame();
    auto view = std::make_shared<Framed>();
    view->w = Limits(1.f);
    view->h = Limits(1.f);
    GameEntity* building = contexts.game().CreateEntity();
    building->AddView(view);
    building->AddFocus(true);
    systems->Execute();
    EXPECT_FALSE(camera->isInteractive()) << "framed when the focus is told";
    systems->Execute();  // the eased move starts with the next pass
    // A single point widens to a square of the smallest zoom: √2 × 2 = 2.83.
    EXPECT_FALSE(camera->isInteractive());
    EXPECT_TRUE(camera->isAnimated());
    EXPECT_NEAR(service.target, 2.f * std::sqrt(2.f), 1e-5f);
    EXPECT_EQ(service.targetPosition, Vec3(1.f, 1.5f, -10.f));
    systems->Cleanup();
    EXPECT_FALSE(building->hasFocus());
    Frame();
    EXPECT_TRUE(camera->isInteractive());
    service.Finish();
    Frame();
    EXPECT_NEAR(camera->displace().value.Y, 1.5f, 1e-5f);

    // Torn down, the camera listens no more: a later focus frames nothing.
    systems->TearDown();
    EXPECT_EQ(contexts.game().GetGroup(GameMatcher::AnyFocusListener()).count(), 0);
    GameEventSystems events(contexts);
    building->AddFocus(false);
    events.Execute();
    EXPECT_TRUE(camera->isInteractive());
    systems.reset();
}

// A building whose panel opens with it at the bottom of the screen asks to be framed higher: the
// camera stands below it by that share of the view's height, and the limits that hold the move
// are those of the zoom it eases to.
class Lifted final : public IViewController, public IProvidesBounds, public IProvidesFocusLift {
public:
    Limits w, h;
    std::optional<float> lift;
    void GetBounds(Limits& ow, Limits& oh) override {
        ow = w;
        oh = h;
    }
    std::optional<float> FocusLift() const override { return lift; }
};

TEST_F(CameraSystemsTest, AViewWithAPanelUnderItIsFramedAboveThePanel) {
    Frame();
    auto view = std::make_shared<Lifted>();
    view->w = Limits(1.f);
    view->h = Limits(1.f);
    view->lift = 0.2f;
    GameEntity* building = contexts.game().CreateEntity();
    building->AddView(view);
    building->AddFocus(false);
    systems->Execute();
    systems->Execute();
    const float zoom = 2.f * std::sqrt(2.f);
    EXPECT_NEAR(service.target, zoom, 1e-5f);
    EXPECT_NEAR(service.targetPosition.X, 1.f, 1e-5f);
    EXPECT_NEAR(service.targetPosition.Y, 1.f - 0.2f * 2.f * zoom, 1e-5f);
}

TEST_F(CameraSystemsTest, ThePresentedPositionIsSavedAndANewMapSceneStartsAtTheOrigin) {
    Drag({-1.f, -1.f});
    Touch(TypeTouch::Drop);
    Frame();
    if (camera->hasVelocity()) camera->RemoveVelocity();
    Frame();
    const Vec3 left = Presented();
    systems->TearDown();
    systems.reset();
    ASSERT_TRUE(contexts.profile().isPermCamera());
    EXPECT_EQ(contexts.profile().permCameraEntity()->translation().value, left);

    // Back on the map: the camera entity is made again and takes the saved position.
    contexts.game().RemoveCamera();
    auto again = [&] {
        systems = std::make_unique<Feature>();
        systems->Emplace<CameraSystems>(contexts);
        systems->Initialize();
        camera = contexts.game().SetCamera(3.f, 0.1f, 0.95f, 15.f, 1000.f);
        camera->isInteractive(true);
        camera->AddDisplace(Vec3(0.f, 0.f, 3.f));
        camera->AddCameraLimits(Limits(-2.f, 2.f), Limits(-2.f, 2.f), Limits(2.f, 4.f));
        camera->AddCameraLimitsHard(Limits(-3.f, 3.f), Limits(-3.f, 3.f), Limits(1.5f, 5.f));
        Frame();
    };
    again();
    EXPECT_EQ(Presented(), left);

    // The next map scene: the origin at the middle zoom, the saved position notwithstanding.
    systems->TearDown();
    systems.reset();
    contexts.game().RemoveCamera();
    contexts.profile().isNeedResetCamera(true);
    again();
    EXPECT_EQ(Presented(), Vec3(0.f, 0.f, 3.f));
    EXPECT_FALSE(contexts.profile().isNeedResetCamera());
}

}  // namespace
}  // namespace qb
