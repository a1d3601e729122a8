// Input fed by events (mouse as touch, fingers, keys, scroll) and 2D collider queries.
#include <gtest/gtest.h>

#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb::engine {
namespace {

// Feed calls take effect at once, so an edge can be read before any Step; stepping then begins the
// next frame. One button press is followed through the button queries and the touch list together,
// as both are filled from the same events.
TEST(Input, MouseIsTouchZeroWithDownHeldAndUpOverFrames) {
    HeadlessFixture fx;
    Input& in = Input::Current();
    EXPECT_EQ(&in, &fx.input());
    in.FeedMouseButton(0, true, {10.f, 20.f});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    fx.Step();  // BeginFrame clears the edge
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.FeedMouseMove({15.f, 20.f});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the movement fed since this frame began: 15 - 10 = 5 along x.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vector2{5.f, 0.f}));
    in.FeedMouseButton(0, false, {15.f, 20.f});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // The ended touch stays readable for the rest of its frame and is dropped by the next. After
    // that index 0 is out of range and throws, so callers must check touchCount first.
    fx.Step();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_THROW(in.GetTouch(0), ArgumentOutOfRangeException);
}

// When both edges arrive in one frame, the release is held back a frame: the first frame shows
// only the press, the second the release, the third neither. Without this a quick tap would lose
// one of its edges.
TEST(Input, APressAndReleaseInOneFrameAreBothSeen) {
    HeadlessFixture fx;
    Input& in = fx.input();
    in.FeedMouseButton(0, true, {1.f, 1.f});
    in.FeedMouseButton(0, false, {1.f, 1.f});
    in.FeedKey(KeyCode::Escape, true);
    in.FeedKey(KeyCode::Escape, false);
    in.FeedTouchDown(3, {5.f, 5.f});
    in.FeedTouchUp(3, {5.f, 5.f});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
    // The mouse button was fed as well, but with a finger present it adds no touch of its own.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    fx.Step();
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    // Escape was fed and Back is asked: both codes answer for the same key.
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Back));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    fx.Step();
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, FingersTakePrecedenceOverTheMouseAndScrollLastsOneFrame) {
    HeadlessFixture fx;
    Input& in = fx.input();
    in.FeedMouseButton(0, true, {1.f, 1.f});
    in.FeedTouchDown(1, {10.f, 10.f});
    in.FeedTouchDown(2, {20.f, 20.f});
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(1).fingerId, 2);
    // Both fingers stay down, yet only one touch is reported from here on.
    in.multiTouchEnabled(false);
    in.FeedTouchMove(2, {21.f, 20.f});
    EXPECT_EQ(in.touchCount(), 1);
    in.FeedScroll({0.f, 2.f});
    EXPECT_EQ(in.mouseScrollDelta().y, 2.f);
    in.enabled(false);
    // Disabling hides the held button without forgetting it: the release edge from ReleaseAll
    // below depends on the press still being known.
    EXPECT_FALSE(in.GetMouseButton(0));
    in.enabled(true);
    fx.Step();
    EXPECT_EQ(in.mouseScrollDelta().y, 0.f);
    in.ReleaseAll();
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
}

class Physics : public ::testing::Test {
protected:
    HeadlessFixture fx;
    BoxCollider2D* Box(const char* name, Vector3 pos, Vector2 size, float zDeg = 0.f) {
        GameObject* go = GameObject::Create(name);
        go->transform()->position(pos);
        go->transform()->localEulerAngles({0.f, 0.f, zDeg});
        auto* b = go->AddComponent<BoxCollider2D>();
        b->size(size);
        return b;
    }
};

TEST_F(Physics, PointQueriesRespectShapeRotationScaleActivityAndLayers) {
    auto* box = Box("box", {0.f, 0.f, 1.f}, {2.f, 1.f});
    auto* turned = Box("turned", {10.f, 0.f, 0.f}, {2.f, 0.2f}, 90.f);
    GameObject* cgo = GameObject::Create("circle");
    cgo->transform()->position({0.f, 0.f, -1.f});
    // Scale 2 on a radius of 0.5 gives a circle of world radius 1.
    cgo->transform()->localScale({2.f, 2.f, 1.f});
    auto* circle = cgo->AddComponent<CircleCollider2D>();
    circle->radius(0.5f);

    struct Case {
        Vector2 p;
        std::vector<Collider2D*> want;
    };
    // The turned box covers x 9.9 to 10.1 and y -1 to 1. The point (0.95, 0.45) lies about 1.05
    // from the origin, just outside the circle but within the box's half extents of 1 and 0.5.
    std::vector<Case> cases = {
        {{0.f, 0.f}, {circle, box}},      // lowest z first
        {{0.95f, 0.45f}, {box}},          // inside the box, outside the circle
        {{0.9f, 0.f}, {circle, box}},
        {{1.05f, 0.f}, {}},
        {{10.f, 0.9f}, {turned}},         // rotated: tall, thin
        {{10.5f, 0.f}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(Physics2D::OverlapPointAll(c.p), c.want);
    }
    // Only the box covers this point, so the answers depend on its state alone.
    box->enabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0.95f, 0.45f}), nullptr);
    box->enabled(true);
    box->gameObject()->layer(5);
    // The mask holds one bit per layer, so bit 4 misses a collider on layer 5.
    EXPECT_EQ(Physics2D::OverlapPoint({0.95f, 0.45f}, 1 << 4), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.95f, 0.45f}, 1 << 5), box);
    cgo->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}), box);
    // The collider leaves the queries at once, with no Step between; `box` must not be used after
    // this.
    Object::DestroyImmediate(box->gameObject());
    EXPECT_EQ(Physics2D::OverlapPointAll({0.f, 0.f}).size(), 0u);
    // The circle reaches left to x = 10.05, inside the turned box's edge at 10.1, although its
    // centre alone missed above.
    EXPECT_EQ(Physics2D::OverlapCircleAll({10.5f, 0.f}, 0.45f), (std::vector<Collider2D*>{turned}));
}

TEST_F(Physics, RaysHitTheNearestColliderWithDistanceAndNormal) {
    auto* near = Box("near", {3.f, 0.f, 0.f}, {2.f, 2.f});
    GameObject* cgo = GameObject::Create("far");
    cgo->transform()->position({10.f, 0.f, 0.f});
    auto* far = cgo->AddComponent<CircleCollider2D>();
    far->radius(1.f);

    RaycastHit2D hit = Physics2D::Raycast({0.f, 0.f}, {1.f, 0.f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, near);
    // The box spans x 2 to 4, so the ray meets its left face after 2 units, with the normal
    // pointing back at the origin.
    EXPECT_NEAR(hit.distance, 2.f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-5f);
    // The direction has length 2, but distances stay in world units: the circle's edge is at 10 -
    // 1 = 9, and the fraction is 9 / 20 = 0.45.
    auto all = Physics2D::RaycastAll({0.f, 0.f}, {2.f, 0.f}, 20.f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_NEAR(all[1].distance, 9.f, 1e-4f);
    EXPECT_NEAR(all[1].fraction, 0.45f, 1e-4f);
    // A reach of 1.5 stops short of the face at 2.
    EXPECT_FALSE(Physics2D::Raycast({0.f, 0.f}, {1.f, 0.f}, 1.5f));
    EXPECT_FALSE(Physics2D::Raycast({0.f, 0.f}, {0.f, 1.f}));
    EXPECT_NEAR(Physics2D::Raycast({3.f, 0.f}, {0.f, 1.f}).distance, 0.f, 1e-6f) << "starting inside";
}

}  // namespace
}  // namespace qb::engine
