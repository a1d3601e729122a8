// The small stable sort keeps equal keys in their order on both sides of its in-place limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/collections/small_sort.h"

namespace qb {
namespace {

TEST(StableSortSmall, SortsByKeyAndKeepsTiesInOrderAtEverySize) {
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, kSmallSortMax, kSmallSortMax + 1, std::size_t{200}}) {
        SCOPED_TRACE(n);
        // (key, place): few keys, so many ties; the places tell whether a tie kept its order.
        std::vector<std::pair<int, int>> items;
        unsigned seed = 11;
        for (std::size_t i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            items.emplace_back(static_cast<int>((seed >> 8) % 5), static_cast<int>(i));
        }
        std::vector<std::pair<int, int>> want = items;
        std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        StableSortSmall(std::span<std::pair<int, int>>(items), [](const auto& a, const auto& b) { return a.first < b.first; });
        EXPECT_EQ(items, want);
    }
}

}  // namespace
}  // namespace qb
