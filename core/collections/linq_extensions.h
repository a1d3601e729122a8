#pragma once
// Sequence helpers over anything iterable. Stateless; safe on any thread over data it owns
// (the solver's worker uses them).
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/collections/net_dictionary.h"

namespace qb {

/// The orderings of a list by position, in lexicographic order of positions, each a fresh array.
template <class T>
class PermutationSequence {
public:
    class iterator {
    public:
        using value_type = std::vector<T>;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(std::shared_ptr<const std::vector<T>> items) : items_(std::move(items)), done_(false) {
            order_.resize(items_->size());
            std::iota(order_.begin(), order_.end(), std::size_t{0});
        }
        std::vector<T> operator*() const {
            std::vector<T> out;
            out.reserve(order_.size());
            for (std::size_t i : order_) out.push_back((*items_)[i]);
            return out;
        }
        iterator& operator++() {
            done_ = !std::next_permutation(order_.begin(), order_.end());
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const iterator& other) const { return done_ == other.done_ && (done_ || order_ == other.order_); }

    private:
        std::shared_ptr<const std::vector<T>> items_;
        std::vector<std::size_t> order_;
        bool done_ = true;
    };

    explicit PermutationSequence(std::vector<T> items) : items_(std::make_shared<const std::vector<T>>(std::move(items))) {}
    iterator begin() const { return iterator(items_); }
    iterator end() const { return iterator(); }

private:
    std::shared_ptr<const std::vector<T>> items_;
};

struct LinqExtensions {
    template <class Seq>
    using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<Seq&>()))>;

    /// Calls action(element) or action(element, position) in order; a throw stops the walk.
    template <class Seq, class F>
    static void ForEach(Seq&& enumeration, F&& action) {
        int i = 0;
        for (auto&& v : enumeration) {
            if constexpr (std::is_invocable_v<F&, decltype(v), int>) action(v, i++);
            else action(v);
        }
    }

    /// (elements that pass, elements that fail), each in source order; pred once per element.
    template <class Seq, class Pred>
    static std::pair<std::vector<ElementOf<Seq>>, std::vector<ElementOf<Seq>>> Fork(const Seq& source, Pred&& pred) {
        std::pair<std::vector<ElementOf<Seq>>, std::vector<ElementOf<Seq>>> out;
        for (const auto& v : source) (pred(v) ? out.first : out.second).push_back(v);
        return out;
    }
    /// Fork with every element mapped through resultSelector: the grouping happens at the call,
    /// the mapping each time a returned sequence is walked, element by element.
    template <class Seq, class Pred, class Sel>
    static auto Fork(const Seq& source, Pred&& pred, Sel resultSelector) {
        auto groups = Fork(source, pred);
        auto map = [resultSelector](const ElementOf<Seq>& v) { return std::invoke(resultSelector, v); };
        return std::pair(std::ranges::owning_view(std::move(groups.first)) | std::views::transform(map),
                         std::ranges::owning_view(std::move(groups.second)) | std::views::transform(map));
    }

    /// Position of the first element equal to value, or -1.
    template <class Seq, class T>
    static int IndexOf(const Seq& obj, const T& value) {
        return IndexOf(obj, value, [](const auto& a, const auto& b) { return a == b; });
    }
    /// The same under a comparer called as comparer(element, value).
    template <class Seq, class T, class Eq>
    static int IndexOf(const Seq& obj, const T& value, Eq&& comparer) {
        int i = 0;
        for (const auto& v : obj) {
            if (comparer(v, value)) return i;
            ++i;
        }
        return -1;
    }

    /// Calls f with every ordering of the source, in lexicographic order of positions, until f
    /// returns false (f may also return void). Equal elements are not merged.
    template <class Seq, class F>
    static void ForEachPermutation(const Seq& source, F&& f) {
        std::vector<ElementOf<Seq>> items(std::begin(source), std::end(source));
        std::vector<std::size_t> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        std::vector<ElementOf<Seq>> current(items.size());
        do {
            for (std::size_t i = 0; i < order.size(); ++i) current[i] = items[order[i]];
            if constexpr (std::is_same_v<std::invoke_result_t<F&, const std::vector<ElementOf<Seq>>&>, bool>) {
                if (!f(static_cast<const std::vector<ElementOf<Seq>>&>(current))) return;
            } else {
                f(static_cast<const std::vector<ElementOf<Seq>>&>(current));
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
    /// Every ordering as fresh arrays, n! of them (one empty array for an empty source), made one
    /// at a time while the result is walked; the source is read once, at the call.
    template <class Seq>
    static PermutationSequence<ElementOf<Seq>> Permutate(const Seq& source) {
        return PermutationSequence<ElementOf<Seq>>(std::vector<ElementOf<Seq>>(std::begin(source), std::end(source)));
    }

    /// The elements for which the test is false, in order. Lazy: nothing is read at the call; each
    /// walk reads the source anew and tests an element when it is reached.
    template <class Seq, class Pred>
    static auto WhereNot(Seq&& enumeration, Pred action) {
        return std::views::all(std::forward<Seq>(enumeration)) |
               std::views::filter([action](const auto& v) { return !std::invoke(action, v); });
    }

    /// Population standard deviation; 0 for fewer than two values.
    template <class Seq>
    static double StdDev(const Seq& values) {
        std::size_t count = 0;
        double sum = 0;
        for (const auto& v : values) {
            ++count;
            sum += static_cast<double>(v);
        }
        if (count < 2) return 0;
        double mean = sum / static_cast<double>(count);
        double sq = 0;
        for (const auto& v : values) sq += (static_cast<double>(v) - mean) * (static_cast<double>(v) - mean);
        return std::sqrt(sq / static_cast<double>(count));
    }
};

/// Conversions into the serialisable (.NET-ordered) dictionary.
struct SDLinqExtensions {
    /// A new dictionary of keySelector(e) -> elementSelector(e), in source order; a key met twice
    /// throws the dictionary's duplicate-key ArgumentException at its second occurrence.
    template <class Seq, class KeySel, class ElemSel>
    static auto ToSerializableDictionary(const Seq& source, KeySel&& keySelector, ElemSel&& elementSelector) {
        using E = LinqExtensions::ElementOf<Seq>;
        using K = std::remove_cvref_t<std::invoke_result_t<KeySel&, const E&>>;
        using V = std::remove_cvref_t<std::invoke_result_t<ElemSel&, const E&>>;
        NetDictionary<K, V> out;
        Fill(out, source, keySelector, elementSelector);
        return out;
    }
    /// The same, its keys hashed and compared by the given functions.
    template <class Seq, class KeySel, class ElemSel, class Hash, class Eq>
    static auto ToSerializableDictionary(const Seq& source, KeySel&& keySelector, ElemSel&& elementSelector, Hash hash,
                                         Eq equal) {
        using E = LinqExtensions::ElementOf<Seq>;
        using K = std::remove_cvref_t<std::invoke_result_t<KeySel&, const E&>>;
        using V = std::remove_cvref_t<std::invoke_result_t<ElemSel&, const E&>>;
        NetDictionary<K, V, Hash, Eq> out(std::move(hash), std::move(equal));
        Fill(out, source, keySelector, elementSelector);
        return out;
    }

private:
    template <class D, class Seq, class KeySel, class ElemSel>
    static void Fill(D& out, const Seq& source, KeySel& keySelector, ElemSel& elementSelector) {
        for (const auto& e : source) {
            auto key = keySelector(e);
            auto value = elementSelector(e);
            out.Add(key, std::move(value));
        }
    }
};

}  // namespace qb
