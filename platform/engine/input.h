#pragma once
// The input state the game reads each frame: mouse (also seen as touch 0), touches, scroll and
// keys (Escape is the back key). Back ends feed it with events while polling; the engine calls
// BeginFrame before polling, which turns last frame's edges into held or released states.
//
// Between frames (tests, scripted input) use the Queue... methods: a Feed... call made between
// two Engine::Step() calls is settled by the next BeginFrame (a press reads as held, never as
// pressed), while queued events are fed by the next BeginFrame after it settles, in the order
// queued, just as a back end feeds them: a queued press reads as pressed in the next frame.
//
// Screen positions are pixels with the origin at the bottom-left, y up.
// A press and release within one frame are both seen: the press this frame, the release next.
//
// Typing: text entered (UTF-8, as the platform's keyboard or input method composed it) and the
// editing keys (Backspace, Return, Tab, Left, Right; key repeats included) arrive as one ordered
// list per frame, textEvents(). A focused text field asks for text input with StartTextInput
// and gives it back with StopTextInput; the back end opens the platform's text input (and its
// on-screen keyboard) while it is wanted.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace qb::engine {

enum class KeyCode { None = 0, Escape, Back = Escape, Space, Return, Backspace, Tab, LeftArrow, RightArrow, UpArrow, DownArrow,
                     A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
                     Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
                     F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, LeftShift, RightShift, LeftControl, RightControl,
                     Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One step of typing: entered text (key None) or an editing key press.
struct TextInputEvent {
    KeyCode key = KeyCode::None;
    std::string text;  ///< UTF-8; empty for a key
    bool operator==(const TextInputEvent&) const = default;
};

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;     ///< where it began
    Vector2 deltaPosition;   ///< moved since last frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    Input();
    /// The running engine's input (a default instance without an engine).
    static Input& Current();

    // ---- reading ----
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return mouse_; }
    /// Scroll this frame (y: wheel up positive).
    Vector2 mouseScrollDelta() const { return scroll_; }
    bool mousePresent() const { return true; }

    /// Touches this frame: real touches, or the mouse's left button as touch 0 when there are none.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Throws ArgumentOutOfRangeException for a bad index.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    /// Whether the device has a touch screen: true headless and on touch devices (the default),
    /// false for a desktop with only a mouse (the window back end tells).
    bool touchSupported() const { return touchSupported_; }
    void touchSupported(bool value) { touchSupported_ = value; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void multiTouchEnabled(bool value) { multiTouch_ = value; }

    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    /// This frame's typing, in the order it happened.
    const std::vector<TextInputEvent>& textEvents() const;
    /// The text entered this frame, joined (UTF-8; editing keys left out).
    std::string inputString() const;
    /// True for the keys that edit text and so also land in textEvents().
    static bool IsEditingKey(KeyCode key);

    /// Asks the back end for text input (a text field took focus).
    void StartTextInput() { textInputWanted_ = true; }
    /// Gives text input back (the field lost focus).
    void StopTextInput() { textInputWanted_ = false; }
    /// Whether text input is wanted; the back end follows it every frame.
    bool textInputActive() const { return textInputWanted_; }

    /// Off: every read reports nothing (events are still taken in).
    bool enabled() const { return enabled_; }
    void enabled(bool value) { enabled_ = value; }

    // ---- feeding (back ends, tests) ----
    void FeedMouseMove(Vector2 position);
    void FeedMouseButton(int button, bool down, Vector2 position);
    void FeedScroll(Vector2 delta);
    /// A finger event: down (Began), move, or up (Ended; Canceled when `canceled`).
    void FeedTouchDown(int fingerId, Vector2 position);
    void FeedTouchMove(int fingerId, Vector2 position);
    void FeedTouchUp(int fingerId, Vector2 position, bool canceled = false);
    /// A key going down or up; `repeat` marks the platform's auto-repeat of a held key, which
    /// only adds an editing key to textEvents().
    void FeedKey(KeyCode key, bool down, bool repeat = false);
    /// Text entered (UTF-8). Malformed bytes and control characters are dropped, with a warning
    /// for malformed bytes.
    void FeedText(const std::string& utf8);
    /// Drops every held button, key and touch (focus lost).
    void ReleaseAll();

    // ---- queueing for the next frame (tests, scripted input) ----
    /// Each call queues one event; the next BeginFrame feeds them all, in order.
    void QueueMouseMove(Vector2 position);
    void QueueMouseDown(Vector2 position, int button = 0);
    void QueueMouseUp(Vector2 position, int button = 0);
    void QueueScroll(Vector2 delta);
    void QueueTouchDown(int fingerId, Vector2 position);
    void QueueTouchMove(int fingerId, Vector2 position);
    void QueueTouchUp(int fingerId, Vector2 position, bool canceled = false);
    void QueueKeyDown(KeyCode key);
    void QueueKeyUp(KeyCode key);
    /// Text entered, as FeedText.
    void QueueText(std::string utf8);
    /// Events waiting for the next frame.
    int queuedCount() const { return static_cast<int>(queue_.size()); }
    /// Drops the waiting events.
    void ClearQueue() { queue_.clear(); }

    /// Called by the frame loop before polling: settles last frame's edges, then feeds the
    /// queued events.
    void BeginFrame();

    static constexpr int kMouseButtons = 3;

    /// Events fed so far (any kind); the engine watches it for the time of the last input.
    std::uint64_t eventsFed() const { return eventsFed_; }

private:
    void Arrived();
    std::uint64_t eventsFed_ = 0;
    struct Finger {
        Touch touch;
        bool down = false;           // held now
        bool beganThisFrame = false;
        bool endedPending = false;   // released, reported next frame when it began this frame
        bool endedThisFrame = false;
        bool canceled = false;
        bool moved = false;
        Vector2 lastFramePos;
    };
    void RebuildTouches();
    Finger* FindFinger(int id);
    /// An event queued for the next frame, fed as the matching Feed... call.
    struct Queued {
        enum class Kind : std::uint8_t { MouseMove, MouseButton, Scroll, TouchDown, TouchMove, TouchUp, Key, Text };
        Queued(Kind k, Vector2 p, int i = 0, bool d = false) : kind(k), down(d), id(i), position(p) {}
        Queued(KeyCode k, bool d) : kind(Kind::Key), down(d), key(k) {}
        explicit Queued(std::string utf8) : kind(Kind::Text), text(std::move(utf8)) {}
        Kind kind;
        bool down = false;  ///< a button or key press; for a finger's end, canceled
        int id = 0;         ///< the mouse button or the finger
        KeyCode key = KeyCode::None;
        Vector2 position;
        std::string text;
    };
    void Feed(const Queued& event);

    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    bool held_[kMouseButtons] = {};
    bool down_[kMouseButtons] = {};
    bool up_[kMouseButtons] = {};
    bool upPending_[kMouseButtons] = {};
    bool keyHeld_[kKeys] = {};
    bool keyDown_[kKeys] = {};
    bool keyUp_[kKeys] = {};
    bool keyUpPending_[kKeys] = {};
    Vector2 mouse_;
    Vector2 mouseAtFrameStart_;
    Vector2 mouseDownAt_;
    Vector2 scroll_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<Queued> queue_;
    std::vector<Queued> feeding_;  ///< the frame's queued events while they are fed (kept for its room)
    std::vector<TextInputEvent> textEvents_;
    bool textInputWanted_ = false;
    bool touchSupported_ = true;
    bool multiTouch_ = true;
    bool enabled_ = true;
};

}  // namespace qb::engine
