#pragma once
// Small helpers over scene objects: lazy child walks, subtree lists, clearing children,
// copying a component's public fields, and the inspector attributes of settings fields.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"

namespace qb::engine {

/// A lazy walk of a transform's direct children: step i yields child i while i is below the
/// child count, read again at every step (children added or removed meanwhile are seen).
class ChildrenSequence {
public:
    class iterator {
    public:
        using value_type = Transform*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const Transform* t, int i) : t_(t), i_(i) {}
        Transform* operator*() const { return t_->GetChild(i_); }
        iterator& operator++() { ++i_; return *this; }
        iterator operator++(int) { iterator c = *this; ++i_; return c; }
        /// Compared with end(): true once the index reaches the current child count.
        bool operator==(const iterator& o) const { return AtEnd() == o.AtEnd() && (AtEnd() || i_ == o.i_); }
        /// Resetting a running walk is not supported.
        [[noreturn]] void Reset() const { throw NotSupportedException("Specified method is not supported."); }

    private:
        bool AtEnd() const { return !t_ || i_ >= t_->childCount(); }
        const Transform* t_ = nullptr;
        int i_ = 0;
    };

    explicit ChildrenSequence(const Transform* t) : t_(t) {}
    /// Every begin() walks again from child 0.
    iterator begin() const { return iterator(t_, 0); }
    iterator end() const { return iterator(); }

private:
    const Transform* t_;
};

struct VmExtensions {
    static ChildrenSequence GetChildren(const Transform* transform) { return ChildrenSequence(transform); }
    /// True for null and for a destroyed object.
    template <class T>
    static bool IsNullOrDestroyed(const Handle<T>& object) { return object.get() == nullptr; }
    /// A raw pointer: true for null; for an engine object, true once it is destroyed.
    template <class T>
    static bool IsNullOrDestroyed(const T* object) {
        if (object == nullptr) return true;
        if constexpr (std::is_base_of_v<Object, T>) return !Object::IsAlive(object);
        else return false;
    }
};

struct TransformExtensions {
    /// Breadth-first list from `transform`; children whose own active flag is off are left out
    /// with their subtree unless includeInactive; the transform itself only with includeSelf.
    static std::vector<Transform*> GetChildrenReqursive(Transform* transform, bool includeInactive, bool includeSelf);
    /// Destroys (at the end of the frame) every child's object, last child first; children
    /// already being destroyed are skipped.
    static void DestroyChildren(Transform* transform);
};

struct GameObjectExtensions {
    /// The destination's component of `type` (added when missing) with the public fields of
    /// `component` copied in (Component::CopyFieldsFrom). Null when the type cannot be added.
    static Component* CopyComponent(GameObject* dest, const Component* component, const ComponentType& type);
    /// The same with the component's static type; null when the result is not a T.
    template <class T>
    static T* CopyComponent(GameObject* dest, const T* component) {
        return dynamic_cast<T*>(CopyComponent(dest, component, ComponentType::Of<T>()));
    }
};

struct ValidationUtility {
    /// Does nothing; the action is not called.
    static void SafeOnValidate(const std::function<void()>& action) { (void)action; }
};

/// Kept for scenes that carry it; it does nothing.
class SortByY : public Behaviour {
public:
    bool sort = false;
    QB_ENGINE_COPY_FIELDS(SortByY, &SortByY::sort)
    std::string TypeName() const override { return "SortByY"; }
};

/// Base of the attributes that mark settings fields for the authoring tool.
class PropertyAttribute {
public:
    virtual ~PropertyAttribute() = default;
};

class ButtonAttribute : public PropertyAttribute {
public:
    ButtonAttribute(std::string buttonCaption, std::string methodName)
        : _buttonCaption(std::move(buttonCaption)), _methodName(std::move(methodName)) {}
    const std::string _buttonCaption;
    const std::string _methodName;
};

class DropdownAttribute : public PropertyAttribute {
public:
    explicit DropdownAttribute(std::string listPath, std::string nameField = {})
        : ListPath(std::move(listPath)), NameField(std::move(nameField)) {}
    std::string ListPath;
    std::string NameField;
    std::function<std::string(const void* item)> GetItemName;
    std::vector<const void*> List;
    int SelectedID = -1;
};

class ReadOnlyAttribute : public PropertyAttribute {};

}  // namespace qb::engine
