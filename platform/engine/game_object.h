#pragma once
// Scene objects: a name, an active flag, a transform in a hierarchy and components by type.
// Objects are owned by the world; game code holds raw pointers for the current frame and
// Handle<T> for anything kept across frames (a destroyed object's handle reads nullptr).
//
// Templates are objects in no scene: they never get life-cycle calls and are cloned with
// Instantiate. An object created inside a scene factory goes into that scene; any other new
// object goes into the active scene.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace qb::engine {

class Scene;
class World;

/// Maps each object of a cloned original to its clone, for RemapReferences.
class CloneMap {
public:
    void Add(const Object* original, Object* clone) { map_[original] = clone; }
    /// The clone of `original`, or null when it was not part of the cloned hierarchy.
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    /// Replaces a reference into the original hierarchy by the clone's counterpart; others stay.
    template <class T>
    void Remap(T*& ref) const {
        if (Object* c = Find(ref)) ref = static_cast<T*>(c);
    }
    template <class T>
    void Remap(Handle<T>& ref) const {
        if (T* p = ref.get()) {
            if (Object* c = Find(p)) ref = static_cast<T*>(c);
        }
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

class GameObject final : public Object {
public:
    /// A new active object in the active scene (or the scene being built).
    static GameObject* Create(std::string name = "New Game Object");
    /// A new active object under `parent` (world position at the parent's origin).
    static GameObject* Create(std::string name, Transform* parent);
    /// A new object in no scene, for cloning.
    static GameObject* CreateTemplate(std::string name);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    /// Active itself, every ancestor active, and in a loaded scene.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    int layer() const { return layer_; }
    void layer(int value) { SetShown(layer_, value); }
    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag_ == value; }
    Scene* scene() const;
    bool isTemplate() const;
    /// Destroy was called and the end of frame has not come yet.
    bool destroyPending() const { return destroyPending_; }
    World& world() const { return *world_; }

    /// Adds a component. A Transform subtype replaces the object's transform (keeping its
    /// place in the hierarchy) and is returned.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(const ComponentType& type);

    template <class T> T* GetComponent() const;
    Component* GetComponent(const ComponentType& type) const;
    template <class T> bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    bool TryGetComponent(const ComponentType& type, Component*& out) const {
        out = GetComponent(type);
        return out != nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const;
    /// Depth-first, this object first; inactive objects skipped unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object, then its ancestors.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    /// Every component, the transform first.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls `method` on every behaviour of this object (enabled or not). Nothing happens on an
    /// inactive object. RequireReceiver logs an error when nobody handled it.
    void SendMessage(std::string_view method, const std::any& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    /// The same on this object and then each ancestor.
    void SendMessageUpwards(std::string_view method, const std::any& arg = {},
                            SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    /// The same on this object and every descendant, depth-first in sibling order; inactive
    /// objects are skipped unless includeInactive.
    void BroadcastMessage(std::string_view method, const std::any& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver,
                          bool includeInactive = false) const;

    /// A clone of `original` and its subtree: names (the root's with " (Clone)" appended the
    /// engine's way: "name(Clone)"), flags, transforms and components copied, references inside
    /// the hierarchy remapped. The clone is placed under `parent` (or at the scene root) and
    /// woken if active.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);
    /// Clones the component's object and returns the clone's counterpart component.
    template <class T>
        requires std::is_base_of_v<Component, T>
    static T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);

    /// First active object with this name in the loaded scenes, or null.
    static GameObject* Find(std::string_view name);
    /// Keeps a root object (a child is moved to the root) across single-mode scene loads.
    static void DontDestroyOnLoad(GameObject* object);
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    /// Internal: use Create. Public only for the world's allocator.
    GameObject(World& world, std::string name, Scene* scene);

protected:
    void ScheduleDestroy(float delaySeconds) override;
    void DestroyNow() override;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    Component* Attach(std::unique_ptr<Component> component, bool isTransformReplacement);
    static GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays,
                                       const Vector3* position, const Quaternion* rotation);
    void DetachComponent(Component* component);
    template <class T> static void CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out, bool firstOnly);
    static std::vector<GameObject*> AllObjects();
    /// Active in the hierarchy; for a template, active itself with every ancestor.
    static bool QueryActive(const GameObject* go);

    World* world_;
    Scene* scene_;  // the root's scene, shared by the subtree; null for templates
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    /// How many of the components are behaviours: waking or putting to sleep an object without
    /// any (a sprite and its transform) does not read its components.
    std::uint32_t behaviourCount_ = 0;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
};

// ---- templates ----

namespace detail {
template <class T>
std::unique_ptr<Component> CloneAs(const Component& c) {
    return std::make_unique<T>(static_cast<const T&>(c));
}
template <class T>
Component* AddDefault(GameObject& go) {
    return go.AddComponent<T>();
}
template <class T>
bool IsA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
template <class T>
const char* ShortTypeName();
const char* DemangledName(const std::type_info& type);

// `c` as a T, or null. Lookups walk component lists every frame, so the answer for a
// component's exact type is found without dynamic_cast where it can be: the type itself, or
// one of the last few types seen not to be a T (a type_info's address names one type).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        const std::type_info* exact = &typeid(*c);
        if constexpr (std::is_base_of_v<Component, T>) {
            if (exact == &typeid(T)) return static_cast<T*>(c);
        }
        constexpr unsigned kMisses = 4;
        thread_local const std::type_info* misses[kMisses] = {};
        thread_local unsigned next = 0;
        for (const std::type_info* m : misses)
            if (m == exact) return nullptr;
        T* t = dynamic_cast<T*>(c);
        if (!t) misses[next++ % kMisses] = exact;
        return t;
    }
}
}  // namespace detail

