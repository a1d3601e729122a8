#include "levels/structure/level_structure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "board/tile/tile_model.h"
#include "core/base/errors.h"

namespace qb {

// ---- Neighbours ----------------------------------------------------------------------------

Neighbours::Neighbours(int count, Geometry geometry, CheckIndex checkIndex, Near near)
    : geometry_(std::move(geometry)), checkIndex_(std::move(checkIndex)), near_(std::move(near)), assoc_(count) {}

Neighbours::Neighbours(const std::vector<IntSet>& sets) : assoc_(sets.size()) { CopyFrom(sets); }

void Neighbours::CopyFrom(const std::vector<IntSet>& sets) {
    for (std::size_t i = 0; i < sets.size() && i < assoc_.size(); ++i) assoc_[i] = sets[i];
}

const IntSet& Neighbours::operator[](int index) {
    if (index < 0 || index >= Count()) throw ArgumentOutOfRangeException("index");
    if (geometry_) CacheNeighboursFor(index);
    return Entry(index);
}

void Neighbours::CacheNeighboursFor(int a) {
    IntSet& setA = Entry(a);
    if (!checkIndex_(a)) return;
    const std::optional<TileGeometry> ga = geometry_(a);
    const int n = Count();
    // Makes a and b neighbours of each other when their geometries touch, else neither.
    auto pair = [&](int b) {
        if (b == a || !checkIndex_(b)) return;
        const std::optional<TileGeometry> gb = geometry_(b);
        if (ga && gb && IsNeighbours(*ga, *gb)) {
            setA.Add(b);
            Entry(b).Add(a);
        } else {
            setA.Remove(b);
            if (assoc_[b]) assoc_[b]->Remove(a);
        }
    };
    // Only the tiles near a and those in its set can change: for any other b, a is not in b's
    // set either (the sets are kept symmetric), so both removals below would change nothing.
    // Taken in index order, the candidates leave the sets as the pass over every tile does.
    candidates_.clear();
    if (near_ && (!ga || near_(a, candidates_))) {
        setA.ForEach([&](int b) { candidates_.push_back(b); });
        std::sort(candidates_.begin(), candidates_.end());
        candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
        for (int b : candidates_)
            if (b >= 0 && b < n) pair(b);
        return;
    }
    for (int b = 0; b < n; ++b) pair(b);
}

void Neighbours::Discard(int index) {
    if (index < 0 || index >= Count() || !assoc_[index]) return;
    assoc_[index]->ForEach([&](int other) {
        if (other >= 0 && other < Count() && other != index && assoc_[other]) assoc_[other]->Remove(index);
    });
    assoc_[index]->Clear();
}

std::vector<IntSet> Neighbours::Snapshot() {
    if (geometry_) RefreshAll();
    std::vector<IntSet> result;
    result.reserve(assoc_.size());
    for (int i = 0; i < Count(); ++i) result.push_back(Entry(i));
    return result;
}

void Neighbours::RefreshAll() {
    if (!geometry_) return;
    const int n = Count();
    std::vector<std::optional<TileGeometry>> geo(n);
    std::vector<bool> live(n);
    float reach = 0.f;  // the largest half extent (times the window) any pair can have
    for (int i = 0; i < n; ++i) {
        live[i] = checkIndex_(i);
        if (!live[i]) continue;
        geo[i] = geometry_(i);
        if (geo[i]) reach = std::max({reach, std::fabs(geo[i]->scale.X), std::fabs(geo[i]->scale.Y)});
    }
    // Side neighbours lie within 1.025 mean extents on both axes; a uniform grid of that size
    // finds every candidate. A pair outside it is not a neighbour and, the sets being symmetric,
    // not in each other's set either, so skipping it skips a no-op: the result equals reading
    // every entry in index order.
    const float cell = std::max(reach * coverage::kNeighbourScaler * 1.05f, 1e-6f);
    std::unordered_map<long long, std::vector<int>> grid;
    auto key = [](long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); };
    auto cellOf = [&](float v) { return static_cast<long long>(std::floor(v / cell)); };
    for (int i = 0; i < n; ++i)
        if (geo[i]) grid[key(cellOf(geo[i]->position.X), cellOf(geo[i]->position.Y))].push_back(i);
    std::vector<int> candidates;
    for (int a = 0; a < n; ++a) {
        IntSet& setA = Entry(a);
        if (!live[a]) continue;
        candidates = setA.Items();
        if (geo[a]) {
            const long long cx = cellOf(geo[a]->position.X), cy = cellOf(geo[a]->position.Y);
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dy = -1; dy <= 1; ++dy) {
                    auto it = grid.find(key(cx + dx, cy + dy));
                    if (it != grid.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
                }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (int b : candidates) {
            if (b == a || b < 0 || b >= n || !live[b]) continue;
            if (geo[a] && geo[b] && IsNeighbours(*geo[a], *geo[b])) {
                setA.Add(b);
                Entry(b).Add(a);
            } else {
                setA.Remove(b);
                if (assoc_[b]) assoc_[b]->Remove(a);
            }
        }
    }
}

// ---- Covering graph ------------------------------------------------------------------------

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

namespace {

// Where BFS_Visit starts: the single vertex with no in-edge and some out-edge; -1 when none.
int WalkStart(const StructureGraph& graph) {
    int start = -1;
    for (int v = 0; v < graph.VertexCount(); ++v) {
        if (!graph.IsInEdgesEmpty(v) || graph.IsOutEdgesEmpty(v)) continue;
        if (start >= 0) throw InvalidOperationException("Sequence contains more than one matching element");
        start = v;
    }
    return start;
}

// What the last BFS_Visit report per vertex says (layer = greatest distance - 1), once per
// reached vertex. The walk itself reports a vertex again for every longer path, which on a
// layered field is several times the tile count; the greatest distances come straight from a
// topological pass instead, and a cycle (never on a sound structure) falls back to the walk.
template <typename F>
void ForEachDeepestLayer(const StructureGraph& graph, F&& apply) {
    const int start = WalkStart(graph);
    if (start < 0) return;
    thread_local std::vector<int> level;
    if (GraphExtensions::LongestPathLevels(graph, start, level)) {
        for (int v = 0; v < graph.VertexCount(); ++v)
            if (level[v] >= 0) apply(v, level[v] - 1);
        return;
    }
    GraphExtensions::VisitTowers(graph, start, [&](int v, int l) { apply(v, l - 1); });
}

}  // namespace

void BFS_Visit(const StructureGraph& graph, const std::function<void(int, int)>& proc) {
    const int start = WalkStart(graph);
    if (start < 0) return;
    GraphExtensions::VisitTowers(graph, start, [&](int v, int level) { proc(v, level - 1); });
}

std::vector<int> SplitByLayers(const StructureGraph& graph, int rootIdx) {
    std::vector<int> layers(rootIdx, -1);
    ForEachDeepestLayer(graph, [&](int v, int layer) {
        if (v < rootIdx) layers[v] = layer;
    });
    return layers;
}

// ---- LevelStructureMutable -----------------------------------------------------------------

LevelStructureMutable::LevelStructureMutable() = default;

LevelStructureMutable::LevelStructureMutable(const std::vector<ITile*>& tiles) {
    std::vector<ITileBase*> bases(tiles.size(), nullptr);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i] && tiles[i]->activeSelf()) bases[i] = tiles[i]->Model()->Base();
    ConstructFromBaseTiles(bases);
}

