#pragma once
// The stack of moves into a tray over a shared count shelf: each move is Added, Matched or
// NotAdded; undo is strictly last-in-first-out; a single move can be struck out anywhere.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board/shelf/shelf.h"
#include "core/base/errors.h"

namespace qb {

enum class AddTileResult : int { Added = 0, Matched = 1, NotAdded = 2 };

/// TMeta takes no part; it is kept so the history names the same three parameters everywhere.
template <typename TIndex, typename TColor, typename TMeta = void>
class HistoryShelf {
public:
    using MapIndexToType = std::function<TColor(const TIndex&)>;

    /// The shelf is shared with its owner (usually the owner's collector) and must outlive the history.
    HistoryShelf(Shelf<TColor>& shelf, MapIndexToType mapIndexToType)
        : mapIndexToType_(std::move(mapIndexToType)), shelf_(&shelf) {}
    virtual ~HistoryShelf() = default;

    /// Room for that many moves, made now rather than with the first ones.
    void Reserve(std::size_t moves) { moves_.reserve(moves); }

    /// The recorded moves, latest first.
    std::vector<TIndex> Steps() const { return std::vector<TIndex>(moves_.rbegin(), moves_.rend()); }
    /// The recorded moves, oldest first (the stack's storage).
    const std::vector<TIndex>& Moves() const { return moves_; }
    int StepCount() const { return static_cast<int>(moves_.size()); }

    /// The recorded tiles that stand on the shelf now: per counted kind, its latest n moves.
    std::set<TIndex> Tiles() const {
        std::set<TIndex> result;
        for (const auto& [kind, count] : shelf_->TileCounts()) {
            int left = count;
            for (auto it = moves_.rbegin(); it != moves_.rend() && left > 0; ++it) {
                if (mapIndexToType_(*it) == kind) {
                    result.insert(*it);
                    --left;
                }
            }
        }
        return result;
    }

    TColor GetColor(const TIndex& index) const { return mapIndexToType_(index); }

    /// Records a move; a shelf without room gives NotAdded and records nothing.
    AddTileResult AddTile(const TIndex& index, bool useShelf) {
        AddTileResult result = AddTileResult::Added;
        if (useShelf) {
            int r;
            try {
                r = shelf_->AddTile(mapIndexToType_(index));
            } catch (const IndexOutOfRangeException&) {
                return AddTileResult::NotAdded;
            }
            result = r < 0 ? AddTileResult::Matched : AddTileResult::Added;
        }
        moves_.push_back(index);
        return result;
    }

    /// Undoes the latest move, which must be index.
    void DropTile(const TIndex& index, bool useShelf) {
        if (moves_.empty()) throw InvalidOperationException("Stack empty.");
        if (!(moves_.back() == index)) {
            if (std::find(moves_.begin(), moves_.end(), index) != moves_.end())
                throw Exception("Попытка отменить ход вне очереди");
            throw Exception("Попытка отменить не зарегистрированный ход");
        }
        if (!useShelf) {
            moves_.pop_back();
            return;
        }
        const TColor kind = mapIndexToType_(index);
        if (shelf_->Contain(kind)) {
            shelf_->DropTile(kind);
            moves_.pop_back();
            return;
        }
        // The move completed a triple: bring back the two tiles that left with it.
        if (shelf_->Free() >= 2) {
            shelf_->AddTile(kind);
            try {
                shelf_->AddTile(kind);
            } catch (const IndexOutOfRangeException&) {
                // With exactly two free slots the second add would fill the shelf: undo the first
                // so the failing call changes nothing.
                shelf_->DropTile(kind);
                throw Exception("Отмена хода переполнит полку");
            }
            moves_.pop_back();
            return;
        }
        // The move stays recorded: nothing changed, so the history and the shelf stay in step.
        throw Exception("Отмена хода переполнит полку");
    }

    /// Undoes moves until index is the latest; false when every move was undone.
    bool UnrollUntil(const TIndex& index, bool useShelf) {
        while (!moves_.empty()) {
            if (moves_.back() == index) return true;
            DropTile(moves_.back(), useShelf);
        }
        return false;
    }

    /// Strikes the latest recording of index out of the record; the shelf is left alone.
    bool DropStep(const TIndex& index) {
        for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
            if (*it == index) {
                moves_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    /// Forgets every move and clears the shelf's counts (its limit stays).
    void Clear() {
        moves_.clear();
        shelf_->Clear();
    }

    virtual std::string ToString() const {
        std::string text = "HistoryShelf: ";
        int written = 0;
        for (auto it = moves_.rbegin(); it != moves_.rend() && written < 10; ++it, ++written) {
            if (written) text += " > ";
            text += shelf_detail::KindText(mapIndexToType_(*it));
        }
        return text;
    }

    Shelf<TColor>& shelf() const { return *shelf_; }

private:
    MapIndexToType mapIndexToType_;
    std::vector<TIndex> moves_;  // oldest first; the top of the stack is back()
    Shelf<TColor>* shelf_;
};

}  // namespace qb
