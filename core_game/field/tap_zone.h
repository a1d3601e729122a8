#pragma once
// The core screen's tap rectangle: a current rectangle and a stack of saved ones. The rectangle
// is kept in world units and tested against the touch's world point, the one the scene's camera
// gives for the pointer, so it covers the same tiles whatever the window's size or shape. The
// whole screen is its own state, not a rectangle of pixels: a window made bigger or turned
// landscape still lets every tap through. A window shown or the field leaving play pushes an
// empty rectangle through which no tap passes; the matching pop restores exactly the one before.
#include <cstddef>
#include <vector>

#include "core/values/vec.h"

namespace qb {

class TapZone {
public:
    enum class Zone : int { Void = 0, FullScreen = 1 };
    /// World units: the bottom-left corner and the size; `whole` lets every point through.
    struct Rect {
        float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
        bool whole = true;
    };

    /// xMin <= x < xMin + width and yMin <= y < yMin + height, for a point in world units.
    bool TapCrop(Vec2 world) const {
        if (current_.whole) return true;
        return world.X >= current_.x && world.X < current_.x + current_.width && world.Y >= current_.y &&
               world.Y < current_.y + current_.height;
    }
    /// No tap passes the current rectangle.
    bool IsVoid() const { return !current_.whole && (current_.width <= 0.f || current_.height <= 0.f); }
    void PushTapZone(float x, float y, float width, float height) {
        stack_.push_back(current_);
        current_ = {x, y, width, height, false};
    }
    void SetTapZone(float x, float y, float width, float height) { current_ = {x, y, width, height, false}; }
    /// An empty stack gives the whole screen.
    void PopTapZone() {
        if (stack_.empty()) {
            current_ = Rect{};
            return;
        }
        current_ = stack_.back();
        stack_.pop_back();
    }
    /// FullScreen pops, Void pushes (0, 0, -1, -1).
    void ModifyTapZone(Zone zone) {
        if (zone == Zone::FullScreen) PopTapZone();
        else PushTapZone(0.f, 0.f, -1.f, -1.f);
    }
    /// Room for `n` saved rectangles, so the first window or lock of a level pushes without
    /// allocating.
    void Reserve(std::size_t n) { stack_.reserve(n); }
    void Clear() {
        stack_.clear();
        current_ = Rect{};
    }
    const Rect& current() const { return current_; }
    int depth() const { return static_cast<int>(stack_.size()); }

private:
    Rect current_;
    std::vector<Rect> stack_;
};

}  // namespace qb