LevelStructureMutable::LevelStructureMutable(const std::vector<ITileBase*>& bases) { ConstructFromBaseTiles(bases); }

void LevelStructureMutable::ConstructFromBaseTiles(const std::vector<ITileBase*>& bases) {
    const int n = static_cast<int>(bases.size());
    tiles_ = bases;
    changedAll_ = true;
    changed_.clear();
    removed_.assign(n, false);
    for (int i = 0; i < n; ++i) removed_[i] = bases[i] == nullptr;
    graph_ = CreateBaseGraph(bases, coverity_);
    layers_ = SplitByLayers(graph_, n);
    layersNeedFullPass_ = true;
    uncoveredSinceFinalize_.clear();
    for (int i = 0; i < n; ++i)
        if (removed_[i]) layers_[i] = -1;
    fieldPosAndScale_.assign(n, PosAndScale(Vec3::Zero, Vec3::One));
    for (int i = 0; i < n; ++i)
        if (bases[i]) fieldPosAndScale_[i] = PosAndScale(bases[i]->fieldPosition(), bases[i]->fieldScale());
    neighbours_.reset();
    features_.reset();
    placeGrid_.Clear();
    placeGridUsable_ = -1;
    // The first tap then finds the tiles' places indexed and the layers sound from the root,
    // so it updates just what it touches.
    PreparePlaceGrid();
    FinalizeGraphUpdate();
}

