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
    void Update(const std::vector<std::optional<TileGeometry>>& tiles);
    bool IsBuilt() const { return built_; }
    void Clear();
    /// Appends every tile whose centre lies in the 3 x 3 cells around place, and every tile of
    /// the odd list; false (nothing appended) when place itself is not in a cell, so the caller
    /// looks at every tile instead.
    bool AppendNear(const TileGeometry& place, std::vector<int>& out) const;

private:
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
};

}  // namespace qb
