#pragma once
// The UI root. Every window and panel is opened, closed and looked up through IUIFrame. The root
// is an engine object holding the UI canvas with the window layer and the panel layer; screens
// are registered lazily, the first request for an unknown id cloning it from the UI settings.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/event.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb::engine {
class Canvas;
class Camera;
class GraphicRaycaster;
class Transform;
}  // namespace qb::engine

namespace qb {

class PanelUILayer;
class WindowUILayer;

class IUIFrame {
public:
    enum class ScreenKind { Window, Panel };
    virtual ~IUIFrame() = default;

    /// True when a window transition starts, false when it ends.
    virtual Event<bool>& ScreenBlock() = 0;
    virtual Event<IUIPanelController*, bool>& PanelChange() = 0;
    virtual Event<IUIWindowController*, bool>& WindowChange() = 0;
    /// The screen id of the current window, or none.
    virtual std::optional<std::string> CurrentWindow() const = 0;
    /// Switches the canvas's raycaster.
    virtual void AllowRaycasting(bool enable) = 0;
    virtual void Initialize() = 0;
    /// Registers the screen when needed and shows the panel; null when there is no such panel.
    virtual IUIPanelController* ShowPanel(const std::string& id, std::shared_ptr<IPanelProperties> properties = nullptr) = 0;
    /// Starts hiding a registered panel; null (and nothing else) for an unknown id.
    virtual IUIPanelController* HidePanel(const std::string& id) = 0;
    virtual IUIPanelController* GetPanel(const std::string& id) = 0;
    /// Registers the screen when needed and opens or queues the window; null when no such window.
    virtual IUIWindowController* OpenWindow(const std::string& id,
                                            std::shared_ptr<IWindowProperties> properties = nullptr) = 0;
    virtual void CloseWindow(const std::string& id) = 0;
    virtual void CloseCurrentWindow() = 0;
    /// Opens a window or shows a panel without properties.
    virtual IUIScreenController* ShowScreen(const std::string& id) = 0;
    virtual void HideScreen(const std::string& id) = 0;
    /// Registers the screen unless it is registered.
    virtual void PreloadScreen(const std::string& id) = 0;
    virtual void RegisterPanel(const std::string& id, IUIPanelController* controller) = 0;
    virtual void UnregisterPanel(const std::string& id, IUIPanelController* controller) = 0;
    virtual void RegisterWindow(const std::string& id, IUIWindowController* controller) = 0;
    virtual void UnregisterWindow(const std::string& id, IUIWindowController* controller) = 0;
    /// considerAnimation: a showing panel counts as open and a hiding one as closed.
    virtual bool IsPanelOpen(const std::string& id, bool considerAnimation) = 0;
    virtual void HideAll(bool animate) = 0;
    virtual void HideAllPanels(bool animate) = 0;
    virtual void CloseAllWindows(bool animate) = 0;
    virtual bool IsScreenRegistered(const std::string& id) = 0;
    /// The window layer is asked first.
    virtual bool IsScreenRegistered(const std::string& id, ScreenKind& kind) = 0;
};

class UIFrame : public engine::Behaviour, public IUIFrame {
public:
    UIFrame() = default;
    UIFrame(const UIFrame& other);

    Event<bool>& ScreenBlock() override { return screenBlock_; }
    Event<IUIPanelController*, bool>& PanelChange() override { return panelChange_; }
    Event<IUIWindowController*, bool>& WindowChange() override { return windowChange_; }
    std::optional<std::string> CurrentWindow() const override;
    void AllowRaycasting(bool enable) override;
    /// Finds both layers among the root's children (inactive ones included) and hooks them.
    void Initialize() override;
    IUIPanelController* ShowPanel(const std::string& id, std::shared_ptr<IPanelProperties> properties = nullptr) override;
    IUIPanelController* HidePanel(const std::string& id) override;
    IUIPanelController* GetPanel(const std::string& id) override;
    IUIWindowController* OpenWindow(const std::string& id, std::shared_ptr<IWindowProperties> properties = nullptr) override;
    void CloseWindow(const std::string& id) override;
    void CloseCurrentWindow() override;
    IUIScreenController* ShowScreen(const std::string& id) override;
    void HideScreen(const std::string& id) override;
    void PreloadScreen(const std::string& id) override;
    void RegisterPanel(const std::string& id, IUIPanelController* controller) override;
    void UnregisterPanel(const std::string& id, IUIPanelController* controller) override;
    void RegisterWindow(const std::string& id, IUIWindowController* controller) override;
    void UnregisterWindow(const std::string& id, IUIWindowController* controller) override;
    bool IsPanelOpen(const std::string& id, bool considerAnimation) override;
    void HideAll(bool animate) override;
    void HideAllPanels(bool animate) override;
    void CloseAllWindows(bool animate) override;
    bool IsScreenRegistered(const std::string& id) override;
    bool IsScreenRegistered(const std::string& id, ScreenKind& kind) override;

    /// Registered already, or registered now through InstantiateAndRegisterScreen.
    bool GetOrRegisterScreen(const std::string& id, ScreenKind& kind);
    /// A window controller goes to the window layer, a panel controller to the panel layer (both
    /// reparent the screen); anything else is ignored.
    void RegisterScreen(const std::string& id, IUIScreenController* controller, engine::Transform* screen);

    engine::Canvas* MainCanvas();
    engine::Camera* UICamera();
    PanelUILayer* panelLayerComponent() const { return panelLayer.get(); }
    WindowUILayer* windowLayerComponent() const { return windowLayer.get(); }

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;
    std::string TypeName() const override { return "UIFrame"; }

    bool initializeOnAwake = true;
    engine::Handle<PanelUILayer> panelLayer;
    engine::Handle<WindowUILayer> windowLayer;
    engine::Handle<engine::Canvas> mainCanvas;
    engine::Handle<engine::GraphicRaycaster> graphicRaycaster;
    /// Clones and registers the screen of that id (set by UISettings when it builds the root).
    std::function<void(UIFrame& root, const std::string& id)> InstantiateAndRegisterScreen;

private:
    void Block();
    void Unblock();

    Event<bool> screenBlock_;
    Event<IUIPanelController*, bool> panelChange_;
    Event<IUIWindowController*, bool> windowChange_;
};

}  // namespace qb
