// The field's tiles in the level structure: activation, collection into the tray and the way
// back, moves in the structure and the neighbour, parent and child queries.
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "core_game/field/field.h"

namespace qb {

// ---- activation, collection, structure ------------------------------------------------------

void Field::ActivateTile(ITile* tile, const ActivateReason* reason) {
    // The press is released before the activation event, so listeners meet the tile unpressed.
    // TapToTile passes a null reason for a player's tap, so listeners must accept null.
    if (!tile) return;
    tile->TapUpTile();
    tile->Events().CallActivateAction(reason);
}

// Hands the tile to the tray, sets a watch for its return, then takes it out of the graph.
// CollectedTileBack is the way back.
void Field::Collect(ITileModel* model) {
    const int index = IndexOf(model);
    if (index < 0) {
        Log::Error("Field", "Collect of a tile that is not on this field");
        return;
    }
    Tile* tile = _tiles[index].get();
    collector_->AddDropTile(tile);
    AttachCollectObserver(index, tile);
    MoveInStructure(index, true);
}

// Keeps at most one current watch per tile, in a slot with the tile's own index. The slots grow to
// the tile count on first use.
void Field::AttachCollectObserver(int index, Tile* tile) {
    if (collectObservers_.size() < _tiles.size()) collectObservers_.resize(_tiles.size());
    std::unique_ptr<CollectWatch>& slot = collectObservers_[static_cast<std::size_t>(index)];
    auto watch = std::make_unique<CollectWatch>(this, tile, index);
    tile->Listeners().AddFeatureListener(watch.get());
    // One still waiting for an earlier return would put the tile back twice: the new one joins
    // before the old one leaves, as the tile's other listeners expect.
    if (slot) {
        tile->Listeners().RemoveFeatureListener(slot.get());
        // The replaced watch is parked instead of destroyed, since it could be the one whose call
        // is running now.
        retiredObservers_.push_back(std::move(slot));
    }
    slot = std::move(watch);
}

// Undoes Collect's removal once the tray gives the tile up: the watch detaches first, so a later
// event can't add the tile twice, then the index rejoins the graph.
void Field::CollectedTileBack(CollectWatch* watch) {
    const int index = watch->index();
    watch->tile()->Listeners().RemoveFeatureListener(watch);
    // It is mid-call: it leaves with the next frame.
    std::unique_ptr<CollectWatch>& own = collectObservers_[static_cast<std::size_t>(index)];
    // A watch already replaced no longer owns the slot; the comparison keeps it from retiring its
    // successor.
    if (own.get() == watch) retiredObservers_.push_back(std::move(own));
    MoveInStructure(index, false);
    CheckTilesIntersectNow();
}

// A tile in the tray left the graph when it was collected, so only the tray has to drop it. A tile
// on the board leaves the graph once: a repeated call finds it marked removed and does nothing.
void Field::DestroyTile(ITileModel* tile) {
    if (collector_->HasTile(tile)) {
        collector_->DestroyTile(tile);
        return;
    }
    const int index = IndexOf(tile);
    if (index >= 0 && !structure_->removed()[index]) MoveInStructure(index, true);
}

ITileCollector* Field::GetCollectorTileIn(ITileModel* tile) {
    return collector_ && collector_->HasTile(tile) ? collector_.get() : nullptr;
}

// Takes a tile out of the graph (true) or puts it back (false). Listeners are told inside the
// structure update and before the graph changes; the inner block closes that update before the
// wake-up and FieldModified.
void Field::MoveInStructure(int index, bool removeNotAdd) {
    {
        ScopedStructureUpdate update(*structure_, this);
        // Telling the side neighbours needs their sets; with nobody on the field to hear it,
        // the sets are not worked out (they follow from the places whenever asked).
        if (TilesHearRestructure()) {
            const std::vector<int> near = structure_->neighbours()[index].Items();
            TileSet set;
            for (int j : near) set.push_back(TileAt(j));
            const TileSet self{TileAt(index)};
            // The first argument carries neighbours gained, the second those lost. Removing tile 5
            // with neighbours 2 and 7 tells 5 that it lost {2, 7}, and tells 2 and 7 that each
            // lost {5}. Putting it back fills the first argument instead.
            TileAt(index)->Events().CallOnRestructure(removeNotAdd ? nullptr : &set, removeNotAdd ? &set : nullptr);
            for (ITile* t : set) t->Events().CallOnRestructure(removeNotAdd ? nullptr : &self, removeNotAdd ? &self : nullptr);
        }
        if (removeNotAdd) structure_->RemoveFromGraph(index);
        else structure_->AddToGraph(index);
    }
    // A tile waiting on its idle clock stops waiting off the board.
    if (index >= 0 && static_cast<std::size_t>(index) < tileAsleep_.size() && tileAsleep_[static_cast<std::size_t>(index)] == kIdleClock)
        Wake(static_cast<std::size_t>(index));
    FieldModified();
}

// Only raises a flag, so several changes in a row cost one later pass. Which flag depends on
// whether a lock is held at that moment.
void Field::FieldModified() {
    if (!_lockers.IsEmpty()) _tilesListModified = true;
    else _bCheckTilesIntersect = true;
}

// Tells a moved tile and those around it what changed, leaving out neighbours it kept. From {1, 2,
// 3} to {2, 3, 4}, the tile hears 4 added and 1 removed, 4 hears it arrive, 1 hears it leave, and
// 2 and 3 hear nothing.
void Field::Restructure(int index, const std::vector<int>& oldSet, const std::vector<int>& newSet) {
    TileSet added, removed;
    for (int j : oldSet)
        if (std::find(newSet.begin(), newSet.end(), j) == newSet.end()) removed.push_back(TileAt(j));
    for (int j : newSet)
        if (std::find(oldSet.begin(), oldSet.end(), j) == oldSet.end()) added.push_back(TileAt(j));
    TileAt(index)->Events().CallOnRestructure(&added, &removed);
    const TileSet self{TileAt(index)};
    for (ITile* t : added) t->Events().CallOnRestructure(&self, nullptr);
    for (ITile* t : removed) t->Events().CallOnRestructure(nullptr, &self);
}

// Moves a tile in two halves. The call locks the field and lifts the tile out of the graph; the
// returned promise puts it back and unlocks. The structure update stays open in between, so the
// promise has to run for the field to get free again.
PromisePtr Field::MoveTileInStructureFinalizer(ITile* tile) {
    const int index = IndexOf(tile ? tile->Model() : nullptr);
    if (index < 0) throw ArgumentException("MoveTileInStructureFinalizer of a tile that is not on this field");
    // The lock comes first because BringTileToTop throws when no lock is held.
    AcquireStateLock(tile);
    BringTileToTop(tile);
    // Copied before the tile leaves the graph, to be compared with its neighbours after the move.
    const std::vector<int> oldSet = structure_->neighbours()[index].Items();
    structure_->BeginUpdate(this);
    structure_->RemoveFromGraph(index);
    return std::make_shared<Promise>([this, tile, index, oldSet] {
        // During teardown neither the structure nor the tiles may be touched, so the second half
        // is dropped.
        if (tearingDown_) return;
        structure_->AddToGraph(index);
        structure_->EndUpdate(this);
        const std::vector<int> newSet = structure_->neighbours()[index].Items();
        Restructure(index, oldSet, newSet);
        // Unlocks last, when the graph is whole and the listeners have heard of the move.
        ReleaseStateLock(tile, true);
    });
}

// Makes the tile the last in siblingOrder_, the end where CheckTap starts looking, so it gets
// touches first. The indexes of _tiles stay as they are.
void Field::BringTileToTop(ITile* tile) {
    if (_lockers.IsEmpty()) throw Exception("Поле не было заблокировано перед изменением");
    const int index = IndexOf(tile ? tile->Model() : nullptr);
    if (!tile || !dynamic_cast<Tile*>(tile) || index < 0)
        throw Exception(std::string("Плитка типа `") + (tile ? typeid(*tile).name() : "null") + "` не поддерживает перемещение");
    // Needs the index to be in the list already. Raising 1 in 0, 1, 2, 3 gives 0, 2, 3, 1.
    siblingOrder_.erase(std::find(siblingOrder_.begin(), siblingOrder_.end(), index));
    siblingOrder_.push_back(index);
    // Position k no longer means tile k, so CheckTap must give up its pass over whole groups of
    // boxes.
    orderIsIndex_ = false;
    _tilesListModified = true;
}

int Field::GetLayer(ITile* tile) {
    const int i = IndexOf(tile ? tile->Model() : nullptr);
    return i < 0 ? -1 : structure_->layers()[i];
}

std::vector<ITile*> Field::GetNeighbours(ITile* tile) {
    std::vector<ITile*> out;
    const int i = IndexOf(tile ? tile->Model() : nullptr);
    if (i < 0) return out;
    for (int j : structure_->neighbours()[i].Items()) out.push_back(TileAt(j));
    return out;
}

// Gives -1 for a tile this field doesn't hold; the queries here turn that into an empty list,
// false or -1. A hint counts only if that slot really holds this tile.
int Field::IndexOf(const ITileModel* tile) const {
    // The index the field gave the tile spares the hash look-up while it is still right.
    if (tile) {
        const int hint = tile->OwnerIndexHint();
        if (hint >= 0 && hint < TileCount() && static_cast<const ITileModel*>(_tiles[static_cast<std::size_t>(hint)].get()) == tile)
            return hint;
    }
    auto it = indexOf_.find(tile);
    return it == indexOf_.end() ? -1 : it->second;
}

// An unknown tile, or a field without a structure, reads as not removed.
bool Field::IsRemoved(const ITileModel* tile) const {
    const int i = IndexOf(tile);
    return i >= 0 && structure_ && structure_->removed()[i];
}

bool Field::IsRemovedAt(const ITileModel* tile, int indexHint) const {
    // Asked for every tile several times a frame: the tile's own index spares the hash look-up.
    if (indexHint >= 0 && indexHint < TileCount() && static_cast<const ITileModel*>(_tiles[indexHint].get()) == tile)
        return structure_ && structure_->removed()[indexHint];
    return IsRemoved(tile);
}

std::vector<ITileModel*> Field::GetNeighbours(ITileModel* tile) {
    std::vector<ITileModel*> out;
    const int i = IndexOf(tile);
    if (i < 0) return out;
    for (int j : structure_->neighbours()[i].Items()) out.push_back(_tiles[j].get());
    return out;
}

std::vector<ITile*> Field::GetParents(ITile* tile) {
    std::vector<ITile*> out;
    const int i = IndexOf(tile ? tile->Model() : nullptr);
    if (i < 0) return out;
    // Parents are the sources of edges into the tile, children the targets of edges out of it.
    // Bits at or above the tile count have no tile behind them and are skipped.
    for (int s : structure_->graph().InBits(i))
        if (s < TileCount()) out.push_back(TileAt(s));
    return out;
}

std::vector<ITile*> Field::GetChilds(ITile* tile) {
    std::vector<ITile*> out;
    const int i = IndexOf(tile ? tile->Model() : nullptr);
    if (i < 0) return out;
    for (int t : structure_->graph().OutBits(i))
        if (t < TileCount()) out.push_back(TileAt(t));
    return out;
}

std::vector<ITileModel*> Field::GetParents(ITileModel* tile) {
    std::vector<ITileModel*> out;
    const int i = IndexOf(tile);
    if (i >= 0)
        for (ITile* t : GetParents(TileAt(i))) out.push_back(t->Model());
    return out;
}

std::vector<ITileModel*> Field::GetChilds(ITileModel* tile) {
    std::vector<ITileModel*> out;
    const int i = IndexOf(tile);
    if (i >= 0)
        for (ITile* t : GetChilds(TileAt(i))) out.push_back(t->Model());
    return out;
}

}  // namespace qb
