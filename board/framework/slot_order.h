#pragma once
// Insertion order with reuse of vacated slots, as the .NET hash containers enumerate: a removal
// frees its slot, the next addition takes the slot freed most recently, else a new slot at the
// end. The stored orders that game rules depend on (tag sets, the topological sort's ready set)
// follow this, so it is reproduced exactly.
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qb {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class SlotOrderedMap {
public:
    /// resetWhenEmpty: forget every slot when the last entry leaves (HashSet does, Dictionary not).
    explicit SlotOrderedMap(bool resetWhenEmpty = false) : resetWhenEmpty_(resetWhenEmpty) {}

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    bool contains(const Key& key) const { return index_.count(key) != 0; }

    Value* find(const Key& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }
    const Value* find(const Key& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }

    /// Adds the entry when the key is absent; returns the value and whether it was added.
    std::pair<Value*, bool> try_emplace(const Key& key, Value value = Value()) {
        auto it = index_.find(key);
        if (it != index_.end()) return {&slots_[it->second]->second, false};
        std::size_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            slots_[slot].emplace(key, std::move(value));
        } else {
            slot = slots_.size();
            slots_.emplace_back(std::in_place, key, std::move(value));
        }
        index_.emplace(key, slot);
        return {&slots_[slot]->second, true};
    }

    bool erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        std::size_t slot = it->second;
        index_.erase(it);
        slots_[slot].reset();
        if (index_.empty() && resetWhenEmpty_) {
            slots_.clear();
            free_.clear();
        } else {
            free_.push_back(slot);
        }
        return true;
    }

    void clear() {
        index_.clear();
        slots_.clear();
        free_.clear();
    }

    /// Calls f(key, value) in slot order.
    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& s : slots_)
            if (s) f(s->first, s->second);
    }
    template <typename F>
    void ForEach(F&& f) {
        for (auto& s : slots_)
            if (s) f(s->first, s->second);
    }
    std::vector<Key> Keys() const {
        std::vector<Key> keys;
        keys.reserve(size());
        ForEach([&](const Key& k, const Value&) { keys.push_back(k); });
        return keys;
    }

private:
    std::vector<std::optional<std::pair<Key, Value>>> slots_;
    std::vector<std::size_t> free_;
    std::unordered_map<Key, std::size_t, Hash> index_;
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
