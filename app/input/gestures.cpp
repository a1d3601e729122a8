/*
 * Turns one pointer snapshot per frame into map gestures and queues them as input elements. Off
 * the panels, GestureInput gives the same frame to the tap, drag, swipe and pinch detectors, then
 * reads each result in a fixed order. The detectors keep state between frames, so a press, its
 * moves and its release must reach them in time order. Drag and pinch report the change since the
 * last Consume, and a finished gesture is reset as soon as it is queued.
 */
#include "app/input/gestures.h"

#include <algorithm>
#include <cmath>

#include "core/values/vm_extensions.h"

namespace qb {
namespace {

using engine::TouchPhase;

float SqrDist(Vec2 a, Vec2 b) { return (a - b).sqrMagnitude(); }

}  // namespace

// ---- taps

void TapDetector::Update(const PointerFrame& frame) {
    _type = Type::None;
    if (frame.touches.size() != 1) return;
    const GestureTouch& t = frame.touches.front();
    switch (t.phase) {
        case TouchPhase::Began: PressOrRelease(t.position, true, frame.time); break;
        case TouchPhase::Stationary: HoldCheck(t.position, frame.time); break;
        case TouchPhase::Ended:
            PressOrRelease(t.position, false, frame.time);
            mEmitHoldOnce = true;
            break;
        case TouchPhase::Canceled:
            mLastTouchTime = 0.f;
            mLastTouchID = mLastClickID = -1;
            mEmitHoldOnce = true;
            break;
        case TouchPhase::Moved: break;
    }
}

// The double click is tried first because ClickCheck clears mLastClickID on a press, which would
// erase the earlier click. When neither check accepts, a press is a TapDown and a release a Drop.
void TapDetector::PressOrRelease(Vec2 pos, bool press, float time) {
    if (DoubleClickCheck(pos, press, time)) _type = Type::DblClick;
    else if (ClickCheck(pos, press, time)) _type = Type::Click;
    else _type = press ? Type::TapDown : Type::Drop;
}

bool TapDetector::DoubleClickCheck(Vec2 pos, bool press, float time) {
    if (!press) {
        mEmitHoldOnce = true;
        return false;
    }
    const float r = gDoubleClickDistance;
    // mLastClickID is 0 only after a release that ClickCheck accepted. With the defaults, a press
    // at 10.00, its release and a second press at 10.20 less than 20 pixels away give a double
    // click, already on that second press.
    if (mLastClickID == 0 && time < mLastTouchTime + gDoubleClickTimeout && SqrDist(pos, mLastTouchPos) < r * r) {
        // mLastTouchID is still -1 from the first click, so the coming release is a Drop and not
        // another Click. Hold stays off until then.
        mLastTouchTime = 0.f;
        mEmitHoldOnce = false;
        mLastClickID = -1;
        return true;
    }
    return false;
}

bool TapDetector::ClickCheck(Vec2 pos, bool press, float time) {
    if (press) {
        mLastTouchID = 0;
        mLastTouchPos = pos;
        // A quick second press keeps the first press's time for the double-click window.
        if (time > mLastTouchTime + gDoubleClickTimeout) mLastTouchTime = time;
        mLastClickID = -1;
        return false;
    }
    if (mLastTouchID != 0) {
        mLastClickID = -1;
        return false;
    }
    mLastTouchID = -1;
    const float r = gClickDistance;
    if (time - mLastTouchTime <= gClickTimeout && SqrDist(pos, mLastTouchPos) <= r * r) {
        mLastClickID = 0;
        return true;
    }
    mLastTouchTime = 0.f;
    mLastClickID = -1;
    return false;
}

// Reports Hold once per press, on a resting frame. Finding the finger more than gClickDistance
// away gives up the hold until the release arms it again, even if the finger comes back.
void TapDetector::HoldCheck(Vec2 pos, float time) {
    if (mLastTouchID != 0) return;
    const float r = gClickDistance;
    if (SqrDist(pos, mLastTouchPos) > r * r) {
        mEmitHoldOnce = false;
        return;
    }
    if (mEmitHoldOnce && time >= mLastTouchTime + gHoldTimeout) {
        mEmitHoldOnce = false;
        _type = Type::Hold;
    }
}

// ---- drags

void DragDetector::Reset() {
    _isDragging = _wasPressed = _wasDropped = false;
    _originPos = _currentPos = _worldTranslation = _offsetT = _speed = Vec2();
}

void DragDetector::Update(const PointerFrame& frame, const ScreenToWorld& toWorld) {
    // A second finger ends the drag without a drop, so starting a pinch queues no Drop element.
    if (frame.touches.size() != 1) {
        Reset();
        return;
    }
    const GestureTouch& t = frame.touches.front();
    switch (t.phase) {
        case TouchPhase::Began: Press(t.position); break;
        case TouchPhase::Moved: Move(t.position, frame.time); break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: Release(t.position, frame.time); break;
        case TouchPhase::Stationary: break;
    }
    _worldTranslation = toWorld(_currentPos) - toWorld(_originPos);
}

void DragDetector::Press(Vec2 pos) {
    _currentPos = _originPos = pos;
    _isDragging = false;
    _wasPressed = true;
    _wasDropped = false;
}

void DragDetector::Move(Vec2 pos, float time) {
    if (!_wasPressed) return;
    if (!_isDragging) {
        if (SqrDist(pos, _originPos) <= gMinDragDistance * gMinDragDistance) return;
        // The first few pixels only decide that this is a drag; the drag counts from here.
        _isDragging = true;
        _startTime = time;
        _originPos = _currentPos = pos;
        _offsetT = -_worldTranslation;
        _worldTranslation = Vec2();
    }
    _currentPos = pos;
    const float e = time - _startTime;
    if (e <= 0.f) {
        _speed = Vec2();
        return;
    }
    // This is the average speed since the drag began, not that of the latest move. Once the drag
    // has lasted 0.5 s the last factor is zero, so a long drag is dropped without speed.
    _speed = (_currentPos - _originPos) / e * VmExtensions::SmootherStep(e, 0.f, 0.1f) *
             (1.f - VmExtensions::SmootherStep(e, 0.f, 0.5f));
}

void DragDetector::Release(Vec2 pos, float time) {
    if (_isDragging) {
        // The release position goes through Move first, so the last stretch still counts in
        // translation and speed.
        Move(pos, time);
        _isDragging = false;
        _wasDropped = true;
    }
    _wasPressed = false;
}

// ---- swipes

void SwipeDetector::Update(const PointerFrame& frame) {
    swipeDir = Direction::None;
    if (frame.touches.empty()) return;
    const GestureTouch& t = frame.touches.front();
    if (t.phase == TouchPhase::Began) {
        Clear();
        isDraging = true;
        startTouch = t.position;
    } else if (t.phase == TouchPhase::Ended) {
        isDraging = false;
    } else if (t.phase == TouchPhase::Canceled) {
        Clear();
        isDraging = false;
    }
    if (!isDraging) return;
    swipeDelta = t.position - startTouch;
    if (swipeDelta.magnitude() <= gMinSwipeDistance) return;
    // The longer axis wins and a tie is horizontal. A movement of (8, -12) is about 14.4 pixels,
    // over the default 10, and gives Down.
    if (std::fabs(swipeDelta.X) < std::fabs(swipeDelta.Y)) swipeDir = swipeDelta.Y < 0.f ? Direction::Down : Direction::Up;
    else swipeDir = swipeDelta.X < 0.f ? Direction::Left : Direction::Right;
}

// ---- pinches

void PinchDetector::Begin(Vec2 a, Vec2 b) {
    _detected = true;
    _originPos1 = _currentPos1 = a;
    _originPos2 = _currentPos2 = b;
    _worldTranslation = _offsetT = Vec2();
    _offsetS = _offsetR = 0.f;
}

void PinchDetector::Reset() {
    _detected = _wasFinished = _scrolling = false;
    _mouseScroll = 0.f;
    _originPos1 = _originPos2 = _currentPos1 = _currentPos2 = _worldTranslation = Vec2();
    Consume();
    _offsetT = Vec2();
    _offsetS = _offsetR = 0.f;
}

void PinchDetector::Refresh(const ScreenToWorld& toWorld) {
    _worldTranslation = toWorld((_currentPos1 + _currentPos2) * 0.5f) - toWorld((_originPos1 + _originPos2) * 0.5f);
}

float PinchDetector::rotation() const {
    const Vec2 a = _originPos2 - _originPos1;
    const Vec2 b = _currentPos2 - _currentPos1;
    const float lengths = a.magnitude() * b.magnitude();
    if (lengths < 1e-15f) return _offsetR;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    const float c = std::clamp((a.X * b.X + a.Y * b.Y) / lengths, -1.f, 1.f);
    return _offsetR + std::acos(c) * 57.29578f;
}

// Additive, not a ratio: 0 means no change. Fingers going from 100 to 150 pixels apart add 50 *
// 0.06 = 3.
float PinchDetector::scale() const {
    return _offsetS + ((_currentPos2 - _currentPos1).magnitude() - (_originPos2 - _originPos1).magnitude()) * 0.06f + _mouseScroll;
}

// Shifts each offset by what was reported, so the getters then read zero. After a scale of 3 the
// offset is -3, and a total of 5 on the next frame reads as 2.
void PinchDetector::Consume() {
    _offsetT = _offsetT - translation();
    _offsetR = _offsetR - rotation();
    _offsetS = _offsetS - scale();
}

void PinchDetector::Update(const PointerFrame& frame, const ScreenToWorld& toWorld) {
    if (frame.touches.size() == 2) {
        _scrolling = false;
        const GestureTouch& a = frame.touches[0];
        const GestureTouch& b = frame.touches[1];
        auto either = [&](TouchPhase p) { return a.phase == p || b.phase == p; };
        // Began is tested first, so a landing finger starts a new pinch from both present
        // positions. If one finger lifts while the other moves, the frame counts as a move and the
        // end is found below, once fewer than two touches are left.
        if (either(TouchPhase::Began)) {
            Begin(a.position, b.position);
        } else if (either(TouchPhase::Moved)) {
            _currentPos1 = a.position;
            _currentPos2 = b.position;
        } else if (either(TouchPhase::Ended)) {
            _currentPos1 = a.position;
            _currentPos2 = b.position;
            // _detected stays set, so GestureInput queues the last Pinch before the EndPinch.
            _wasFinished = true;
        } else if (either(TouchPhase::Canceled)) {
            const bool was = _detected;
            Reset();
            _wasFinished = was;
            return;
        }
        Refresh(toWorld);
        return;
    }
    // The wheel stands in for two fingers 100 px apart.
    if (frame.scrollY != 0.f && frame.touches.size() < 2) {
        if (!_detected) {
            Begin({0.f, -50.f}, {0.f, 50.f});
            _scrolling = true;
        }
        _mouseScroll += frame.scrollY;
        Refresh(toWorld);
        return;
    }
    // The wheel has no release, so the first frame without scrolling ends its pinch.
    if (_detected) {
        Reset();
        _wasFinished = true;
    }
}

// ---- the queue

void GestureInput::Enqueue(const InputElement& e) {
    // The entity may be null, and then no TapUp follows. A swipe leaves the press pending for the
    // next element that is neither a press nor a swipe; the range test needs the swipe values to
    // be adjacent in TypeTouch.
    if (e.type == TypeTouch::TapDown) {
        _tapDownEntity = e.entity;
    } else if (_tapDownEntity && (e.type < TypeTouch::SwipeLeft || e.type > TypeTouch::SwipeDown)) {
        // The building pressed hears the press end before whatever the press turned into.
        _queue.emplace_back(e.playerId, e.cursorX, e.cursorY, TypeTouch::TapUp, _tapDownEntity);
        _tapDownEntity = nullptr;
    }
    _queue.push_back(e);
}

void GestureInput::QueueDrag() {
    if (drag.isDragging()) {
        const Vec2 t = drag.translation();
        Enqueue(InputElement(0, t.X, t.Y, TypeTouch::Drag, nullptr));
        drag.Consume();
    } else if (drag.wasDropped()) {
        // The rest of the movement goes out before the Drop. The Drag holds world units, the Drop
        // a speed in screen pixels per second.
        const Vec2 t = drag.translation();
        Enqueue(InputElement(0, t.X, t.Y, TypeTouch::Drag, nullptr));
        const Vec2 s = drag.speed();
        Enqueue(InputElement(0, s.X, s.Y, TypeTouch::Drop, nullptr));
        drag.Reset();
    }
}

void GestureInput::Update(const PointerFrame& frame, bool overUI, const ScreenToWorld& toWorld,
                          const std::function<GameEntity*(Vec2)>& hit) {
    if (overUI) {
        // A drag that began on the map goes on over the panels.
        drag.Update(frame, toWorld);
        QueueDrag();
        return;
    }
    tap.Update(frame);
    drag.Update(frame, toWorld);
    swipe.Update(frame);
    pinch.Update(frame, toWorld);

    if (frame.keyCDown || frame.keyDDown) {
        const Vec2 w = toWorld(frame.mouse);
        if (frame.keyCDown) Enqueue(InputElement(0, w.X, w.Y, TypeTouch::Create, nullptr));
        if (frame.keyDDown) Enqueue(InputElement(0, w.X, w.Y, TypeTouch::Delete, nullptr));
    }

    TypeTouch clickType = TypeTouch::Delete;
    bool click = true;
    switch (tap.type()) {
        case TapDetector::Type::TapDown: clickType = TypeTouch::TapDown; break;
        case TapDetector::Type::Click: clickType = TypeTouch::Click; break;
        case TapDetector::Type::DblClick: clickType = TypeTouch::DoubleClick; break;
        default: click = false; break;
    }
    if (click) {
        const Vec2 w = toWorld(tap.lastTouchPos());
        Enqueue(InputElement(0, w.X, w.Y, clickType, hit ? hit(w) : nullptr));
        // Must come before QueueDrag. With the defaults, a finger released 50 pixels from its
        // press has begun a drag yet is a Click, and the reset keeps a Drop from following. After
        // a double click it keeps the second press from becoming a drag.
        if (clickType != TypeTouch::TapDown) drag.Reset();
    }

    QueueDrag();

    // Indexed by the value of Direction, so the order must match that enum. Slot 0 only fills the
    // place of None, which the test below excludes.
    static constexpr TypeTouch kSwipes[] = {TypeTouch::Delete, TypeTouch::SwipeLeft, TypeTouch::SwipeRight,
                                            TypeTouch::SwipeUp, TypeTouch::SwipeDown};
    if (swipe.direction() != SwipeDetector::Direction::None) {
        const Vec2 w = toWorld(swipe.start());
        Enqueue(InputElement(0, w.X, w.Y, kSwipes[static_cast<int>(swipe.direction())], nullptr));
        swipe.Stop();
    }

    if (pinch.detected()) {
        const Vec2 t = pinch.translation();
        Enqueue(InputElement(0, t.X, t.Y, pinch.rotation(), pinch.scale(), TypeTouch::Pinch));
        pinch.Consume();
    }
    if (pinch.wasFinished()) {
        Enqueue(InputElement(0, 0.f, 0.f, TypeTouch::EndPinch, nullptr));
        pinch.Reset();
    }
}

}  // namespace qb
