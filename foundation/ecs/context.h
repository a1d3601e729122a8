#pragma once
// Contexts: own entities, component instances and their pools, groups and entity indices.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/ecs/collector.h"
#include "foundation/ecs/entity.h"
#include "foundation/ecs/entity_set.h"
#include "foundation/ecs/group.h"
#include "foundation/ecs/matcher.h"

namespace qb::ecs {

class IEntityIndex;

/// Name, component names and component types of a context (index order).
struct ContextInfo {
    std::string name;
    std::vector<std::string> componentNames;
    std::vector<Type> componentTypes;
};

/// The untyped context: everything that does not need the entity class.
class IContext {
public:
    virtual ~IContext();
    IContext(const IContext&) = delete;
    IContext& operator=(const IContext&) = delete;

    const ContextInfo& contextInfo() const { return info_; }
    const std::string& name() const { return info_.name; }
    int totalComponents() const { return totalComponents_; }
    /// The C++ type of this context's entities.
    virtual const std::type_info& entityType() const = 0;

    /// Live (not destroyed) entities.
    int count() const { return entities_.count(); }
    int reusableEntitiesCount() const { return static_cast<int>(reusable_.size()); }
    int retainedEntitiesCount() const { return retained_.count(); }
    bool HasEntity(const Entity* entity) const { return entities_.Contains(entity); }

    /// Destroys every live entity. ContextStillHasRetainedEntitiesException afterwards when
    /// some destroyed entity is still retained (by a collector that was not cleared, say).
    void DestroyAllEntities();
    /// DestroyAllEntities, then the creation index starts again.
    void Reset();
    void ResetCreationIndex() { creationIndex_ = startCreationIndex_; }
    /// Forgets the free instances of every pool (the context still owns them).
    void ClearComponentPools();
    void ClearComponentPool(int index);
    ComponentPool& GetComponentPool(int index) { return pools_[static_cast<std::size_t>(index)]; }

    /// Registers an index under its name; ContextEntityIndexException when the name is taken.
    void AddEntityIndex(std::unique_ptr<IEntityIndex> index);
    /// ContextEntityIndexException when no index has that name.
    IEntityIndex& GetEntityIndex(std::string_view name) const;
    bool HasEntityIndex(std::string_view name) const { return indices_.find(name) != indices_.end(); }
    /// Registered index names, in registration order.
    std::vector<std::string> GetEntityIndexNames() const { return indexOrder_; }

    /// The group for `matcher` (made on first use, the same object for an equal matcher).
    GroupBase& GetGroupBase(const Matcher& matcher);

    /// The context name.
    std::string ToString() const { return info_.name; }

    /// Adopts a component instance (used by Entity::CreateComponent).
    IComponent* Adopt(std::unique_ptr<IComponent> component);

protected:
    IContext(int totalComponents, int startCreationIndex, ContextInfo info);
    /// Makes or reuses an entity and enables it.
    Entity* CreateEntityBase();
    virtual std::unique_ptr<Entity> MakeEntity() = 0;
    virtual std::unique_ptr<GroupBase> MakeGroup(const Matcher& matcher) = 0;
    virtual void EntitiesChanged() = 0;
    const EntitySet& liveSet() const { return entities_; }

private:
    friend class Entity;
    void ComponentAddedOrRemoved(Entity* entity, int index, IComponent* component);
    void ComponentReplaced(Entity* entity, int index, IComponent* previous, IComponent* next);
    void DestroyEntity(Entity* entity);
    void EntityReleased(Entity* entity);

    int totalComponents_;
    int startCreationIndex_;
    int creationIndex_;
    ContextInfo info_;
    std::vector<std::unique_ptr<Entity>> all_;   // every entity ever made; slot = position
    EntitySet entities_;                         // live ones, in creation order
    EntitySet retained_;                         // destroyed but still retained
    std::vector<Entity*> reusable_;              // destroyed and free
    std::vector<ComponentPool> pools_;
    std::vector<std::unique_ptr<IComponent>> owned_;
    std::unordered_map<Matcher, std::unique_ptr<GroupBase>> groups_;
    std::vector<std::vector<GroupBase*>> groupsForIndex_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<IEntityIndex>, NameHash, std::equal_to<>> indices_;
    std::vector<std::string> indexOrder_;
};

/// A context of TEntity.
template <class TEntity>
class Context : public IContext {
public:
    using EntityFactory = std::function<std::unique_ptr<TEntity>()>;

    /// `totalComponents` must equal the number of names in `info` (ContextInfoException).
    Context(int totalComponents, int startCreationIndex, ContextInfo info, EntityFactory factory = nullptr)
        : IContext(totalComponents, startCreationIndex, std::move(info)), factory_(std::move(factory)) {}

    const std::type_info& entityType() const override { return typeid(TEntity); }

    /// A new or reused entity, enabled, with a new creation index.
    TEntity* CreateEntity() {
        Entity* e = CreateEntityBase();
        TEntity* t = static_cast<TEntity*>(e);
        OnEntityCreated(*this, t);
        return t;
    }
    /// The live entities now, in creation order (a snapshot).
    Snapshot<TEntity> GetEntities() { return cache_.Get(liveSet()); }
    std::vector<TEntity*>& GetEntities(std::vector<TEntity*>& buffer) const {
        liveSet().CopyTo(buffer);
        return buffer;
    }
    bool HasEntity(const TEntity* entity) const { return IContext::HasEntity(entity); }

    /// The group for `matcher` (made on first use and cached).
    Group<TEntity>& GetGroup(const Matcher& matcher) { return static_cast<Group<TEntity>&>(GetGroupBase(matcher)); }

    /// A collector over one or more triggers (the groups of their matchers in this context).
    std::unique_ptr<Collector<TEntity>> CreateCollector(std::initializer_list<TriggerOnEvent> triggers) {
        std::vector<std::pair<Group<TEntity>*, GroupEvent>> parts;
        for (const auto& t : triggers) parts.emplace_back(&GetGroup(t.matcher), t.groupEvent);
        return std::make_unique<Collector<TEntity>>(std::move(parts));
    }
    std::unique_ptr<Collector<TEntity>> CreateCollector(const Matcher& matcher) {
        return CreateCollector({matcher.Added()});
    }

    Event<Context&, TEntity*> OnEntityCreated;

protected:
    std::unique_ptr<Entity> MakeEntity() override {
        if (factory_) return factory_();
        return std::make_unique<TEntity>();
    }
    std::unique_ptr<GroupBase> MakeGroup(const Matcher& matcher) override {
        return std::make_unique<Group<TEntity>>(matcher);
    }
    void EntitiesChanged() override { cache_.Invalidate(); }

private:
    EntityFactory factory_;
    SnapshotCache<TEntity> cache_;
};

}  // namespace qb::ecs