/// Which frame phases a behaviour type overrides (lets the loop skip empty calls).
template <class T>
struct BehaviourTraits {
    static constexpr std::uint8_t kFixed = 1, kUpdate = 2, kLate = 4;
    static std::uint8_t Phases() {
        std::uint8_t p = 0;
        if constexpr (!requires { &T::FixedUpdate; }) p |= kFixed;
        else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) p |= kFixed;
        if constexpr (!requires { &T::Update; }) p |= kUpdate;
        else if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) p |= kUpdate;
        if constexpr (!requires { &T::LateUpdate; }) p |= kLate;
        else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) p |= kLate;
        return p;
    }
    static void Apply(Behaviour& b) { b.phases_ = Phases(); }
};

template <class T>
const ComponentType& ComponentType::Of() {
    static_assert(std::is_base_of_v<Component, T>);
    static const ComponentType type{
        std::type_index(typeid(T)), detail::DemangledName(typeid(T)),
        [] {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                return &detail::AddDefault<T>;
            else
                return static_cast<Component* (*)(GameObject&)>(nullptr);
        }(),
        &detail::IsA<T>};
    return type;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_copy_constructible_v<T>) component->cloner_ = &detail::CloneAs<T>;
    if constexpr (std::is_default_constructible_v<T>) component->adder_ = &detail::AddDefault<T>;
    if constexpr (std::is_base_of_v<Behaviour, T>) BehaviourTraits<T>::Apply(*component);
    return static_cast<T*>(Attach(std::move(component), std::is_base_of_v<Transform, T>));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
void GameObject::CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out, bool firstOnly) {
    if (!includeInactive && !QueryActive(go)) return;
    for (const auto& c : go->components_) {
        if (auto* t = detail::ComponentAs<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* child : go->transform_->children()) {
        CollectInChildren<T>(child->gameObject(), includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(this, includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(this, includeInactive, out, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !QueryActive(go)) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !QueryActive(go)) continue;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* GameObject::Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
    if (!original) throw ArgumentNullException("The Object you want to instantiate is null.");
    const GameObject* source = original->gameObject();
    GameObject* clone = Instantiate(source, parent, worldPositionStays);
    if (!clone) return nullptr;
    // The counterpart sits at the same index on the clone's root.
    const auto& comps = source->components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (comps[i].get() == original && i < clone->components().size())
            return dynamic_cast<T*>(clone->components()[i].get());
    }
    return clone->GetComponent<T>();
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (GameObject* go : AllObjects()) {
        if (go->isTemplate() || go->destroyPending_) continue;
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : AllObjects()) {
        if (go->isTemplate() || go->destroyPending_) continue;
        if (!includeInactive && !go->activeInHierarchy_) continue;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

// Component's shortcuts.
template <class T> T* Component::GetComponent() const { return gameObject_ ? gameObject_->GetComponent<T>() : nullptr; }
template <class T> bool Component::TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
}
template <class T> std::vector<T*> Component::GetComponents() const {
    return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace qb::engine
