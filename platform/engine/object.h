#pragma once
// The root of everything the engine owns (scene objects, components, assets), and Handle<T>,
// the weak reference that compares equal to nullptr once its object is destroyed.
#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/base/errors.h"

namespace qb::engine {

class Object;

namespace detail {
/// Shared between an object and its handles; `object` is cleared when the object is gone.
struct ObjectLife {
    Object* object = nullptr;
};
[[noreturn]] void ThrowDestroyed(const std::type_info& type);
}  // namespace detail

class Object {
public:
    Object();
    explicit Object(std::string name);
    /// A copy is a new object: new instance id, the same name.
    Object(const Object& other);
    /// Copies the name only; identity stays.
    Object& operator=(const Object& other);
    virtual ~Object();

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    /// Unique for the process's life, never reused.
    int GetInstanceID() const { return id_; }

    /// Schedules destruction at the end of the frame (or after `delaySeconds` of scaled time).
    /// Null is ignored. Destroying a game object destroys its whole subtree.
    static void Destroy(Object* object, float delaySeconds = 0.f);
    /// Destroys at once. Do not call it on an object whose callback is running.
    static void DestroyImmediate(Object* object);
    /// True while `object` is non-null and not yet destroyed. Never dereferences a dead pointer,
    /// but a freed address can be reused by a later object: hold a Handle for an exact answer.
    static bool IsAlive(const Object* object);

    /// The weak-reference block shared with handles.
    const std::shared_ptr<detail::ObjectLife>& life() const { return life_; }

protected:
    /// Called by Destroy; scene objects and components override it.
    virtual void ScheduleDestroy(float delaySeconds);
    /// Called by DestroyImmediate.
    virtual void DestroyNow();
    /// Marks the object gone for its handles (the memory may still live a moment).
    void MarkGone();

private:
    std::string name_;
    int id_;
    std::shared_ptr<detail::ObjectLife> life_;
};

/// A weak reference to an engine object. It reads as nullptr once the object is destroyed
/// (after the end-of-frame destruction, or at once for DestroyImmediate).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: implicit, like assigning null
    Handle(T* object) : life_(object ? object->life() : nullptr), ptr_(object) {}  // NOLINT
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}  // NOLINT

    /// The object, or nullptr when none or destroyed.
    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    /// Throws InvalidOperationException when the object is destroyed.
    T* operator->() const {
        T* p = get();
        if (!p) detail::ThrowDestroyed(typeid(T));
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT: reads like the engine's implicit object references

    friend bool operator==(const Handle& h, std::nullptr_t) { return h.get() == nullptr; }
    template <class U>
    bool operator==(const Handle<U>& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { life_.reset(); ptr_ = nullptr; }

private:
    std::shared_ptr<detail::ObjectLife> life_;
    T* ptr_ = nullptr;
};

}  // namespace qb::engine
