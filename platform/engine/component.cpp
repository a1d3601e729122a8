/*
 * Connects components and behaviours to the game object they sit on and to its world. State such
 * as the enabled flag, execution order and message handlers is kept here, while destruction,
 * coroutines and delayed calls are handed to the world, reached through the game object. A
 * component without a game object is allowed: such requests are then dropped or refused, and names
 * and tags fall back to defaults. Messages and delayed calls share one table of named handlers, so
 * a handler must be added before its name can be invoked.
 */
#include "platform/engine/component.h"

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace qb::engine {

// ---- Component ----

Component::Component(const Component& other) : Object(other) {}

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

// An attached component goes by its game object's name; its own is used only while it has none.
// The setter follows the same rule, so renaming a component renames the whole object.
const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::name(std::string value) {
    if (gameObject_) gameObject_->name(std::move(value));
    else Object::name(std::move(value));
}

const std::string& Component::tag() const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view value) const { return tag() == value; }

void Component::SendMessage(std::string_view method, const std::any& arg, SendMessageOptions options) const {
    if (gameObject_) gameObject_->SendMessage(method, arg, options);
}

void Component::BroadcastMessage(std::string_view method, const std::any& arg, SendMessageOptions options) const {
    if (gameObject_) gameObject_->BroadcastMessage(method, arg, options);
}

// This base version copies nothing and only logs, so a type without its own version shows up by
// name in the log.
void Component::CopyFieldsFrom(const Component& source) {
    Log::Error("engine", "CopyComponent: " + TypeName() + " does not declare its copyable fields (from '" +
                             source.name() + "')");
}

void Component::RemapReferences(const CloneMap&) {}

// typeid on *this gives the type of the actual object, so derived classes get their own name here.
std::string Component::TypeName() const { return detail::DemangledName(typeid(*this)); }

void Component::ScheduleDestroy(float delaySeconds) {
    if (!gameObject_) return;
    // The transform can't be removed on its own; the request is logged and dropped.
    if (this == gameObject_->transform()) {
        Log::Error("engine", "Can't destroy Transform component of '" + gameObject_->name() +
                                 "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
        return;
    }
    gameObject_->world().ScheduleDestroy(this, delaySeconds);
}

void Component::DestroyNow() {
    if (!gameObject_) return;
    if (this == gameObject_->transform()) {
        ScheduleDestroy(0.f);  // logs the refusal
        return;
    }
    gameObject_->world().DestroyComponentNow(this);
}

// ---- Behaviour ----

Behaviour::Behaviour(const Behaviour& other)
    : Component(other),
      enabled_(other.enabled_),
      executionOrder_(other.executionOrder_),
      phases_(other.phases_),
      messages_(other.messages_) {
    // Set in the body because the flag belongs to the base, whose copy constructor passes on only
    // the Object part. Running coroutines and pending invokes are kept by the world, so the copy
    // starts without them.
    isBehaviour_ = true;
}

void Behaviour::executionOrder(int order) {
    // Skips the notice to the world when nothing changes. Without a game object the order is just
    // stored.
    if (order == executionOrder_) return;
    executionOrder_ = order;
    if (gameObject_) gameObject_->world().BehaviourOrderChanged();
}

Behaviour::~Behaviour() = default;

void Behaviour::enabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the world is told, so that it finds the new value when it looks at this
    // behaviour.
    enabled_ = value;
    if (gameObject()) gameObject()->world().BehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    // Both refusals return an empty handle and drop the routine; they are apart only so that the
    // log tells an inactive object from a disabled behaviour.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Log::Error("engine", "Coroutine couldn't be started because the the game object '" +
                                 (gameObject() ? gameObject()->name() : std::string("?")) + "' is inactive!");
        return {};
    }
    if (!enabled_) {
        Log::Error("engine", "Coroutine couldn't be started because " + TypeName() + " on '" + gameObject()->name() +
                                 "' is disabled!");
        return {};
    }
    // Passing `this` makes the behaviour the routine's owner, by which StopAllCoroutines finds it.
    return gameObject()->world().routines().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (gameObject()) gameObject()->world().routines().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    if (gameObject()) gameObject()->world().routines().StopAll(this);
}

// A repeat rate of 0 stands for a single call.
void Behaviour::Invoke(std::string_view method, float delaySeconds) { InvokeRepeating(method, delaySeconds, 0.f); }

void Behaviour::InvokeRepeating(std::string_view method, float delaySeconds, float repeatRate) {
    // Checked now, not when the delay is over. Only names added with AddMessage pass; one that is
    // handled solely in OnMessage is refused.
    if (!HasMessage(method)) {
        Log::Error("engine", "Trying to Invoke method: " + TypeName() + "." + std::string(method) + " couldn't be called.");
        return;
    }
    // The name is copied into a string, since the caller's view may be gone before the delay ends.
    if (gameObject()) gameObject()->world().Invoke(this, std::string(method), delaySeconds, repeatRate);
}

void Behaviour::CancelInvoke() {
    // The `true` asks for all methods, and the name is then left empty; the overload below passes
    // `false` to pick out one. IsInvoking uses the same pair.
    if (gameObject()) gameObject()->world().CancelInvoke(this, {}, true);
}

void Behaviour::CancelInvoke(std::string_view method) {
    if (gameObject()) gameObject()->world().CancelInvoke(this, method, false);
}

bool Behaviour::IsInvoking() const { return gameObject() && gameObject()->world().IsInvoking(this, {}, true); }

bool Behaviour::IsInvoking(std::string_view method) const {
    return gameObject() && gameObject()->world().IsInvoking(this, method, false);
}

// Names stay unique: adding one again replaces its handler, so a derived class can take over a
// message its base has added.
void Behaviour::AddMessage(std::string name, MessageHandler handler) {
    for (auto& [n, h] : messages_)
        if (n == name) {
            h = std::move(handler);
            return;
        }
    messages_.emplace_back(std::move(name), std::move(handler));
}

bool Behaviour::HasMessage(std::string_view method) const {
    for (const auto& m : messages_)
        if (m.first == method) return true;
    return false;
}

bool Behaviour::OnMessage(std::string_view, const std::any&) { return false; }

// The result says whether the message was taken, not whether it worked: a wrong argument type is
// logged and still returns true, so OnMessage is not tried as well.
bool Behaviour::ReceiveMessage(std::string_view method, const std::any& arg) {
    for (const auto& m : messages_) {
        if (m.first != method) continue;
        try {
            // The receiver is passed in, which is why handlers copied along with a behaviour act
            // on the copy.
            m.second(*this, arg);
        } catch (const std::bad_any_cast&) {
            Log::Error("engine", "Message " + std::string(method) + " to " + TypeName() + " on '" + name() +
                                     "': wrong argument type");
        }
        return true;
    }
    return OnMessage(method, arg);
}

}  // namespace qb::engine
