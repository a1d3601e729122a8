#pragma once
// Layers of styles under keys with priorities, merged into one result of style class T. Layers
// apply in ascending priority (later wins); equal priorities keep the slot order of the layer
// table, where a new layer takes the most recently vacated slot, so among equal priorities the
// layer in the later slot wins. The result is cached until the layers change.
#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/base/event.h"
#include "core/collections/net_dictionary.h"
#include "core/styles/style.h"

namespace qb {

template <class T, class Key = const void*, class KeyHash = std::hash<Key>>
class StyleResolver {
public:
    /// Raised after every change (nothing in the game subscribes).
    Event<StyleResolver&> ResultModified;

    /// Adds or replaces the layer of key; false when nothing changed (same style, same priority).
    bool Add(const Key& key, std::shared_ptr<StyleInstance> style, int priority) {
        PriorityKey pk{key, priority};
        auto known = _keyDict.find(key);
        if (known != _keyDict.end()) {
            if (known->second != priority) {
                _styleStack.Remove(PriorityKey{key, known->second});
                known->second = priority;
            }
        } else {
            _keyDict.emplace(key, priority);
        }
        if (auto* current = _styleStack.Find(pk)) {
            if (*current == style) return false;
            *current = std::move(style);
        } else {
            _styleStack.Set(pk, std::move(style));
        }
        Notify();
        return true;
    }
    /// Drops the layer of key; false when there was none.
    bool Remove(const Key& key) {
        auto known = _keyDict.find(key);
        if (known == _keyDict.end()) return false;
        bool removed = _styleStack.Remove(PriorityKey{key, known->second});
        _keyDict.erase(known);
        if (!removed) return false;
        Notify();
        return true;
    }
    /// The merged style: a new T overridden by every layer in application order (empty values
    /// included); the same object until the next change.
    std::shared_ptr<T> Result() {
        if (_resultCache) return _resultCache;
        auto result = std::make_shared<T>();
        for (const auto& layer : Layers()) result->Override(*layer, true);
        _resultCache = result;
        return result;
    }
    /// The layers' styles in application order.
    std::vector<std::shared_ptr<StyleInstance>> Layers() const {
        std::vector<std::shared_ptr<StyleInstance>> out;
        for (const auto& entry : Ordered()) out.push_back(entry.second);
        return out;
    }
    /// Each layer (whose key passes the filter) restricted to T's fields, in application order.
    std::vector<std::shared_ptr<T>> Decompose(const std::function<bool(const Key&)>& filter = nullptr) const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& entry : Ordered()) {
            if (filter && !filter(entry.first.key)) continue;
            auto t = std::make_shared<T>();
            t->Override(*entry.second, true);
            out.push_back(t);
        }
        return out;
    }

private:
    struct PriorityKey {
        Key key;
        int priority;
        friend bool operator==(const PriorityKey& a, const PriorityKey& b) { return a.key == b.key && a.priority == b.priority; }
    };
    struct PriorityKeyHash {
        std::size_t operator()(const PriorityKey& k) const { return KeyHash()(k.key) * 31 + std::hash<int>()(k.priority); }
    };

    std::vector<std::pair<PriorityKey, std::shared_ptr<StyleInstance>>> Ordered() const {
        auto entries = _styleStack.Entries();
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first.priority < b.first.priority; });
        return entries;
    }
    void Notify() {
        _resultCache = nullptr;
        ResultModified.Invoke(*this);
    }

    std::unordered_map<Key, int, KeyHash> _keyDict;
    NetDictionary<PriorityKey, std::shared_ptr<StyleInstance>, PriorityKeyHash> _styleStack;
    std::shared_ptr<T> _resultCache;
};

}  // namespace qb
