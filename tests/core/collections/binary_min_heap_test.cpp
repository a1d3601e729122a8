/*
 * Pins down the order in which BinaryMinHeap hands out elements and, through ToArray, the exact
 * array layout after a removal from the middle. Initialize is given arrays that already satisfy
 * the heap order, so each expected layout can be traced by hand from the starting positions.
 * Further tests cover the errors of an empty heap, index bounds, writes by index and the union of
 * two heaps.
 */
#include "core/collections/binary_min_heap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"

namespace qb {
namespace {

// The tag takes no part in CompareTo, so it reveals which of several equal keys left first.
struct Keyed {
    int key;
    char tag;
    int CompareTo(const Keyed& o) const { return key < o.key ? -1 : key > o.key ? 1 : 0; }
};

// Empties the caller's heap and returns the tags in extraction order.
std::string Drain(BinaryMinHeap<Keyed>& heap) {
    std::string out;
    while (!heap.IsEmpty()) out += heap.ExtractMin().tag;
    return out;
}

TEST(BinaryMinHeapTest, EqualKeysLeaveInSiftOrderNotInsertionOrder) {
    BinaryMinHeap<Keyed> heap;
    // Adding d gives [d, a, c, b]. Extracting d moves the last element b to the root, where equal
    // keys do not sink; next c moves up the same way, and a leaves last.
    for (Keyed k : {Keyed{5, 'a'}, Keyed{5, 'b'}, Keyed{5, 'c'}, Keyed{1, 'd'}}) heap.Add(k);
    EXPECT_EQ(Drain(heap), "dbca");  // 1, then b, c, a
}

TEST(BinaryMinHeapTest, FilterOneRestoresOrderAtTheHole) {
    BinaryMinHeap<int> heap;
    heap.Initialize({1, 5, 2, 6, 7, 3, 4});
    // The last element 4 fills the hole at position 3, then rises above its parent 5, giving 1, 4,
    // 2, 5, 7, 3.
    EXPECT_TRUE(heap.FilterOne([](int v) { return v == 6; }));
    EXPECT_EQ(heap.ToArray(), (std::vector<int>{1, 4, 2, 5, 7, 3}));
    std::vector<int> out;
    while (!heap.IsEmpty()) out.push_back(heap.ExtractMin());
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

TEST(BinaryMinHeapTest, FilterOneTakesTheFirstMatchByPosition) {
    BinaryMinHeap<int> heap;
    heap.Initialize({1, 5, 2, 6, 7, 3, 4});
    EXPECT_TRUE(heap.FilterOne([](int v) { return v > 4; }));  // 5 at position 1, not 7 or 6
    EXPECT_EQ(heap.ToArray(), (std::vector<int>{1, 4, 2, 6, 7, 3}));
    EXPECT_FALSE(heap.FilterOne([](int v) { return v > 100; }));
    EXPECT_EQ(heap.Count(), 6);
    EXPECT_TRUE(heap.FilterOne([](int v) { return v == 3; }));  // the last element
    EXPECT_EQ(heap.ToArray(), (std::vector<int>{1, 4, 2, 6, 7}));
}

TEST(BinaryMinHeapTest, EmptyHeapErrorsAndIndexer) {
    BinaryMinHeap<int> heap;
    // The unary plus turns each lambda into a plain function pointer, as the list needs a single
    // element type. Clear throws on an empty heap just like the others.
    for (auto op : {+[](BinaryMinHeap<int>& h) { h.Peek(); }, +[](BinaryMinHeap<int>& h) { h.RemoveMin(); },
                    +[](BinaryMinHeap<int>& h) { h.ExtractMin(); }, +[](BinaryMinHeap<int>& h) { h.Clear(); }}) {
        try {
            op(heap);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Heap is empty.");
        }
    }
    heap.Add(3);
    heap.Initialize({});  // keeps the elements
    EXPECT_EQ(heap.Count(), 1);
    EXPECT_THROW(heap[1], IndexOutOfRangeException);
    EXPECT_THROW(heap[-1], IndexOutOfRangeException);
    heap.RemoveMin();
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_THROW(BinaryMinHeap<int>(-1, DefaultComparer<int>()), ArgumentOutOfRangeException);
}

TEST(BinaryMinHeapTest, IndexerWriteSiftsAndUnionDrainsBoth) {
    BinaryMinHeap<int> heap;
    heap.Initialize({1, 5, 2, 6, 7, 3, 4});
    // The 7 at position 4 becomes 0 and swaps with 5, then with 1.
    heap.Set(4, 0);  // rises to the root
    EXPECT_EQ(heap.Peek(), 0);
    heap.Set(0, 9);  // sinks
    EXPECT_EQ(heap.Peek(), 1);
    BinaryMinHeap<int> a, b;
    a.Add(3);
    a.Add(1);
    b.Add(2);
    // Union drains both sources. After 1 and 2 are extracted, 3 alone is left for ToMaxHeap.
    auto u = BinaryMinHeap<int>::Union(&a, &b);
    EXPECT_TRUE(a.IsEmpty() && b.IsEmpty());
    EXPECT_EQ(u.ExtractMin(), 1);
    EXPECT_EQ(u.ExtractMin(), 2);
    EXPECT_THROW(BinaryMinHeap<int>::Union(&a, nullptr), ArgumentNullException);
    auto max = u.ToMaxHeap();
    EXPECT_EQ(max.Peek(), 3);
}

}  // namespace
}  // namespace qb
