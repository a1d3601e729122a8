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
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

// A tile's covering box, rounded outwards to floats, kept as its low corner and its negated high
// corner: two boxes meet when each of one's four is no greater than the other's matching
// opposite, which is one four-wide comparison.
struct GridBox {
    float v[4] = {0, 0, 0, 0};  // x0, y0, -x1, -y1
    float x0() const { return v[0]; }
    float y0() const { return v[1]; }
    float x1() const { return -v[2]; }
    float y1() const { return -v[3]; }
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
    std::vector<int> wide, start, fill, out, entryTile, cellX, cellY;
    std::vector<float> sizes;
    std::vector<int> mark, head, height;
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
// Tiles are filed as the build passes them (Add), so a cell holds only lower tiles.
class CoverGrid {
public:
    CoverGrid(const std::vector<std::optional<TileGeometry>>& tiles, BuildScratch& scratch)
        : tiles_(tiles), n_(static_cast<int>(tiles.size())), boxes_(scratch.boxes), kind_(scratch.kind),
          wide_(scratch.wide), start_(scratch.start), fill_(scratch.fill), entries_(scratch.entries),
          entryTile_(scratch.entryTile), cellX_(scratch.cellX), cellY_(scratch.cellY), out_(scratch.out) {
        boxes_.resize(tiles.size());
        kind_.assign(tiles.size(), kDead);
        out_.resize(tiles.size());
        cellX_.resize(tiles.size());
        cellY_.resize(tiles.size());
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
            sizes.push_back(std::max(b.x1() - b.x0(), b.y1() - b.y0()));
        }
        // Cells of a typical tile's size keep each cell small and each search to a few cells;
        // the median of an even sample of the sizes is as typical.
        if (!sizes.empty()) {
            const std::size_t step = (sizes.size() + kSizeSample - 1) / kSizeSample;
            std::size_t m = 0;
            for (std::size_t k = 0; k < sizes.size(); k += step) sizes[m++] = sizes[k];
            std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(m / 2), sizes.begin() + static_cast<std::ptrdiff_t>(m));
            cell_ = sizes[m / 2];
        }
        if (!(cell_ > 1e-30) || !std::isfinite(cell_)) cell_ = 1.0;
        // Cell numbers come from a multiply by the inverse: any map that never decreases as a
        // coordinate grows files and finds the same tiles, and this one is cheaper than a divide.
        perCell_ = 1.0 / cell_;
        int minX = 0, maxX = -1, minY = 0, maxY = -1;
        for (int i = 0; i < n_; ++i) {
            if (kind_[i] != kGridded) {
                if (kind_[i] == kWide) wide_.push_back(i);
                continue;
            }
            const Box& b = boxes_[static_cast<std::size_t>(i)];
            const double vx = double(b.x0()) * perCell_, vy = double(b.y0()) * perCell_;
            const double w = double(b.x1()) - double(b.x0()), h = double(b.y1()) - double(b.y0());
            if (!(std::fabs(vx) < kMaxCell && std::fabs(vy) < kMaxCell) || !(w < kMaxSpan * cell_ && h < kMaxSpan * cell_)) {
                kind_[i] = kWide;
                wide_.push_back(i);
                continue;
            }
            const int cx = FloorCell(vx), cy = FloorCell(vy);
            cellX_[static_cast<std::size_t>(i)] = cx, cellY_[static_cast<std::size_t>(i)] = cy;
            widest_ = std::max(widest_, w);
            tallest_ = std::max(tallest_, h);
            if (maxX < minX) minX = maxX = cx, minY = maxY = cy;
            minX = std::min(minX, cx), maxX = std::max(maxX, cx);
            minY = std::min(minY, cy), maxY = std::max(maxY, cy);
        }
        const long long spanX = (long long)maxX - minX + 1, spanY = (long long)maxY - minY + 1;
        dense_ = maxX >= minX && spanX <= 4LL * n_ + 64 && spanY <= 4LL * n_ + 64 && spanX * spanY <= 8LL * n_ + 256;
        if (dense_) {
            // Counted; each cell then fills in index order as the build passes its tiles.
            originX_ = minX, originY_ = minY, width_ = spanX, height_ = spanY;
            start_.assign(static_cast<std::size_t>(spanX * spanY) + 1, 0);
            for (int i = 0; i < n_; ++i)
                if (kind_[i] == kGridded) {
                    const std::size_t c = DenseCell(cellX_[static_cast<std::size_t>(i)], cellY_[static_cast<std::size_t>(i)]);
                    cellX_[static_cast<std::size_t>(i)] = static_cast<int>(c);
                    ++start_[c + 1];
                }
            for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
            entries_.resize(static_cast<std::size_t>(start_.back()));
            entryTile_.resize(static_cast<std::size_t>(start_.back()));
            fill_.assign(start_.begin(), start_.end() - 1);
        }
    }

    // Files tile i (the build has passed it): later tiles find it among their candidates.
    void Add(int i) {
        if (kind_[i] != kGridded) return;
        const std::size_t t = static_cast<std::size_t>(i);
        if (dense_) {
            const int at = fill_[static_cast<std::size_t>(cellX_[t])]++;
            entries_[static_cast<std::size_t>(at)] = boxes_[t];
            entryTile_[static_cast<std::size_t>(at)] = i;
        } else {
            cells_[Key(cellX_[t], cellY_[t])].push_back(i);
        }
    }

    // Every filed tile below s whose box meets the box of s, highest index first.
    std::span<const int> CandidatesBelow(int s) {
        int* const out = out_.data();
        int* put = out;
        if (kind_[s] == kDead) return {};
        if (kind_[s] == kWide) {
            for (int i = s - 1; i >= 0; --i)
                if (kind_[i] != kDead) *put++ = i;
            return {out, put};
        }
        const Box& b = boxes_[static_cast<std::size_t>(s)];
        // Low corners from the widest box's width left of this box's low corner up to its high corner.
        long long cx0 = FloorCell((double(b.x0()) - widest_) * perCell_), cy0 = FloorCell((double(b.y0()) - tallest_) * perCell_);
        long long cx1 = FloorCell(double(b.x1()) * perCell_), cy1 = FloorCell(double(b.y1()) * perCell_);
        const Query q(b);
        if (dense_) {
            cx0 = std::max(cx0, originX_), cy0 = std::max(cy0, originY_);
            cx1 = std::min(cx1, originX_ + width_ - 1), cy1 = std::min(cy1, originY_ + height_ - 1);
            const Box* const boxes = entries_.data();
            const int* const tileOf = entryTile_.data();
            for (long long y = cy0; y <= cy1 && cx0 <= cx1; ++y) {
                const std::size_t first = DenseCell(cx0, y);
                const int* begin = start_.data() + first;
                const int* end = fill_.data() + first;
                // Each box is written and kept or not, which spares a hard-to-guess branch per box;
                // each cell is read from its top, so its own tiles come out in the order wanted.
                for (long long x = cx0; x <= cx1; ++x, ++begin, ++end)
                    for (int k = *end - 1; k >= *begin; --k) {
                        *put = tileOf[k];
                        put += q.Meets(boxes[k]);
                    }
            }
        } else {
            for (long long x = cx0; x <= cx1; ++x)
                for (long long y = cy0; y <= cy1; ++y) {
                    auto it = cells_.find(Key(x, y));
                    if (it == cells_.end()) continue;
                    for (auto at = it->second.rbegin(); at != it->second.rend(); ++at) {
                        *put = *at;
                        put += q.Meets(boxes_[static_cast<std::size_t>(*at)]);
                    }
                }
        }
        for (int i : wide_) {
            if (i >= s) break;
            *put++ = i;
        }
        SortDescending(out, put);
        return {out, put};
    }