StructureGraph LevelStructureMutable::CreateGraph(const std::vector<ITile*>& tiles,
                                                  std::vector<ITileBase::Coverity>& coverity) {
    std::vector<ITileBase*> bases(tiles.size(), nullptr);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i] && tiles[i]->activeSelf()) bases[i] = tiles[i]->Model()->Base();
    return CreateBaseGraph(bases, coverity);
}

std::unique_ptr<LevelStructureMutable> LevelStructureMutable::Copy(IReadOnlyLevelStructure& source) {
    auto copy = std::make_unique<LevelStructureMutable>();
    copy->graph_ = source.graph();
    copy->removed_ = source.removed();
    copy->layers_ = source.layers();
    copy->fieldPosAndScale_ = source.fieldPosAndScale();
    copy->coverity_ = source.coverity();
    INeighbours& n = source.neighbours();
    std::vector<IntSet> sets;
    if (auto* ours = dynamic_cast<Neighbours*>(&n)) {
        sets = ours->Snapshot();
    } else {
        sets.reserve(n.Count());
        for (int i = 0; i < n.Count(); ++i) sets.push_back(n[i]);
    }
    copy->neighbours_ = std::make_unique<Neighbours>(std::move(sets));
    return copy;
}

std::optional<TileGeometry> LevelStructureMutable::GeometryAt(int i) const {
    if (i >= 0 && i < static_cast<int>(tiles_.size()) && tiles_[i]) return GeometryOf(*tiles_[i]);
    if (!tiles_.empty()) return std::nullopt;  // an absent entry of a live structure
    if (i >= 0 && i < static_cast<int>(fieldPosAndScale_.size()))
        return TileGeometry{fieldPosAndScale_[i].first, fieldPosAndScale_[i].second};
    return std::nullopt;
}

int LevelStructureMutable::IndexOf(const ITileBase* tile) const {
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (tile && tiles_[i] == tile) return static_cast<int>(i);
    return -1;
}

INeighbours& LevelStructureMutable::neighbours() {
    if (!neighbours_) {
        neighbours_ = std::make_unique<Neighbours>(
            static_cast<int>(removed_.size()), [this](int i) { return GeometryAt(i); },
            [this](int i) { return i >= 0 && i < static_cast<int>(removed_.size()) && !removed_[i]; },
            [this](int i, std::vector<int>& out) { return AppendNear(i, out); });
    }
    return *neighbours_;
}

bool LevelStructureMutable::PreparePlaceGrid() {
    if (placeGridUsable_ < 0) {
        // Only a tile model tells when it moves; any other base (or stored places) is read anew.
        placeGridUsable_ = !tiles_.empty() && tiles_.size() == removed_.size();
        for (ITileBase* b : tiles_)
            if (b && !b->ReportsPlaceChanges()) placeGridUsable_ = 0;
    }
    if (!placeGridUsable_) return false;
    const std::uint64_t epoch = TileModel::PlaceEpoch();
    if (!placeGrid_.IsBuilt() || epoch != placeGridEpoch_) {
        placeGrid_.Refresh(static_cast<int>(tiles_.size()), [this](int k) -> std::optional<TileGeometry> {
            if (!tiles_[k]) return std::nullopt;
            return GeometryOf(*tiles_[k]);
        });
        placeGridEpoch_ = epoch;
    }
    return true;
}

bool LevelStructureMutable::AppendNear(int i, std::vector<int>& out) {
    if (!PreparePlaceGrid()) return false;
    const std::optional<TileGeometry> self = GeometryAt(i);
    return self && placeGrid_.AppendNear(*self, out);
}

void LevelStructureMutable::neighbours(const std::vector<IntSet>& sets) {
    neighbours_ = std::make_unique<Neighbours>(sets);
}

