#pragma once
// A binary min-heap in one array, ordered by a three-way comparer. The sift rules are fixed
// (an element rises only past strictly greater parents; of two equal children the left is
// taken), which fixes the order in which equal elements leave: 5a, 5b, 5c, 1 added in that order
// leave as 1, 5b, 5c, 5a. Timer buckets rely on it for timers due at the same moment.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/errors.h"

namespace qb {

/// The default ordering: a.CompareTo(b) when T (or what T points to) has one, else <.
template <class T>
struct DefaultComparer {
    int operator()(const T& a, const T& b) const {
        if constexpr (requires { a.CompareTo(b); }) {
            return a.CompareTo(b);
        } else if constexpr (requires { a->CompareTo(*b); }) {
            return a->CompareTo(*b);
        } else {
            return a < b ? -1 : (b < a ? 1 : 0);
        }
    }
};

/// The mirror ordering, for the max-heap.
template <class Compare>
struct ReverseComparer {
    Compare inner;
    template <class T>
    int operator()(const T& a, const T& b) const {
        return inner(b, a);
    }
};

template <class T, class Compare = DefaultComparer<T>>
class BinaryMinHeap {
public:
    BinaryMinHeap() = default;
    explicit BinaryMinHeap(Compare comparer) : comparer_(std::move(comparer)) {}
    /// ArgumentOutOfRangeException for a negative capacity.
    BinaryMinHeap(int capacity, Compare comparer) : comparer_(std::move(comparer)) {
        if (capacity < 0) throw ArgumentOutOfRangeException("Non-negative number required. (Parameter 'capacity')");
        collection_.reserve(static_cast<std::size_t>(capacity));
    }

    int Count() const { return static_cast<int>(collection_.size()); }
    bool IsEmpty() const { return collection_.empty(); }

    /// The element at array position i (not the i-th smallest); IndexOutOfRangeException.
    const T& operator[](int i) const {
        Check(i);
        return collection_[static_cast<std::size_t>(i)];
    }
    /// Replaces the element at i and restores the heap from there.
    void Set(int i, T value) {
        Check(i);
        collection_[static_cast<std::size_t>(i)] = std::move(value);
        if (i != 0 && Less(i, Parent(i))) SiftUp(i);
        else SiftDown(i, Count() - 1);
    }

    /// An empty list changes nothing; otherwise the heap is rebuilt over the list's elements.
    void Initialize(const std::vector<T>& list) {
        if (list.empty()) return;
        collection_ = list;
        RebuildHeap();
    }
    void Add(T x) {
        collection_.push_back(std::move(x));
        SiftUp(Count() - 1);
    }
    /// The root; Exception "Heap is empty." when empty.
    const T& Peek() const {
        if (IsEmpty()) throw Exception("Heap is empty.");
        return collection_.front();
    }
    /// Removes the root; Exception "Heap is empty." when empty.
    void RemoveMin() {
        if (IsEmpty()) throw Exception("Heap is empty.");
        Swap(0, Count() - 1);
        collection_.pop_back();
        SiftDown(0, Count() - 1);
    }
    T ExtractMin() {
        T root = Peek();
        RemoveMin();
        return root;
    }
    /// Removes the first element by array position that the predicate accepts; false when none.
    template <class Pred>
    bool FilterOne(Pred&& pred) {
        int n = Count();
        for (int i = 0; i < n; ++i) {
            if (!pred(collection_[static_cast<std::size_t>(i)])) continue;
            int last = n - 1;
            Swap(i, last);
            collection_.pop_back();
            if (i != last) {
                if (i != 0 && Less(i, Parent(i))) SiftUp(i);
                else SiftDown(i, Count() - 1);
            }
            return true;
        }
        return false;
    }
    /// Exception "Heap is empty." when already empty.
    void Clear() {
        if (IsEmpty()) throw Exception("Heap is empty.");
        collection_.clear();
    }
    /// Re-establishes heap order over the array as it stands.
    void RebuildHeap() {
        int last = Count() - 1;
        for (int n = last / 2; n >= 0; --n) SiftDown(n, last);
    }
    std::vector<T> ToArray() const { return collection_; }
    std::vector<T> ToList() const { return collection_; }

    /// A max-heap with the mirrored comparer over a copy of the elements.
    BinaryMinHeap<T, ReverseComparer<Compare>> ToMaxHeap() const {
        BinaryMinHeap<T, ReverseComparer<Compare>> heap(Count(), ReverseComparer<Compare>{comparer_});
        heap.Initialize(collection_);
        return heap;
    }
    /// All of a (ascending), then all of b, into a new heap with the default ordering; both are
    /// left empty. ArgumentNullException "Null heaps are not allowed." for a missing heap.
    static BinaryMinHeap Union(BinaryMinHeap* a, BinaryMinHeap* b) {
        if (!a || !b) throw ArgumentNullException("Null heaps are not allowed.");
        BinaryMinHeap result(a->Count() + b->Count(), Compare());
        while (!a->IsEmpty()) result.Add(a->ExtractMin());
        while (!b->IsEmpty()) result.Add(b->ExtractMin());
        return result;
    }

private:
    static int Parent(int i) { return (i - 1) / 2; }
    bool Less(int i, int j) const {
        return comparer_(collection_[static_cast<std::size_t>(i)], collection_[static_cast<std::size_t>(j)]) < 0;
    }
    void Check(int i) const {
        if (i < 0 || i >= Count()) throw IndexOutOfRangeException("Index was outside the bounds of the array.");
    }
    void Swap(int i, int j) {
        if (i == j || Count() < 2) return;
        std::swap(collection_[static_cast<std::size_t>(i)], collection_[static_cast<std::size_t>(j)]);
    }
    void SiftUp(int i) {
        while (true) {
            int p = Parent(i);
            if (!Less(i, p)) return;  // at the root the element meets itself
            Swap(i, p);
            i = p;
        }
    }
    void SiftDown(int i, int last) {
        while (true) {
            int l = 2 * i + 1, r = 2 * i + 2, s = i;
            if (l <= last && Less(l, i)) s = l;
            if (r <= last && Less(r, s)) s = r;
            if (s == i) return;
            Swap(i, s);
            i = s;
        }
    }

    std::vector<T> collection_;
    Compare comparer_{};
};

}  // namespace qb
