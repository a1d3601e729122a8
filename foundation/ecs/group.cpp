/*
 * Keeps a group's entity set in step with its matcher and raises the group's events. The group
 * holds one reference per member, taken on entry and dropped on exit.
 */
#include "foundation/ecs/group.h"

#include "foundation/ecs/errors.h"

namespace qb::ecs {

std::string GroupBase::ToString() const { return "Group(" + matcher_.ToString() + ")"; }

void GroupBase::HandleEntitySilently(Entity* entity) {
    if (matcher_.Matches(*entity)) {
        // Add is false for an entity already present, so repeated calls never retain it twice.
        if (entities_.Add(entity)) {
            entity->Retain(this);
            Changed();
        }
    } else if (entities_.Remove(entity)) {
        Changed();
        entity->Release(this);
    }
}

void GroupBase::HandleEntity(Entity* entity, int index, IComponent* component) {
    if (matcher_.Matches(*entity)) {
        if (entities_.Add(entity)) {
            entity->Retain(this);
            Changed();
            RaiseAdded(entity, index, component);
        }
    } else if (entities_.Remove(entity)) {
        Changed();
        // Still retained by the group while the removed handlers run.
        struct Release {
            // The destructor drops the reference on leaving the block, even when a handler throws.
            Entity* e;
            const void* owner;
            ~Release() { e->Release(owner); }
        } release{entity, this};
        RaiseRemoved(entity, index, component);
    }
}

// Membership is not re-evaluated. Removed must precede added: when the old and new key are equal,
// an EntityIndex would ignore the add as a duplicate and then lose the entity on the remove.
void GroupBase::UpdateEntity(Entity* entity, int index, IComponent* previous, IComponent* next) {
    if (!entities_.Contains(entity)) return;
    RaiseRemoved(entity, index, previous);
    RaiseAdded(entity, index, next);
    RaiseUpdated(entity, index, previous, next);
}

void GroupBase::ThrowSingle() const {
    std::string list;
    entities_.ForEach([&list](Entity* e) {
        list += '\n';
        list += e->ToString();
    });
    throw GroupSingleEntityException("Cannot get the single entity from " + ToString() + "!\nGroup contains " +
                                         std::to_string(entities_.count()) + " entities:" + list,
                                     "Make sure a group will never have more than one entity.");
}

}  // namespace qb::ecs
