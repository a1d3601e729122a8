#pragma once
// What differs between two tile poses, for test messages; empty when they are the same.
#include <string>

#include "core_game/field/tile.h"

namespace qb::testing {

inline std::string PoseDiff(const TilePose& a, const TilePose& b) {
    if (!(a.position == b.position)) return "position";
    if (!(a.scale == b.scale)) return "scale";
    if (a.rotation != b.rotation || a.flip != b.flip) return "turn";
    if (a.grey != b.grey) return "shade";
    if (a.picOffsetY != b.picOffsetY || a.picScaleX != b.picScaleX || a.picScaleY != b.picScaleY ||
        a.picRotation != b.picRotation)
        return "picture";
    if (a.visible != b.visible) return "visibility";
    return "";
}

}  // namespace qb::testing
