/*
 * Sorts tiles into square cells so that a query looks at nine cells instead of the whole board.
 * Build picks the cell size from the largest scale and files each present tile either in the
 * sorted cells_ or in odd_. Refile moves one tile under the same cell size, and AppendNear reads
 * both lists. places_ remembers where tiles were filed, so it has to stay in step with the lists.
 */
#include "levels/structure/place_grid.h"

#include <algorithm>
#include <cmath>

namespace qb {

namespace {
constexpr double kFar = 1e15;
constexpr double kMaxCell = 1e9;
}  // namespace

void TilePlaceGrid::Clear() {
    built_ = false;
    places_.clear();
    cells_.clear();
    odd_.clear();
}

void TilePlaceGrid::Build(const std::vector<std::optional<TileGeometry>>& tiles) {
    Clear();
    // Side neighbours stand within 1.025 mean extents of each other on both axes, overlapping
    // tiles within 1.1 times the sum of their scales: a cell of 1.05 times the largest extent
    // (in tile units, 2.44 times the scale) covers both with room for float rounding.
    double reach = 0.0;
    for (const auto& g : tiles)
        if (g) reach = std::max({reach, std::fabs(static_cast<double>(g->scale.X)), std::fabs(static_cast<double>(g->scale.Y))});
    cell_ = reach * coverage::kNeighbourScaler * 1.05;
    // Written as a negated comparison so that NaN also lands here, as does a board without tiles,
    // where reach is 0.
    if (!(cell_ > 1e-30) || !std::isfinite(cell_)) cell_ = -1.0;  // no usable cell: every tile is odd
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        if (!tiles[i]) continue;
        long long cx = 0, cy = 0;
        if (CellOf(tiles[i]->position, cx, cy)) cells_.push_back({cx, cy, i});
        else odd_.push_back(i);
    }
    std::sort(cells_.begin(), cells_.end());
    places_ = tiles;
    built_ = true;
}

// False is returned only before anything is changed. cell_ must be the same as when the tile was
// filed, or `was` would lead to another cell.
bool TilePlaceGrid::Refile(int i, const TileGeometry& was, const TileGeometry& now) {
    long long cx = 0, cy = 0;
    if (CellOf(was.position, cx, cy)) {
        auto it = std::lower_bound(cells_.begin(), cells_.end(), Entry{cx, cy, i});
        if (it == cells_.end() || it->tile != i || it->cx != cx || it->cy != cy) return false;
        cells_.erase(it);
    } else {
        auto it = std::find(odd_.begin(), odd_.end(), i);
        if (it == odd_.end()) return false;
        odd_.erase(it);
    }
    if (CellOf(now.position, cx, cy)) {
        const Entry e{cx, cy, i};
        cells_.insert(std::lower_bound(cells_.begin(), cells_.end(), e), e);
    } else {
        odd_.push_back(i);
    }
    return true;
}

// floor keeps cells equally wide across zero: with cell_ 2, x = -0.5 falls in cell -1, where
// truncation would give 0. The two limits keep the casts and the later steps to adjacent cells
// within range.
bool TilePlaceGrid::CellOf(const Vec3& position, long long& cx, long long& cy) const {
    if (!(cell_ > 0.0)) return false;
    const double x = position.X, y = position.Y;
    if (!(std::fabs(x) < kFar && std::fabs(y) < kFar)) return false;
    const double fx = std::floor(x / cell_), fy = std::floor(y / cell_);
    if (!(std::fabs(fx) < kMaxCell && std::fabs(fy) < kMaxCell)) return false;
    cx = static_cast<long long>(fx);
    cy = static_cast<long long>(fy);
    return true;
}

bool TilePlaceGrid::AppendNear(const TileGeometry& place, std::vector<int>& out) const {
    long long cx = 0, cy = 0;
    if (!built_ || !CellOf(place.position, cx, cy)) return false;
    for (long long dx = -1; dx <= 1; ++dx) {
        // The lowest int sorts before any tile index, so the search starts at the first entry of
        // row cy - 1. For cell (4, 7) the scans cover rows 6 to 8 of columns 3, 4 and 5.
        const Entry from{cx + dx, cy - 1, -2147483647 - 1};
        for (auto it = std::lower_bound(cells_.begin(), cells_.end(), from);
             it != cells_.end() && it->cx == cx + dx && it->cy <= cy + 1; ++it)
            out.push_back(it->tile);
    }
    out.insert(out.end(), odd_.begin(), odd_.end());
    return true;
}

}  // namespace qb
