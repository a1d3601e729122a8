/*
 * Keeps entities, components, groups and indices for one context and recycles destroyed entities.
 * An entity goes from the live set either straight to the reusable list or, while others retain
 * it, through the retained set first. Component changes reach groups through a list per component
 * index, filled when a group is first asked for. Changes to the live set are followed by
 * EntitiesChanged, so that cached snapshots are dropped.
 */
#include "foundation/ecs/context.h"

#include "foundation/ecs/entity_index.h"
#include "foundation/ecs/errors.h"

namespace qb::ecs {

// A negative total is clamped to 0 for the vectors, since as a size it would become huge; the name
// count check in the body then throws.
IContext::IContext(int totalComponents, int startCreationIndex, ContextInfo info)
    : totalComponents_(totalComponents),
      startCreationIndex_(startCreationIndex),
      creationIndex_(startCreationIndex),
      info_(std::move(info)),
      pools_(static_cast<std::size_t>(totalComponents > 0 ? totalComponents : 0)),
      groupsForIndex_(static_cast<std::size_t>(totalComponents > 0 ? totalComponents : 0)) {
    // Leaving the names out is allowed: a total of 3 gives "Index 0" to "Index 2". A partly filled
    // list, such as 4 names for 5 components, throws.
    if (info_.componentNames.empty()) {
        for (int i = 0; i < totalComponents; ++i) info_.componentNames.push_back("Index " + std::to_string(i));
    }
    if (static_cast<int>(info_.componentNames.size()) != totalComponents) {
        throw ContextInfoException("Invalid ContextInfo for '" + info_.name + "'!\nExpected " +
                                       std::to_string(totalComponents) + " componentName(s) but got " +
                                       std::to_string(info_.componentNames.size()) + ".",
                                   "The lookup and the context information do not match.");
    }
}

IContext::~IContext() {
    // Indices and groups release entities; drop them while every entity still exists.
    indices_.clear();
    groups_.clear();
}

Entity* IContext::CreateEntityBase() {
    Entity* e;
    if (!reusable_.empty()) {
        e = reusable_.back();
        reusable_.pop_back();
    } else {
        auto made = MakeEntity();
        e = made.get();
        e->context_ = this;
        // The slot is read before the push, so it equals the entity's position in all_. A reused
        // entity keeps its slot and its component array.
        e->slot_ = static_cast<int>(all_.size());
        e->components_.assign(static_cast<std::size_t>(totalComponents_), nullptr);
        all_.push_back(std::move(made));
    }
    // A reused entity gets a new creation index too, which tells its new life from the last one.
    e->creationIndex_ = creationIndex_++;
    e->isEnabled_ = true;
    // This is the context's own hold, the single count that DestroyEntity expects when nobody else
    // retains the entity.
    e->Retain(this);
    entities_.Add(e);
    EntitiesChanged();
    return e;
}

void IContext::DestroyEntity(Entity* entity) {
    entities_.Remove(entity);
    EntitiesChanged();
    entity->isEnabled_ = false;
    // Removing components can make a collector retain the entity, so the retain count is read
    // after this and not before.
    entity->RemoveAllComponents();
    if (entity->retainCount_ == 1) {
        entity->retainCount_ = 0;
        reusable_.push_back(entity);
    } else {
        // The entity enters the retained set before the context lets go. With a count of 3, two
        // holders remain, and the entity becomes reusable once they have released it.
        retained_.Add(entity);
        entity->Release(this);
    }
}

void IContext::EntityReleased(Entity* entity) {
    // An enabled entity has not been through DestroyEntity. Putting it on the reusable list would
    // let CreateEntityBase hand out one that is still live.
    if (entity->isEnabled_) {
        throw EntityIsNotDestroyedException("Cannot release " + entity->ToString() + "!");
    }
    retained_.Remove(entity);
    reusable_.push_back(entity);
}

void IContext::DestroyAllEntities() {
    // Destroying an entity takes it out of entities_, so the loop runs over a copy.
    std::vector<Entity*> live;
    entities_.CopyTo(live);
    for (Entity* e : live) e->Destroy();
    // By now the live entities have been destroyed, so the exception reports leftover holders and
    // undoes nothing. In Reset it also skips the restart of the creation index.
    if (!retained_.empty()) {
        throw ContextStillHasRetainedEntitiesException(
            "'" + info_.name + "' detected retained entities although all entities got destroyed!",
            "Did you release all entities? Try calling systems.DeactivateReactiveSystems() before calling "
            "context.DestroyAllEntities() to avoid memory leaks.");
    }
}

void IContext::Reset() {
    DestroyAllEntities();
    ResetCreationIndex();
}

void IContext::ClearComponentPools() {
    // The instances stay in owned_, so entities that use them are unaffected and no memory is
    // freed.
    for (auto& p : pools_) p.Clear();
}

void IContext::ClearComponentPool(int index) { pools_[static_cast<std::size_t>(index)].Clear(); }

void IContext::AddEntityIndex(std::unique_ptr<IEntityIndex> index) {
    // The name is copied first because the index is moved into the map below.
    const std::string name = index->name();
    if (indices_.find(name) != indices_.end()) {
        throw ContextEntityIndexException("Cannot add EntityIndex '" + name + "' to context '" + info_.name + "'!",
                                          "An EntityIndex with this name has already been added.");
    }
    indices_.emplace(name, std::move(index));
    indexOrder_.push_back(name);
}

IEntityIndex& IContext::GetEntityIndex(std::string_view name) const {
    auto it = indices_.find(name);
    if (it == indices_.end()) {
        throw ContextEntityIndexException("Cannot get EntityIndex '" + std::string(name) + "' from context '" + info_.name + "'!",
                                          "No EntityIndex with this name has been added.");
    }
    return *it->second;
}

GroupBase& IContext::GetGroupBase(const Matcher& matcher) {
    auto it = groups_.find(matcher);
    if (it != groups_.end()) return *it->second;
    auto group = MakeGroup(matcher);
    GroupBase& g = *group;
    // Entities that already match enter silently, so handlers added to the new group hear of later
    // changes but not of this filling.
    entities_.ForEach([&g](Entity* e) { g.HandleEntitySilently(e); });
    for (int index : matcher.indices()) {
        // A matcher over 2 and 5 puts the group in both lists, and a change to either component
        // reaches it. Indices outside the context's range are skipped.
        if (index >= 0 && index < totalComponents_) groupsForIndex_[static_cast<std::size_t>(index)].push_back(&g);
    }
    // Moving the pointer does not move the group, so g and the addresses in the index lists stay
    // valid.
    groups_.emplace(matcher, std::move(group));
    return g;
}

IComponent* IContext::Adopt(std::unique_ptr<IComponent> component) {
    // Growth of owned_ moves the pointers, not the components, so addresses given out earlier
    // hold.
    owned_.push_back(std::move(component));
    return owned_.back().get();
}

void IContext::ComponentAddedOrRemoved(Entity* entity, int index, IComponent* component) {
    const auto& groups = groupsForIndex_[static_cast<std::size_t>(index)];
    // A handler may make a new group for this index; only the groups present now are told.
    const std::size_t n = groups.size();
    // Access is by position because a handler's new group can reallocate the list, which would
    // break an iterator.
    for (std::size_t i = 0; i < n; ++i) groups[i]->HandleEntity(entity, index, component);
}

void IContext::ComponentReplaced(Entity* entity, int index, IComponent* previous, IComponent* next) {
    const auto& groups = groupsForIndex_[static_cast<std::size_t>(index)];
    const std::size_t n = groups.size();
    // A replacement leaves the same component indices filled, so groups get UpdateEntity with both
    // instances instead of HandleEntity.
    for (std::size_t i = 0; i < n; ++i) groups[i]->UpdateEntity(entity, index, previous, next);
}

}  // namespace qb::ecs
