#pragma once
// A set that enumerates its elements in the order they were first added, with constant-time
// Add, Remove and Contains (a hash map onto the nodes of a linked list). Changing the set while
// one of its enumerations is in progress makes that enumeration's next step throw
// InvalidOperationException, as a C# enumerator does; walk a copy (ToVector) to change it.
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

#include "core/base/errors.h"
#include "core/collections/null_ref.h"

namespace qb {

template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class OrderedSet {
    using List = std::list<T>;

public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        iterator() = default;
        reference operator*() const { return *it_; }
        pointer operator->() const { return &*it_; }
        iterator& operator++() {
            if (set_ && version_ != set_->version_)
                throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
            ++it_;
            return *this;
        }
        iterator operator++(int) {
            iterator t = *this;
            ++*this;
            return t;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.it_ == b.it_; }

    private:
        friend class OrderedSet;
        iterator(const OrderedSet* set, typename List::const_iterator it) : set_(set), it_(it), version_(set->version_) {}
        const OrderedSet* set_ = nullptr;
        typename List::const_iterator it_;
        std::uint64_t version_ = 0;
    };
    using const_iterator = iterator;

    OrderedSet() = default;
    /// Elements are compared by this hash and equality (e.g. case-insensitive names).
    explicit OrderedSet(Hash hash, KeyEqual equal = KeyEqual()) : map_(16, std::move(hash), std::move(equal)) {}
    OrderedSet(const OrderedSet& other) : map_(16, other.map_.hash_function(), other.map_.key_eq()) {
        for (const auto& v : other.list_) Add(v);
    }
    OrderedSet& operator=(const OrderedSet& other) {
        if (this != &other) {
            Clear();
            for (const auto& v : other.list_) Add(v);
        }
        return *this;
    }

    int Count() const { return static_cast<int>(map_.size()); }
    virtual bool IsReadOnly() const { return false; }
    virtual ~OrderedSet() = default;

    /// True when added; false when an equal element is present (it keeps its first position).
    /// ArgumentNullException for a null pointer.
    bool Add(const T& item) {
        if (IsNullRef(item)) throw ArgumentNullException("Value cannot be null. (Parameter 'key')");
        if (map_.find(item) != map_.end()) return false;
        list_.push_back(item);
        map_.emplace(item, std::prev(list_.end()));
        ++version_;
        return true;
    }
    /// True when an equal element was removed; false for an absent or null item.
    bool Remove(const T& item) {
        if (IsNullRef(item)) return false;
        auto found = map_.find(item);
        if (found == map_.end()) return false;
        auto node = found->second;
        map_.erase(found);
        list_.erase(node);
        ++version_;
        return true;
    }
    bool Contains(const T& item) const {
        if (IsNullRef(item)) return false;
        return map_.find(item) != map_.end();
    }
    /// The stored element equal to item (it may carry more than the comparer looks at); null
    /// when absent or for a null item.
    const T* Find(const T& item) const {
        if (IsNullRef(item)) return nullptr;
        auto found = map_.find(item);
        return found == map_.end() ? nullptr : &*found->second;
    }
    void Clear() {
        list_.clear();
        map_.clear();
        ++version_;
    }
    /// Copies the elements in order into array from arrayIndex; ArgumentException when too small.
    template <class Array>
    void CopyTo(Array& array, int arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + list_.size() > std::size(array))
            throw ArgumentException("Destination array was not long enough. Check the destination index, length, and the array's lower bounds.");
        std::size_t i = static_cast<std::size_t>(arrayIndex);
        for (const auto& v : list_) array[i++] = v;
    }
    std::vector<T> ToVector() const { return std::vector<T>(list_.begin(), list_.end()); }

    iterator begin() const { return iterator(this, list_.begin()); }
    iterator end() const { return iterator(this, list_.end()); }

private:
    List list_;
    std::unordered_map<T, typename List::const_iterator, Hash, KeyEqual> map_;
    std::uint64_t version_ = 0;
};

}  // namespace qb
