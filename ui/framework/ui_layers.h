#pragma once
// The two screen layers under the UI root. A layer owns a registry of screens of one kind by
// screen id and shows and hides them.
//
// WindowUILayer lets exactly one window be current. A window that arrives while another is
// current takes the foreground at once (ForceForeground; the current one is hidden or left under
// it) or waits in the queue (Enqueue). Closing the current window shows the next queued one or,
// when none waits, returns to the previous window of the history. Popups live on a para-layer
// whose darkening sits just below the newest popup. Every window transition asks the root to
// block pointer input until it ends.
//
// PanelUILayer shows any number of panels, each under the sub-layer of its priority.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb::engine {
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb {

/// The registry and show/hide by id shared by both layers.
template <class TScreen>
class UILayer : public engine::Behaviour {
public:
    UILayer() = default;
    UILayer(const UILayer& other) : engine::Behaviour(other) {}

    virtual void ShowScreen(TScreen* screen) = 0;
    virtual void ShowScreen(TScreen* screen, std::shared_ptr<IScreenProperties> properties) = 0;
    virtual void HideScreen(TScreen* screen) = 0;
    /// Creates the empty registry.
    virtual void Initialize();
    /// Places the screen under the layer, keeping its local placement.
    virtual void ReparentScreen(IUIScreenController* controller, engine::Transform* screen);
    /// Hides every shown or showing screen; hidden and hiding ones are left alone.
    virtual void HideAll(bool animate);

    /// Logs "[UILayer] Screen controller already registered for id: <id>" for a known id.
    void RegisterScreen(const std::string& id, TScreen* controller, engine::Transform* screen = nullptr);
    void UnregisterScreen(const std::string& id, TScreen* controller);
    /// Logs "[UILayer] Screen ID <id> not registered!" for an unknown id.
    TScreen* ShowScreenById(const std::string& id, std::shared_ptr<IScreenProperties> properties);
    /// Logs "[UILayer] Screen ID <id> not registered to this layer!" for an unknown id.
    TScreen* ShowScreenById(const std::string& id);
    /// Unknown ids give null silently.
    TScreen* HideScreenById(const std::string& id);
    /// Logs "[UILayer] Could not get Screen ID <id> as it is not registered to this layer!".
    TScreen* GetScreenById(const std::string& id);
    bool IsScreenRegistered(const std::string& id) const { return registeredScreens.count(id) != 0; }
    const std::map<std::string, TScreen*>& screens() const { return registeredScreens; }

protected:
    virtual void ProcessScreenRegister(const std::string& id, TScreen* controller);
    virtual void ProcessScreenUnregister(const std::string& id, TScreen* controller);
    void OnScreenDestroyed(IUIScreenController* screen);

    std::map<std::string, TScreen*> registeredScreens;

private:
    std::map<TScreen*, typename IUIScreenController::ScreenEvent::Token> destroyTokens_;
};

/// Holds the popup windows; its darkening background shows behind the newest popup.
class WindowParaLayer : public engine::Behaviour {
public:
    /// Places the screen here, keeping its local placement.
    void AddScreen(engine::Transform* screen);
    /// Active when any contained popup still exists and is active.
    void RefreshDarken();
    /// Activates the darkening and moves it to the end of the para-layer's children.
    void DarkenBG();
    /// Puts the darkening just below `screen` when it is above it.
    void DarkenBelow(engine::Transform* screen);
    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "WindowParaLayer"; }

    engine::Handle<engine::GameObject> darkenBgObject;
    std::vector<engine::Handle<engine::GameObject>> containedScreens;
};

struct WindowHistoryEntry {
    IUIWindowController* Screen = nullptr;
    std::shared_ptr<IWindowProperties> Properties;
    /// The window's Show with the entry's properties; a text-formatting failure is logged.
    void Show() const;
};

class WindowUILayer : public UILayer<IUIWindowController> {
public:
    using UILayer<IUIWindowController>::ShowScreen;
    void ShowScreen(IUIWindowController* window) override;
    /// Queues the window or shows it now (see ShouldEnqueue).
    void ShowScreen(IUIWindowController* window, std::shared_ptr<IScreenProperties> properties) override;
    /// Closes the current window and hands over to the queue, then to the history.
    void HideScreen(IUIWindowController* window) override;
    /// Hides every window, forgets the current window and the history; the queue is kept (less
    /// the openings whose owner has gone).
    void HideAll(bool animate) override;
    void ReparentScreen(IUIScreenController* controller, engine::Transform* screen) override;

