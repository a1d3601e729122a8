#pragma once
// Tiles by the square cells their centres fall in, for finding the few tiles near one tile
// without looking at every other. Cells are at least as wide as the farthest two tiles can be
// apart and still touch (side neighbours) or overlap (covering), so the 3 x 3 cells around a
// centre hold every such tile. Tiles whose centre is not a plain finite number far from float
// overflow sit in a list that every query returns.
#include <optional>
#include <vector>

#include "levels/structure/coverage.h"

namespace qb {

class TilePlaceGrid {
public:
    /// Indexes tiles (absent entries are none).
    void Build(const std::vector<std::optional<TileGeometry>>& tiles);
    /// The same for the tiles' places now: a few moved tiles are filed anew, anything else
    /// (another count, a new size, a tile appearing or going) builds again.
    void Update(const std::vector<std::optional<TileGeometry>>& tiles) {
        Refresh(static_cast<int>(tiles.size()), [&](int i) { return tiles[i]; });
    }
    /// Update over count tiles whose places placeOf(i) gives, read in place: a check that
    /// nothing moved copies nothing.
    template <typename PlaceOf>
    void Refresh(int count, PlaceOf&& placeOf);
    bool IsBuilt() const { return built_; }
    void Clear();
    /// Appends every tile whose centre lies in the 3 x 3 cells around place, and every tile of
    /// the odd list; false (nothing appended) when place itself is not in a cell, so the caller
    /// looks at every tile instead.
    bool AppendNear(const TileGeometry& place, std::vector<int>& out) const;

private:
    void BuildFrom(int count, const auto& placeOf) {
        std::vector<std::optional<TileGeometry>> tiles(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) tiles[i] = placeOf(i);
        Build(tiles);
    }
    /// Files tile i, at `was` so far, at `now`; false when the index does not hold it there.
    bool Refile(int i, const TileGeometry& was, const TileGeometry& now);

    struct Entry {
        long long cx, cy;
        int tile;
        bool operator<(const Entry& o) const { return cx != o.cx ? cx < o.cx : cy != o.cy ? cy < o.cy : tile < o.tile; }
    };
    bool CellOf(const Vec3& position, long long& cx, long long& cy) const;

    bool built_ = false;
    double cell_ = 1.0;
    std::vector<std::optional<TileGeometry>> places_;  // as filed
    // Sorted by column, then row: the three cells of a column around a tile lie side by side.
    std::vector<Entry> cells_;
    std::vector<int> odd_;
    std::vector<int> moved_;
};

template <typename PlaceOf>
void TilePlaceGrid::Refresh(int count, PlaceOf&& placeOf) {
    if (!built_ || static_cast<std::size_t>(count) != places_.size()) return BuildFrom(count, placeOf);
    moved_.clear();
    for (int i = 0; i < count; ++i) {
        const std::optional<TileGeometry>& was = places_[i];
        const std::optional<TileGeometry> now = placeOf(i);
        if (was.has_value() != now.has_value()) return BuildFrom(count, placeOf);
        if (!now) continue;
        // The cell size follows the sizes: a new size builds again.
        if (!(was->scale == now->scale)) return BuildFrom(count, placeOf);
        if (!(was->position == now->position)) moved_.push_back(i);
    }
    if (moved_.size() * 8 > static_cast<std::size_t>(count)) return BuildFrom(count, placeOf);
    for (int i : moved_) {
        const std::optional<TileGeometry> now = placeOf(i);
        if (!Refile(i, *places_[i], *now)) return BuildFrom(count, placeOf);
        places_[i] = now;
    }
}

}  // namespace qb
