#pragma once
// Entity indices: find a context's entities by a key read from one component.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ecs/errors.h"
#include "foundation/ecs/group.h"

namespace qb::ecs {

/// An index registered in a context under its name.
class IEntityIndex {
public:
    virtual ~IEntityIndex() = default;
    virtual const std::string& name() const = 0;
    /// Re-files every entity of the group (called once at construction).
    virtual void Activate() = 0;
    /// Stops following the group and forgets every entity.
    virtual void Deactivate() = 0;
};

namespace detail {
template <class K>
std::string KeyText(const K& key) {
    if constexpr (requires(std::ostream& o, const K& k) { o << k; }) {
        std::ostringstream s;
        s << key;
        return s.str();
    } else if constexpr (requires(const K& k) { k.ToString(); }) {
        return std::string(key.ToString());
    } else {
        return "?";
    }
}
}  // namespace detail

/// Common part: follows a group; the key function receives the entity and the component instance
/// that entered (the new one) or left (the old one). TKey needs == and std::hash.
template <class TEntity, class TKey>
class EntityIndexBase : public IEntityIndex {
public:
    using KeyFunction = std::function<TKey(TEntity* entity, IComponent* component)>;

    EntityIndexBase(std::string name, Group<TEntity>& group, KeyFunction key)
        : name_(std::move(name)), group_(&group), key_(std::move(key)) {}
    ~EntityIndexBase() override { Unsubscribe(); }
    const std::string& name() const override { return name_; }

    void Activate() override {
        Unsubscribe();
        addedToken_ = group_->OnEntityAdded.Add(
            [this](Group<TEntity>&, TEntity* e, int, IComponent* c) { Added(e, key_(e, c)); });
        removedToken_ = group_->OnEntityRemoved.Add(
            [this](Group<TEntity>&, TEntity* e, int, IComponent* c) { Removed(e, key_(e, c)); });
        Clear();
        std::vector<TEntity*> members;
        group_->GetEntities(members);
        for (TEntity* e : members) {
            // Filed under the current instance of the group's first component.
            const int index = group_->matcher().indices().empty() ? -1 : group_->matcher().indices().front();
            Added(e, key_(e, index >= 0 ? e->FindComponent(index) : nullptr));
        }
    }
    void Deactivate() override {
        Unsubscribe();
        Clear();
    }

protected:
    virtual void Added(TEntity* entity, const TKey& key) = 0;
    virtual void Removed(TEntity* entity, const TKey& key) = 0;
    virtual void Clear() = 0;

private:
    void Unsubscribe() {
        if (addedToken_ != 0) group_->OnEntityAdded.Remove(addedToken_);
        if (removedToken_ != 0) group_->OnEntityRemoved.Remove(removedToken_);
        addedToken_ = removedToken_ = 0;
    }
    std::string name_;
    Group<TEntity>* group_;
    KeyFunction key_;
    int addedToken_ = 0;
    int removedToken_ = 0;
};

/// At most one entity per key; a second one under an equal key is an EntityIndexException.
template <class TEntity, class TKey>
class PrimaryEntityIndex final : public EntityIndexBase<TEntity, TKey> {
public:
    PrimaryEntityIndex(std::string name, Group<TEntity>& group, typename EntityIndexBase<TEntity, TKey>::KeyFunction key)
        : EntityIndexBase<TEntity, TKey>(std::move(name), group, std::move(key)) {
        this->Activate();
    }
    ~PrimaryEntityIndex() override { Clear(); }

    /// The entity under `key`, or nullptr.
    TEntity* GetEntity(const TKey& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second;
    }
    int count() const { return static_cast<int>(map_.size()); }

protected:
    void Added(TEntity* entity, const TKey& key) override {
        auto [it, inserted] = map_.try_emplace(key, entity);
        if (!inserted) {
            if (it->second == entity) return;
            throw EntityIndexException("Entity for key '" + detail::KeyText(key) + "' already exists!",
                                       "Only one entity for a primary key is allowed.");
        }
        entity->Retain(this);
    }
    void Removed(TEntity* entity, const TKey& key) override {
        auto it = map_.find(key);
        if (it == map_.end() || it->second != entity) return;
        map_.erase(it);
        entity->Release(this);
    }
    void Clear() override {
        for (auto& [key, e] : map_) e->Release(this);
        map_.clear();
    }

private:
    std::unordered_map<TKey, TEntity*> map_;
};

/// Any number of entities per key, each key's entities in the order they were filed.
template <class TEntity, class TKey>
class EntityIndex final : public EntityIndexBase<TEntity, TKey> {
public:
    EntityIndex(std::string name, Group<TEntity>& group, typename EntityIndexBase<TEntity, TKey>::KeyFunction key)
        : EntityIndexBase<TEntity, TKey>(std::move(name), group, std::move(key)) {
        this->Activate();
    }
    ~EntityIndex() override { Clear(); }

    /// The entities under `key` (a copy; empty when none).
    std::vector<TEntity*> GetEntities(const TKey& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? std::vector<TEntity*>{} : it->second;
    }
    int count(const TKey& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? 0 : static_cast<int>(it->second.size());
    }

protected:
    void Added(TEntity* entity, const TKey& key) override {
        auto& list = map_[key];
        if (std::find(list.begin(), list.end(), entity) != list.end()) return;
        list.push_back(entity);
        entity->Retain(this);
    }
    void Removed(TEntity* entity, const TKey& key) override {
        auto it = map_.find(key);
        if (it == map_.end()) return;
        auto pos = std::find(it->second.begin(), it->second.end(), entity);
        if (pos == it->second.end()) return;
        it->second.erase(pos);
        if (it->second.empty()) map_.erase(it);
        entity->Release(this);
    }
    void Clear() override {
        for (auto& [key, list] : map_) {
            for (TEntity* e : list) e->Release(this);
        }
        map_.clear();
    }

private:
    std::unordered_map<TKey, std::vector<TEntity*>> map_;
};

}  // namespace qb::ecs