    /// False while no window is current and none waits. Otherwise true when a window drawn over
    /// everything is current, else when the deciding priority (the given record's when it
    /// suppresses prefab properties, else the window's own) is Enqueue: windows left queued by
    /// HideAll keep their turn.
    bool ShouldEnqueue(IUIWindowController* window, const std::shared_ptr<IWindowProperties>& properties) const;
    /// Drops the queued openings whose owner has gone (OwnerGone: a level's windows once its
    /// scene has ended), so they never show over what came after; answers how many.
    std::size_t DropOrphanedQueue();
    void LateUpdate() override { DropOrphanedQueue(); }

    IUIWindowController* CurrentWindow() const { return currentWindow_; }
    void CurrentWindow(IUIWindowController* value) { currentWindow_ = value; }
    bool IsScreenTransitionInProgress() const { return !screensTransitioning.empty(); }
    const std::deque<WindowHistoryEntry>& windowQueue() const { return windowQueue_; }
    const std::vector<WindowHistoryEntry>& windowHistory() const { return windowHistory_; }

    engine::Handle<WindowParaLayer> priorityParaLayer;
    /// Where the sheets drawn over everything go (OverEverything); none: with the popups.
    engine::Handle<engine::GameObject> overEverythingLayer;
    Event<> RequestScreenBlock;
    Event<> RequestScreenUnblock;
    Event<IUIWindowController*, bool> VisibilityChange;

    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "WindowUILayer"; }

protected:
    void ProcessScreenRegister(const std::string& id, IUIWindowController* controller) override;
    void ProcessScreenUnregister(const std::string& id, IUIWindowController* controller) override;

private:
    struct Hooks {
        IUIScreenController::ScreenEvent::Token in = 0, out = 0, close = 0;
    };
    void DoShow(const WindowHistoryEntry& entry, bool notifyVisibility);
    void ShowPreviousInHistory();
    void PutIntoTransition(IUIWindowController* window);
    void OnInTransitionFinished(IUIScreenController* screen);
    void OnOutTransitionFinished(IUIScreenController* screen);
    void OnCloseRequest(IUIScreenController* screen);
    static std::string IdOf(IUIScreenController* screen);

    IUIWindowController* currentWindow_ = nullptr;
    std::deque<WindowHistoryEntry> windowQueue_;
    std::vector<WindowHistoryEntry> windowHistory_;
    std::set<IUIScreenController*> screensTransitioning;
    std::map<IUIWindowController*, Hooks> hooks_;
};

struct PanelPriorityLayerListEntry {
    PanelPriorityLayerListEntry() = default;
    PanelPriorityLayerListEntry(PanelPriority p, engine::Transform* parent) : priority(p), targetParent(parent) {}
    PanelPriority Priority() const { return priority; }
    engine::Transform* TargetParent() const { return targetParent.get(); }

    PanelPriority priority = PanelPriority::None;
    engine::Handle<engine::Transform> targetParent;
};

struct PanelPriorityLayerList {
    PanelPriorityLayerList() = default;
    explicit PanelPriorityLayerList(std::vector<PanelPriorityLayerListEntry> entries) : paraLayers(std::move(entries)) {}
    /// Rebuilt from paraLayers when missing or empty.
    const std::map<PanelPriority, engine::Transform*>& ParaLayerLookup();

    std::vector<PanelPriorityLayerListEntry> paraLayers;
    std::optional<std::map<PanelPriority, engine::Transform*>> lookup;
};

class PanelUILayer : public UILayer<IUIPanelController> {
public:
    using UILayer<IUIPanelController>::ShowScreen;
    /// Shows the panel, then raises VisibilityChange (panel, true).
    void ShowScreen(IUIPanelController* panel) override;
    void ShowScreen(IUIPanelController* panel, std::shared_ptr<IScreenProperties> properties) override;
    /// Raises VisibilityChange (panel, false), then hides the panel with its transition.
    void HideScreen(IUIPanelController* panel) override;
    /// Unknown: false. considerAnimation and animating: !IsVisible (showing counts as open).
    /// Otherwise IsVisible.
    bool IsPanelVisible(const std::string& id, bool considerAnimation) const;
    void ReparentScreen(IUIScreenController* controller, engine::Transform* screen) override;
    /// Under the sub-layer of that priority, or under the layer itself when there is none.
    void ReparentToParaLayer(PanelPriority priority, engine::Transform* screen);

    PanelPriorityLayerList priorityLayers;
    Event<IUIPanelController*, bool> VisibilityChange;

    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "PanelUILayer"; }
};

}  // namespace qb
