#pragma once
// The count model of a tray: how many tiles of each kind stand on it. A third tile of a kind
// completes a triple and the three leave at once, so a kind's count is 0, 1 or 2. A tile that
// completes no triple may not take the last free slot: the shelf never rests full.
#include <algorithm>
#include <sstream>
#include <string>
#include <unordered_map>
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

    explicit Shelf(int limit) : limit_(limit) {}
    virtual ~Shelf() = default;

    /// +1 when the tile was placed, -3 when it completed a triple. No free slot, or a tile that
    /// would take the last slot without completing a triple, throws IndexOutOfRangeException.
    int AddTile(const T& tileKind) {
        if (tiles_ + 1 > limit_)
            throw IndexOutOfRangeException("На полке нет места для " + shelf_detail::KindText(tileKind));
        // One look-up for the count and the slot (a kind seen before keeps its slot).
        auto it = index_.find(tileKind);
        const int a = it == index_.end() ? 0 : kinds_[it->second].second;
        const int b = (a + 1) % TilesInMatch;
        const int diff = b - a;
        if (diff == -2) {
            tiles_ -= 2;
            SlotAt(it, tileKind) = 0;
            return -3;
        }
        if (tiles_ + 1 < limit_) {
            tiles_ += 1;
            SlotAt(it, tileKind) = b;
            return +1;
        }
        throw IndexOutOfRangeException("Полка полностью заполнена");
    }

    /// Takes one tile of the kind off; none there throws ArgumentOutOfRangeException.
    void DropTile(const T& tileKind) {
        auto it = index_.find(tileKind);
        if (it == index_.end() || kinds_[it->second].second <= 0)
            throw ArgumentOutOfRangeException("На полке нет плиток вида " + shelf_detail::KindText(tileKind));
        --kinds_[it->second].second;
        --tiles_;
    }

    bool Contain(const T& tileKind) const { return CountOf(tileKind) > 0; }
    int CountOf(const T& tileKind) const {
        auto it = index_.find(tileKind);
        return it == index_.end() ? 0 : kinds_[it->second].second;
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
        index_.clear();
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
    using Index = std::unordered_map<T, std::size_t>;
    /// The kind's count, made (at 0) when `found` is the end.
    int& SlotAt(typename Index::iterator found, const T& kind) {
        if (found != index_.end()) return kinds_[found->second].second;
        index_.emplace(kind, kinds_.size());
        kinds_.emplace_back(kind, 0);
        return kinds_.back().second;
    }

    std::vector<std::pair<T, int>> kinds_;  // first-arrival order, zero counts kept until Clear
    Index index_;
    int tiles_ = 0;
    int limit_;
};

}  // namespace qb
