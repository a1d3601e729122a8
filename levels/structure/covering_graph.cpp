// The covering graph of a level's tiles: an edge from each tile to every lower tile it covers and
// does not already reach through others, found over a grid of the tiles' boxes, and the root over
// the uncovered ones.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "levels/structure/level_structure.h"

namespace qb {

namespace {

// A float no greater (Down) or no smaller (Up) than d, a hair beyond what the rounding can
// err: boxes so widened still meet whenever the exact ones do.
float Down(double d) { return static_cast<float>(d - (std::fabs(d) * 2.5e-7 + 1e-37)); }
float Up(double d) { return static_cast<float>(d + (std::fabs(d) * 2.5e-7 + 1e-37)); }

// The cell number of v (|v| below kMaxCell, checked by the caller).
int FloorCell(double v) {
    const int t = static_cast<int>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
}

// A tile's covering box, rounded outwards to floats.
struct GridBox {
    int i = 0;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
struct ReachEdge {
    int source;
    int next;  // the target's in-edge before this one, or -1
};
struct ReachFrame {
    int v;
    int edge;
};

// The build's working lists, kept from one build to the next on each thread: at a large size
// a build spent more on fresh pages than on its own work.
struct BuildScratch {
    std::vector<std::optional<TileGeometry>> tiles;
    std::vector<GridBox> boxes, entries;
    std::vector<unsigned char> kind;
    std::vector<int> wide, start, fill, out;
    std::vector<float> sizes;
    std::vector<int> mark, head;
    std::vector<ReachEdge> inEdges;
    std::vector<ReachFrame> stack;
    std::vector<graph::Edge> edges;
};
BuildScratch& Scratch() {
    thread_local BuildScratch scratch;
    return scratch;
}

// Tiles by the grid cell that holds the low corner of their covering box. Two tiles overlap
// only when their centres are closer than 1.1 times the sum of their scales on both axes, so
// the box of a tile is its centre +- 1.1 |scale| (a hair wider, for float rounding): tiles
// whose boxes don't meet give None and are never tried. A tile's candidates are found in the
// cells from its box's low corner less the widest gridded box to its high corner; each tile
// sits in one cell, so none is met twice. A tile with a non-finite position or scale, a tile
// far wider than the cells, or one so far out that its cell numbers would not fit, is tried
// against every other tile instead (NaN comparisons can still count as an overlap). The cells
// are one dense table when they span a few per tile (a level's board), else a hash map.
class CoverGrid {
public:
    CoverGrid(const std::vector<std::optional<TileGeometry>>& tiles, BuildScratch& scratch)
        : tiles_(tiles), n_(static_cast<int>(tiles.size())), boxes_(scratch.boxes), kind_(scratch.kind),
          wide_(scratch.wide), start_(scratch.start), entries_(scratch.entries), out_(scratch.out) {
        boxes_.resize(tiles.size());
        kind_.assign(tiles.size(), kDead);
        out_.resize(tiles.size());
        wide_.clear();
        std::vector<float>& sizes = scratch.sizes;
        sizes.clear();
        for (int i = 0; i < n_; ++i) {
            if (!tiles[i]) continue;
            Box& b = boxes_[static_cast<std::size_t>(i)];
            if (!BoxOf(i, b)) {
                kind_[i] = kWide;
                continue;
            }
            kind_[i] = kGridded;
            sizes.push_back(std::max(b.x1 - b.x0, b.y1 - b.y0));
        }
        // Cells of a typical tile's size keep each cell small and each search to a few cells.
        if (!sizes.empty()) {
            std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
            cell_ = sizes[sizes.size() / 2];
        }
        if (!(cell_ > 1e-30) || !std::isfinite(cell_)) cell_ = 1.0;
        int minX = 0, maxX = -1, minY = 0, maxY = -1;
        for (int i = 0; i < n_; ++i) {
            if (kind_[i] != kGridded) {
                if (kind_[i] == kWide) wide_.push_back(i);
                continue;
            }
            const Box& b = boxes_[static_cast<std::size_t>(i)];
            const double vx = double(b.x0) / cell_, vy = double(b.y0) / cell_;
            const double w = double(b.x1) - double(b.x0), h = double(b.y1) - double(b.y0);
            if (!(std::fabs(vx) < kMaxCell && std::fabs(vy) < kMaxCell) || !(w < kMaxSpan * cell_ && h < kMaxSpan * cell_)) {
                kind_[i] = kWide;
                wide_.push_back(i);
                continue;
            }
            const int cx = FloorCell(vx), cy = FloorCell(vy);
            widest_ = std::max(widest_, w);
            tallest_ = std::max(tallest_, h);
            if (maxX < minX) minX = maxX = cx, minY = maxY = cy;
            minX = std::min(minX, cx), maxX = std::max(maxX, cx);
            minY = std::min(minY, cy), maxY = std::max(maxY, cy);
        }
        const long long spanX = (long long)maxX - minX + 1, spanY = (long long)maxY - minY + 1;
        dense_ = maxX >= minX && spanX <= 4LL * n_ + 64 && spanY <= 4LL * n_ + 64 && spanX * spanY <= 8LL * n_ + 256;
        if (dense_) {
            // Counted, then filled in index order: each cell's list is ascending.
            originX_ = minX, originY_ = minY, width_ = spanX, height_ = spanY;
            start_.assign(static_cast<std::size_t>(spanX * spanY) + 1, 0);
            for (int i = 0; i < n_; ++i)
                if (kind_[i] == kGridded) ++start_[DenseCellOf(boxes_[static_cast<std::size_t>(i)]) + 1];
            for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
            entries_.resize(static_cast<std::size_t>(start_.back()));
            std::vector<int>& fill = scratch.fill;
            fill.assign(start_.begin(), start_.end() - 1);
            for (int i = 0; i < n_; ++i)
                if (kind_[i] == kGridded) {
                    const Box& b = boxes_[static_cast<std::size_t>(i)];
                    entries_[static_cast<std::size_t>(fill[DenseCellOf(b)]++)] = b;
                }
        } else {
            for (int i = 0; i < n_; ++i)
                if (const Box& b = boxes_[static_cast<std::size_t>(i)]; kind_[i] == kGridded)
                    cells_[Key(FloorCell(double(b.x0) / cell_), FloorCell(double(b.y0) / cell_))].push_back(b);
        }
    }

