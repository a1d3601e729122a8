#pragma once
// Insertion order with reuse of vacated slots, as the .NET hash containers enumerate: a removal
// frees its slot, the next addition takes the slot freed most recently, else a new slot at the
// end. The stored orders that game rules depend on (tag sets, the topological sort's ready set)
// follow this, so it is reproduced exactly.
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/collections/net_dictionary.h"

namespace qb {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class SlotOrderedMap {
public:
    /// resetWhenEmpty: forget every slot when the last entry leaves (HashSet does, Dictionary not).
    explicit SlotOrderedMap(bool resetWhenEmpty = false) : resetWhenEmpty_(resetWhenEmpty) {}

    std::size_t size() const { return static_cast<std::size_t>(map_.Count()); }
    bool empty() const { return map_.Count() == 0; }
    bool contains(const Key& key) const { return map_.ContainsKey(key); }

    Value* find(const Key& key) { return map_.Find(key); }
    const Value* find(const Key& key) const { return map_.Find(key); }

    /// Adds the entry when the key is absent; returns the value and whether it was added.
    std::pair<Value*, bool> try_emplace(const Key& key, Value value = Value()) {
        bool added = map_.TryAdd(key, std::move(value));
        return {map_.Find(key), added};
    }

    bool erase(const Key& key) {
        if (!map_.Remove(key)) return false;
        if (resetWhenEmpty_ && map_.Count() == 0) map_.Clear();
        return true;
    }

    void clear() { map_.Clear(); }

    /// Calls f(key, value) in slot order.
    template <typename F>
    void ForEach(F&& f) const {
        map_.ForEach(std::forward<F>(f));
    }
    template <typename F>
    void ForEach(F&& f) {
        map_.ForEach(std::forward<F>(f));
    }
    std::vector<Key> Keys() const { return map_.Keys(); }

private:
    NetDictionary<Key, Value, Hash> map_;
    bool resetWhenEmpty_;
};

/// The set form (values unused).
template <typename Key, typename Hash = std::hash<Key>>
class SlotOrderedSet {
public:
    explicit SlotOrderedSet(bool resetWhenEmpty = true) : map_(resetWhenEmpty) {}
    bool Add(const Key& key) { return map_.try_emplace(key).second; }
    bool Remove(const Key& key) { return map_.erase(key); }
    bool Contains(const Key& key) const { return map_.contains(key); }
    int Count() const { return static_cast<int>(map_.size()); }
    std::vector<Key> Items() const { return map_.Keys(); }
    template <typename F>
    void ForEach(F&& f) const {
        map_.ForEach([&](const Key& k, const char&) { f(k); });
    }

private:
    SlotOrderedMap<Key, char, Hash> map_;
};

}  // namespace qb

namespace qb {

/// A small set of ints with the same slot order as SlotOrderedSet (vacated slots reused, all
/// slots forgotten when it empties), stored flat: cheap to copy, linear to search. For the
/// side-neighbour sets, which hold a handful of tiles.
class SlotIntSet {
public:
    SlotIntSet() = default;
    explicit SlotIntSet(bool) {}
    bool Add(int v) {
        if (Contains(v)) return false;
        if (!free_.empty()) {
            slots_[free_.back()] = v;
            free_.pop_back();
        } else {
            slots_.push_back(v);
        }
        ++count_;
        return true;
    }
    bool Remove(int v) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i] != v || v == kFree) continue;
            --count_;
            if (count_ == 0) {
                slots_.clear();
                free_.clear();
            } else {
                slots_[i] = kFree;
                free_.push_back(i);
            }
            return true;
        }
        return false;
    }
    bool Contains(int v) const {
        if (v == kFree) return false;
        for (int s : slots_)
            if (s == v) return true;
        return false;
    }
    int Count() const { return count_; }
    std::vector<int> Items() const {
        std::vector<int> out;
        out.reserve(count_);
        for (int s : slots_)
            if (s != kFree) out.push_back(s);
        return out;
    }
    template <typename F>
    void ForEach(F&& f) const {
        for (int s : slots_)
            if (s != kFree) f(s);
    }
    void Clear() {
        slots_.clear();
        free_.clear();
        count_ = 0;
    }

private:
    static constexpr int kFree = -2147483647 - 1;
    std::vector<int> slots_;
    std::vector<std::size_t> free_;
    int count_ = 0;
};

}  // namespace qb
