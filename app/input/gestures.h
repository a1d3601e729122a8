#pragma once
// The map's gesture detectors and the queue they fill. Each frame the input service hands them
// one snapshot of the pointer (touches, with the mouse as touch 0, and the wheel); what they
// recognise becomes input elements (taps, clicks, double clicks, drags, swipes, pinches) in
// world space. Kept free of the engine's input so the thresholds can be tested frame by frame.
#include <deque>
#include <functional>
#include <vector>

#include "core/values/vec.h"
#include "model/types/enums.h"
#include "platform/engine/input.h"
#include "services/input_element.h"

namespace qb {

class GameEntity;

struct GestureTouch {
    int fingerId = 0;
    Vec2 position;
    engine::TouchPhase phase = engine::TouchPhase::Began;
};

/// What the detectors see of one frame. Screen pixels, origin bottom-left.
struct PointerFrame {
    float time = 0.f;
    std::vector<GestureTouch> touches;
    float scrollY = 0.f;
    Vec2 mouse;
    bool keyCDown = false, keyDDown = false;
};

using ScreenToWorld = std::function<Vec2(Vec2)>;

class TapDetector {
public:
    enum class Type { None = 0, Drop = 1, TapDown = 2, Hold = 3, Click = 4, DblClick = 5 };

    void Update(const PointerFrame& frame);
    Type type() const { return _type; }
    Vec2 lastTouchPos() const { return mLastTouchPos; }

    float gClickTimeout = 1e30f;
    float gHoldTimeout = 0.3f;
    float gClickDistance = 120.f;
    float gDoubleClickTimeout = 0.25f;
    float gDoubleClickDistance = 20.f;

private:
    void PressOrRelease(Vec2 pos, bool press, float time);
    bool DoubleClickCheck(Vec2 pos, bool press, float time);
    bool ClickCheck(Vec2 pos, bool press, float time);
    void HoldCheck(Vec2 pos, float time);

    Type _type = Type::None;
    float mLastTouchTime = 0.f;
    int mLastTouchID = -1;
    int mLastClickID = -1;
    Vec2 mLastTouchPos;
    bool mEmitHoldOnce = true;
};

class DragDetector {
public:
    explicit DragDetector(float minDragDistance = 30.f) : gMinDragDistance(minDragDistance) {}
    void Update(const PointerFrame& frame, const ScreenToWorld& toWorld);
    void Reset();
    bool isDragging() const { return _isDragging; }
    bool wasDropped() const { return _wasDropped; }
    /// World movement since the last consume.
    Vec2 translation() const { return _offsetT + _worldTranslation; }
    void Consume() { _offsetT = _offsetT - translation(); }
    /// Screen pixels per second, fading in over 0.1 s and out over 0.5 s of dragging.
    Vec2 speed() const { return _speed; }

private:
    void Press(Vec2 pos);
    void Move(Vec2 pos, float time);
    void Release(Vec2 pos, float time);

    bool _isDragging = false, _wasPressed = false, _wasDropped = false;
    Vec2 _worldTranslation, _originPos, _currentPos, _speed, _offsetT;
    float _startTime = 0.f;
    float gMinDragDistance;
};

class SwipeDetector {
public:
    enum class Direction { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };
    void Update(const PointerFrame& frame);
    /// Forgets the swipe and stops tracking until the next press.
    void Stop() {
        Clear();
        isDraging = false;
    }
    Direction direction() const { return swipeDir; }
    Vec2 start() const { return startTouch; }
    float gMinSwipeDistance = 10.f;

private:
    void Clear() {
        swipeDir = Direction::None;
        startTouch = swipeDelta = Vec2();
    }
    bool isDraging = false;
    Vec2 startTouch, swipeDelta;
    Direction swipeDir = Direction::None;
};

class PinchDetector {
public:
    void Update(const PointerFrame& frame, const ScreenToWorld& toWorld);
    void Reset();
    bool detected() const { return _detected; }
    bool wasFinished() const { return _wasFinished; }
    Vec2 translation() const { return _offsetT + _worldTranslation; }
    float rotation() const;
    float scale() const;
    void Consume();

private:
    void Begin(Vec2 a, Vec2 b);
    void Refresh(const ScreenToWorld& toWorld);
    bool _detected = false, _wasFinished = false, _scrolling = false;
    float _mouseScroll = 0.f;
    Vec2 _originPos1, _originPos2, _currentPos1, _currentPos2, _worldTranslation, _offsetT;
    float _offsetS = 0.f, _offsetR = 0.f;
};

/// The four detectors and the queue. `hit` answers the building under a world point.
class GestureInput {
public:
    void Update(const PointerFrame& frame, bool overUI, const ScreenToWorld& toWorld,
                const std::function<GameEntity*(Vec2)>& hit);
    std::deque<InputElement>& queue() { return _queue; }
    /// Drops a remembered press (its building may be gone with the scene).
    void Forget() { _tapDownEntity = nullptr; }

    TapDetector tap;
    DragDetector drag{30.f};
    SwipeDetector swipe;
    PinchDetector pinch;

private:
    void Enqueue(const InputElement& e);
    void QueueDrag();
    std::deque<InputElement> _queue;
    GameEntity* _tapDownEntity = nullptr;
};

}  // namespace qb
