/*
 * Builds objects around a list of owned components, finds and messages those components, and
 * clones whole hierarchies. The transform is at index 0 of that list from construction on, and
 * cloning relies on it. A clone is made in stages: a detached copy of the tree that records each
 * original with its copy, then references redirected through that record, then the pose, and last
 * the place in a hierarchy or scene. Registration of behaviours, refreshing of active state and
 * destruction are passed to the world.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "core/base/log.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"

namespace qb::engine {

// The transform is wired by hand here because Attach, when given a transform, expects an old one
// to replace.
GameObject::GameObject(World& world, std::string name, Scene* scene) : Object(std::move(name)), world_(&world), scene_(scene) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    // Room for the transform and the few components most objects get: no regrowth as they come.
    components_.reserve(4);
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    World& w = World::Current();
    return w.NewObject(std::move(name), w.TargetScene());
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    GameObject* go = Create(std::move(name));
    if (parent) go->transform_->SetParent(parent, false);
    return go;
}

GameObject* GameObject::CreateTemplate(std::string name) { return World::Current().NewObject(std::move(name), nullptr); }

Scene* GameObject::scene() const { return scene_; }

bool GameObject::isTemplate() const { return scene_ == nullptr; }

// A template belongs to no scene, so its activeInHierarchy_ does not answer the question; the
// flags are read up the parent chain instead, and one inactive ancestor is enough for false.
bool GameObject::QueryActive(const GameObject* go) {
    if (!go->isTemplate()) return go->activeInHierarchy_;
    for (const Transform* t = go->transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    world_->RefreshActive(this);
}

// Takes ownership of the component. A replacement transform takes over the old one's state, links
// and slot 0 and returns early; anything else is appended, counted if it is a behaviour, and
// registered with the world.
Component* GameObject::Attach(std::unique_ptr<Component> component, bool isTransformReplacement) {
    Component* c = component.get();
    c->gameObject_ = this;
    if (isTransformReplacement) {
        auto* replacement = static_cast<Transform*>(c);
        Transform* old = transform_;
        replacement->CopyStateFrom(*old);
        replacement->parent_ = old->parent_;
        replacement->children_ = old->children_;
        for (Transform* child : replacement->children_) child->parent_ = replacement;
        // Swapped in place in the parent's list, so the object keeps its position among its
        // siblings.
        if (old->parent_) std::replace(old->parent_->children_.begin(), old->parent_->children_.end(), old, replacement);
        // The replacement holds these links now, so the old transform gives them up before it is
        // destroyed.
        old->children_.clear();
        old->parent_ = nullptr;
        transform_ = replacement;
        World::NoteFreed();
        components_[0] = std::move(component);  // the old transform goes; its handles read null
        replacement->Invalidate();
        return c;
    }
    components_.push_back(std::move(component));
    if (c->isBehaviour_) ++behaviourCount_;
    FrameChanges::Mark();
    if (auto* b = c->AsBehaviour()) world_->RegisterBehaviour(b);
    return c;
}

Component* GameObject::AddComponent(const ComponentType& type) {
    // The add function is null for abstract types and for those without a default constructor.
    if (!type.add) {
        Log::Error("engine", std::string("AddComponent: ") + type.name + " cannot be made without arguments");
        return nullptr;
    }
    return type.add(*this);
}

Component* GameObject::GetComponent(const ComponentType& type) const {
    for (const auto& c : components_)
        if (type.is(*c)) return c.get();
    return nullptr;
}

// Erasing the owning pointer destroys the component, so the behaviour count is lowered first,
// while its flag can still be read. A component that is not on this object is ignored.
void GameObject::DetachComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == component; });
    if (it == components_.end()) return;
    World::NoteFreed();
    if ((*it)->isBehaviour_) --behaviourCount_;
    components_.erase(it);
}

namespace {

bool Deliver(const GameObject* go, std::string_view method, const std::any& arg) {
    bool handled = false;
    // Receivers are collected before any call because a handler may add a component, which can
    // reallocate the list being walked.
    std::vector<Behaviour*> receivers;
    for (const auto& c : go->components())
        if (auto* b = c->AsBehaviour()) receivers.push_back(b);
    Handle<GameObject> alive(const_cast<GameObject*>(go));
    for (Behaviour* b : receivers) {
        // A handler may destroy the object and its behaviours with it, so delivery stops once the
        // handle reads null.
        if (!alive) break;
        handled |= b->ReceiveMessage(method, arg);
    }
    return handled;
}

// An inactive object ends the descent here, so its whole subtree is skipped with it unless
// includeInactive is set.
void Broadcast(const GameObject* go, std::string_view method, const std::any& arg, bool includeInactive, bool& handled) {
    if (!includeInactive && !go->activeInHierarchy()) return;
    handled |= Deliver(go, method, arg);
    // Kept as handles because a message to one child may destroy a later sibling, whose handle
    // then reads null and is passed over.
    std::vector<Handle<Transform>> children(go->transform()->children().begin(), go->transform()->children().end());
    for (const auto& child : children)
        if (child) Broadcast(child->gameObject(), method, arg, includeInactive, handled);
}

void NoReceiver(std::string_view method, SendMessageOptions options, const GameObject* go) {
    if (options == SendMessageOptions::RequireReceiver)
        Log::Error("engine", "SendMessage " + std::string(method) + " has no receiver! (on '" + go->name() + "')");
}

}  // namespace

void GameObject::SendMessage(std::string_view method, const std::any& arg, SendMessageOptions options) const {
    if (!activeInHierarchy_) return;
    if (!Deliver(this, method, arg)) NoReceiver(method, options, this);
}

// Testing the starting object is enough: being active in the hierarchy means that its ancestors
// are active too. At most one missing-receiver error is logged for the whole chain.
void GameObject::SendMessageUpwards(std::string_view method, const std::any& arg, SendMessageOptions options) const {
    if (!activeInHierarchy_) return;
    bool handled = false;
    for (Transform* t = transform_; t; t = t->parent()) handled |= Deliver(t->gameObject(), method, arg);
    if (!handled) NoReceiver(method, options, this);
}

void GameObject::BroadcastMessage(std::string_view method, const std::any& arg, SendMessageOptions options,
                                  bool includeInactive) const {
    bool handled = false;
    Broadcast(this, method, arg, includeInactive, handled);
    if (!handled) NoReceiver(method, options, this);
}

namespace {

// Copies one object, then its children recursively. The null scene keeps each copy a template, so
// no life-cycle call reaches a half-built tree. Both objects and components enter the map, since a
// reference may point to either.
GameObject* CloneTree(World& world, const GameObject* source, CloneMap& map, std::vector<Component*>& made) {
    GameObject* clone = world.NewObject(source->name(), nullptr);
    clone->SetActive(source->activeSelf());
    clone->layer(source->layer());
    clone->tag(source->tag());
    map.Add(source, clone);
    const auto& comps = source->components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        const Component* c = comps[i].get();
        Component* copy = nullptr;
        // The new object already has a transform from its constructor, so the copy of component 0
        // replaces it instead of being appended.
        if (i == 0) {
            copy = world.CloneComponentInto(clone, *c, true);
        } else {
            copy = world.CloneComponentInto(clone, *c, false);
        }
        // A component that gave no copy stays out of the map, so references to it keep pointing at
        // the original.
        if (copy) {
            map.Add(c, copy);
            made.push_back(copy);
        }
    }
    for (Transform* child : source->transform()->children()) {
        GameObject* childClone = CloneTree(world, child->gameObject(), map, made);
        world.LinkChild(clone->transform(), childClone->transform());
    }
    return clone;
}

}  // namespace

GameObject* GameObject::InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays,
                                        const Vector3* position, const Quaternion* rotation) {
    if (!original) throw ArgumentNullException("The Object you want to instantiate is null.");
    World& world = original->world();
    CloneMap map;
    std::vector<Component*> made;
    GameObject* clone = CloneTree(world, original, map, made);
    clone->name(original->name() + "(Clone)");
    // References are remapped only after the whole tree exists, because a component may refer to
    // an object cloned later than itself. An exception is logged and the remaining components are
    // still remapped.
    for (Component* c : made) {
        try {
            c->RemapReferences(map);
        } catch (const std::exception& e) {
            Log::Error("engine", "RemapReferences of " + c->TypeName() + ": " + e.what());
        }
    }
    // The pose is set while the clone is still detached, so Awake already sees it.
    Transform* t = clone->transform_;
    // An explicit position is in world space, so the flag is forced on to keep it through
    // SetParent: (2,0,0) under an unrotated, unscaled parent at (5,0,0) gives a local position of
    // (-3,0,0).
    if (position) {
        t->SetPositionAndRotation(*position, rotation ? *rotation : Quaternion::identity());
        worldPositionStays = true;
    } else if (!parent || worldPositionStays) {
        // The original may sit under a parent that the detached clone lacks, so its world pose is
        // read and applied.
        t->SetPositionAndRotation(original->transform()->position(), original->transform()->rotation());
        worldPositionStays = true;
    }
    if (parent) t->SetParent(parent, worldPositionStays);
    else world.PlaceAtRoot(clone, world.TargetScene());
    return clone;
}

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return InstantiateImpl(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* GameObject::Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    return InstantiateImpl(original, parent, true, &position, &rotation);
}

// Objects waiting for end-of-frame destruction are passed over, so a name can be reused in the
// same frame without finding the old holder.
GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* go : World::Current().objects())
        if (!go->isTemplate() && go->activeInHierarchy_ && !go->destroyPending_ && go->name() == name) return go;
    return nullptr;
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    World& w = object->world();
    // A subtree shares its root's scene, so a child has to become a root before it can move alone.
    // Passing true keeps its world pose.
    if (object->transform_->parent()) object->transform_->SetParent(nullptr, true);
    w.MoveToScene(object, w.keptScene());
}

// Returned by value, so the caller walks its own list of non-owning pointers. Templates are
// included, and the searches built on this filter them out.
std::vector<GameObject*> GameObject::AllObjects() { return World::Current().objects(); }

void GameObject::ScheduleDestroy(float delaySeconds) { world_->ScheduleDestroy(this, delaySeconds); }

void GameObject::DestroyNow() { world_->DestroyObjectNow(this); }

}  // namespace qb::engine