    // Every tile below s whose box meets the box of s, highest index first.
    std::span<const int> CandidatesBelow(int s) {
        int* const out = out_.data();
        int* put = out;
        if (kind_[s] == kDead) return {};
        if (kind_[s] == kWide) {
            for (int i = s - 1; i >= 0; --i)
                if (kind_[i] != kDead) *put++ = i;
            return {out, put};
        }
        const Box b = boxes_[static_cast<std::size_t>(s)];
        // Each box is written and kept or not, which spares a hard-to-guess branch per box.
        auto scan = [&](const Box* at, const Box* end) {
            for (; at != end && at->i < s; ++at) {  // cells fill in index order
                *put = at->i;
                put += (at->x0 <= b.x1) & (b.x0 <= at->x1) & (at->y0 <= b.y1) & (b.y0 <= at->y1);
            }
        };
        // Low corners from the widest box's width left of this box's low corner up to its high corner.
        long long cx0 = FloorCell((double(b.x0) - widest_) / cell_), cy0 = FloorCell((double(b.y0) - tallest_) / cell_);
        long long cx1 = FloorCell(double(b.x1) / cell_), cy1 = FloorCell(double(b.y1) / cell_);
        if (dense_) {
            cx0 = std::max(cx0, originX_), cy0 = std::max(cy0, originY_);
            cx1 = std::min(cx1, originX_ + width_ - 1), cy1 = std::min(cy1, originY_ + height_ - 1);
            for (long long y = cy0; y <= cy1 && cx0 <= cx1; ++y) {
                const int* cell = start_.data() + DenseCell(cx0, y);
                for (long long x = cx0; x <= cx1; ++x, ++cell) scan(entries_.data() + cell[0], entries_.data() + cell[1]);
            }
        } else {
            for (long long x = cx0; x <= cx1; ++x)
                for (long long y = cy0; y <= cy1; ++y) {
                    auto it = cells_.find(Key(x, y));
                    if (it != cells_.end()) scan(it->second.data(), it->second.data() + it->second.size());
                }
        }
        for (int i : wide_) {
            if (i >= s) break;
            *put++ = i;
        }
        std::sort(out, put, std::greater<int>());
        return {out, put};
    }

private:
    using Box = GridBox;
    static constexpr unsigned char kDead = 0, kGridded = 1, kWide = 2;
    static constexpr double kFar = 1e15;
    static constexpr double kMaxCell = 1e9;
    static constexpr double kMaxSpan = 16;

