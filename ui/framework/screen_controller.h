#pragma once
// Screen controllers: the behaviour on every screen's root object. It keeps the screen's
// properties record, shows and hides the screen through its transitions and tells its layer,
// through events, when a transition starts and ends, when the screen asks to close and when it
// is destroyed.
//
// States (IsVisible, IsAnimated, object active): hidden (no, no, no), showing (no, yes, yes),
// shown (yes, no, yes), hiding (yes, yes, yes).
//
// Game screens derive from WindowController<TProps> or PanelController<TProps>.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "core/base/event.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/math.h"
#include "ui/framework/screen_properties.h"
#include "ui/framework/transitions.h"

namespace qb::engine {
class CloneMap;
}

namespace qb {

class IUIScreenController {
public:
    using ScreenEvent = Event<IUIScreenController*>;
    virtual ~IUIScreenController() = default;

    virtual const std::string& ScreenId() const = 0;
    virtual void ScreenId(std::string value) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsAnimated() const = 0;
    /// Shows with new properties (none keeps the current ones and their close action).
    virtual void Show(std::shared_ptr<IScreenProperties> properties) = 0;
    virtual void Hide(bool animate) = 0;
    /// The current properties record (none when the screen has none).
    virtual std::shared_ptr<IScreenProperties> CurrentProperties() const = 0;
    /// The current properties when they are a T.
    template <class T>
    bool TryExtractProperties(std::shared_ptr<T>& out) const {
        out = std::dynamic_pointer_cast<T>(CurrentProperties());
        return out != nullptr;
    }

    virtual ScreenEvent& InTransitionStarting() = 0;
    virtual ScreenEvent& InTransitionFinished() = 0;
    virtual ScreenEvent& OutTransitionStarting() = 0;
    virtual ScreenEvent& OutTransitionFinished() = 0;
    virtual ScreenEvent& CloseRequest() = 0;
    virtual ScreenEvent& ScreenDestroyed() = 0;

    /// The engine object of the screen (null once destroyed).
    virtual engine::GameObject* screenObject() const = 0;
};

class IUIWindowController : public virtual IUIScreenController {
public:
    virtual bool HideOnForegroundLost() const = 0;
    virtual bool IsPopup() const = 0;
    virtual qb::WindowPriority WindowPriority() const = 0;
    /// A sheet the system lays over the whole game (the full-screen ad, the store's purchase
    /// question): drawn above every popup and panel, and while it is current every other window
    /// waits in the queue.
    virtual bool OverEverything() const { return false; }
};

class IUIPanelController : public virtual IUIScreenController {
public:
    virtual PanelPriority Priority() const = 0;
};

/// Everything of a screen controller that does not depend on its properties type.
class UIScreenControllerBase : public engine::Behaviour, public virtual IUIScreenController {
public:
    UIScreenControllerBase();
    UIScreenControllerBase(const UIScreenControllerBase& other);
    ~UIScreenControllerBase() override;

    const std::string& ScreenId() const override { return screenId_; }
    void ScreenId(std::string value) override { screenId_ = std::move(value); }
    bool IsVisible() const override { return isVisible_; }
    bool IsAnimated() const override { return isAnimated_; }
    void Show(std::shared_ptr<IScreenProperties> properties) override;
    void Hide(bool animate) override;
    std::shared_ptr<IScreenProperties> CurrentProperties() const override { return properties_; }
    /// Replaces the record directly (no take-over, no events), as the screen's own record.
    void Properties(std::shared_ptr<IScreenProperties> value) { properties_ = std::move(value); }

    ScreenEvent& InTransitionStarting() override { return inTransitionStarting_; }
    ScreenEvent& InTransitionFinished() override { return inTransitionFinished_; }
    ScreenEvent& OutTransitionStarting() override { return outTransitionStarting_; }
    ScreenEvent& OutTransitionFinished() override { return outTransitionFinished_; }
    ScreenEvent& CloseRequest() override { return closeRequest_; }
    ScreenEvent& ScreenDestroyed() override { return screenDestroyed_; }
    engine::GameObject* screenObject() const override { return gameObject(); }
    /// The anchored position the screen's root rests at while shown: zero unless something
    /// beside the screen moves it (the bottom-panel opener lifts it over its panel). Slides come
    /// and go from there.
    engine::Vector2 restPosition() const { return restPosition_; }
    void restPosition(engine::Vector2 value) { restPosition_ = value; }

    /// animIn, else the in behaviour, else the in asset (may be none).
    ITransition* AnimIn() const;
    ITransition* AnimOut() const;