void LevelStructureMutable::tiles(std::vector<ITileBase*> value) {
    tiles_ = std::move(value);
    placeGrid_.Clear();
    placeGridUsable_ = -1;
    if (neighbours_ && !neighbours_->IsFrozen()) neighbours_.reset();
}

void LevelStructureMutable::BeginUpdate(const void* locker) {
    const bool wasHeld = !lockers_.IsEmpty();
    const bool isNew = lockers_.Acquire(locker);
    if (isNew && wasHeld) {
        lockers_.Release(locker);
        throw InvalidOperationException("Структура уровня уже заблокирована");
    }
}

void LevelStructureMutable::EndUpdate(const void* locker) {
    if (lockers_.Release(locker) && lockers_.IsEmpty()) FinalizeGraphUpdate();
}

void LevelStructureMutable::FinalizeGraphUpdate() {
    const bool incremental = !layersNeedFullPass_;
    layersNeedFullPass_ = true;
    if (incremental && UpdateLayersBelow(uncoveredSinceFinalize_)) {
        layersNeedFullPass_ = false;
        uncoveredSinceFinalize_.clear();
        return;
    }
    uncoveredSinceFinalize_.clear();
    changedAll_ = true;
    changed_.clear();
    const int n = RootIdx();
    auto apply = [&](int v, int layer) {
        if (v < n) layers_[v] = removed_[v] ? -1 : layer;
    };
    const int start = WalkStart(graph_);
    if (start < 0) return;
    thread_local std::vector<int> level;
    if (GraphExtensions::LongestPathLevels(graph_, start, level)) {
        for (int v = 0; v < graph_.VertexCount(); ++v)
            if (level[v] >= 0) apply(v, level[v] - 1);
        // Sound layers from the root (every tile on the field reached, no edge out of a removed
        // tile; a return may leave root edges into removed ones): later holds that only remove tiles may redo just the part below them.
        layersNeedFullPass_ = start != n || !EveryTileLayered(level);
        return;
    }
    GraphExtensions::VisitTowers(graph_, start, [&](int v, int l) { apply(v, l - 1); });
}

bool LevelStructureMutable::EveryTileLayered(const std::vector<int>& level) const {
    for (int v = 0; v < RootIdx(); ++v) {
        if (removed_[v] ? !graph_.IsOutEdgesEmpty(v) : level[v] < 1) return false;
    }
    return true;
}

// The layers of the tiles at or below tops, from the layers of the tiles covering them
// (unchanged, as they lie above every removed tile). Only tops lost or gained edges into them,
// so a tile's layer changes only if it is a top or a tile over it changed; the walk goes down
// from the tops and stops where a layer stays. It takes tiles by their layer before the hold:
// every edge leads to a greater one (see ReachableAbove), so each tile comes after every tile
// over it that changes. False when the part below holds something a full pass would treat
// otherwise (an edge from a removed tile or from outside the tiles and the root, a tile left
// with nothing over it): the caller then redoes every layer.
bool LevelStructureMutable::UpdateLayersBelow(const std::vector<int>& tops) {
    const int n = RootIdx();
    std::vector<std::pair<int, int>>& heap = layerHeap_;  // (layer before, tile), least first
    std::vector<unsigned char>& queued = layerQueued_;
    std::vector<int>& touched = layerTouched_;
    queued.resize(static_cast<std::size_t>(n), 0);
    heap.clear();
    touched.clear();
    const auto later = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a > b; };
    auto push = [&](int v) {
        if (queued[v]) return;
        queued[v] = 1;
        touched.push_back(v);
        heap.emplace_back(layers_[v], v);
        std::push_heap(heap.begin(), heap.end(), later);
    };
    bool sound = true;
    for (int top : tops) {
        if (top < 0 || top >= n) {
            sound = false;
            break;
        }
        if (!removed_[top]) push(top);
    }
    while (sound && !heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const int v = heap.back().second;
        heap.pop_back();
        int layer = -1;
        for (int src : graph_.InBits(v)) {
            if (src == n) layer = std::max(layer, 0);
            else if (src > n || removed_[src] || layers_[src] < 0) sound = false;
            else layer = std::max(layer, layers_[src] + 1);
        }
        if (layer < 0) sound = false;  // unreachable from the root
        if (!sound) break;
        if (layers_[v] == layer) continue;
        MarkChanged(v);
        layers_[v] = layer;
        for (int w : graph_.OutBits(v)) {
            if (w >= n) {
                sound = false;
                break;
            }
            push(w);
        }
    }
    for (int v : touched) queued[v] = 0;
    return sound;
}

