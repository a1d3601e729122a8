#pragma once
// The core screen's tap rectangle: a current rectangle in screen pixels and a stack of saved
// ones. A window shown or the field leaving play pushes an empty rectangle through which no
// tap passes; the matching pop restores exactly the rectangle before it.
#include <vector>

#include "core/values/vec.h"

namespace qb {

class TapZone {
public:
    enum class Zone : int { Void = 0, FullScreen = 1 };
    struct Rect {
        float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    };

    explicit TapZone(Vec2 screen = {540.f, 960.f}) : screen_(screen), current_{0.f, 0.f, screen.X, screen.Y} {}

    /// xMin <= x < xMin + width and yMin <= y < yMin + height.
    bool TapCrop(Vec2 p) const {
        return p.X >= current_.x && p.X < current_.x + current_.width && p.Y >= current_.y &&
               p.Y < current_.y + current_.height;
    }
    /// No tap passes the current rectangle.
    bool IsVoid() const { return current_.width <= 0.f || current_.height <= 0.f; }
    void PushTapZone(float x, float y, float width, float height) {
        stack_.push_back(current_);
        current_ = {x, y, width, height};
    }
    void SetTapZone(float x, float y, float width, float height) { current_ = {x, y, width, height}; }
    /// An empty stack gives the whole screen.
    void PopTapZone() {
        if (stack_.empty()) {
            current_ = {0.f, 0.f, screen_.X, screen_.Y};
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
    void Clear() {
        stack_.clear();
        current_ = {0.f, 0.f, screen_.X, screen_.Y};
    }
    const Rect& current() const { return current_; }
    int depth() const { return static_cast<int>(stack_.size()); }

private:
    Vec2 screen_;
    Rect current_;
    std::vector<Rect> stack_;
};

}  // namespace qb
