#pragma once
// The solver bot's headless field: the level's blocking graph, one tile bridge per slot carrying
// the real feature models and algorithms, the tray with its count model and move history, and the
// per-tile tables the solver reads. Everything happens at once: no views, no animations, no frames.
// One thread at a time (the solver's worker); it shares nothing with the live field.
#include <memory>
#include <string>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/locks/state_lockers.h"
#include "board/shelf/history_shelf.h"
#include "board/shelf/shelf_collector.h"
#include "board/tile/tile_model.h"
#include "core/base/errors.h"
#include "levels/structure/level_structure.h"
#include "model/bot/bot_components.h"

namespace qb::bot {

class BotField;

/// A tile slot of the model: a tile model whose availability is the field's cache and whose
/// moves end at once.
class TileBridge final : public TileModel {
public:
    TileBridge(BotField* field, int index, Vec3 position, Vec3 scale);
    int index() const { return index_; }
    BotField* field() const { return field_; }

    bool IsAvailable() const override;
    /// The model refreshes availability itself; nothing else may set it.
    void IsAvailable(bool) override { throw NotImplementedException(""); }
    /// Nothing moves in the model: every move ends within its call.
    bool IsMoving() const override { return false; }
    void RepositionToTop(Vec3 v, PromisePtr promise, bool immediate) override;
    /// "^Bridge #3:+Regular('2')": a mark ("_" removed, "^" available), the index and the features.
    std::string ToString() const override;

private:
    BotField* field_;
    int index_;
};

/// The model's tray: the ordered collector over colour indexes plus the move history.
class ShelfCollectorBridge final : public ShelfCollector<int> {
public:
    ShelfCollectorBridge(BotField& field, int shelfLimit);
    /// Loads a starting tray; false (nothing changed) when there is none or it is over the limit.
    bool LoadState(const CollectorState* state);
    /// Collects a tile: false when the count model refuses it or the tray would then be full.
    bool AddTileFromField(ITile* tile, int index);
    /// Pushes a field tile a feature destroyed, without counting it.
    void RecordDestroyed(int index) { history_.AddTile(index, false); }
    HistoryShelf<int, int>& history() { return history_; }
    const HistoryShelf<int, int>& history() const { return history_; }
    Shelf<int>& shelf() { return _shelf; }
    const Shelf<int>& shelf() const { return _shelf; }

private:
    BotField* field_;
    HistoryShelf<int, int> history_;
};

class BotField final : public IField, public ITileOwner {
public:
    static constexpr int NotRegularCode = -1;

    /// Takes the structure over (its tile list is pointed at the bridges) and loads the tray.
    /// A slot whose algorithm has no model fails with NotImplementedException.
    BotField(LevelRuntimeBalance balanceInfo, std::shared_ptr<LevelStructureMutable> levelStruct, int shelfLimit,
             const CollectorState* collectorState);
    ~BotField() override;
    BotField(const BotField&) = delete;
    BotField& operator=(const BotField&) = delete;

    /// Runs every feature's Init and, with shouldStartLevel, the level's start.
    void Initialize(bool shouldStartLevel);

    // ---- queries (vertex n and above counts as removed)
    int TileCount() const { return static_cast<int>(tiles_.size()); }
    int RootIdx() const { return TileCount(); }
    int TryIdx() const { return TileCount() + 1; }
    bool IsAvailable(int index) const;
    bool CalcAvailable(int index) const;
    bool IsRemoved(int index) const;
    bool HasNonRegularFeature(int index) const;
    bool IsVisible(int index, ITileBase::Coverity atLeast) const;
    bool IsSameColor(int index, int color) const;
    bool IsRegular(int index) const;
    bool IsABonus(int index) const;
    bool IsAFlipper(int index) const;
    bool IsAShelfBox(int index) const;
    bool IsAPickax(int index) const;
    bool IsARockLocked(int index) const;
    bool IsAnyRockWithoutLock(int index) const;
    bool IsAFlyCatcher(int index) const;
    bool IsACurtain(int index) const;
    /// The tile cannot be taken now: "locked" in its tags, a box still closes it, or it is a
    /// tile no tap takes (a generator, a glued pair).
    bool IsLocked(int index) const;
    /// A tile without colour whose features have no rule of play (the generator, the glued pair):
    /// tapping it changes nothing, so it is never a move.
    bool IsInert(int index) const;
    bool IsShelfable(int index) const;
    bool IsMatchable(int index) const;
    std::vector<int> GetParents(int index) const;
    std::vector<int> GetChilds(int index) const;
    int Layer(int index) const;

    const std::vector<int>& types() const { return types_; }
    const std::vector<std::string>& colors() const { return colors_; }
    TileBridge& tile(int index) { return *tiles_.at(static_cast<std::size_t>(index)); }
    const TileBridge& tile(int index) const { return *tiles_.at(static_cast<std::size_t>(index)); }
    LevelStructureMutable& structure() { return *structure_; }
    const LevelStructureMutable& structure() const { return *structure_; }
    ShelfCollectorBridge& tray() { return *shelfCollector_; }
    const ShelfCollectorBridge& tray() const { return *shelfCollector_; }

