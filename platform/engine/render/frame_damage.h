#pragma once
// What changed on screen between two built frames: every drawn command is reduced to a hash of
// everything that affects its pixels and the rectangle it can touch. Commands only in one of the
// two frames, and commands whose order against the others changed, mark their rectangles; a
// window then redraws just that part over its kept picture.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace qb::engine {

class DrawList;
class SceneRenderer;

class FrameDamage {
public:
    struct Item {
        std::uint64_t hash = 0;
        Rect bounds;          ///< target pixels, y down, grown by a margin for filtering
        bool readsBackdrop = false;  ///< its pixels depend on what is under it (backdrop blur)
    };

    /// Reduces the lists of one frame, drawn in order into one target.
    void Take(const std::vector<DrawList>& passes);
    void Take(const SceneRenderer& scene);
    const std::vector<Item>& items() const { return items_; }
    /// The first `count` items of another frame (the part of it drawn into a layer).
    void TakeFirst(const FrameDamage& from, std::size_t count);
    /// The same, leaving out the items at `except` (indices in order).
    void TakeFirst(const FrameDamage& from, std::size_t count, const std::vector<std::size_t>& except);

    /// The rectangles to redraw to go from `before` to this frame inside a screen of `screen`
    /// pixels (whole pixels, apart from each other, at most kMaxParts): none when nothing
    /// visible changed; the whole screen alone when most of it did.
    std::vector<Rect> DamageSince(const FrameDamage& before, Vector2 screen) const;
    static constexpr int kMaxParts = 6;

private:
    std::vector<Item> items_;
    // DamageSince's working lists, kept between frames.
    struct Scratch {
        std::vector<std::pair<std::uint64_t, int>> byHash;
        std::vector<int> taken, matchedOld, matchedNew, tailIndex, parent;
        std::vector<char> oldMatched, inOrder;
    };
    mutable Scratch scratch_;
};

}  // namespace qb::engine
