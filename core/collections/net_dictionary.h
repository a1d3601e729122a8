#pragma once
// A map that enumerates like a .NET Dictionary: entries live in slots; a new key takes the most
// recently freed slot when there is one (last freed, first reused), else a new slot after all
// others; replacing a value keeps its slot. Enumeration walks the slots in order.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/errors.h"

namespace qb {

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class NetDictionary {
public:
    using Entry = std::pair<K, V>;

    NetDictionary() = default;
    explicit NetDictionary(Hash hash, KeyEqual equal = KeyEqual()) : index_(16, std::move(hash), std::move(equal)) {}

    int Count() const { return static_cast<int>(index_.size()); }
    bool ContainsKey(const K& key) const { return index_.count(key) > 0; }

    /// False (and nothing changes) when the key is present.
    bool TryAdd(const K& key, V value) {
        if (ContainsKey(key)) return false;
        Place(key, std::move(value));
        return true;
    }
    /// ArgumentException when the key is present.
    void Add(const K& key, V value) {
        if (!TryAdd(key, std::move(value))) throw ArgumentException("An item with the same key has already been added.");
    }
    /// Adds, or replaces the value in its slot.
    void Set(const K& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) slots_[it->second]->second = std::move(value);
        else Place(key, std::move(value));
    }
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        std::size_t slot = it->second;
        index_.erase(it);
        slots_[slot].reset();
        free_.push_back(slot);
        return true;
    }
    void Clear() {
        index_.clear();
        slots_.clear();
        free_.clear();
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }
    bool TryGetValue(const K& key, V& value) const {
        if (const V* v = Find(key)) {
            value = *v;
            return true;
        }
        return false;
    }
    /// KeyNotFoundException when absent.
    const V& at(const K& key) const {
        if (const V* v = Find(key)) return *v;
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }
    V& at(const K& key) {
        if (V* v = Find(key)) return *v;
        throw KeyNotFoundException("The given key was not present in the dictionary.");
    }

    /// Calls f(key, value) in slot order.
    template <class F>
    void ForEach(F&& f) const {
        for (const auto& slot : slots_)
            if (slot) f(slot->first, slot->second);
    }
    template <class F>
    void ForEach(F&& f) {
        for (auto& slot : slots_)
            if (slot) f(static_cast<const K&>(slot->first), slot->second);
    }
    /// The entries in slot order (a copy).
    std::vector<Entry> Entries() const {
        std::vector<Entry> out;
        out.reserve(index_.size());
        for (const auto& slot : slots_)
            if (slot) out.push_back(*slot);
        return out;
    }
    std::vector<K> Keys() const {
        std::vector<K> out;
        for (const auto& slot : slots_)
            if (slot) out.push_back(slot->first);
        return out;
    }

private:
    void Place(const K& key, V value) {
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
    }

    std::vector<std::optional<Entry>> slots_;
    std::vector<std::size_t> free_;
    std::unordered_map<K, std::size_t, Hash, KeyEqual> index_;
};

}  // namespace qb
