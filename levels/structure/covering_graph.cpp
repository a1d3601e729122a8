// The covering graph of a level's tiles: an edge from each tile to every lower tile it covers and
// does not already reach through others, found over a grid of the tiles' boxes, and the root over
// the uncovered ones.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "levels/structure/level_structure.h"

namespace qb {

namespace {

// Tiles by the grid cells that their covering box touches. Two tiles overlap only when their
// centres are closer than 1.1 times the sum of their scales on both axes, so the box of a tile
// is its centre +- 1.1 |scale| (a hair wider, for float rounding): tiles whose boxes don't meet
// give None and are never tried. A tile with a non-finite position or scale, a tile far wider
// than the cells, or one so far out that its cell numbers would not fit, is tried against
// every other tile instead (NaN comparisons can still count as an overlap). The cells are one
// dense table when the tiles' cells span a few per tile (a level's board), else a hash map.
class CoverGrid {
public:
    explicit CoverGrid(const std::vector<std::optional<TileGeometry>>& tiles) : n_(static_cast<int>(tiles.size())) {
        boxes_.resize(tiles.size());
        std::vector<double> sizes;
        for (int i = 0; i < n_; ++i) {
            if (!tiles[i]) continue;
            const TileGeometry& g = *tiles[i];
            Box& b = boxes_[i];
            b.live = true;
            const double hx = HalfExtent(g.scale.X), hy = HalfExtent(g.scale.Y);
            b.x0 = g.position.X - hx;
            b.x1 = g.position.X + hx;
            b.y0 = g.position.Y - hy;
            b.y1 = g.position.Y + hy;
            // Far from float overflow the overlap sums are plain arithmetic; beyond, try all.
            if (!(std::fabs(b.x0) < kFar && std::fabs(b.x1) < kFar && std::fabs(b.y0) < kFar && std::fabs(b.y1) < kFar)) {
                b.wide = true;
                continue;
            }
            sizes.push_back(2.0 * std::max(hx, hy));
        }
        // Cells of a typical tile's size keep each tile in a few cells and each cell small.
        if (!sizes.empty()) {
            std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
            cell_ = sizes[sizes.size() / 2];
        }
        if (!(cell_ > 1e-30) || !std::isfinite(cell_)) cell_ = 1.0;
        long long minX = 0, maxX = -1, minY = 0, maxY = -1;
        for (int i = 0; i < n_; ++i) {
            Box& b = boxes_[i];
            if (!b.live || b.wide) {
                if (b.wide) wide_.push_back(i);
                continue;
            }
            const double cx0 = std::floor(b.x0 / cell_), cx1 = std::floor(b.x1 / cell_);
            const double cy0 = std::floor(b.y0 / cell_), cy1 = std::floor(b.y1 / cell_);
            if (!(std::fabs(cx0) < kMaxCell && std::fabs(cx1) < kMaxCell && std::fabs(cy0) < kMaxCell &&
                  std::fabs(cy1) < kMaxCell) ||
                cx1 - cx0 >= kMaxSpan || cy1 - cy0 >= kMaxSpan) {
                b.wide = true;
                wide_.push_back(i);
                continue;
            }
            b.cx0 = static_cast<long long>(cx0);
            b.cx1 = static_cast<long long>(cx1);
            b.cy0 = static_cast<long long>(cy0);
            b.cy1 = static_cast<long long>(cy1);
            if (maxX < minX) minX = b.cx0, maxX = b.cx1, minY = b.cy0, maxY = b.cy1;
            minX = std::min(minX, b.cx0), maxX = std::max(maxX, b.cx1);
            minY = std::min(minY, b.cy0), maxY = std::max(maxY, b.cy1);
        }
        const long long spanX = maxX - minX + 1, spanY = maxY - minY + 1;
        dense_ = maxX >= minX && spanX <= 4LL * n_ + 64 && spanY <= 4LL * n_ + 64 && spanX * spanY <= 8LL * n_ + 256;
        if (dense_) {
            // Counted, then filled in index order: each cell's list is ascending.
            originX_ = minX, originY_ = minY, width_ = spanX;
            start_.assign(static_cast<std::size_t>(spanX * spanY) + 1, 0);
            ForEachCell([&](int, std::size_t c) { ++start_[c + 1]; });
            for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
            entries_.resize(start_.back());
            std::vector<int> fill(start_.begin(), start_.end() - 1);
            ForEachCell([&](int i, std::size_t c) { entries_[static_cast<std::size_t>(fill[c]++)] = i; });
        } else {
            ForEachCell([](int, std::size_t) {});
        }
        seen_.assign(tiles.size(), -1);
    }

