#pragma once
// A live read-only view of a hash set: queries answer from the wrapped set (its comparer, its
// order), every modification throws NotSupportedException "Set is a read only set.".
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/base/errors.h"

namespace qb {

/// The read-only set interface: count, membership, enumeration and the set comparisons.
template <class T>
class IReadOnlySet {
public:
    virtual ~IReadOnlySet() = default;
    virtual int Count() const = 0;
    virtual bool Contains(const T& item) const = 0;
    /// Calls f for every element in the wrapped set's order.
    virtual void ForEach(const std::function<void(const T&)>& f) const = 0;
    bool IsReadOnly() const { return true; }

    std::vector<T> ToVector() const {
        std::vector<T> out;
        ForEach([&](const T& v) { out.push_back(v); });
        return out;
    }
    template <class Seq>
    bool Overlaps(const Seq& other) const {
        for (const auto& v : other)
            if (Contains(v)) return true;
        return false;
    }
    template <class Seq>
    bool IsSupersetOf(const Seq& other) const {
        for (const auto& v : other)
            if (!Contains(v)) return false;
        return true;
    }
    template <class Seq>
    bool IsSubsetOf(const Seq& other) const {
        std::unordered_set<T> o(std::begin(other), std::end(other));
        bool all = true;
        ForEach([&](const T& v) { all = all && o.count(v) > 0; });
        return all;
    }
    template <class Seq>
    bool SetEquals(const Seq& other) const {
        std::unordered_set<T> o(std::begin(other), std::end(other));
        return IsSubsetOf(o) && IsSupersetOf(o);
    }
    template <class Seq>
    bool IsProperSubsetOf(const Seq& other) const {
        std::unordered_set<T> o(std::begin(other), std::end(other));
        return IsSubsetOf(o) && static_cast<int>(o.size()) > Count();
    }
    template <class Seq>
    bool IsProperSupersetOf(const Seq& other) const {
        std::unordered_set<T> o(std::begin(other), std::end(other));
        return IsSupersetOf(o) && static_cast<int>(o.size()) < Count();
    }

    // Modifications are refused.
    [[noreturn]] bool Add(const T&) { Refuse(); }
    [[noreturn]] bool Remove(const T&) { Refuse(); }
    [[noreturn]] void Clear() { Refuse(); }
    template <class Seq>
    [[noreturn]] void UnionWith(const Seq&) { Refuse(); }
    template <class Seq>
    [[noreturn]] void IntersectWith(const Seq&) { Refuse(); }
    template <class Seq>
    [[noreturn]] void ExceptWith(const Seq&) { Refuse(); }
    template <class Seq>
    [[noreturn]] void SymmetricExceptWith(const Seq&) { Refuse(); }

private:
    [[noreturn]] static void Refuse() { throw NotSupportedException("Set is a read only set."); }
};

template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class ReadOnlySet final : public IReadOnlySet<T> {
public:
    using Set = std::unordered_set<T, Hash, KeyEqual>;

    /// A live view sharing the set.
    explicit ReadOnlySet(std::shared_ptr<const Set> set) : set_(std::move(set)) {}
    /// A live view of a set the caller keeps alive.
    explicit ReadOnlySet(const Set& set) : set_(std::shared_ptr<const Set>(std::shared_ptr<const Set>(), &set)) {}

    int Count() const override { return static_cast<int>(set_->size()); }
    bool Contains(const T& item) const override { return set_->count(item) > 0; }
    void ForEach(const std::function<void(const T&)>& f) const override {
        for (const auto& v : *set_) f(v);
    }
    typename Set::const_iterator begin() const { return set_->begin(); }
    typename Set::const_iterator end() const { return set_->end(); }
    /// The elements copied into array from arrayIndex.
    template <class Array>
    void CopyTo(Array& array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + set_->size() > std::size(array))
            throw ArgumentException("Destination array was not long enough. Check the destination index, length, and the array's lower bounds.");
        std::size_t i = static_cast<std::size_t>(arrayIndex);
        for (const auto& v : *set_) array[i++] = v;
    }

private:
    std::shared_ptr<const Set> set_;
};

/// A read-only view that owns the set it is given.
template <class T, class Hash, class KeyEqual>
std::shared_ptr<ReadOnlySet<T, Hash, KeyEqual>> AsReadOnly(std::unordered_set<T, Hash, KeyEqual>&& set) {
    return std::make_shared<ReadOnlySet<T, Hash, KeyEqual>>(
        std::make_shared<const std::unordered_set<T, Hash, KeyEqual>>(std::move(set)));
}
/// A live read-only view of a shared set.
template <class T, class Hash, class KeyEqual>
std::shared_ptr<ReadOnlySet<T, Hash, KeyEqual>> AsReadOnly(std::shared_ptr<std::unordered_set<T, Hash, KeyEqual>> set) {
    return std::make_shared<ReadOnlySet<T, Hash, KeyEqual>>(std::shared_ptr<const std::unordered_set<T, Hash, KeyEqual>>(std::move(set)));
}

}  // namespace qb
