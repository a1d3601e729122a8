#pragma once
// Position, rotation and scale in a parent-child hierarchy. Every GameObject has exactly one
// (a RectTransform replaces it on UI objects). Children are ordered: the sibling index is the
// drawing and raycast order of the UI.
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace qb::engine {

class Transform : public Component {
public:
    Transform() = default;
    /// Copies the local position, rotation and scale; not the links.
    Transform(const Transform& other);
    ~Transform() override;

    // Writing the value a transform already has changes nothing (views that sync every frame
    // must not dirty their subtree, nor the frame's drawing): that check is inline, being the
    // common case.
    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 value) {
        if (!(value == localPosition_)) ChangeLocalPosition(value);
    }
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(Quaternion value) {
        if (!(value == localRotation_)) ChangeLocalRotation(value);
    }
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 value) {
        if (!(value == localScale_)) ChangeLocalScale(value);
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void localEulerAngles(Vector3 degrees) { localRotation(Quaternion::Euler(degrees)); }

    /// World space. A transform without a parent is where its local values say: its world
    /// matrix's place and its world turn are those values exactly.
    Vector3 position() const { return parent_ ? WorldPosition() : localPosition_; }
    void position(Vector3 value);
    Quaternion rotation() const { return parent_ ? WorldRotation() : localRotation_; }
    void rotation(Quaternion value);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(Vector3 degrees) { rotation(Quaternion::Euler(degrees)); }
    /// The world scale, ignoring skew.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    /// Cached; rebuilt when this transform or an ancestor changed.
    const Matrix4x4& localToWorldMatrix() const;
    /// Cached like localToWorldMatrix.
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    void Translate(Vector3 delta) { position(position() + delta); }
    void Rotate(Vector3 eulerDegrees) { localRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    /// Bumped on every change of this transform or an ancestor (for caches in drawing code).
    std::uint64_t version() const;
    bool hasChanged() const { return hasChanged_; }
    void hasChanged(bool value) { hasChanged_ = value; }

    Transform* parent() const { return parent_; }
    /// Same as SetParent(parent, true).
    void parent(Transform* value) { SetParent(value, true); }
    /// Moves under `parent` (null: to the scene root), last among its siblings. With
    /// worldPositionStays the world pose is kept, else the local one. A parent inside this
    /// transform's own subtree is refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Throws ArgumentOutOfRangeException for a bad index.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    /// Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// A child by name, or a path of names "a/b/c" below this transform; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

    std::string TypeName() const override { return "Transform"; }

protected:
    /// Subclasses (RectTransform) take over the state of the transform they replace.
    virtual void CopyStateFrom(const Transform& other);
    /// Called after this transform or an ancestor moved, rotated or scaled.
    virtual void OnTransformChanged() {}
    void MarkChanged();

private:
    friend class GameObject;
    friend class World;
    void ChangeLocalPosition(Vector3 value);
    void ChangeLocalRotation(Quaternion value);
    void ChangeLocalScale(Vector3 value);
    Vector3 WorldPosition() const;
    Quaternion WorldRotation() const;
    void Invalidate();
    void NotifyParentChanged();
    void NotifyChildrenChanged();

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1.f, 1.f, 1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // World caches, dropped when this transform or an ancestor changes.
    mutable Matrix4x4 world_{};
    mutable Matrix4x4 worldInverse_{};
    mutable Quaternion worldRotation_{};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable bool rotationDirty_ = true;
    std::uint64_t version_ = 1;
    bool hasChanged_ = true;
};

}  // namespace qb::engine