    // ---- moves
    /// One move: activate the tile, then end the turn. The root and the service vertex succeed
    /// without touching the field.
    bool TryRemoveChip(int index);
    bool TryActivateChip(int index);
    /// Takes a tile into the tray and off the structure; false (tile stays) when the tray refuses.
    bool RemoveChip(int index);
    void EndTurn();
    void SetTileRemoved(int index, bool removeNotAdd);
    /// Undoes the latest collection: the tile leaves the tray and goes back onto the field. Not the
    /// latest move, no move, or an undo the tray cannot hold throws.
    void RevertBackChip(int index);

    // ---- upkeep
    void UpdateTileHasNonRegularFeatures(int index);
    void UpdateAllColors();
    /// A tile's colour changed during play; a colour the level did not start with throws.
    void UpdateTileColor(int index, const std::string& color);
    void UpdateCoverity(int index, ITileBase::Coverity coverity);
    void UpdateAvailability();

    // ---- IFieldBase
    const std::vector<ITile*>& Tiles() const override { return tileList_; }
    bool AcquireStateLock(const void* locker) override { return lockers_.Acquire(locker); }
    bool ReleaseStateLock(const void* locker, bool) override { return lockers_.Release(locker); }
    bool ReleaseStateLockOnCondition(const void* locker, std::function<bool()> condition) override {
        return lockers_.ReleaseOnCondition(locker, std::move(condition));
    }
    int GetLayer(ITile* tile) override;
    std::vector<ITile*> GetNeighbours(ITile* tile) override;
    PromisePtr MoveTileInStructureFinalizer(ITile* tile) override;
    ITileCollector* ShelfCollector() override { return shelfCollector_.get(); }
    std::vector<ITileCollector*> Collectors() override { return {shelfCollector_.get()}; }
    void ActivateTile(ITile* tile, const ActivateReason* reason) override;
    bool CheckLevelComplete() override;
    void SkipLevelFailed(const std::function<void()>& proc) override;
    bool IsLevelRecovering() override { return false; }
    /// A feature's collection; a tile the tray cannot take is the bot's defeat (OverflowException).
    void Collect(ITileModel* tile) override;
    void DestroyTile(ITileModel* tile) override;
    ITileCollector* GetCollectorTileIn(ITileModel* tile) override;

    // ---- IFieldView
    bool IsReshuffleStatic() override { return true; }
    Vec3 position() const override { return Vec3::Zero; }
    Vec3 scale() const override { return Vec3::One; }
    Limits xLimits() const override { return xlimit_; }
    Limits yLimits() const override { return ylimit_; }
    void BringTileToTop(ITile*) override {}
    void FieldReaction(const std::string&, float) override {}

    // ---- IField
    bool IsRobotPlay() const override { return true; }
    const ILevel* CurrentLevel() const override { throw NotImplementedException(""); }
    IReadOnlyLevelStructure* CurrentLevelStructure() override { return structure_.get(); }
    const LevelRuntimeBalance* CurrentBalance() const override { return &balanceInfo_; }

    // ---- ITileOwner
    int IndexOf(const ITileModel* tile) const override;
    bool IsRemoved(const ITileModel* tile) const override;
    std::vector<ITileModel*> GetNeighbours(ITileModel* tile) override;
    std::vector<ITileModel*> GetParents(ITileModel* tile) override;
    std::vector<ITileModel*> GetChilds(ITileModel* tile) override;

private:
    void BuildFeatures(TileBridge& tile, const IReadOnlyLevelStructure::FeatureList& list);
    void CalcTilesLimits();
    bool CalcInert(int index);
    int ColorIndex(const std::string& color) const;
    void EmitRestructureSingle(int index, bool addNotRemove);
    std::vector<IntSet> NeighbourSets() const;
    /// The neighbour differences of a tile that moved: it hears whom it gained and lost, and
    /// each of those hears of it.
    void EmitRestructure(int index, const std::vector<IntSet>& before, const std::vector<IntSet>& after);

    LevelRuntimeBalance balanceInfo_;
    std::shared_ptr<LevelStructureMutable> structure_;
    std::vector<std::unique_ptr<TileBridge>> tiles_;
    std::vector<ITile*> tileList_;
    std::vector<bool> tilesAvailability_;
    StateLockers lockers_;
    Limits xlimit_;
    Limits ylimit_;
    TileFeatureActions eventQueue_;
    std::vector<std::string> colors_;
    std::vector<int> types_;
    std::vector<bool> nonRegularFeatures_;
    std::vector<bool> inert_;
    bool hasBoxes_ = false;
    std::unique_ptr<ShelfCollectorBridge> shelfCollector_;
};

}  // namespace qb::bot
