// The gesture queue fed frame by frame as a finger (or the mouse and its wheel) moves: the
// click and double-click thresholds, drags with their drop, the building's tap-up ahead of a
// drag, and pinches from two fingers or the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/gestures.h"

namespace qb::testing {
namespace {

using engine::TouchPhase;

/// 100 screen pixels are one world unit.
Vec2 ToWorld(Vec2 screen) { return screen / 100.f; }

class Finger {
public:
    explicit Finger(GameEntity* under = nullptr) : _under(under) {}

    void Frame(std::vector<GestureTouch> touches, float scroll = 0.f) {
        PointerFrame f;
        f.time = _time;
        f.touches = std::move(touches);
        f.scrollY = scroll;
        input.Update(f, false, ToWorld, [this](Vec2) { return _under; });
        _time += 1.f / 60.f;
        while (!input.queue().empty()) {
            elements.push_back(input.queue().front());
            input.queue().pop_front();
        }
    }
    void Down(Vec2 p) { Frame({{0, p, TouchPhase::Began}}); }
    void Move(Vec2 p) { Frame({{0, p, TouchPhase::Moved}}); }
    void Up(Vec2 p) { Frame({{0, p, TouchPhase::Ended}}); }
    void Idle(float seconds) {
        for (; seconds > 1e-4f; seconds -= 1.f / 60.f) Frame({});
    }
    /// A press that travels `dx` pixels to the right in steps of 10 px, then lifts.
    void Stroke(Vec2 from, float dx) {
        Down(from);
        for (float x = 10.f; x < dx; x += 10.f) Move(from + Vec2(x, 0.f));
        Move(from + Vec2(dx, 0.f));
        Up(from + Vec2(dx, 0.f));
    }
    static bool IsSwipe(TypeTouch t) { return t >= TypeTouch::SwipeLeft && t <= TypeTouch::SwipeDown; }
    /// The element kinds in order; `taps` leaves out the drags and the swipes.
    std::vector<TypeTouch> Types(bool taps = false) const {
        std::vector<TypeTouch> out;
        for (const InputElement& e : elements)
            if (!taps || (e.type != TypeTouch::Drag && !IsSwipe(e.type))) out.push_back(e.type);
        return out;
    }
    float DraggedX() const {
        float sum = 0.f;
        for (const InputElement& e : elements)
            if (e.type == TypeTouch::Drag) sum += e.cursorX;
        return sum;
    }

