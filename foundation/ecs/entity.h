#pragma once
// Entities: a fixed row of component slots owned by one context, with a retain count.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ecs/component_pool.h"
#include "foundation/ecs/types.h"

namespace qb::ecs {

class IContext;
struct ContextInfo;

/// An entity of one context. Entities are made, owned and reused by their context and handed
/// out as raw pointers that stay valid for the context's life: a destroyed entity goes back to
/// the context once nobody retains it and comes back from a later CreateEntity.
///
/// Component instances handed to Add/Replace must come from CreateComponent (or be static):
/// the context owns every instance it made and recycles them through the per-index pools.
class Entity {
public:
    Entity() = default;
    virtual ~Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    /// Number from the context's counter, given at (re)activation; unique among live entities.
    int creationIndex() const { return creationIndex_; }
    /// False once destroyed (until reused).
    bool isEnabled() const { return isEnabled_; }
    int totalComponents() const { return static_cast<int>(components_.size()); }
    /// The owning context (nullptr only before the context set the entity up).
    IContext* context() const { return context_; }
    const ContextInfo& contextInfo() const;
    /// Position of the entity in its context's storage; stable across reuse.
    int slot() const { return slot_; }

    /// Adds `component` at `index`. EntityAlreadyHasComponentException when present,
    /// EntityIsNotEnabledException when destroyed.
    void AddComponent(int index, IComponent* component);
    /// Removes the component at `index` and returns it to its pool.
    /// EntityDoesNotHaveComponentException when absent.
    void RemoveComponent(int index);
    /// Puts `component` at `index` (adds when absent; nullptr removes). Raises the replaced
    /// event even when `component` is the instance already there.
    void ReplaceComponent(int index, IComponent* component);
    /// The component at `index`; EntityDoesNotHaveComponentException when absent.
    IComponent* GetComponent(int index) const;
    /// The component at `index` or nullptr.
    IComponent* FindComponent(int index) const {
        return index >= 0 && index < static_cast<int>(components_.size()) ? components_[index] : nullptr;
    }
    bool HasComponent(int index) const { return FindComponent(index) != nullptr; }
    bool HasComponents(const std::vector<int>& indices) const;
    bool HasAnyComponent(const std::vector<int>& indices) const;
    std::vector<IComponent*> GetComponents() const;
    std::vector<int> GetComponentIndices() const;
    void RemoveAllComponents();

    /// The pool of free instances for `index` (shared by all entities of the context).
    ComponentPool& GetComponentPool(int index) const;
    /// An instance for `index`: popped from the pool when it holds one (fields keep their old
    /// values), otherwise a new T owned by the context.
    template <class T>
    T* CreateComponent(int index) {
        if (IComponent* pooled = GetComponentPool(index).Pop()) return static_cast<T*>(pooled);
        return static_cast<T*>(Adopt(std::make_unique<T>()));
    }
    /// As above for a class known at run time (its registry factory); nullptr when it has none.
    IComponent* CreateComponent(int index, const TypeInfo& type);

    int retainCount() const { return retainCount_; }
    /// Counts a reference; the owner is accepted and not recorded.
    void Retain(const void* owner);
    /// Drops a reference; at zero the context takes the entity back for reuse.
    void Release(const void* owner);

    /// Removes every component and hands the entity back to its context.
    /// EntityIsNotEnabledException when already destroyed.
    void Destroy();

    /// "Entity_12(Focus, View)".
    std::string ToString() const;

private:
    friend class IContext;
    IComponent* Adopt(std::unique_ptr<IComponent> component);
    void ReplaceInternal(int index, IComponent* replacement);
    const std::string& NameOf(int index) const;

    IContext* context_ = nullptr;
    std::vector<IComponent*> components_;
    int creationIndex_ = 0;
    int slot_ = -1;
    int retainCount_ = 0;
    bool isEnabled_ = false;
};

}  // namespace qb::ecs
