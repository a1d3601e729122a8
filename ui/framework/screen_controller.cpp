/*
 * Drives a screen between hidden and shown. Show stores the new properties, tells the listeners,
 * cuts short a running transition and then starts the in one; Hide starts the out one. Both use
 * RunTransition, which leads to InFinish or OutFinish, either at once or when the transition calls
 * back, and there the flags change before the finished event is raised. An in transition requested
 * before Start waits in _onStart.
 */
#include "ui/framework/screen_controller.h"

#include <cxxabi.h>

#include <cstdlib>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace qb {

std::string ScreenTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc and has to be freed here; free accepts null, and
    // on failure the raw name is used.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return out;
}

void MoveToLastSibling(engine::GameObject* object) {
    if (object != nullptr && object->transform() != nullptr) object->transform()->SetAsLastSibling();
}

UIScreenControllerBase::UIScreenControllerBase() = default;

// Flags, events, rest position and pending start keep their defaults, so a clone begins as not
// visible and without the original's listeners.
UIScreenControllerBase::UIScreenControllerBase(const UIScreenControllerBase& other)
    : IUIScreenController(other),
      engine::Behaviour(other),
      animInBehav(other.animInBehav),
      animOutBehav(other.animOutBehav),
      animInSO(other.animInSO),
      animOutSO(other.animOutSO),
      animIn(other.animIn),
      animOut(other.animOut),
      screenId_(other.screenId_) {
    // A clone gets its own record: the screen's serialised properties are per screen object.
    // (CloneProperties is virtual, so the clone's constructor cannot call it; RemapReferences
    // finishes the copy.)
    properties_ = other.properties_;
}

UIScreenControllerBase::~UIScreenControllerBase() = default;

ITransition* UIScreenControllerBase::AnimIn() const {
    if (animIn) return animIn.get();
    if (TransitionBehaviour* b = animInBehav.get()) return b;
    return animInSO.get();
}

ITransition* UIScreenControllerBase::AnimOut() const {
    if (animOut) return animOut.get();
    if (TransitionBehaviour* b = animOutBehav.get()) return b;
    return animOutSO.get();
}

void UIScreenControllerBase::Awake() { AddListeners(); }

void UIScreenControllerBase::Start() {
    // Set before the stored start runs, so a show requested from inside it animates directly
    // instead of waiting for another Start.
    _started = true;
    if (_onStart) {
        auto run = std::move(_onStart);
        _onStart = nullptr;
        run();
    }
}

void UIScreenControllerBase::OnDestroy() {
    // Raised first, while its listeners are still attached; the lists are emptied after it.
    screenDestroyed_.Invoke(this);
    inTransitionStarting_.Clear();
    inTransitionFinished_.Clear();
    outTransitionStarting_.Clear();
    outTransitionFinished_.Clear();
    closeRequest_.Clear();
    screenDestroyed_.Clear();
    RemoveListeners();
}

void UIScreenControllerBase::RemapReferences(const engine::CloneMap& map) {
    map.Remap(animInBehav);
    map.Remap(animOutBehav);
    // Runs on the clone only: give it a copy of the record the original was built with.
    if (properties_) properties_ = CloneProperties(properties_);
}

void UIScreenControllerBase::SetProperties(std::shared_ptr<IScreenProperties> props) {
    // Has to come before the assignment, as the new record takes over from the old one, which may
    // be null.
    if (props) props->WhenOverridenFrom(properties_);
    properties_ = std::move(props);
}

void UIScreenControllerBase::BroadcastToAll(const char* hook) {
    if (gameObject() == nullptr) return;
    gameObject()->BroadcastMessage(hook, {}, engine::SendMessageOptions::DontRequireReceiver, true);
}

void UIScreenControllerBase::Show(std::shared_ptr<IScreenProperties> properties) {
    // Checked before anything changes: a wrong type leaves the screen and its record as they were.
    if (properties && !AcceptsProperties(*properties)) {
        const IScreenProperties& given = *properties;
        Log::Error("UI", "Properties passed have wrong type! (" + ScreenTypeName(typeid(given)) + " instead of " +
                             PropertiesTypeName() + ")");
        return;
    }
    if (properties) SetProperties(std::move(properties));
    HierarchyFixOnShow();
    OnPropertiesSet();
    BroadcastToAll("OnScreenWillShow");
    inTransitionStarting_.Invoke(this);
    if (isAnimated_) {
        // Finish what is still running: a hiding screen completes its out transition first.
        if (isVisible_) {
            // isVisible_ stays true until a hide has finished, so it tells the two directions
            // apart. An out that ends here switches the object off through OutFinish, and the test
            // below then plays a full in.
            if (ITransition* out = AnimOut()) out->Complete(transform());
        } else if (ITransition* in = AnimIn()) {
            in->Complete(transform());
        }
    }
    if (gameObject() != nullptr && !gameObject()->activeSelf()) {
        RunTransition(AnimIn(), &UIScreenControllerBase::InFinish, true);
    } else {
        // The object is already on: no transition is replayed, but listeners still get the
        // finished event.
        isAnimated_ = false;
        inTransitionFinished_.Invoke(this);
    }
}

void UIScreenControllerBase::Hide(bool animate) {
    RunTransition(animate ? AnimOut() : nullptr, &UIScreenControllerBase::OutFinish, false);
    WhileHiding();
    BroadcastToAll("OnScreenWillHide");
    outTransitionStarting_.Invoke(this);
}

void UIScreenControllerBase::RunTransition(ITransition* transition, void (UIScreenControllerBase::*finish)(),
                                           bool visible) {
    if (transition == nullptr) {
        isAnimated_ = false;
        if (gameObject() != nullptr) gameObject()->SetActive(visible);
        (this->*finish)();
        return;
    }
    isAnimated_ = true;
    // A transition may call back after the screen is destroyed; the handle then yields null and
    // nothing runs.
    engine::Handle<UIScreenControllerBase> self(this);
    auto done = [self, finish]() {
        if (UIScreenControllerBase* c = self.get()) (c->*finish)();
    };
    if (visible) {
        if (gameObject() != nullptr && !gameObject()->activeSelf()) gameObject()->SetActive(true);
        transition->IsOut(false);
        if (!_started) {
            // The screen has not had its first frame: start there (only the last start is kept).
            engine::Transform* target = transform();
            _onStart = [transition, target, done]() { transition->Animate(target, done); };
            return;
        }
    } else {
        transition->IsOut(true);
    }
    transition->Animate(transform(), done);
}

void UIScreenControllerBase::InFinish() {
    isVisible_ = true;
    isAnimated_ = false;
    inTransitionFinished_.Invoke(this);
}

void UIScreenControllerBase::OutFinish() {
    isVisible_ = false;
    isAnimated_ = false;
    // An out transition plays on an active object, so it is switched off only at the end, before
    // listeners are told.
    if (gameObject() != nullptr) gameObject()->SetActive(false);
    outTransitionFinished_.Invoke(this);
    if (properties_ && properties_->OnClose()) {
        // Cleared before the call: the action runs once per setting, and a close action that
        // opens this screen again keeps the new record's action.
        auto props = properties_;
        // Held in a local, because clearing the record's own action would otherwise leave nothing
        // to call.
        auto action = props->OnClose();
        props->OnClose(nullptr);
        action();
    }
}

}  // namespace qb
