#pragma once
// Groups: the live set of a context's entities that match one matcher.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ecs/entity_set.h"
#include "foundation/ecs/event.h"
#include "foundation/ecs/matcher.h"

namespace qb::ecs {

/// A read-only list of entities taken at one moment; stays valid and unchanged while the
/// group or context it came from changes (entities destroyed meanwhile are still listed).
template <class T>
class Snapshot {
public:
    Snapshot() = default;
    explicit Snapshot(std::shared_ptr<const std::vector<T*>> list) : list_(std::move(list)) {}
    auto begin() const { return list().begin(); }
    auto end() const { return list().end(); }
    std::size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    T* operator[](std::size_t i) const { return list()[i]; }
    const std::vector<T*>& list() const {
        static const std::vector<T*> none;
        return list_ ? *list_ : none;
    }

private:
    std::shared_ptr<const std::vector<T*>> list_;
};

/// Keeps a snapshot list cached until the next change; reuses its storage when nobody holds it.
template <class T>
class SnapshotCache {
public:
    void Invalidate() { valid_ = false; }
    Snapshot<T> Get(const EntitySet& set) {
        if (!valid_) {
            if (!list_ || list_.use_count() > 1) list_ = std::make_shared<std::vector<T*>>();
            set.CopyTo(*list_);
            valid_ = true;
        }
        return Snapshot<T>(list_);
    }

private:
    std::shared_ptr<std::vector<T*>> list_;
    bool valid_ = false;
};

/// The untyped part of a group; the context drives it.
class GroupBase {
public:
    explicit GroupBase(Matcher matcher) : matcher_(std::move(matcher)) {}
    virtual ~GroupBase() = default;
    GroupBase(const GroupBase&) = delete;
    GroupBase& operator=(const GroupBase&) = delete;

    const Matcher& matcher() const { return matcher_; }
    int count() const { return entities_.count(); }
    bool ContainsEntity(const Entity* entity) const { return entities_.Contains(entity); }
    /// "Group(AllOf(Focus))".
    std::string ToString() const;

    // Driven by the context.
    /// Adds without raising events (used when the group is built).
    void HandleEntitySilently(Entity* entity);
    /// Adds or removes the entity after a component at `index` was added or removed.
    void HandleEntity(Entity* entity, int index, IComponent* component);
    /// A component at `index` was replaced: removed(previous), added(next), updated.
    void UpdateEntity(Entity* entity, int index, IComponent* previous, IComponent* next);

protected:
    virtual void RaiseAdded(Entity* entity, int index, IComponent* component) = 0;
    virtual void RaiseRemoved(Entity* entity, int index, IComponent* component) = 0;
    virtual void RaiseUpdated(Entity* entity, int index, IComponent* previous, IComponent* next) = 0;
    virtual void Changed() = 0;
    /// GroupSingleEntityException text.
    [[noreturn]] void ThrowSingle() const;

    Matcher matcher_;
    EntitySet entities_;
};

/// A group of TEntity. Members are listed in the order they entered the group.
/// Owned and cached by the context: one group per distinct matcher.
template <class TEntity>
class Group final : public GroupBase {
public:
    using GroupChanged = Event<Group&, TEntity*, int, IComponent*>;
    using GroupUpdated = Event<Group&, TEntity*, int, IComponent*, IComponent*>;

    using GroupBase::GroupBase;

    /// Raised when an entity enters the group, and after a replace (with the new instance).
    GroupChanged OnEntityAdded;
    /// Raised when an entity leaves the group, and for a replace first (with the old instance).
    GroupChanged OnEntityRemoved;
    /// Raised after the removed/added pair of a replace.
    GroupUpdated OnEntityUpdated;

    /// The members now; a snapshot that later changes do not touch.
    Snapshot<TEntity> GetEntities() { return cache_.Get(entities_); }
    /// Copies the members into `buffer` (emptied first; no allocation once its capacity suffices).
    std::vector<TEntity*>& GetEntities(std::vector<TEntity*>& buffer) const {
        entities_.CopyTo(buffer);
        return buffer;
    }
    /// The one member, nullptr when empty; GroupSingleEntityException when more than one.
    TEntity* GetSingleEntity() {
        if (!singleValid_) {
            const int n = entities_.count();
            if (n > 1) ThrowSingle();
            single_ = n == 1 ? static_cast<TEntity*>(entities_.First()) : nullptr;
            singleValid_ = true;
        }
        return single_;
    }

protected:
    void RaiseAdded(Entity* e, int index, IComponent* c) override {
        OnEntityAdded(*this, static_cast<TEntity*>(e), index, c);
    }
    void RaiseRemoved(Entity* e, int index, IComponent* c) override {
        OnEntityRemoved(*this, static_cast<TEntity*>(e), index, c);
    }
    void RaiseUpdated(Entity* e, int index, IComponent* previous, IComponent* next) override {
        OnEntityUpdated(*this, static_cast<TEntity*>(e), index, previous, next);
    }
    void Changed() override {
        cache_.Invalidate();
        singleValid_ = false;
    }

private:
    SnapshotCache<TEntity> cache_;
    TEntity* single_ = nullptr;
    bool singleValid_ = false;
};

}  // namespace qb::ecs