private:
    using Box = GridBox;
    static constexpr unsigned char kDead = 0, kGridded = 1, kWide = 2;
    static constexpr double kFar = 1e15;
    static constexpr double kMaxCell = 1e9;
    static constexpr double kMaxSpan = 16;
    static constexpr std::size_t kSizeSample = 64;
    static constexpr std::ptrdiff_t kInsertionSort = 64;

    // The box of s as the four bounds another box's must not exceed.
    struct Query {
#if defined(__SSE__)
        explicit Query(const Box& b) : q(_mm_set_ps(-b.y0(), -b.x0(), b.y1(), b.x1())) {}
        bool Meets(const Box& o) const { return _mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(o.v), q)) == 15; }
        __m128 q;
#else
        explicit Query(const Box& b) : q{b.x1(), b.y1(), -b.x0(), -b.y0()} {}
        bool Meets(const Box& o) const { return (o.v[0] <= q[0]) & (o.v[1] <= q[1]) & (o.v[2] <= q[2]) & (o.v[3] <= q[3]); }
        float q[4];
#endif
    };

    // A few runs that each descend, merged by insertion; a long list (wide tiles) by a full sort.
    static void SortDescending(int* first, int* last) {
        if (last - first > kInsertionSort) {
            std::sort(first, last, std::greater<int>());
            return;
        }
        for (int* p = first + 1; p < last; ++p) {
            const int v = *p;
            int* q = p;
            for (; q > first && q[-1] < v; --q) *q = q[-1];
            *q = v;
        }
    }
    static double HalfExtent(float scale) {
        return std::fabs(static_cast<double>(scale)) * coverage::kCoverageTolerance * (1.0 + 1e-5) + 1e-30;
    }
    static unsigned long long Key(long long x, long long y) {
        return (static_cast<unsigned long long>(x) << 32) ^ (static_cast<unsigned long long>(y) & 0xffffffffULL);
    }
    std::size_t DenseCell(long long x, long long y) const {
        return static_cast<std::size_t>((y - originY_) * width_ + (x - originX_));
    }
    // Tile i's covering box; false when it lies too far out for plain arithmetic (it is then
    // tried against every other tile). NaN positions or scales give false too.
    bool BoxOf(int i, Box& b) const {
        const TileGeometry& g = *tiles_[static_cast<std::size_t>(i)];
        const double hx = HalfExtent(g.scale.X), hy = HalfExtent(g.scale.Y);
        const double bx0 = g.position.X - hx, bx1 = g.position.X + hx;
        const double by0 = g.position.Y - hy, by1 = g.position.Y + hy;
        if (!(std::fabs(bx0) < kFar && std::fabs(bx1) < kFar && std::fabs(by0) < kFar && std::fabs(by1) < kFar)) return false;
        b = Box{{Down(bx0), Down(by0), -Up(bx1), -Up(by1)}};
        return true;
    }

    const std::vector<std::optional<TileGeometry>>& tiles_;
    int n_;
    double cell_ = 0.0, perCell_ = 1.0;
    double widest_ = 0.0, tallest_ = 0.0;  // of the gridded boxes
    std::vector<Box>& boxes_;
    std::vector<unsigned char>& kind_;
    std::vector<int>& wide_;
    bool dense_ = false;
    long long originX_ = 0, originY_ = 0, width_ = 0, height_ = 0;
    // Dense: cell c's boxes are entries_[start_[c] .. fill_[c]), of tiles entryTile_[...].
    std::vector<int>& start_;
    std::vector<int>& fill_;
    std::vector<Box>& entries_;
    std::vector<int>& entryTile_;
    std::vector<int>& cellX_;  // a gridded tile's cell column (dense: its cell's number)
    std::vector<int>& cellY_;
    std::unordered_map<unsigned long long, std::vector<int>> cells_;
    std::vector<int>& out_;  // room for every tile
};

