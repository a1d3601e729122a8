/*
 * Keeps each transform's local position, rotation and scale as the truth and works out world
 * values from them on demand. A local write ends in Invalidate, which marks the cached world
 * matrix, inverse and rotation stale for the whole subtree; a later read rebuilds them, climbing
 * through the parents. World setters convert into the parent's space and then use the local ones.
 * Hierarchy edits keep three things in step: the parent link, the ordered child lists, and the
 * world's root list for transforms without a parent.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "core/base/log.h"
#include "platform/engine/frame_changes.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"

namespace qb::engine {

// Parent and children keep their defaults, so the copy starts unlinked with stale caches and must
// be attached by its creator.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() = default;

void Transform::CopyStateFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    Invalidate();
}

// The flags are set before OnTransformChanged runs, and a parent is done before its children, so
// an override that reads world values already gets the new pose. The sweep does not stop at a
// child that is stale already: its version, hasChanged flag and callback still have to follow this
// change.
void Transform::Invalidate() {
    FrameChanges::Mark();
    worldDirty_ = inverseDirty_ = rotationDirty_ = true;
    ++version_;
    hasChanged_ = true;
    OnTransformChanged();
    for (Transform* c : children_) c->Invalidate();
}

void Transform::MarkChanged() { Invalidate(); }

std::uint64_t Transform::version() const { return version_; }

void Transform::ChangeLocalPosition(Vector3 value) {
    localPosition_ = value;
    Invalidate();
}
void Transform::ChangeLocalRotation(Quaternion value) {
    localRotation_ = value;
    Invalidate();
}
void Transform::ChangeLocalScale(Vector3 value) {
    localScale_ = value;
    Invalidate();
}

// Recurses upwards only as far as the first clean ancestor. The parent's matrix stands on the
// left, so the local one applies first: under a parent at x = 10 with scale 2, a local x of 1
// lands at 12.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

// The inverse has its own flag, so a transform that is only drawn or read for its place never pays
// for the inversion.
const Matrix4x4& Transform::worldToLocalMatrix() const {
    if (inverseDirty_) {
        worldInverse_ = localToWorldMatrix().inverse();
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vector3 Transform::WorldPosition() const { return localToWorldMatrix().GetPosition(); }

// Without a parent, world and local are the same value, and the local setter does the equality
// check. With one, asking for x = 12 under a parent at x = 10 with scale 2 stores a local x of 1.
void Transform::position(Vector3 value) {
    if (!parent_) {
        localPosition(value);
        return;
    }
    // Compared in world space: the round trip through the parent's inverse is not exact.
    if (value == WorldPosition()) return;
    localPosition(parent_->InverseTransformPoint(value));
}

Quaternion Transform::WorldRotation() const {
    if (rotationDirty_) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

void Transform::rotation(Quaternion value) {
    if (!parent_) {
        localRotation(value);
        return;
    }
    if (value == WorldRotation()) return;
    // World rotation is parent * local, so the parent's inverse goes on the left; quaternion
    // products do not commute.
    localRotation(parent_->rotation().Inverse() * value);
}

// Multiplied axis by axis up the chain and not cached, so the cost grows with depth. A parent of
// (2, 2, 2) and a local scale of (0.5, 1, 3) give (1, 2, 6).
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Each half invalidates by itself, so the subtree may be swept twice; the local variant below
// writes both fields and sweeps once.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    rotation(r);
    position(p);
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion r) {
    if (p == localPosition_ && r == localRotation_) return;
    localPosition_ = p;
    localRotation_ = r;
    Invalidate();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    // Tested while still signed: cast to size_t first, -1 would become a huge index.
    if (index < 0 || index >= childCount())
        throw ArgumentOutOfRangeException("Transform child out of bounds");
    return children_[static_cast<std::size_t>(index)];
}

// The walk starts at this transform, so it counts as its own child. SetParent relies on that to
// refuse a transform as its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// A linear search, in the parent's list or, for a root, in the scene's list of roots. A transform
// found in neither reports 0.
int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    GameObject* go = gameObject();
    if (go && go->scene()) {
        const auto& roots = go->scene()->GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), go);
        if (it != roots.end()) return static_cast<int>(it - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    if (parent_) {
        auto& list = parent_->children_;
        // Taken out before clamping, so the index counts the list without this transform. In A B
        // C, moving A to 1 gives B A C, and any index above 2 clamps to 2, the last place.
        list.erase(std::find(list.begin(), list.end(), this));
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
        parent_->NotifyChildrenChanged();
    } else if (go && go->scene()) {
        go->world().RemoveRoot(go);
        go->world().AddRoot(go->scene(), go, index);
    }
}

// An index far past any real list, which the clamp for parented transforms brings down to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the path one name at a time, matching direct children at each level. The first match in
// sibling order is final: if the first "a" has no "b", a second "a" is not tried for "a/b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b/" finds the same as "a/b"; a path of slashes alone
        // never leaves this transform and ends in null.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (!go) return;
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("engine", "Cannot make '" + go->name() + "' a child of its own subtree ('" +
                                 newParent->gameObject()->name() + "')");
        return;
    }
    // The world pose is only needed when it stays.
    Vector3 worldPos{};
    Quaternion worldRot{};
    Vector3 worldScale{};
    // Read before any link changes, since these getters go through the old parent.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }

    Transform* oldParent = parent_;
    World& world = go->world();
    if (oldParent) {
        auto& list = oldParent->children_;
        list.erase(std::find(list.begin(), list.end(), this));
    } else {
        world.RemoveRoot(go);
    }
    parent_ = newParent;
    Scene* scene = newParent ? newParent->gameObject()->scene_ : go->scene_;
    if (newParent) newParent->children_.push_back(this);
    // The subtree follows its new root's scene.
    if (scene != go->scene_) {
        // An explicit stack instead of recursion; the new parent's scene is written to this object
        // and all its descendants.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->scene_ = scene;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    }
    if (!newParent && scene) world.AddRoot(scene, go);

    // The fields are written directly, leaving one Invalidate below to cover all three. The new
    // parent's own caches can be used here, as gaining a child does not move it.
    if (worldPositionStays) {
        localPosition_ = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = newParent ? newParent->rotation().Inverse() * worldRot : worldRot;
        if (newParent) {
            Vector3 ps = newParent->lossyScale();
            // Divides out the parent's scale per axis: world scale 3 under a parent of 2 becomes
            // 1.5. An axis the parent flattens to zero gets 0 instead of a division by zero.
            localScale_ = {ps.x != 0.f ? worldScale.x / ps.x : 0.f, ps.y != 0.f ? worldScale.y / ps.y : 0.f,
                           ps.z != 0.f ? worldScale.z / ps.z : 0.f};
        } else {
            localScale_ = worldScale;
        }
    }
    // Needed even when the local pose was kept, because the ancestors behind the world caches are
    // now different.
    Invalidate();
    // Comes before the notifications, which test activeInHierarchy to decide who is told.
    world.RefreshActive(go);
    NotifyParentChanged();
    if (oldParent) oldParent->NotifyChildrenChanged();
    if (newParent) newParent->NotifyChildrenChanged();
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Goes down the whole subtree, since an ancestor changed for every descendant, but stops at
// inactive objects. Behaviours that have not awoken are passed over.
void Transform::NotifyParentChanged() {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) return;
    for (const auto& c : go->components())
        if (auto* b = c->AsBehaviour(); b && b->awoken()) b->OnTransformParentChanged();
    for (Transform* child : children_) child->NotifyParentChanged();
}

void Transform::NotifyChildrenChanged() {
    // Marked before the early return, so an inactive parent's change still counts as a frame
    // change.
    FrameChanges::Mark();  // sibling order is drawing order
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) return;
    for (const auto& c : go->components())
        if (auto* b = c->AsBehaviour(); b && b->awoken()) b->OnTransformChildrenChanged();
}

}  // namespace qb::engine
