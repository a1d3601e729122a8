#pragma once
// The level structure: which tile lies on which, each tile's depth below the top, whether it is
// still on the field, how much it is hidden and which tiles stand beside it. Built once from the
// spawned tiles, edited between BeginUpdate and EndUpdate as tiles leave and come back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/field/level_structure_view.h"
#include "board/locks/state_lockers.h"
#include "levels/structure/coverage.h"
#include "levels/structure/graph_extensions.h"
#include "levels/structure/level_structure_data.h"
#include "levels/structure/place_grid.h"

namespace qb {

/// Per-tile side-neighbour sets, refreshed on read while the tiles are known.
class Neighbours final : public INeighbours {
public:
    using Geometry = std::function<std::optional<TileGeometry>(int)>;
    using CheckIndex = std::function<bool(int)>;
    /// Appends the tiles that may stand near tile i (every side neighbour among them); false
    /// when it can't tell, and every tile is looked at.
    using Near = std::function<bool(int, std::vector<int>&)>;

    /// A live object over count tiles: geometry(i) gives a tile's place (none when absent).
    Neighbours(int count, Geometry geometry, CheckIndex checkIndex, Near near = nullptr);
    /// A frozen copy of the given sets; it never refreshes.
    explicit Neighbours(const std::vector<IntSet>& sets);

    int Count() const override { return static_cast<int>(assoc_.size()); }
    const IntSet& operator[](int index) override;
    void Discard(int index) override;
    /// Entry i becomes a copy of the i-th given set.
    void CopyFrom(const std::vector<IntSet>& sets);
    /// Every entry, in order (a live object refreshes each first, as reading them in turn does).
    std::vector<IntSet> Snapshot();
    /// Refreshes every entry in index order; the same result as reading each entry in turn.
    void RefreshAll();
    bool IsFrozen() const { return !geometry_; }

private:
    void CacheNeighboursFor(int a);
    IntSet& Entry(int i) {
        if (!assoc_[i]) assoc_[i].emplace(true);
        return *assoc_[i];
    }

    Geometry geometry_;
    CheckIndex checkIndex_;
    Near near_;
    std::vector<std::optional<IntSet>> assoc_;
    std::vector<int> candidates_;
};

/// The covering graph of a list of bases, bottom to top (null entries are absent tiles).
/// coverity gets, per tile, the class of the last edge added into it.
StructureGraph CreateBaseGraph(const std::vector<ITileBase*>& bases, std::vector<ITileBase::Coverity>& coverity);
/// The same from geometries (absent entries are none).
StructureGraph CreateBaseGraph(const std::vector<std::optional<TileGeometry>>& tiles,
                               std::vector<ITileBase::Coverity>& coverity);
/// Root edges to every vertex below rootIdx without in-edges.
void CreateRoot(StructureGraph& graph, int rootIdx);
/// Walks from the single vertex with no in-edge and some out-edge; reports (vertex, level - 1).
void BFS_Visit(const StructureGraph& graph, const std::function<void(int, int)>& proc);
/// Longest-path depth of every tile vertex below the root; unreached -1.
std::vector<int> SplitByLayers(const StructureGraph& graph, int rootIdx);

class ILevelStructureMutable : public IReadOnlyLevelStructure {
public:
    virtual void BeginUpdate(const void* locker) = 0;
    virtual void EndUpdate(const void* locker) = 0;
    virtual void AddToGraph(int index, const std::vector<int>& tilesBelow, const std::vector<int>& tilesAbove) = 0;
    virtual void RemoveFromGraph(int index) = 0;
};

class LevelStructureMutable final : public ILevelStructureMutable, public LevelStructureData {
public:
    IReadOnlyLevelStructure& Serialize() override { return *this; }
    LevelStructureMutable& Deserialize() override { return *this; }
    /// Writes the covering graph as DOT text to <temp>/zrdots/zrcrobot.<name>.dot and returns the
    /// path; with shouldOpen the file is opened with the desktop's default program.
    std::string Dump(const std::string& name, bool shouldOpen);

    /// Only the empty locker set (copies and rebuilds fill the rest).
    LevelStructureMutable();
    /// From spawned tiles: a tile whose view is inactive is an absent entry.
    explicit LevelStructureMutable(const std::vector<ITile*>& tiles);
    explicit LevelStructureMutable(const std::vector<ITileBase*>& bases);

