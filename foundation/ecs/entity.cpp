/*
 * Changes an entity's component slots and reports each change to the owning context, which also
 * supplies component names, pools and storage. Add fills an empty slot. Remove, replace and
 * remove-all go through ReplaceInternal, which swaps the slot, notifies the context and then
 * recycles the old instance. The public add, remove and replace calls throw on a destroyed entity
 * before touching a slot. Retain and Release keep a separate count that decides when the context
 * gets the entity back.
 */
#include "foundation/ecs/entity.h"

#include "foundation/ecs/context.h"
#include "foundation/ecs/errors.h"

namespace qb::ecs {

const ContextInfo& Entity::contextInfo() const { return context_->contextInfo(); }

// Returns a reference, so the fallback is a static that outlives the call. Error texts are built
// from unchecked indices, hence the range test: with 4 names, both 4 and -1 give "?".
const std::string& Entity::NameOf(int index) const {
    static const std::string unknown = "?";
    const auto& names = context_->contextInfo().componentNames;
    return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                        : unknown;
}

void Entity::AddComponent(int index, IComponent* component) {
    if (!isEnabled_) {
        throw EntityIsNotEnabledException("Cannot add component '" + NameOf(index) + "' to " + ToString() + "!");
    }
    if (HasComponent(index)) {
        throw EntityAlreadyHasComponentException(
            index, "Cannot add component '" + NameOf(index) + "' to " + ToString() + "!",
            "You should check if an entity already has the component before adding it or use entity.ReplaceComponent().");
    }
    // HasComponent answers false for an index out of range, so such an index passes the check
    // above and is stopped here before it subscripts the slots. With 5 slots, 5 and -1 both throw.
    if (index < 0 || index >= totalComponents() || component == nullptr) {
        throw EntitasException("Cannot add component at index " + std::to_string(index) + " to " + ToString() + "!",
                               "The index must be below the context's total components and the component not null.");
    }
    // Stored before the context is told, so code that inspects the entity during the notification
    // finds the component.
    components_[static_cast<std::size_t>(index)] = component;
    context_->ComponentAddedOrRemoved(this, index, component);
}

void Entity::RemoveComponent(int index) {
    if (!isEnabled_) {
        throw EntityIsNotEnabledException("Cannot remove component '" + NameOf(index) + "' from " + ToString() + "!");
    }
    if (!HasComponent(index)) {
        throw EntityDoesNotHaveComponentException(
            index, "Cannot remove component '" + NameOf(index) + "' from " + ToString() + "!",
            "You should check if an entity has the component before removing it.");
    }
    ReplaceInternal(index, nullptr);
}

void Entity::ReplaceComponent(int index, IComponent* component) {
    if (!isEnabled_) {
        throw EntityIsNotEnabledException("Cannot replace component '" + NameOf(index) + "' on " + ToString() + "!");
    }
    // An occupied slot is swapped or, for nullptr, emptied; an empty slot is filled through
    // AddComponent. Passing nullptr for an absent component does nothing.
    if (HasComponent(index)) {
        ReplaceInternal(index, component);
    } else if (component != nullptr) {
        AddComponent(index, component);
    }
}

// Callers must have checked that the slot is occupied: the index is not tested here, and the old
// instance goes to the pool as a real object.
void Entity::ReplaceInternal(int index, IComponent* replacement) {
    IComponent*& slot = components_[static_cast<std::size_t>(index)];
    IComponent* previous = slot;
    if (replacement != previous) {
        slot = replacement;
        if (replacement != nullptr) {
            context_->ComponentReplaced(this, index, previous, replacement);
        } else {
            // The slot is already null, so the removed instance has to be passed along for
            // handlers to read.
            context_->ComponentAddedOrRemoved(this, index, previous);
        }
        // Recycled only after the notification, because handlers may still read the old values, as
        // an entity index does to find the old key.
        context_->GetComponentPool(index).Push(previous);
    } else {
        // The same instance stays in its slot, so it must not enter the pool, where
        // CreateComponent could hand it out a second time.
        context_->ComponentReplaced(this, index, previous, replacement);
    }
}

IComponent* Entity::GetComponent(int index) const {
    IComponent* c = FindComponent(index);
    if (c == nullptr) {
        throw EntityDoesNotHaveComponentException(
            index, "Cannot get component '" + NameOf(index) + "' from " + ToString() + "!",
            "You should check if an entity has the component before getting it.");
    }
    return c;
}

// True for an empty list, whereas HasAnyComponent is false for one.
bool Entity::HasComponents(const std::vector<int>& indices) const {
    for (int i : indices) {
        if (!HasComponent(i)) return false;
    }
    return true;
}

bool Entity::HasAnyComponent(const std::vector<int>& indices) const {
    for (int i : indices) {
        if (HasComponent(i)) return true;
    }
    return false;
}

std::vector<IComponent*> Entity::GetComponents() const {
    std::vector<IComponent*> out;
    for (IComponent* c : components_) {
        if (c != nullptr) out.push_back(c);
    }
    return out;
}

std::vector<int> Entity::GetComponentIndices() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i] != nullptr) out.push_back(static_cast<int>(i));
    }
    return out;
}

// Empties occupied slots in ascending index order, with a separate notification for each, and does
// not test whether the entity is enabled.
void Entity::RemoveAllComponents() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i] != nullptr) ReplaceInternal(static_cast<int>(i), nullptr);
    }
}

ComponentPool& Entity::GetComponentPool(int index) const { return context_->GetComponentPool(index); }

IComponent* Entity::Adopt(std::unique_ptr<IComponent> component) { return context_->Adopt(std::move(component)); }

IComponent* Entity::CreateComponent(int index, const TypeInfo& type) {
    if (IComponent* pooled = GetComponentPool(index).Pop()) return pooled;
    // A type without a usable factory yields null, which is passed on instead of being adopted.
    auto made = type.Create();
    return made ? Adopt(std::move(made)) : nullptr;
}

void Entity::Retain(const void*) { ++retainCount_; }

void Entity::Release(const void*) {
    // Tested before the decrement, so a surplus release throws and leaves the count at zero.
    if (retainCount_ <= 0) {
        throw EntityIsNotRetainedByOwnerException("Cannot release " + ToString() + "!");
    }
    if (--retainCount_ == 0) context_->EntityReleased(this);
}

void Entity::Destroy() {
    if (!isEnabled_) throw EntityIsNotEnabledException("Cannot destroy " + ToString() + "!");
    context_->DestroyEntity(this);
}

std::string Entity::ToString() const {
    std::string s = "Entity_" + std::to_string(creationIndex_) + "(";
    bool first = true;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i] == nullptr) continue;
        if (!first) s += ", ";
        first = false;
        s += NameOf(static_cast<int>(i));
    }
    return s + ")";
}

}  // namespace qb::ecs
