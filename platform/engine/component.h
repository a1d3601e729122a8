#pragma once
// Components attach to a GameObject; Behaviours are the components the frame loop calls.
//
// Life cycle of a behaviour (one order, everywhere):
//   Awake          once, when its object is first active in the hierarchy (even if disabled)
//   OnEnable       each time it becomes enabled and its object active in the hierarchy
//   Start          once, before its first FixedUpdate/Update/LateUpdate (only while enabled)
//   FixedUpdate    per fixed step (0..n per frame), before Update
//   Update         once per frame
//   LateUpdate     once per frame, after every Update and after the Update-time routines
//   OnDisable      each time it stops being enabled-and-active, and before OnDestroy
//   OnDestroy      once, when it is destroyed (only if it was awoken)
//   OnApplicationPause(bool)  when the application loses or regains the foreground
//   OnApplicationQuit         once, before the engine shuts down (before the final OnDisable/OnDestroy)
// Within a phase, behaviours run by executionOrder() (lower first), then in creation order.
// An exception thrown from a callback is logged and the loop goes on.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace qb::engine {

class Behaviour;
class Component;
class GameObject;
class Transform;
class World;
class CloneMap;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

/// A component type known at run time: its identity, its name, and how to add one.
struct ComponentType {
    std::type_index type;
    const char* name;
    Component* (*add)(GameObject&);              ///< null for a type without a default constructor
    bool (*is)(const Component&);                ///< true when the component is this type or derives from it

    template <class T>
    static const ComponentType& Of();
    bool operator==(const ComponentType& o) const { return type == o.type; }
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    /// The object's name (components share it).
    const std::string& name() const;
    void name(std::string value);
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T> T* GetComponent() const;
    template <class T> bool TryGetComponent(T*& out) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    void SendMessage(std::string_view method, const std::any& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void BroadcastMessage(std::string_view method, const std::any& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    /// Copies this component's public fields from `source` (same type). Used by CopyComponent;
    /// types that support copying override it (QB_ENGINE_COPY_FIELDS helps). The default logs an error.
    virtual void CopyFieldsFrom(const Component& source);
    /// After a hierarchy is cloned: turn references to objects of the original into references
    /// to their clones (CloneMap::Remap). Default: nothing.
    virtual void RemapReferences(const CloneMap& map);

    /// The type name used in logs.
    virtual std::string TypeName() const;

    /// This component as a Behaviour, or null (no dynamic_cast: the frame loop asks often).
    Behaviour* AsBehaviour();

protected:
    void ScheduleDestroy(float delaySeconds) override;
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    bool destroyPending_ = false;
    bool isBehaviour_ = false;
    std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
    Component* (*adder_)(GameObject&) = nullptr;
};

/// A message handler: called with the receiver and the argument.
using MessageHandler = std::function<void(Component&, const std::any&)>;

class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }
    /// A clone keeps enabled, execution order and message table; it has not awoken or started.
    Behaviour(const Behaviour& other);
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

    bool enabled() const { return enabled_; }
    void enabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// Lower runs first within a phase. Set it before the behaviour is enabled.
    int executionOrder() const { return executionOrder_; }
    void executionOrder(int order);

    /// Starts a routine owned by this behaviour (runs its first part now). Refused, with an
    /// error, when the object is inactive.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    /// Calls the message handler `method` after `delaySeconds` of scaled time (then every
    /// `repeatRate` seconds when positive). Cancelled by CancelInvoke or destruction.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    /// Delivers a message by name: a registered handler, else OnMessage. True when handled.
    bool ReceiveMessage(std::string_view method, const std::any& arg);
    bool HasMessage(std::string_view method) const;

    /// Internal life-cycle flags.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

protected:
    /// Registers a method callable by name (SendMessage, BroadcastMessage, Invoke).
    template <class T>
    void Message(std::string name, void (T::*method)()) {
        AddMessage(std::move(name), [method](Component& c, const std::any&) { (static_cast<T&>(c).*method)(); });
    }
    /// The same with one argument, delivered from the message's std::any (exact type).
    template <class T, class A>
    void Message(std::string name, void (T::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        AddMessage(std::move(name), [method](Component& c, const std::any& arg) {
            (static_cast<T&>(c).*method)(std::any_cast<const Arg&>(arg));
        });
    }
    void AddMessage(std::string name, MessageHandler handler);
    /// Messages not in the table; return true when handled. Default: false.
    virtual bool OnMessage(std::string_view method, const std::any& arg);

private:
    friend class World;
    friend class GameObject;
    template <class T> friend struct BehaviourTraits;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable called and OnDisable not yet
    bool startQueued_ = false;
    int executionOrder_ = 0;
    std::uint64_t sequence_ = 0;
    std::uint8_t phases_ = 0xff;  // which of FixedUpdate/Update/LateUpdate the type overrides
    std::uint32_t place_ = ~0u;   // where in the world's behaviour list, once merged into it
    std::vector<std::pair<std::string, MessageHandler>> messages_;
};

inline Behaviour* Component::AsBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

/// Copies the listed public fields in CopyFieldsFrom:
///   QB_ENGINE_COPY_FIELDS(Chest, &Chest::kind, &Chest::amount)
#define QB_ENGINE_COPY_FIELDS(Type, ...)                                              \
    void CopyFieldsFrom(const ::qb::engine::Component& source) override {            \
        const auto& qbSource = static_cast<const Type&>(source);                     \
        ::qb::engine::detail::CopyEach(*this, qbSource, __VA_ARGS__);                \
    }

namespace detail {
template <class T, class... Members>
void CopyEach(T& to, const T& from, Members... members) {
    ((to.*members = from.*members), ...);
}
}  // namespace detail

}  // namespace qb::engine
