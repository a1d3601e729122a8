#include "levels/structure/level_structure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "board/tile/tile_model.h"
#include "core/base/errors.h"
#include "core/collections/small_sort.h"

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

// ---- Layers --------------------------------------------------------------------------------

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

void LevelStructureMutable::ReserveScratch() {
    const std::size_t n = removed_.size() + 1;
    for (std::vector<int>* v : {&bandStack_, &layerTouched_, &uncoveredSinceFinalize_, &changed_}) v->reserve(n);
    // A node's sources and targets, the root and the spare node among them, are at most n + 1 each.
    editScratch_.reserve(2 * (n + 1));
    if (linkScratch_.size() < n + 1) linkScratch_.resize(n + 1);
    bandSeen_.reserve(static_cast<std::size_t>(std::max(1, graph_.WordsPerRow())));
    layerHeap_.reserve(n);
    layerQueued_.resize(n - 1, 0);
}

void LevelStructureMutable::RemoveFromGraph(int index) {
    RequireLocked();
    const int n = RootIdx();
    if (index >= n) throw Exception("Нельзя убрать из графа служебный узел");
    if (index < 0) throw ArgumentOutOfRangeException("index");
    // Member scratch: a tap removes one tile, and fresh vectors cost more than the edit.
    std::vector<int>& edit = editScratch_;
    edit.clear();
    for (int v : graph_.InBits(index)) edit.push_back(v);
    const std::size_t sourceCount = edit.size();
    for (int v : graph_.OutBits(index)) edit.push_back(v);
    const std::span<const int> sources(edit.data(), sourceCount);
    const std::span<const int> targets(edit.data() + sourceCount, edit.size() - sourceCount);
    graph_.ClearEdges(index);
    MarkChanged(index);
    for (int t : targets) MarkChanged(t);
    layers_[index] = -1;
    uncoveredSinceFinalize_.insert(uncoveredSinceFinalize_.end(), targets.begin(), targets.end());
    for (int s : sources) ConnectNodesOnGraph(s, targets);
    removed_[index] = true;
    if (neighbours_) neighbours_->Discard(index);
}

void LevelStructureMutable::ConnectNodesOnGraph(int s, std::span<const int> targets) {
    const int n = RootIdx();
    // The tiles to link from the front, the rest from the back (so read backwards).
    if (linkScratch_.size() < targets.size()) linkScratch_.resize(targets.size());
    int* const first = linkScratch_.data();
    int* const last = first + targets.size();
    int* connectEnd = first;
    int* restBegin = last;
    for (int t : targets) {
        if (removed_[t] || (s < n && CoverityBetween(s, t) == ITileBase::Coverity::None))
            *--restBegin = t;
        else
            *connectEnd++ = t;
    }
    const std::span<int> connect(first, connectEnd);
    // By layer, ties in their order. The few tiles under one tile are sorted in place: a merge
    // sort would take a buffer from the heap on every tap.
    auto byLayer = [&](int a, int b) { return layers_[a] < layers_[b]; };
    StableSortSmall(connect, byLayer);
    // Layers sound from the root with only removals since bound the search (see ReachableAbove);
    // a return puts a tile above others before its layer is known, so it walks the whole graph.
    const bool banded = !layersNeedFullPass_;
    // From the root on such layers a tile is reached exactly when something still covers it:
    // every tile on the field is reached, and the targets come up in layer order, so one left
    // bare has its root edge before the tiles below it are asked. (A tap removes a free tile,
    // whose only source is the root.)
    const bool fromRoot = banded && s == n;
    for (int t : connect) {
        if (fromRoot ? !graph_.IsInEdgesEmpty(t)
                     : banded ? ReachableAbove(s, t) : GraphExtensions::IsReachable(graph_, s, t))
            continue;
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
    for (int* r = last; r != restBegin;) {
        const int t = *--r;
        if (graph_.IsInEdgesEmpty(t)) {
            graph_.AddEdge(n, t);
            MarkChanged(t);
        }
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