    /// Transitions as components on the screen (clones point at their own copies).
    engine::Handle<TransitionBehaviour> animInBehav;
    engine::Handle<TransitionBehaviour> animOutBehav;
    /// Transitions as shared assets.
    TransitionPtr animInSO;
    TransitionPtr animOutSO;
    /// Transitions set at run time; they win over the two kinds above.
    std::shared_ptr<ITransition> animIn;
    std::shared_ptr<ITransition> animOut;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "UIScreenController"; }

protected:
    virtual void AddListeners() {}
    virtual void RemoveListeners() {}
    /// Each time the screen shows, after new properties were stored, before the in transition.
    virtual void OnPropertiesSet() {}
    /// When hiding starts, before the out transition's start event.
    virtual void WhileHiding() {}
    /// Takes over from the old record, then makes `props` current.
    virtual void SetProperties(std::shared_ptr<IScreenProperties> props);
    virtual void HierarchyFixOnShow() {}
    /// Whether `props` is of the controller's properties type.
    virtual bool AcceptsProperties(const IScreenProperties& props) const = 0;
    virtual std::string PropertiesTypeName() const = 0;
    virtual std::shared_ptr<IScreenProperties> CloneProperties(const std::shared_ptr<IScreenProperties>& p) const = 0;

    /// Calls the hook by name on every behaviour under the screen, active or not.
    void BroadcastToAll(const char* hook);

private:
    void RunTransition(ITransition* transition, void (UIScreenControllerBase::*finish)(), bool visible);
    void InFinish();
    void OutFinish();

    std::shared_ptr<IScreenProperties> properties_;
    std::string screenId_;
    ScreenEvent inTransitionStarting_, inTransitionFinished_, outTransitionStarting_, outTransitionFinished_,
        closeRequest_, screenDestroyed_;
    bool isVisible_ = false;
    bool isAnimated_ = false;
    engine::Vector2 restPosition_{0.f, 0.f};
    std::function<void()> _onStart;
    bool _started = false;
};

/// A screen controller over the properties type TProps.
template <class TProps>
class UIScreenController : public UIScreenControllerBase {
public:
    /// The current record as TProps (none when absent).
    std::shared_ptr<TProps> Props() const { return std::dynamic_pointer_cast<TProps>(CurrentProperties()); }

protected:
    bool AcceptsProperties(const IScreenProperties& props) const override {
        return dynamic_cast<const TProps*>(&props) != nullptr;
    }
    std::string PropertiesTypeName() const override;
    std::shared_ptr<IScreenProperties> CloneProperties(const std::shared_ptr<IScreenProperties>& p) const override {
        auto typed = std::dynamic_pointer_cast<TProps>(p);
        if (!typed) return p;
        return std::make_shared<TProps>(*typed);
    }
};

/// The demangled full name of a type ("qb::WindowProperties").
std::string ScreenTypeName(const std::type_info& type);

template <class TProps>
std::string UIScreenController<TProps>::PropertiesTypeName() const {
    return ScreenTypeName(typeid(TProps));
}

/// Base of windows: the layer flags come from the current properties.
template <class TProps = WindowProperties>
class WindowController : public UIScreenController<TProps>, public virtual IUIWindowController {
public:
    bool HideOnForegroundLost() const override {
        auto p = this->Props();
        return p ? p->HideOnForegroundLost() : false;
    }
    bool IsPopup() const override {
        auto p = this->Props();
        return p ? p->IsPopup() : false;
    }
    qb::WindowPriority WindowPriority() const override {
        auto p = this->Props();
        return p ? p->WindowQueuePriority() : qb::WindowPriority::ForceForeground;
    }
    /// Bound to the window's close buttons: raises CloseRequest.
    void UI_Close() { this->CloseRequest().Invoke(this); }
    std::string TypeName() const override { return "WindowController"; }

protected:
    /// Moves the screen to the end of its parent's children, so it draws above its siblings.
    void HierarchyFixOnShow() override;
};

/// Base of panels.
template <class TProps = PanelProperties>
class PanelController : public UIScreenController<TProps>, public virtual IUIPanelController {
public:
    /// The current properties' priority; None without properties.
    PanelPriority Priority() const override {
        auto p = this->Props();
        return p ? p->Priority() : PanelPriority::None;
    }
    std::string TypeName() const override { return "PanelController"; }
};

void MoveToLastSibling(engine::GameObject* object);

template <class TProps>
void WindowController<TProps>::HierarchyFixOnShow() {
    MoveToLastSibling(this->gameObject());
}

/// Screens without behaviour of their own.
class EmptyWindowController : public WindowController<WindowProperties> {
public:
    std::string TypeName() const override { return "EmptyWindowController"; }
};
class EmptyPanelController : public PanelController<PanelProperties> {
public:
    std::string TypeName() const override { return "EmptyPanelController"; }
};

}  // namespace qb