    // Every tile below s whose box meets the box of s, highest index first.
    const std::vector<int>& CandidatesBelow(int s) {
        out_.clear();
        const Box& b = boxes_[s];
        if (!b.live) return out_;
        auto take = [&](int i) {
            if (i < s && boxes_[i].live && seen_[i] != s) {
                seen_[i] = s;
                const Box& o = boxes_[i];
                if (b.wide || o.wide || (o.x0 <= b.x1 && b.x0 <= o.x1 && o.y0 <= b.y1 && b.y0 <= o.y1)) out_.push_back(i);
            }
        };
        if (b.wide) {
            for (int i = 0; i < s; ++i) take(i);
        } else {
            for (long long x = b.cx0; x <= b.cx1; ++x)
                for (long long y = b.cy0; y <= b.cy1; ++y) {
                    const int* at = nullptr;
                    const int* end = nullptr;
                    if (dense_) {
                        const std::size_t c = static_cast<std::size_t>((y - originY_) * width_ + (x - originX_));
                        at = entries_.data() + start_[c];
                        end = entries_.data() + start_[c + 1];
                    } else {
                        auto it = cells_.find(Key(x, y));
                        if (it == cells_.end()) continue;
                        at = it->second.data();
                        end = at + it->second.size();
                    }
                    for (; at != end && *at < s; ++at) take(*at);  // cells fill in index order
                }
            for (int i : wide_) {
                if (i >= s) break;
                take(i);
            }
        }
        std::sort(out_.begin(), out_.end(), std::greater<int>());
        return out_;
    }

private:
    struct Box {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        long long cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
        bool live = false, wide = false;
    };
    static constexpr double kFar = 1e15;
    static constexpr double kMaxCell = 1e9;
    static constexpr double kMaxSpan = 16;

    static double HalfExtent(float scale) {
        return std::fabs(static_cast<double>(scale)) * coverage::kCoverageTolerance * (1.0 + 1e-5) + 1e-30;
    }
    static unsigned long long Key(long long x, long long y) {
        return (static_cast<unsigned long long>(x) << 32) ^ (static_cast<unsigned long long>(y) & 0xffffffffULL);
    }
    // Files every gridded tile in each cell its box touches, in index order (into the hash map
    // when the table isn't dense; the table's cell number is handed to f).
    template <typename F>
    void ForEachCell(F&& f) {
        for (int i = 0; i < n_; ++i) {
            const Box& b = boxes_[i];
            if (!b.live || b.wide) continue;
            for (long long x = b.cx0; x <= b.cx1; ++x)
                for (long long y = b.cy0; y <= b.cy1; ++y) {
                    if (dense_) f(i, static_cast<std::size_t>((y - originY_) * width_ + (x - originX_)));
                    else cells_[Key(x, y)].push_back(i);
                }
        }
    }

