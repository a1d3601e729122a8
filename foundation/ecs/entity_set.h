#pragma once
// An insertion-ordered set of entities of one context, keyed by Entity::slot():
// add, remove and contains in constant time, no hashing, no allocation once warm.
#include <cstdint>
#include <vector>

#include "foundation/ecs/entity.h"

namespace qb::ecs {

class EntitySet {
public:
    bool Contains(const Entity* e) const {
        const auto s = static_cast<std::size_t>(e->slot());
        return s < where_.size() && where_[s] >= 0;
    }
    /// False when already present.
    bool Add(Entity* e) {
        const auto s = static_cast<std::size_t>(e->slot());
        if (s >= where_.size()) where_.resize(s + 1 + s / 2, -1);
        if (where_[s] >= 0) return false;
        where_[s] = static_cast<std::int32_t>(items_.size());
        items_.push_back(e);
        ++count_;
        return true;
    }
    /// False when absent. Keeps the order of the others.
    bool Remove(Entity* e) {
        if (!Contains(e)) return false;
        auto& w = where_[static_cast<std::size_t>(e->slot())];
        items_[static_cast<std::size_t>(w)] = nullptr;
        w = -1;
        --count_;
        if (count_ == 0) {
            items_.clear();
        } else if (items_.size() > 32 && items_.size() > 2 * static_cast<std::size_t>(count_)) {
            Compact();
        }
        return true;
    }
    void Clear() {
        for (Entity* e : items_) {
            if (e != nullptr) where_[static_cast<std::size_t>(e->slot())] = -1;
        }
        items_.clear();
        count_ = 0;
    }
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }

    /// Calls f(Entity*) for each member in insertion order. f must not change the set.
    template <class F>
    void ForEach(F&& f) const {
        for (Entity* e : items_) {
            if (e != nullptr) f(e);
        }
    }
    /// Copies the members, cast to T*, into `out` (emptied first).
    template <class T>
    void CopyTo(std::vector<T*>& out) const {
        out.clear();
        out.reserve(static_cast<std::size_t>(count_));
        for (Entity* e : items_) {
            if (e != nullptr) out.push_back(static_cast<T*>(e));
        }
    }
    /// The first member in insertion order, or nullptr.
    Entity* First() const {
        for (Entity* e : items_) {
            if (e != nullptr) return e;
        }
        return nullptr;
    }

private:
    void Compact() {
        std::size_t n = 0;
        for (Entity* e : items_) {
            if (e == nullptr) continue;
            where_[static_cast<std::size_t>(e->slot())] = static_cast<std::int32_t>(n);
            items_[n++] = e;
        }
        items_.resize(n);
    }
    std::vector<Entity*> items_;        // members in order, nullptr for removed ones
    std::vector<std::int32_t> where_;   // slot -> position in items_, -1 when absent
    int count_ = 0;
};

}  // namespace qb::ecs