void LevelStructureMutable::RequireLocked() const {
    if (lockers_.IsEmpty()) throw InvalidOperationException("Структура уровня не заблокирована перед изменением");
}

ITileBase::Coverity LevelStructureMutable::CoverityBetween(int a, int b) const {
    auto ga = GeometryAt(a);
    auto gb = GeometryAt(b);
    if (!ga || !gb) return ITileBase::Coverity::None;
    return CoverityWith(*ga, *gb);
}

void LevelStructureMutable::RemoveFromGraph(int index) {
    RequireLocked();
    const int n = RootIdx();
    if (index >= n) throw Exception("Нельзя убрать из графа служебный узел");
    if (index < 0) throw ArgumentOutOfRangeException("index");
    // Member scratch: a tap removes one tile, and fresh vectors cost more than the edit.
    std::vector<int>& sources = removeSources_;
    std::vector<int>& targets = removeTargets_;
    const auto inBits = graph_.InBits(index);
    const auto outBits = graph_.OutBits(index);
    sources.assign(inBits.begin(), inBits.end());
    targets.assign(outBits.begin(), outBits.end());
    graph_.ClearEdges(index);
    MarkChanged(index);
    for (int t : targets) MarkChanged(t);
    layers_[index] = -1;
    uncoveredSinceFinalize_.insert(uncoveredSinceFinalize_.end(), targets.begin(), targets.end());
    for (int s : sources) ConnectNodesOnGraph(s, targets);
    removed_[index] = true;
    if (neighbours_) neighbours_->Discard(index);
}

void LevelStructureMutable::ConnectNodesOnGraph(int s, const std::vector<int>& targets) {
    const int n = RootIdx();
    std::vector<int>& connect = connectScratch_;
    std::vector<int>& rest = restScratch_;
    connect.clear();
    rest.clear();
    for (int t : targets) {
        if (removed_[t] || (s < n && CoverityBetween(s, t) == ITileBase::Coverity::None))
            rest.push_back(t);
        else
            connect.push_back(t);
    }
    std::stable_sort(connect.begin(), connect.end(), [&](int a, int b) { return layers_[a] < layers_[b]; });
    // Layers sound from the root with only removals since bound the search (see ReachableAbove);
    // a return puts a tile above others before its layer is known, so it walks the whole graph.
    const bool banded = !layersNeedFullPass_;
    for (int t : connect) {
        if (banded ? ReachableAbove(s, t) : GraphExtensions::IsReachable(graph_, s, t)) continue;
        bool onlyRoot = true;
        for (int src : graph_.InBits(t))
            if (src != n) {
                onlyRoot = false;
                break;
            }
        if (onlyRoot) graph_.RemoveEdge(n, t);
        graph_.AddEdge(s, t);
        MarkChanged(t);
    }
    for (int t : rest)
        if (graph_.IsInEdgesEmpty(t)) {
            graph_.AddEdge(n, t);
            MarkChanged(t);
        }
}