    static double HalfExtent(float scale) {
        return std::fabs(static_cast<double>(scale)) * coverage::kCoverageTolerance * (1.0 + 1e-5) + 1e-30;
    }
    static unsigned long long Key(long long x, long long y) {
        return (static_cast<unsigned long long>(x) << 32) ^ (static_cast<unsigned long long>(y) & 0xffffffffULL);
    }
    std::size_t DenseCell(long long x, long long y) const {
        return static_cast<std::size_t>((y - originY_) * width_ + (x - originX_));
    }
    std::size_t DenseCellOf(const Box& b) const {
        return DenseCell(FloorCell(double(b.x0) / cell_), FloorCell(double(b.y0) / cell_));
    }
    // Tile i's covering box; false when it lies too far out for plain arithmetic (it is then
    // tried against every other tile). NaN positions or scales give false too.
    bool BoxOf(int i, Box& b) const {
        const TileGeometry& g = *tiles_[static_cast<std::size_t>(i)];
        const double hx = HalfExtent(g.scale.X), hy = HalfExtent(g.scale.Y);
        const double bx0 = g.position.X - hx, bx1 = g.position.X + hx;
        const double by0 = g.position.Y - hy, by1 = g.position.Y + hy;
        if (!(std::fabs(bx0) < kFar && std::fabs(bx1) < kFar && std::fabs(by0) < kFar && std::fabs(by1) < kFar)) return false;
        b = Box{i, Down(bx0), Up(bx1), Down(by0), Up(by1)};
        return true;
    }

    const std::vector<std::optional<TileGeometry>>& tiles_;
    int n_;
    double cell_ = 0.0;
    double widest_ = 0.0, tallest_ = 0.0;  // of the gridded boxes
    std::vector<Box>& boxes_;
    std::vector<unsigned char>& kind_;
    std::vector<int>& wide_;
    bool dense_ = false;
    long long originX_ = 0, originY_ = 0, width_ = 0, height_ = 0;
    std::vector<int>& start_;  // dense: cell c's boxes are entries_[start_[c] .. start_[c + 1])
    std::vector<Box>& entries_;
    std::unordered_map<unsigned long long, std::vector<Box>> cells_;
    std::vector<int>& out_;  // room for every tile
};

// Whether the tile being linked (s) already reaches tile i over the edges made so far. Edges
// lead from a higher index to a lower one and every tile below s has all its edges, so a path
// from s to i runs through tiles between the two: the search goes up from i over in-edges,
// never above s, and remembers for this s which tiles it found reaching or not. The edges
// made so far are kept here as lists of in-edges, cheaper to walk than the graph's bit rows.
class BuildReach {
public:
    BuildReach(int n, BuildScratch& scratch)
        : mark_(scratch.mark), head_(scratch.head), edges_(scratch.inEdges), stack_(scratch.stack) {
        mark_.assign(static_cast<std::size_t>(n), -1);
        head_.assign(static_cast<std::size_t>(n), -1);
        edges_.clear();
    }

    // Marks are 2 v + 1 for a tile found reached from v, 2 v for one found not reached.
    void Begin(int s) {
        s_ = s;
        reached_ = 2 * s + 1;
        mark_[static_cast<std::size_t>(s)] = reached_;
    }
    // s -> i is an edge.
    void Linked(int i) {
        mark_[static_cast<std::size_t>(i)] = reached_;
        edges_.push_back(InEdge{s_, head_[static_cast<std::size_t>(i)]});
        head_[static_cast<std::size_t>(i)] = static_cast<int>(edges_.size()) - 1;
    }

    bool Covered(int v) const { return head_[static_cast<std::size_t>(v)] >= 0; }

