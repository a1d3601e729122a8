#pragma once
// A stable sort for the few items a tap edits: up to kSmallSortMax it sorts in place by
// insertion (no heap buffer, little code); longer ranges go to std::stable_sort.
#include <algorithm>
#include <cstddef>
#include <span>

namespace qb {

inline constexpr std::size_t kSmallSortMax = 32;

template <typename T, typename Less>
void StableSortSmall(std::span<T> items, Less less) {
    if (items.size() > kSmallSortMax) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        T v = items[i];
        std::size_t j = i;
        for (; j > 0 && less(v, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = v;
    }
}

}  // namespace qb