// While the layers are those of the last pass from the root and only removals came since, every
// edge u -> v has layers_[u] < layers_[v] (the root counting as -1): the pass makes it so, and a
// removal of x links a tile above x to one below it, two layers apart. So every tile on a path
// from s to t lies strictly below s, and the walk up from t passes over every tile at or above
// s's layer without missing a path. Anything outside the tiles and the root takes the full walk.
bool LevelStructureMutable::ReachableAbove(int s, int t) {
    const int n = RootIdx();
    if (s == t || s > n || t < 0 || t >= n || removed_[t]) return GraphExtensions::IsReachable(graph_, s, t);
    const int floor = s == n ? -1 : layers_[s];
    if (s < n && (removed_[s] || floor < 0)) return GraphExtensions::IsReachable(graph_, s, t);
    const int words = graph_.WordsPerRow();
    bandSeen_.assign(static_cast<std::size_t>(words), 0);
    bandStack_.clear();
    bandStack_.push_back(t);
    while (!bandStack_.empty()) {
        const int v = bandStack_.back();
        bandStack_.pop_back();
        const graph::BitRange in = graph_.InBits(v);
        for (int k = 0; k < in.wordCount(); ++k) {
            const int w = in.firstWord() + k;
            graph::BitWord fresh = in.words()[k] & ~bandSeen_[w];
            if (!fresh) continue;
            bandSeen_[w] |= fresh;
            while (fresh) {
                const int u = w * graph::kBitsPerWord + std::countr_zero(fresh);
                fresh &= fresh - 1;
                if (u == s) return true;
                if (u >= n) {
                    if (u == n) continue;  // the root: nothing lies above it
                    return GraphExtensions::IsReachable(graph_, s, t);
                }
                if (layers_[u] > floor) bandStack_.push_back(u);
            }
        }
    }
    return false;
}

void LevelStructureMutable::AddToGraph(int index, const std::vector<int>& below, const std::vector<int>& above) {
    RequireLocked();
    const int n = RootIdx();
    if (index >= n) throw Exception("Нельзя добавить в граф служебный узел");
    if (index < 0) throw ArgumentOutOfRangeException("index");
    if (layers_[index] != -1) throw Exception("Вершина не была предварительно извлечена из графа");
    if (!above.empty()) throw NotImplementedException("Не проверено");
    for (int b : below)
        if (b < 0 || b >= n) throw ArgumentOutOfRangeException("tilesBelow");
    layersNeedFullPass_ = true;
    ConnectNodesOnGraph(index, below);
    if (graph_.IsInEdgesEmpty(index)) {
        graph_.AddEdge(n, index);
        layers_[index] = 0;
    }
    MarkChanged(index);
    removed_[index] = false;
    if (neighbours_) neighbours_->Discard(index);
}

void LevelStructureMutable::AddToGraph(const ITileBase* tile, const std::vector<const ITileBase*>& below,
                                       const std::vector<const ITileBase*>& above) {
    auto toIndices = [&](const std::vector<const ITileBase*>& list) {
        std::vector<int> out;
        for (const ITileBase* b : list) out.push_back(IndexOf(b));
        return out;
    };
    AddToGraph(IndexOf(tile), toIndices(below), toIndices(above));
}

void LevelStructureMutable::AddToGraph(int index) {
    const int n = RootIdx();
    std::vector<int> below;
    const std::optional<TileGeometry> self = index >= 0 && index < n ? GeometryAt(index) : std::nullopt;
    if (self) {
        // The grid's candidates hold every tile that can overlap this one; in index order they
        // give the same list as a pass over every tile.
        thread_local std::vector<int> near;
        near.clear();
        const bool fromGrid = AppendNear(index, near);
        if (fromGrid) {
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
        }
        auto consider = [&](int j) {
            auto g = GeometryAt(j);
            if (g && CoverityWith(*self, *g) != ITileBase::Coverity::None) below.push_back(j);
        };
        if (fromGrid) {
            for (int j : near)
                if (j >= 0 && j < n) consider(j);
        } else {
            for (int j = 0; j < n; ++j) consider(j);
        }
    }
    AddToGraph(index, below, {});
}

bool LevelStructureMutable::TakeChanged(std::vector<int>& out) {
    out.clear();
    const bool listed = !changedAll_;
    if (listed) out.swap(changed_);
    changed_.clear();
    changedAll_ = false;
    return listed;
}

std::vector<bool> ComputeAvailability(const IReadOnlyLevelStructure& structure) {
    const auto& g = structure.graph();
    const auto& removed = structure.removed();
    const int n = static_cast<int>(removed.size());
    const int words = g.WordsPerRow();
    std::vector<graph::BitWord> present(words, 0);
    for (int i = 0; i < n; ++i)
        if (!removed[i]) present[i / graph::kBitsPerWord] |= graph::BitWord{1} << (i % graph::kBitsPerWord);
    std::vector<bool> available(n, false);
    for (int v = 0; v < n; ++v) {
        if (removed[v]) continue;
        available[v] = !g.InBits(v).Meets(present.data());
    }
    return available;
}

}  // namespace qb
