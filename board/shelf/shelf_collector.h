#pragma once
// The ordered tray: tiles in left-to-right order, a coloured tile placed next to its colour,
// the search for three alike neighbours and the match. Every change and every notice goes
// through one actions queue, so what a listener asks from inside a notice is applied after it.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "board/framework/feature_queries.h"
#include "board/locks/actions_queue.h"
#include "board/shelf/shelf.h"
#include "board/shelf/tile_collector.h"

namespace qb {

template <typename TColor>
class ShelfCollector : public ITileCollector {
public:
    /// The tray's list gets room for a full tray here: a take grows nothing.
    explicit ShelfCollector(int shelfLimit) : _shelf(shelfLimit) { _orderedTiles.reserve(kReservedTiles); }

    int Limit() const { return _shelf.Limit(); }
    /// Goes through the shelf's check.
    void Limit(int value) { _shelf.Limit(value); }

    int Count() const final { return static_cast<int>(_orderedTiles.size()); }
    /// The shelf's limit minus the tiles in the tray (rocks and shelf boxes included).
    int Free() const final { return _shelf.Limit() - Count(); }
    const std::vector<ITileModel*>& Tiles() const final { return _orderedTiles; }
    Event<ITileModel*>& OnCollected() final { return onCollected_; }
    Event<ITileModel*>& OnDropped() final { return onDropped_; }
    Event<const std::vector<ITileModel*>&>& OnTilesMatched() final { return onTilesMatched_; }

    int GetIndex(ITileModel* tile) const final {
        auto it = std::find(_orderedTiles.begin(), _orderedTiles.end(), tile);
        return it == _orderedTiles.end() ? -1 : static_cast<int>(it - _orderedTiles.begin());
    }
    bool HasTile(ITileModel* tile) const final { return GetIndex(tile) >= 0; }

    /// Queued insertion next to the rightmost tile of the same colour, else at the right end.
    /// A tile that is not shelfable never enters the tray.
    void AddTile(ITileModel* tile) {
        if (!tile || !IsShelfable(*tile)) return;
        _actionQueue.AddAction([this, tile] {
            int position = Count();
            // An empty tray has no colour to stand next to: the tile is not asked for its own.
            if (position > 0 && IsGroupable(*tile)) {
                std::string own, other;
                const std::string& c = SafeColorRef(*tile, own);
                for (int i = Count() - 1; i >= 0; --i) {
                    if (SafeColorRef(*_orderedTiles[i], other) == c) {
                        position = i + 1;
                        break;
                    }
                }
            }
            _orderedTiles.insert(_orderedTiles.begin() + position, tile);
        });
    }

    /// Queues the removal when the tray holds the tile now; no notice.
    bool DropTile(ITileModel* tile) override {
        if (!HasTile(tile)) return false;
        _actionQueue.AddAction([this, tile] { RemoveNow(tile); });
        return true;
    }

    /// Queues the removal of the tile (nothing when absent by then); no notice.
    void DestroyTile(ITileModel* tile) override {
        _actionQueue.AddAction([this, tile] { RemoveNow(tile); });
    }

    /// Runs proc with the limit raised; the limit is set back only when proc returns normally.
    void DoWithIncreasedLimit(int extraLimit, const std::function<void()>& proc) final {
        const int old = Limit();
        Limit(old + extraLimit);
        proc();
        Limit(old);
    }

    /// Queued "collected" notice: OnCollected, then the tile's CollectedWith.
    void CallCollected(ITile* tile) {
        _actionQueue.AddAction([this, tile] {
            onCollected_.Invoke(tile->Model());
            tile->Events().CallCollectedWith(this);
        });
    }

    /// Queued removal with the "dropped" notice: removed first, then OnDropped and DroppedFromCollector.
    void CallDropped(ITile* tile) {
        _actionQueue.AddAction([this, tile] {
            RemoveNow(tile->Model());
            onDropped_.Invoke(tile->Model());
            tile->Events().CallDroppedFromCollector(this);
        });
    }

    /// The leftmost index from startIndex of three matchable tiles of one colour, or -1.
    int FindMatchIndex(int startIndex) const {
        int i = startIndex;
        std::string sa, sb, sc;
        while (i < Count() - 2) {
            ITileModel* a = _orderedTiles[i];
            ITileModel* b = _orderedTiles[i + 1];
            if (IsMatchable(*a) && IsMatchable(*b) && SafeColorRef(*a, sa) == SafeColorRef(*b, sb)) {
                ITileModel* c = _orderedTiles[i + 2];
                if (IsMatchable(*c) && SafeColorRef(*c, sc) == SafeColorRef(*a, sa)) return i;
                i += 2;
            } else {
                i += 1;
            }
        }
        return -1;
    }

    /// Matches the three tiles from index (as they stand now); out of range does nothing.
    void Match(int index) {
        if (index < 0 || index >= Count() - 2) return;
        std::vector<ITileModel*> matched(_orderedTiles.begin() + index, _orderedTiles.begin() + index + 3);
        CallMatchedInCollector(matched);
    }

    /// Queued "matched" notice: OnTilesMatched, each tile's MatchedInCollector, then the three leave.
    void CallMatchedInCollector(const std::vector<ITileModel*>& matchedTiles) {
        _actionQueue.AddAction([this, matchedTiles] {
            onTilesMatched_.Invoke(matchedTiles);
            std::vector<ITile*> tiles;
            tiles.reserve(matchedTiles.size());
            for (ITileModel* m : matchedTiles) tiles.push_back(dynamic_cast<ITile*>(m));
            for (ITile* t : tiles)
                if (t) t->Events().CallMatchedInCollector(this, tiles);
            for (ITileModel* m : matchedTiles) RemoveNow(m);
        });
    }

    /// Shared with the owner's move history.
    Shelf<TColor> _shelf;

protected:
    static constexpr std::size_t kReservedTiles = 16;

    std::vector<ITileModel*> _orderedTiles;
    ActionsQueue _actionQueue;

private:
    void RemoveNow(ITileModel* tile) {
        auto it = std::find(_orderedTiles.begin(), _orderedTiles.end(), tile);
        if (it != _orderedTiles.end()) _orderedTiles.erase(it);
    }

    Event<ITileModel*> onCollected_;
    Event<ITileModel*> onDropped_;
    Event<const std::vector<ITileModel*>&> onTilesMatched_;
};

}  // namespace qb