    bool Reaches(int i) {
        if (Known(i)) return mark_[static_cast<std::size_t>(i)] == reached_;
        stack_.clear();
        if (Push(i)) return Found();
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            if (f.edge < 0) {
                mark_[static_cast<std::size_t>(f.v)] = reached_ - 1;
                stack_.pop_back();
                continue;
            }
            const InEdge& e = edges_[static_cast<std::size_t>(f.edge)];
            f.edge = e.next;
            if (Known(e.source)) continue;  // a known reacher was caught by Push; s itself is known
            if (Push(e.source)) return Found();
        }
        return false;
    }

private:
    using Frame = ReachFrame;
    using InEdge = ReachEdge;
    bool Known(int v) const { return (mark_[static_cast<std::size_t>(v)] | 1) == reached_; }
    // Stacks v; true when one of its coverers is s or known to be reached from s.
    bool Push(int v) {
        const int first = head_[static_cast<std::size_t>(v)];
        for (int e = first; e >= 0;) {
            const InEdge& in = edges_[static_cast<std::size_t>(e)];
            if (mark_[static_cast<std::size_t>(in.source)] == reached_) {
                mark_[static_cast<std::size_t>(v)] = reached_;
                return true;
            }
            e = in.next;
        }
        stack_.push_back(Frame{v, first});
        return false;
    }
    bool Found() {
        for (const Frame& f : stack_) mark_[static_cast<std::size_t>(f.v)] = reached_;
        stack_.clear();
        return true;
    }

    int s_ = -1;
    int reached_ = -1;
    std::vector<int>& mark_;
    std::vector<int>& head_;  // each tile's latest in-edge, or -1
    std::vector<InEdge>& edges_;
    std::vector<Frame>& stack_;
};

}  // namespace

StructureGraph CreateBaseGraph(const std::vector<std::optional<TileGeometry>>& tiles,
                               std::vector<ITileBase::Coverity>& coverity) {
    const int n = static_cast<int>(tiles.size());
    coverity.assign(n, ITileBase::Coverity::None);
    // Only tiles that can overlap are tried, in the same descending order as a pass over
    // every lower tile: the skipped ones give None and change nothing. A tile already reached
    // gets no edge of its own.
    BuildScratch& scratch = Scratch();
    CoverGrid grid(tiles, scratch);
    BuildReach reach(n, scratch);
    std::vector<graph::Edge>& edges = scratch.edges;
    edges.clear();
    for (int s = 1; s < n; ++s) {
        if (!tiles[s]) continue;
        reach.Begin(s);
        const std::size_t first = edges.size();
        for (int i : grid.CandidatesBelow(s)) {
            // Most tiles overlapped are reached already, through the tiles over them.
            if (reach.Reaches(i)) continue;
            const ITileBase::Coverity c = CoverityWith(*tiles[s], *tiles[i]);
            if (c == ITileBase::Coverity::None) continue;
            edges.push_back(graph::Edge{s, i});
            coverity[i] = c;
            reach.Linked(i);
        }
        std::reverse(edges.begin() + static_cast<std::ptrdiff_t>(first), edges.end());  // by ascending target
    }
    // The root over every tile nothing covers, as CreateRoot gives it.
    for (int v = 0; v < n; ++v)
        if (!reach.Covered(v)) edges.push_back(graph::Edge{n, v});
    return StructureGraph::FromSortedEdges(n + 2, edges);
}

StructureGraph CreateBaseGraph(const std::vector<ITileBase*>& bases, std::vector<ITileBase::Coverity>& coverity) {
    std::vector<std::optional<TileGeometry>>& tiles = Scratch().tiles;
    tiles.assign(bases.size(), std::nullopt);
    for (std::size_t i = 0; i < bases.size(); ++i)
        if (bases[i]) tiles[i] = GeometryOf(*bases[i]);
    return CreateBaseGraph(tiles, coverity);
}

void CreateRoot(StructureGraph& graph, int rootIdx) {
    for (int v = 0; v < rootIdx; ++v)
        if (graph.IsInEdgesEmpty(v)) graph.AddEdge(rootIdx, v);
}

}  // namespace qb
