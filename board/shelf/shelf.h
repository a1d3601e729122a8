#pragma once
// The count model of a tray: how many tiles of each kind stand on it. A third tile of a kind
// completes a triple and the three leave at once, so a kind's count is 0, 1 or 2. A tile that
// completes no triple may not take the last free slot: the shelf never rests full.
#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/base/errors.h"

namespace qb {

namespace shelf_detail {
inline std::string KindText(const std::string& s) { return s; }
template <typename T>
std::string KindText(const T& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}
}  // namespace shelf_detail

template <typename T>
class Shelf {
public:
    static constexpr int TilesInMatch = 3;

    /// Room for the kinds of a level is made here: a tile of a new kind allocates nothing.
    explicit Shelf(int limit) : limit_(limit) { kinds_.reserve(kReservedKinds); }
    virtual ~Shelf() = default;

    /// +1 when the tile was placed, -3 when it completed a triple. No free slot, or a tile that
    /// would take the last slot without completing a triple, throws IndexOutOfRangeException.
    int AddTile(const T& tileKind) {
        if (tiles_ + 1 > limit_)
            throw IndexOutOfRangeException("На полке нет места для " + shelf_detail::KindText(tileKind));
        // One look-up for the count and the slot (a kind seen before keeps its slot).
        const std::size_t at = Find(tileKind);
        const int a = at == kNone ? 0 : kinds_[at].second;
        const int b = (a + 1) % TilesInMatch;
        const int diff = b - a;
        if (diff == -2) {
            tiles_ -= 2;
            SlotAt(at, tileKind) = 0;
            return -3;
        }
        if (tiles_ + 1 < limit_) {
            tiles_ += 1;
            SlotAt(at, tileKind) = b;
            return +1;
        }
        throw IndexOutOfRangeException("Полка полностью заполнена");
    }

    /// Takes one tile of the kind off; none there throws ArgumentOutOfRangeException.
    void DropTile(const T& tileKind) {
        const std::size_t at = Find(tileKind);
        if (at == kNone || kinds_[at].second <= 0)
            throw ArgumentOutOfRangeException("На полке нет плиток вида " + shelf_detail::KindText(tileKind));
        --kinds_[at].second;
        --tiles_;
    }

    bool Contain(const T& tileKind) const { return CountOf(tileKind) > 0; }
    int CountOf(const T& tileKind) const {
        const std::size_t at = Find(tileKind);
        return at == kNone ? 0 : kinds_[at].second;
    }

    int Limit() const { return limit_; }
    /// Fails when the shelf counts value or more tiles; a limit below 3 becomes 3.
    void Limit(int value) {
        if (tiles_ >= value)
            throw IndexOutOfRangeException("На полке не хватит места для " + std::to_string(tiles_ - value + 1) +
                                           " плиток после изменения лимита " + std::to_string(limit_) + " -> " +
                                           std::to_string(value));
        limit_ = std::max(3, value);
    }

    int Count() const { return tiles_; }
    int Free() const { return limit_ - tiles_; }

    /// Every kind repeated by its count, kinds in first-arrival order since the last Clear.
    std::vector<T> TileKinds() const {
        std::vector<T> result;
        for (const auto& [kind, count] : kinds_)
            for (int i = 0; i < count; ++i) result.push_back(kind);
        return result;
    }

    /// Kinds counted above 0, by descending count (ties in first-arrival order).
    std::vector<std::pair<T, int>> TileCounts() const {
        std::vector<std::pair<T, int>> result;
        for (const auto& entry : kinds_)
            if (entry.second > 0) result.push_back(entry);
        std::stable_sort(result.begin(), result.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        return result;
    }

    virtual void Clear() {
        kinds_.clear();
        tiles_ = 0;
    }

    virtual std::string ToString() const {
        std::vector<T> kinds = TileKinds();
        std::sort(kinds.begin(), kinds.end());
        std::string text = "Shelf: ";
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (i) text += ", ";
            text += shelf_detail::KindText(kinds[i]);
        }
        return text;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kReservedKinds = 16;

    /// The kind's place in kinds_, or kNone. A level has a handful of kinds: a walk over them,
    /// side by side in one block, reads less than a hash and a node, and allocates nothing.
    std::size_t Find(const T& kind) const {
        for (std::size_t i = 0; i < kinds_.size(); ++i)
            if (kinds_[i].first == kind) return i;
        return kNone;
    }
    /// The kind's count, made (at 0) when `at` is kNone.
    int& SlotAt(std::size_t at, const T& kind) {
        if (at != kNone) return kinds_[at].second;
        kinds_.emplace_back(kind, 0);
        return kinds_.back().second;
    }

    std::vector<std::pair<T, int>> kinds_;  // first-arrival order, zero counts kept until Clear
    int tiles_ = 0;
    int limit_;
};

}  // namespace qb