    void ConstructFromBaseTiles(const std::vector<ITileBase*>& bases);
    /// The covering graph of tiles (inactive ones absent) without making a structure.
    static StructureGraph CreateGraph(const std::vector<ITile*>& tiles, std::vector<ITileBase::Coverity>& coverity);
    /// A copy that shares nothing with the source: no tiles, no features, frozen neighbours.
    static std::unique_ptr<LevelStructureMutable> Copy(IReadOnlyLevelStructure& source);

    const StructureGraph& graph() const override { return graph_; }
    const std::vector<bool>& removed() const override { return removed_; }
    const std::vector<int>& layers() const override { return layers_; }
    const std::vector<PosAndScale>& fieldPosAndScale() const override { return fieldPosAndScale_; }
    const std::vector<ITileBase::Coverity>& coverity() const override { return coverity_; }
    INeighbours& neighbours() override;
    const std::vector<FeatureList>* features() const override { return features_ ? &*features_ : nullptr; }
    int RootIdx() const override { return static_cast<int>(removed_.size()); }
    int TryIdx() const override { return static_cast<int>(removed_.size()) + 1; }

    /// Writable tables (the spawner overrides coverity; the bot updates it).
    StructureGraph& mutableGraph() { return layersNeedFullPass_ = changedAll_ = true, graph_; }
    std::vector<bool>& mutableRemoved() { return layersNeedFullPass_ = changedAll_ = true, removed_; }
    std::vector<int>& mutableLayers() { return layersNeedFullPass_ = changedAll_ = true, layers_; }
    std::vector<PosAndScale>& mutableFieldPosAndScale() { return fieldPosAndScale_; }
    std::vector<ITileBase::Coverity>& mutableCoverity() { return coverity_; }
    void features(std::optional<std::vector<FeatureList>> value) { features_ = std::move(value); }
    /// Stores a frozen copy of the given sets.
    void neighbours(const std::vector<IntSet>& sets);
    const std::vector<ITileBase*>& tiles() const { return tiles_; }
    /// Points the structure at other tile bases (the bot's bridges); live neighbours follow.
    void tiles(std::vector<ITileBase*> value);

    /// Holds the structure for an update; a new locker while another holds it throws
    /// InvalidOperationException "Структура уровня уже заблокирована".
    void BeginUpdate(const void* locker) override;
    /// Releases one hold; the last one recomputes the layers.
    void EndUpdate(const void* locker) override;
    bool IsLocked() const { return !lockers_.IsEmpty(); }

    void RemoveFromGraph(int index) override;
    void RemoveFromGraph(const ITileBase* tile) { RemoveFromGraph(IndexOf(tile)); }
    void AddToGraph(int index, const std::vector<int>& tilesBelow, const std::vector<int>& tilesAbove) override;
    void AddToGraph(const ITileBase* tile, const std::vector<const ITileBase*>& below,
                    const std::vector<const ITileBase*>& above);
    /// Puts a lifted tile back on top of every tile it overlaps.
    void AddToGraph(int index);
    void AddToGraph(const ITileBase* tile) { AddToGraph(IndexOf(tile)); }

    /// Moves into out (cleared first) the tiles whose covering edges into them or whose layer
    /// changed since the last call, and forgets them; false when any tile may have (a new or
    /// rebuilt structure, a writable table handed out, a pass over every layer), so the caller
    /// looks at every tile.
    bool TakeChanged(std::vector<int>& out);

    /// Files the tiles' places anew if a tile moved since they were last filed (the level
    /// start moves tiles after the structure is built), so the next tap finds them current.
    void RefreshPlaces() { PreparePlaceGrid(); }
    /// Gives the edits' scratch its room for this level, so the first tap allocates none of it.
    void ReserveScratch();

    /// The tile's place: its base when known, else the stored position and scale.
    std::optional<TileGeometry> GeometryAt(int i) const;
    int IndexOf(const ITileBase* tile) const;

private:
    void RequireLocked() const;
    void ConnectNodesOnGraph(int source, std::span<const int> targets);
    /// Whether s reaches t, searched upwards from t within the layers below s; valid only while
    /// the layers are sound and the hold only removed tiles.
    bool ReachableAbove(int s, int t);
    void FinalizeGraphUpdate();
    bool UpdateLayersBelow(const std::vector<int>& tops);
    /// The pass from the root (level: distances from it) reached every tile on the field, and
    /// no removed tile has an edge out of it.
    bool EveryTileLayered(const std::vector<int>& level) const;
    ITileBase::Coverity CoverityBetween(int a, int b) const;
    /// The place grid's candidates near tile i (see Neighbours::Near); false when the tiles'
    /// places can't be followed (bases other than tile models, stored places).
    bool AppendNear(int i, std::vector<int>& out);
    /// Builds the place grid when it is missing or stale; false when it can't be used.
    bool PreparePlaceGrid();

