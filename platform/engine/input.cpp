/*
 * Turns mouse, touch, key and text events into state that stays readable for a whole frame. Feed
 * calls update held flags and raise down or up edges; BeginFrame clears those edges, promotes
 * releases that were waiting, then feeds the queued events. A release waits when its press came in
 * the same frame, so each gets a frame of its own. The touch list is derived data: RebuildTouches
 * makes it anew from the fingers, or from the left mouse button when no finger is reported.
 * BeginFrame has to run once per frame, before the back end feeds new events.
 */
#include "platform/engine/input.h"

#include <algorithm>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/render/utf8.h"

namespace qb::engine {

// Room for a hand's touches, so the first touch of a run allocates nothing.
Input::Input() {
    fingers_.reserve(10);
    touches_.reserve(10);
}

// The function static gives callers a valid reference with no engine running; they all share that
// one instance.
Input& Input::Current() {
    if (Engine* e = Engine::Current()) return e->input();
    static Input fallback;
    return fallback;
}

namespace {
bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }
int KeyIndex(KeyCode k) { return static_cast<int>(k); }

/// Valid UTF-8 without control characters (newlines and tabs stay; the field decides). Sets
/// `malformed` when bytes had to be dropped.
std::string CleanText(const std::string& in, bool& malformed) {
    std::string out;
    out.reserve(in.size());
    malformed = false;
    for (std::size_t pos = 0; pos < in.size();) {
        const std::size_t start = pos;
        const char32_t cp = utf8::Next(in, pos);
        const std::size_t len = pos - start;
        // The smallest code point that needs this many bytes; anything lower is an overlong form.
        // Two bytes decoding to 0x2F fall below 0x80, so they are dropped.
        const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : len == 4 ? 0x10000 : 0;
        // A genuine U+FFFD takes three bytes in UTF-8, so only a one-byte step yielding it counts
        // as a decoding failure. Surrogates and values above 0x10FFFF are not valid text either.
        const bool bad = (cp == 0xFFFD && len == 1) || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        if (bad) {
            malformed = true;
            continue;
        }
        // These characters are well-formed, so they are left out without setting `malformed`.
        if ((cp < 0x20 && cp != '\n' && cp != '\t') || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;
        utf8::Append(out, cp);
    }
    return out;
}

// One shared empty list lets textEvents() return a reference while input is disabled, leaving the
// collected events untouched.
const std::vector<TextInputEvent>& NoTextEvents() {
    static const std::vector<TextInputEvent> none;
    return none;
}
}  // namespace

bool Input::IsEditingKey(KeyCode k) {
    return k == KeyCode::Backspace || k == KeyCode::Return || k == KeyCode::Tab || k == KeyCode::LeftArrow ||
           k == KeyCode::RightArrow;
}

const std::vector<TextInputEvent>& Input::textEvents() const { return enabled_ ? textEvents_ : NoTextEvents(); }

std::string Input::inputString() const {
    std::string s;
    for (const TextInputEvent& e : textEvents())
        if (e.key == KeyCode::None) s += e.text;
    return s;
}

void Input::FeedText(const std::string& utf8) {
    Arrived();
    bool malformed = false;
    std::string clean = CleanText(utf8, malformed);
    if (malformed) Log::Warning("Input", "typed text with malformed UTF-8; the bad bytes are dropped");
    // Input made up only of dropped characters adds no entry, so an event with key None has some
    // text.
    if (clean.empty()) return;
    // One entry per run of text: a field reads it in one go.
    if (!textEvents_.empty() && textEvents_.back().key == KeyCode::None) textEvents_.back().text += clean;
    else textEvents_.push_back({KeyCode::None, std::move(clean)});
}

// down_ counts too: after a press and release in one frame held_ is already false, yet the button
// must read as held for that frame.
bool Input::GetMouseButton(int b) const { return enabled_ && ValidButton(b) && (held_[b] || down_[b]); }
bool Input::GetMouseButtonDown(int b) const { return enabled_ && ValidButton(b) && down_[b]; }
bool Input::GetMouseButtonUp(int b) const { return enabled_ && ValidButton(b) && up_[b]; }

bool Input::GetKey(KeyCode k) const { return enabled_ && (keyHeld_[KeyIndex(k)] || keyDown_[KeyIndex(k)]); }
bool Input::GetKeyDown(KeyCode k) const { return enabled_ && keyDown_[KeyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) const { return enabled_ && keyUp_[KeyIndex(k)]; }
// Index 0 is KeyCode::None, so the key loop starts at 1.
bool Input::anyKey() const {
    if (!enabled_) return false;
    for (int i = 1; i < kKeys; ++i)
        if (keyHeld_[i] || keyDown_[i]) return true;
    for (int b = 0; b < kMouseButtons; ++b)
        if (held_[b] || down_[b]) return true;
    return false;
}
bool Input::anyKeyDown() const {
    if (!enabled_) return false;
    for (int i = 1; i < kKeys; ++i)
        if (keyDown_[i]) return true;
    for (int b = 0; b < kMouseButtons; ++b)
        if (down_[b]) return true;
    return false;
}

Touch Input::GetTouch(int index) const {
    if (!enabled_ || index < 0 || index >= touchCount()) throw ArgumentOutOfRangeException("Index out of bounds.");
    return touches_[static_cast<std::size_t>(index)];
}

// Each feed calls this first, even if it then ignores the event. Nested feeds count again:
// ReleaseAll with one key held adds 2 to eventsFed_.
void Input::Arrived() {
    FrameChanges::Mark();  // input arrived: the frame draws
    ++eventsFed_;
}

void Input::FeedMouseMove(Vector2 p) {
    Arrived();
    mouse_ = p;
    RebuildTouches();
}

void Input::FeedMouseButton(int b, bool down, Vector2 p) {
    Arrived();
    mouse_ = p;
    if (!ValidButton(b)) return;
    if (down) {
        // A repeated press of a held button raises no second edge. Down, up, down within one frame
        // gets past this and clears the waiting release, so it reads as one press still held.
        if (held_[b] && !upPending_[b]) return;
        down_[b] = true;
        held_[b] = true;
        upPending_[b] = false;
        if (b == 0) mouseDownAt_ = p;
    } else {
        // A release without a known press is ignored, such as the real one that follows
        // ReleaseAll.
        if (!held_[b]) return;
        held_[b] = false;
        // Pressed and released in one frame: the press shows now, the release next frame.
        if (down_[b]) upPending_[b] = true;
        else up_[b] = true;
    }
    RebuildTouches();
}

void Input::FeedScroll(Vector2 delta) {
    Arrived();
    scroll_ += delta;
}

// Also matches a finger whose release is still waiting, but not one already reported as ended;
// that id can come down again as a new entry in the same frame.
Input::Finger* Input::FindFinger(int id) {
    for (auto& f : fingers_)
        if (f.touch.fingerId == id && (f.down || f.endedPending)) return &f;
    return nullptr;
}

void Input::FeedTouchDown(int id, Vector2 p) {
    Arrived();
    // A second down for a known id cancels the earlier touch first, as its up event was missed.
    if (FindFinger(id)) FeedTouchUp(id, p, true);
    Finger f;
    f.touch.fingerId = id;
    f.touch.position = p;
    f.touch.rawPosition = p;
    f.touch.phase = TouchPhase::Began;
    f.down = true;
    f.beganThisFrame = true;
    f.lastFramePos = p;
    fingers_.push_back(f);
    RebuildTouches();
}

void Input::FeedTouchMove(int id, Vector2 p) {
    Arrived();
    if (Finger* f = FindFinger(id); f && f->down) {
        f->touch.position = p;
        f->moved = true;
    }
    RebuildTouches();
}

void Input::FeedTouchUp(int id, Vector2 p, bool canceled) {
    Arrived();
    Finger* f = FindFinger(id);
    if (!f || !f->down) return;
    f->touch.position = p;
    f->down = false;
    f->canceled = canceled;
    // The entry stays in the list after release so its final phase can be reported; BeginFrame
    // removes it later.
    if (f->beganThisFrame) f->endedPending = true;
    else f->endedThisFrame = true;
    RebuildTouches();
}

void Input::FeedKey(KeyCode k, bool down, bool repeat) {
    Arrived();
    int i = KeyIndex(k);
    if (i <= 0 || i >= kKeys) return;
    // Every press of an editing key edits, repeats too: holding Backspace keeps deleting.
    if (down && IsEditingKey(k)) textEvents_.push_back({k, {}});
    // Repeats stop here, after the editing key is recorded, so they leave held state and edges
    // alone.
    if (repeat) return;
    if (down) {
        if (keyHeld_[i] && !keyUpPending_[i]) return;  // key repeat
        keyDown_[i] = true;
        keyHeld_[i] = true;
        keyUpPending_[i] = false;
    } else {
        if (!keyHeld_[i]) return;
        keyHeld_[i] = false;
        if (keyDown_[i]) keyUpPending_[i] = true;
        else keyUp_[i] = true;
    }
}

// Goes through the normal feeds, so readers still see up edges, and touches end as Canceled.
// Feeding a touch up never removes an entry, which keeps the loop over fingers_ valid.
void Input::ReleaseAll() {
    Arrived();
    for (int b = 0; b < kMouseButtons; ++b)
        if (held_[b]) FeedMouseButton(b, false, mouse_);
    for (int i = 1; i < kKeys; ++i)
        if (keyHeld_[i]) FeedKey(static_cast<KeyCode>(i), false);
    for (auto& f : fingers_)
        if (f.down) FeedTouchUp(f.touch.fingerId, f.touch.position, true);
}

// Queueing changes no readable state and does not mark the frame as changed; that happens when
// BeginFrame feeds the event.
void Input::QueueMouseMove(Vector2 p) { queue_.emplace_back(Queued::Kind::MouseMove, p); }
void Input::QueueMouseDown(Vector2 p, int b) { queue_.emplace_back(Queued::Kind::MouseButton, p, b, true); }
void Input::QueueMouseUp(Vector2 p, int b) { queue_.emplace_back(Queued::Kind::MouseButton, p, b, false); }
void Input::QueueScroll(Vector2 delta) { queue_.emplace_back(Queued::Kind::Scroll, delta); }
void Input::QueueTouchDown(int id, Vector2 p) { queue_.emplace_back(Queued::Kind::TouchDown, p, id); }
void Input::QueueTouchMove(int id, Vector2 p) { queue_.emplace_back(Queued::Kind::TouchMove, p, id); }
void Input::QueueTouchUp(int id, Vector2 p, bool canceled) { queue_.emplace_back(Queued::Kind::TouchUp, p, id, canceled); }
void Input::QueueKeyDown(KeyCode k) { queue_.emplace_back(k, true); }
void Input::QueueKeyUp(KeyCode k) { queue_.emplace_back(k, false); }
void Input::QueueText(std::string utf8) { queue_.emplace_back(std::move(utf8)); }

// Fields are reused by kind: `position` holds the delta for a scroll, `id` is a button or a
// finger, and `down` means canceled for a touch up.
void Input::Feed(const Queued& e) {
    switch (e.kind) {
        case Queued::Kind::MouseMove: FeedMouseMove(e.position); break;
        case Queued::Kind::MouseButton: FeedMouseButton(e.id, e.down, e.position); break;
        case Queued::Kind::Scroll: FeedScroll(e.position); break;
        case Queued::Kind::TouchDown: FeedTouchDown(e.id, e.position); break;
        case Queued::Kind::TouchMove: FeedTouchMove(e.id, e.position); break;
        case Queued::Kind::TouchUp: FeedTouchUp(e.id, e.position, e.down); break;
        case Queued::Kind::Key: FeedKey(e.key, e.down); break;
        case Queued::Kind::Text: FeedText(e.text); break;
    }
}

void Input::BeginFrame() {
    for (int b = 0; b < kMouseButtons; ++b) {
        down_[b] = false;
        // A release held back last frame becomes this frame's up edge. Down and up in frame 1 read
        // as down in frame 1 and up in frame 2.
        up_[b] = upPending_[b];
        upPending_[b] = false;
    }
    for (int i = 0; i < kKeys; ++i) {
        keyDown_[i] = false;
        keyUp_[i] = keyUpPending_[i];
        keyUpPending_[i] = false;
    }
    scroll_ = {};
    textEvents_.clear();
    // Taken before the queue is fed, so queued moves count towards this frame's mouse delta.
    mouseAtFrameStart_ = mouse_;
    // Fingers that ended last frame go; those released in the frame they began end now.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [](const Finger& f) { return !f.down && !f.endedPending; }),
                   fingers_.end());
    for (auto& f : fingers_) {
        f.beganThisFrame = false;
        f.moved = false;
        // Base for this frame's delta: a finger at x 10 that moves to 14 and then 17 reports 7,
        // not 3.
        f.lastFramePos = f.touch.position;
        if (f.endedPending) {
            f.endedPending = false;
            f.endedThisFrame = true;
        } else {
            f.endedThisFrame = false;
        }
    }
    // Settles the touch list even when nothing is queued; otherwise last frame's Began or Ended
    // would be read again.
    RebuildTouches();
    // Events queued between frames arrive now, as if the back end had polled them. Fed from a
    // list of their own, so what a feed queues waits for the next frame; both lists keep their
    // room, so a frame with input allocates nothing.
    feeding_.clear();
    feeding_.swap(queue_);
    for (const Queued& e : feeding_) Feed(e);
    feeding_.clear();
}

void Input::RebuildTouches() {
    touches_.clear();
    for (auto& f : fingers_) {
        Touch t = f.touch;
        t.deltaPosition = t.position - f.lastFramePos;
        // Began is tested first, so a finger that also lifted this frame still shows its start;
        // endedPending brings the end next frame.
        if (f.beganThisFrame) t.phase = TouchPhase::Began;
        else if (f.endedThisFrame || f.endedPending) t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else if (f.moved && t.deltaPosition.sqrMagnitude() > 0.f) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        if (!f.down && !f.endedThisFrame && !f.beganThisFrame) continue;
        touches_.push_back(t);
        // With multi-touch off, only the earliest finger still reported is listed.
        if (!multiTouch_) break;
    }
    // Any reported finger hides the mouse, so the two are not mixed in one list.
    if (!touches_.empty()) return;
    // No fingers: the left mouse button is touch 0.
    if (held_[0] || down_[0] || up_[0]) {
        Touch t;
        t.fingerId = 0;
        t.position = mouse_;
        t.rawPosition = mouseDownAt_;
        t.deltaPosition = mouse_ - mouseAtFrameStart_;
        // Same order as for fingers: the press wins over a release, and up_ keeps the touch listed
        // for one last frame after held_ is cleared.
        if (down_[0]) t.phase = TouchPhase::Began;
        else if (up_[0]) t.phase = TouchPhase::Ended;
        else t.phase = t.deltaPosition.sqrMagnitude() > 0.f ? TouchPhase::Moved : TouchPhase::Stationary;
        touches_.push_back(t);
    }
}

}  // namespace qb::engine
