/*
 * Implements the subtree, child-clearing and component-copy helpers; a null transform, destination
 * or source ends a call early with an empty or null result.
 */
#include "platform/engine/helpers/engine_object_helpers.h"

#include "core/base/log.h"

namespace qb::engine {

std::vector<Transform*> TransformExtensions::GetChildrenReqursive(Transform* transform, bool includeInactive, bool includeSelf) {
    std::vector<Transform*> list;
    if (!transform) return list;
    list.push_back(transform);
    // The list is also the queue, so its size is read again each step; indexing survives push_back
    // moving the storage. A with children B and C, and D under B, gives A, B, C, D.
    for (std::size_t i = 0; i < list.size(); ++i)
        for (Transform* child : list[i]->children())
            if (includeInactive || child->gameObject()->activeSelf()) list.push_back(child);
    if (!includeSelf) list.erase(list.begin());
    return list;
}

void TransformExtensions::DestroyChildren(Transform* transform) {
    if (!transform) return;
    // Counting down keeps the remaining indexes valid if a child leaves.
    for (int i = transform->childCount() - 1; i >= 0; --i) {
        GameObject* go = transform->GetChild(i)->gameObject();
        if (go && !go->destroyPending()) Object::Destroy(go);
    }
}

Component* GameObjectExtensions::CopyComponent(GameObject* dest, const Component* component, const ComponentType& type) {
    if (!dest || !component) return nullptr;
    Component* target = dest->GetComponent(type);
    if (!target) target = dest->AddComponent(type);
    if (!target) return nullptr;
    if (target != component) target->CopyFieldsFrom(*component);
    return target;
}

}  // namespace qb::engine
