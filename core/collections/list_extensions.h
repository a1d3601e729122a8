#pragma once
// Small operations on concrete collections: shuffling and random picks over Rand, EnqueueRange,
// and a read-only view of a collection.
#include <functional>
#include <iterator>
#include <queue>
#include <utility>

#include "core/base/errors.h"
#include "core/random/rand.h"

namespace qb {

struct ListExtensions {
    /// Fisher-Yates from the end with Rand::global(): k = Int(n) for n = count .. 2, then the
    /// elements at n - 1 and k are exchanged (read both, write k first).
    template <class List>
    static void Shuffle(List& list) {
        Shuffle(list, Rand::global());
    }
    /// The same with a given source.
    template <class List>
    static void Shuffle(List& list, Rand& rnd) {
        int n = static_cast<int>(std::size(list));
        while (n > 1) {
            int k = rnd.Int(n);
            --n;
            auto atN = list[static_cast<std::size_t>(n)];
            auto atK = list[static_cast<std::size_t>(k)];
            list[static_cast<std::size_t>(k)] = atN;
            list[static_cast<std::size_t>(n)] = atK;
        }
    }

    /// The element at Int(count) of rnd; the default value, without drawing, for an empty list.
    template <class List>
    static auto GetRandomElement(const List& list, Rand& rnd) {
        using T = std::remove_cvref_t<decltype(list[0])>;
        if (std::size(list) == 0) return T{};
        return T(list[static_cast<std::size_t>(rnd.Int(static_cast<int>(std::size(list))))]);
    }
    template <class List>
    static auto GetRandomElement(const List& list) {
        return GetRandomElement(list, Rand::global());
    }
    /// Weighted pick: r = Int(total), drawn once; the first element owns the top w0 values of
    /// [0, total), the next the w1 below them, and so on. All weights 0 give the first element;
    /// an empty list gives the default value (after drawing Int(0)).
    template <class List, class Weight>
    static auto GetRandomElement(const List& list, Rand& rnd, Weight&& weightSelector) {
        using T = std::remove_cvref_t<decltype(list[0])>;
        int total = 0;
        for (const auto& v : list) total += weightSelector(v);
        int r = rnd.Int(total);
        int remaining = total;
        for (const auto& v : list) {
            remaining -= weightSelector(v);
            if (remaining <= r) return T(v);
        }
        return T{};
    }

    /// True for no list and for an empty one.
    template <class List>
    static bool IsNullOrEmpty(const List* list) {
        return list == nullptr || std::size(*list) == 0;
    }
};

struct QueueExtensions {
    template <class Queue, class Seq>
    static void EnqueueRange(Queue& queue, const Seq& enumerable) {
        for (const auto& v : enumerable) queue.push(v);
    }
};

/// A live read-only view of a collection: its count and its elements, nothing else.
template <class Collection>
class ReadOnlyCollectionAdapter {
public:
    explicit ReadOnlyCollectionAdapter(const Collection& source) : _source(&source) {}
    int Count() const { return static_cast<int>(std::size(*_source)); }
    auto begin() const { return std::begin(*_source); }
    auto end() const { return std::end(*_source); }

private:
    const Collection* _source;
};

struct CollectionExtensions {
    /// ArgumentNullException for no source.
    template <class Collection>
    static ReadOnlyCollectionAdapter<Collection> AsReadOnly(const Collection* source) {
        if (!source) throw ArgumentNullException("Value cannot be null. (Parameter 'source')");
        return ReadOnlyCollectionAdapter<Collection>(*source);
    }
};

}  // namespace qb
