#pragma once
// One counter for everything that changes what a frame would draw: transforms, renderers,
// graphics, texts, layouts, cameras, materials, textures, particles, objects made, shown, hidden
// or destroyed. The loop compares it between frames: when it did not move and no input arrived,
// the frame draws nothing and the window may sleep.
#include <cstdint>
#include <limits>
#include <utility>

namespace qb::engine {

class FrameChanges {
public:
    static void Mark() { ++stamp_; }
    static std::uint64_t stamp() { return stamp_; }
    /// Something will change without an event (a playing emitter, a tween in its delay): the
    /// loop must not sleep after this frame. Read and cleared by the loop once a frame.
    static void KeepAwake() { awake_ = true; }
    static bool TakeKeepAwake() { return std::exchange(awake_, false); }
    /// Something shown will change at a known moment without an event (a clock on screen):
    /// an idle loop wakes within `seconds` of game time from now. Asked again each frame it is
    /// still wanted; the earliest of a frame counts. Read and cleared by the loop once a frame.
    static void WakeIn(double seconds) {
        if (seconds < wake_) wake_ = seconds;
    }
    static double TakeWakeIn() { return std::exchange(wake_, kNoWake); }
    static constexpr double kNoWake = std::numeric_limits<double>::infinity();

private:
    inline static std::uint64_t stamp_ = 1;
    inline static bool awake_ = false;
    inline static double wake_ = kNoWake;
};

/// The setter of a drawn property: writes and marks the frame only when the value differs, so
/// code that syncs a view every frame keeps an unchanged picture unchanged.
template <class T, class V>
void SetShown(T& field, V&& value) {
    if (field == value) return;
    field = std::forward<V>(value);
    FrameChanges::Mark();
}

}  // namespace qb::engine