    GestureInput input;
    std::vector<InputElement> elements;

private:
    float _time = 10.f;
    GameEntity* _under;
};

TEST(GesturesTest, AReleaseWithin120PixelsIsAClickBeyondItADragAndDrop) {
    struct Case {
        float dx;
        std::vector<TypeTouch> withoutDrags;
        bool drags;
    };
    const std::vector<Case> cases = {
        {0.f, {TypeTouch::TapDown, TypeTouch::Click}, false},
        {119.f, {TypeTouch::TapDown, TypeTouch::Click}, true},
        {121.f, {TypeTouch::TapDown, TypeTouch::Drop}, true},
    };
    for (const Case& c : cases) {
        Finger f;
        f.Stroke({200.f, 300.f}, c.dx);
        EXPECT_EQ(f.Types(true), c.withoutDrags) << c.dx << " px";
        bool dragged = false;
        for (const InputElement& e : f.elements) dragged = dragged || e.type == TypeTouch::Drag;
        EXPECT_EQ(dragged, c.drags) << c.dx << " px";
        if (c.dx > 120.f) {
            // The first 30 px only start the drag; the rest is carried in world units.
            EXPECT_NEAR(f.DraggedX(), (c.dx - 40.f) / 100.f, 1e-4f);
            EXPECT_EQ(f.elements.back().type, TypeTouch::Drop);
        }
    }
}

TEST(GesturesTest, TwoQuickPressesNearbyMakeADoubleClick) {
    struct Case {
        float gap;
        float offset;
        std::vector<TypeTouch> types;
    };
    const std::vector<Case> cases = {
        {0.2f, 15.f, {TypeTouch::TapDown, TypeTouch::Click, TypeTouch::DoubleClick}},
        {0.3f, 15.f, {TypeTouch::TapDown, TypeTouch::Click, TypeTouch::TapDown, TypeTouch::Click}},
        {0.2f, 25.f, {TypeTouch::TapDown, TypeTouch::Click, TypeTouch::TapDown, TypeTouch::Click}},
    };
    for (const Case& c : cases) {
        Finger f;
        const Vec2 p(300.f, 400.f);
        f.Down(p);
        f.Up(p);
        f.Idle(c.gap - 2.f / 60.f);
        f.Down(p + Vec2(c.offset, 0.f));
        f.Up(p + Vec2(c.offset, 0.f));
        EXPECT_EQ(f.Types(), c.types) << c.gap << " s, " << c.offset << " px";
    }
}

TEST(GesturesTest, APressOnABuildingEndsWithItsTapUpBeforeTheFirstDrag) {
    auto* building = reinterpret_cast<GameEntity*>(0x1000);
    Finger f(building);
    f.Stroke({100.f, 100.f}, 200.f);
    // The swipe after 10 px does not end the press; the first drag does.
    std::vector<InputElement> taps;
    for (const InputElement& e : f.elements)
        if (!Finger::IsSwipe(e.type)) taps.push_back(e);
    ASSERT_GE(taps.size(), 3u);
    EXPECT_EQ(taps[0].type, TypeTouch::TapDown);
    EXPECT_EQ(taps[0].entity, building);
    EXPECT_EQ(taps[1].type, TypeTouch::TapUp);
    EXPECT_EQ(taps[1].entity, building);
    EXPECT_EQ(taps[2].type, TypeTouch::Drag);
    int tapUps = 0;
    for (const InputElement& e : f.elements) tapUps += e.type == TypeTouch::TapUp;
    EXPECT_EQ(tapUps, 1);

    // On empty ground: no tap-up at all.
    Finger ground;
    ground.Stroke({100.f, 100.f}, 200.f);
    for (const InputElement& e : ground.elements) EXPECT_NE(e.type, TypeTouch::TapUp);
}

TEST(GesturesTest, TwoFingersOrTheWheelPinchAndLiftingEndsThePinch) {
    // Two fingers 100 px apart spread to 200 px: the scale grows by 100 x 0.06.
    Finger f;
    f.Frame({{0, {100.f, 100.f}, TouchPhase::Began}, {1, {200.f, 100.f}, TouchPhase::Began}});
    f.Frame({{0, {50.f, 100.f}, TouchPhase::Moved}, {1, {250.f, 100.f}, TouchPhase::Moved}});
    f.Frame({{0, {50.f, 100.f}, TouchPhase::Stationary}});
    float scale = 0.f;
    for (const InputElement& e : f.elements)
        if (e.type == TypeTouch::Pinch) scale += e.cursorDY;
    EXPECT_NEAR(scale, 6.f, 1e-4f);
    EXPECT_EQ(f.elements.back().type, TypeTouch::EndPinch);

    // Two wheel notches, then a still frame: each notch is one pinch step of 1.
    Finger wheel;
    wheel.Frame({}, 1.f);
    wheel.Frame({}, 1.f);
    wheel.Frame({});
    ASSERT_EQ(wheel.Types(), (std::vector<TypeTouch>{TypeTouch::Pinch, TypeTouch::Pinch, TypeTouch::EndPinch}));
    EXPECT_FLOAT_EQ(wheel.elements[0].cursorDY, 1.f);
    EXPECT_FLOAT_EQ(wheel.elements[1].cursorDY, 1.f);
}

TEST(GesturesTest, OneSwipePerPressAndNoHoldElement) {
    Finger f;
    f.Down({100.f, 100.f});
    f.Move({100.f, 112.f});
    f.Move({100.f, 125.f});
    int swipes = 0;
    for (const InputElement& e : f.elements) swipes += e.type == TypeTouch::SwipeUp;
    EXPECT_EQ(swipes, 1);

    // Held still 0.4 s: the detector sees a hold, the queue gets nothing.
    Finger still;
    still.Down({100.f, 100.f});
    for (int i = 0; i < 24; ++i) still.Frame({{0, {100.f, 100.f}, TouchPhase::Stationary}});
    EXPECT_EQ(still.Types(), (std::vector<TypeTouch>{TypeTouch::TapDown}));
}

}  // namespace
}  // namespace qb::testing