// Whether the tile being linked (s) already reaches tile i over the edges made so far. Edges
// lead from a higher index to a lower one and every tile below s has all its edges, so a path
// from s to i runs through tiles between the two: the search goes up from i over in-edges,
// never above s, and remembers for this s which tiles it found reaching or not. The edges
// made so far are kept here as lists of in-edges, cheaper to walk than the graph's bit rows.
// Each finished tile keeps its height, the longest path down from it: a tile reached from s
// is one s links or lies below one, so a tile not linked and no lower than all of them is not
// reached, and the search neither looks at its coverers nor goes on above it.
class BuildReach {
public:
    BuildReach(int n, BuildScratch& scratch)
        : mark_(scratch.mark), head_(scratch.head), height_(scratch.height), edges_(scratch.inEdges), stack_(scratch.stack) {
        mark_.assign(static_cast<std::size_t>(n), -1);
        head_.assign(static_cast<std::size_t>(n), -1);
        height_.assign(static_cast<std::size_t>(n), 0);
        edges_.clear();
    }

    // Marks are 2 v + 1 for a tile found reached from v, 2 v for one found not reached.
    void Begin(int s) {
        s_ = s;
        reached_ = 2 * s + 1;
        limit_ = -1;
        mark_[static_cast<std::size_t>(s)] = reached_;
    }
    // s has all its edges.
    void End() { height_[static_cast<std::size_t>(s_)] = limit_ + 1; }
    // s -> i is an edge.
    void Linked(int i) {
        mark_[static_cast<std::size_t>(i)] = reached_;
        limit_ = std::max(limit_, height_[static_cast<std::size_t>(i)]);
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
    // Stacks v; true when one of its coverers is s or known to be reached from s. A tile too
    // high to be reached (v is not linked) is marked so and not stacked.
    bool Push(int v) {
        if (height_[static_cast<std::size_t>(v)] >= limit_) {
            mark_[static_cast<std::size_t>(v)] = reached_ - 1;
            return false;
        }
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
    int limit_ = -1;  // the greatest height among the tiles s links so far
    std::vector<int>& mark_;
    std::vector<int>& head_;  // each tile's latest in-edge, or -1
    std::vector<int>& height_;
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
    if (n > 0) grid.Add(0);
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
        reach.End();
        grid.Add(s);
    }
    // The root over every tile nothing covers, as CreateRoot gives it.
    for (int v = 0; v < n; ++v)
        if (!reach.Covered(v)) edges.push_back(graph::Edge{n, v});
    return StructureGraph::FromSortedEdges(n + 2, edges);
}

StructureGraph CreateBaseGraph(const std::vector<ITileBase*>& bases, std::vector<ITileBase::Coverity>& coverity) {
    std::vector<std::optional<TileGeometry>>& tiles = Scratch().tiles;
    tiles.resize(bases.size());
    for (std::size_t i = 0; i < bases.size(); ++i) {
        if (!bases[i]) {
            tiles[i].reset();
            continue;
        }
        // Stored field by field: a whole geometry put together first and then copied waited
        // on its own parts' stores.
        TileGeometry& g = tiles[i].emplace();
        g.position = bases[i]->fieldPosition();
        g.scale = bases[i]->fieldScale();
    }
    return CreateBaseGraph(tiles, coverity);
}

void CreateRoot(StructureGraph& graph, int rootIdx) {
    for (int v = 0; v < rootIdx; ++v)
        if (graph.IsInEdgesEmpty(v)) graph.AddEdge(rootIdx, v);
}

}  // namespace qb