    std::vector<ITileBase*> tiles_;
    StructureGraph graph_;
    std::vector<bool> removed_;
    std::vector<int> layers_;
    std::vector<PosAndScale> fieldPosAndScale_;
    std::vector<ITileBase::Coverity> coverity_;
    std::unique_ptr<Neighbours> neighbours_;
    // The tiles' places by cell, valid while no tile model moved (TileModel::PlaceEpoch).
    TilePlaceGrid placeGrid_;
    std::uint64_t placeGridEpoch_ = 0;
    int placeGridUsable_ = -1;  // -1 unknown, 0 no, 1 yes: every base is a tile model
    std::optional<std::vector<FeatureList>> features_;
    StateLockers lockers_;
    // What the tiles removed since the last finalising covered: only they and what lies below
    // them can change layer, so a hold that only removed tiles redoes just those.
    std::vector<int> uncoveredSinceFinalize_;
    bool layersNeedFullPass_ = true;
    // What TakeChanged hands out: tiles with new in-edges or a new layer, or all of them.
    void MarkChanged(int v) {
        if (changedAll_) return;
        if (changed_.size() > removed_.size()) {
            changedAll_ = true;
            changed_.clear();
            return;
        }
        changed_.push_back(v);
    }
    std::vector<int> changed_;
    bool changedAll_ = true;
    // Scratch of the edits, kept for their capacity. A removal's sources and targets share one
    // block, and a link's two lists another (one from each end): a tap writes two lines, not four.
    std::vector<int> editScratch_, linkScratch_, bandStack_;
    std::vector<graph::BitWord> bandSeen_;
    std::vector<std::pair<int, int>> layerHeap_;
    std::vector<unsigned char> layerQueued_;
    std::vector<int> layerTouched_;
};

/// A read-only view that forwards every member to its source.
class LevelStructure final : public IReadOnlyLevelStructure, public LevelStructureData {
public:
    explicit LevelStructure(ILevelStructureMutable& source) : source_(&source) {}
    IReadOnlyLevelStructure& Serialize() override { return *this; }
    /// A view cannot be rebuilt: NotImplementedException.
    LevelStructureMutable& Deserialize() override;
    /// The source's dump.
    std::string Dump(const std::string& name, bool shouldOpen);
    const StructureGraph& graph() const override { return source_->graph(); }
    const std::vector<bool>& removed() const override { return source_->removed(); }
    const std::vector<int>& layers() const override { return source_->layers(); }
    const std::vector<PosAndScale>& fieldPosAndScale() const override { return source_->fieldPosAndScale(); }
    const std::vector<ITileBase::Coverity>& coverity() const override { return source_->coverity(); }
    INeighbours& neighbours() override { return source_->neighbours(); }
    const std::vector<FeatureList>* features() const override { return source_->features(); }
    int RootIdx() const override { return source_->RootIdx(); }
    int TryIdx() const override { return source_->TryIdx(); }

private:
    ILevelStructureMutable* source_;
};

/// Holds a structure update for a scope; EndUpdate runs however the scope ends.
class ScopedStructureUpdate {
public:
    ScopedStructureUpdate(ILevelStructureMutable& structure, const void* locker)
        : structure_(&structure), locker_(locker) {
        structure_->BeginUpdate(locker_);
    }
    ~ScopedStructureUpdate() {
        if (structure_) structure_->EndUpdate(locker_);
    }
    ScopedStructureUpdate(const ScopedStructureUpdate&) = delete;
    ScopedStructureUpdate& operator=(const ScopedStructureUpdate&) = delete;

private:
    ILevelStructureMutable* structure_;
    const void* locker_;
};

/// Whether a tile is free to take: present and no present tile has an edge into it (root edges
/// do not count). The field's rule, on the structure's own flags.
std::vector<bool> ComputeAvailability(const IReadOnlyLevelStructure& structure);

}  // namespace qb