    int n_;
    double cell_ = 0.0;
    std::vector<Box> boxes_;
    std::vector<int> wide_;
    bool dense_ = false;
    long long originX_ = 0, originY_ = 0, width_ = 0;
    std::vector<int> start_;    // dense: cell c's tiles are entries_[start_[c] .. start_[c + 1])
    std::vector<int> entries_;
    std::unordered_map<unsigned long long, std::vector<int>> cells_;
    std::vector<int> seen_;
    std::vector<int> out_;
};

}  // namespace

namespace {

// Whether the tile being linked (s) already reaches tile i over the edges made so far. Edges
// lead from a higher index to a lower one and every tile below s has all its edges, so a path
// from s to i runs through tiles between the two: the search goes up from i over in-edges,
// never above s, and remembers for this s which tiles it found reaching or not.
class BuildReach {
public:
    explicit BuildReach(int n) : stamp_(static_cast<std::size_t>(n), -1), reaches_(static_cast<std::size_t>(n), 0) {}

    void Begin(int s) { s_ = s; }
    void Linked(int i) { Note(i, true); }

    bool Reaches(const StructureGraph& graph, int i) {
        if (Known(i)) return reaches_[i] != 0;
        stack_.clear();
        if (Push(graph, i)) return Found();
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            if (f.it == f.end) {
                Note(f.v, false);
                stack_.pop_back();
                continue;
            }
            const int p = *f.it;
            ++f.it;
            if (p > s_ || Known(p)) continue;  // a known reacher was caught by Push
            if (Push(graph, p)) return Found();
        }
        return false;
    }

private:
    struct Frame {
        int v;
        graph::BitIterator it, end;
    };
    bool Known(int v) const { return stamp_[v] == s_; }
    void Note(int v, bool reaches) {
        stamp_[v] = s_;
        reaches_[v] = reaches ? 1 : 0;
    }
    // Stacks v; true when one of its coverers is s or known to be reached from s.
    bool Push(const StructureGraph& graph, int v) {
        const graph::BitRange in = graph.InBits(v);
        for (int p : in)
            if (p == s_ || (p < s_ && Known(p) && reaches_[p])) {
                Note(v, true);
                return true;
            }
        stack_.push_back(Frame{v, in.begin(), in.end()});
        return false;
    }
    bool Found() {
        for (const Frame& f : stack_) Note(f.v, true);
        stack_.clear();
        return true;
    }

    int s_ = -1;
    std::vector<int> stamp_;
    std::vector<unsigned char> reaches_;
    std::vector<Frame> stack_;
};

}  // namespace

StructureGraph CreateBaseGraph(const std::vector<std::optional<TileGeometry>>& tiles,
                               std::vector<ITileBase::Coverity>& coverity) {
    const int n = static_cast<int>(tiles.size());
    StructureGraph graph(n + 2);
    coverity.assign(n, ITileBase::Coverity::None);
    // Only tiles that can overlap are tried, in the same descending order as a pass over
    // every lower tile: the skipped ones give None and change nothing. A tile already reached
    // gets no edge of its own.
    CoverGrid grid(tiles);
    BuildReach reach(n);
    for (int s = 1; s < n; ++s) {
        if (!tiles[s]) continue;
        reach.Begin(s);
        for (int i : grid.CandidatesBelow(s)) {
            // Most tiles overlapped are reached already, through the tiles over them.
            if (reach.Reaches(graph, i)) continue;
            const ITileBase::Coverity c = CoverityWith(*tiles[s], *tiles[i]);
            if (c == ITileBase::Coverity::None) continue;
            graph.AddEdge(s, i);
            coverity[i] = c;
            reach.Linked(i);
        }
    }
    CreateRoot(graph, n);
    return graph;
}

StructureGraph CreateBaseGraph(const std::vector<ITileBase*>& bases, std::vector<ITileBase::Coverity>& coverity) {
    std::vector<std::optional<TileGeometry>> tiles(bases.size());
    for (std::size_t i = 0; i < bases.size(); ++i)
        if (bases[i]) tiles[i] = GeometryOf(*bases[i]);
    return CreateBaseGraph(tiles, coverity);
}

void CreateRoot(StructureGraph& graph, int rootIdx) {
    for (int v = 0; v < rootIdx; ++v)
        if (graph.IsInEdgesEmpty(v)) graph.AddEdge(rootIdx, v);
}

}  // namespace qb
