/*
 * Joins a window layer, a panel layer and a canvas into one entry point that shows and hides
 * screens by id. Initialize finds the layers and subscribes to them, so that their visibility
 * changes come out again through the frame's own events and the window layer's block requests
 * switch the raycaster. Requests that show or fetch a screen pass through GetOrRegisterScreen,
 * which has an unknown id built on demand, and then go on to the layer concerned. The layers are
 * held by handles read at each use, and a missing layer turns a request into null, false or no
 * action.
 */
#include "ui/framework/ui_frame.h"

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "ui/framework/ui_layers.h"

namespace qb {

namespace {
constexpr const char* kTag = "UI";
}

// The three events are left out of the list, so a copy starts without subscribers. The copied
// handles still refer to the source's layers, canvas and raycaster until RemapReferences replaces
// them.
UIFrame::UIFrame(const UIFrame& other)
    : engine::Behaviour(other),
      IUIFrame(other),
      initializeOnAwake(other.initializeOnAwake),
      panelLayer(other.panelLayer),
      windowLayer(other.windowLayer),
      mainCanvas(other.mainCanvas),
      graphicRaycaster(other.graphicRaycaster),
      InstantiateAndRegisterScreen(other.InstantiateAndRegisterScreen) {}

void UIFrame::Awake() {
    if (initializeOnAwake) Initialize();
}

// Covers the same four handles as the copy constructor; a new handle member needs an entry in both
// places.
void UIFrame::RemapReferences(const engine::CloneMap& map) {
    map.Remap(panelLayer);
    map.Remap(windowLayer);
    map.Remap(mainCanvas);
    map.Remap(graphicRaycaster);
}

// The canvas is looked up on the frame's own object and cached. While the handle is empty, each
// call looks again, so the result may be null at first and valid later.
engine::Canvas* UIFrame::MainCanvas() {
    if (!mainCanvas) mainCanvas = GetComponent<engine::Canvas>();
    return mainCanvas.get();
}

engine::Camera* UIFrame::UICamera() {
    engine::Canvas* canvas = MainCanvas();
    return canvas != nullptr ? canvas->worldCamera() : nullptr;
}

void UIFrame::Initialize() {
    PanelUILayer* panels = gameObject()->GetComponentInChildren<PanelUILayer>(true);
    panelLayer = panels;
    if (panels == nullptr) {
        Log::Error(kTag, "[UI Frame] UI Frame lacks Panel Layer!");
    } else {
        // Empties the layer's registrations, so it has to run before a screen is registered there.
        panels->Initialize();
        // The handler captures this and its token is not kept, so the frame must outlive the
        // layer's use of it. Running Initialize again on the same layer would add a second handler
        // and report each change twice.
        panels->VisibilityChange.Subscribe([this](IUIPanelController* p, bool v) {
            // The null check guards the log line alone; the change is forwarded either way.
            if (p) Log::Info(kTag, "panel " + p->ScreenId() + (v ? " opens" : " closes"));
            panelChange_.Invoke(p, v);
        });
    }
    WindowUILayer* windows = gameObject()->GetComponentInChildren<WindowUILayer>(true);
    windowLayer = windows;
    if (windows == nullptr) {
        Log::Error(kTag, "[UI Frame] UI Frame lacks Window Layer!");
    } else {
        windows->Initialize();
        windows->RequestScreenBlock.Subscribe([this]() { Block(); });
        windows->RequestScreenUnblock.Subscribe([this]() { Unblock(); });
        windows->VisibilityChange.Subscribe([this](IUIWindowController* w, bool v) {
            if (w) Log::Info(kTag, "window " + w->ScreenId() + (v ? " opens" : " closes"));
            windowChange_.Invoke(w, v);
        });
    }
    if (engine::Canvas* canvas = MainCanvas()) graphicRaycaster = canvas->GetComponent<engine::GraphicRaycaster>();
}

// The raycaster goes off before listeners hear of the block, and Unblock tells them before it goes
// on again. Both notifications therefore start while input on the canvas is off.
void UIFrame::Block() {
    if (engine::GraphicRaycaster* r = graphicRaycaster.get()) r->enabled(false);
    screenBlock_.Invoke(true);
}

void UIFrame::Unblock() {
    screenBlock_.Invoke(false);
    if (engine::GraphicRaycaster* r = graphicRaycaster.get()) r->enabled(true);
}

std::optional<std::string> UIFrame::CurrentWindow() const {
    WindowUILayer* windows = windowLayer.get();
    // A missing layer and a layer without a current window give the same empty result.
    if (windows == nullptr || windows->CurrentWindow() == nullptr) return std::nullopt;
    return windows->CurrentWindow()->ScreenId();
}

void UIFrame::AllowRaycasting(bool enable) {
    if (engine::GraphicRaycaster* r = graphicRaycaster.get()) r->enabled(enable);
}

bool UIFrame::IsScreenRegistered(const std::string& id) {
    WindowUILayer* windows = windowLayer.get();
    PanelUILayer* panels = panelLayer.get();
    return (windows != nullptr && windows->IsScreenRegistered(id)) || (panels != nullptr && panels->IsScreenRegistered(id));
}

// Writes kind only when it returns true. Callers leave it uninitialised, so they must not read it
// after false.
bool UIFrame::IsScreenRegistered(const std::string& id, ScreenKind& kind) {
    if (WindowUILayer* windows = windowLayer.get(); windows != nullptr && windows->IsScreenRegistered(id)) {
        kind = ScreenKind::Window;
        return true;
    }
    if (PanelUILayer* panels = panelLayer.get(); panels != nullptr && panels->IsScreenRegistered(id)) {
        kind = ScreenKind::Panel;
        return true;
    }
    return false;
}

// The callback returns nothing, so success is judged by asking the layers a second time. An id it
// could not register, or a callback that is not set, ends in false.
bool UIFrame::GetOrRegisterScreen(const std::string& id, ScreenKind& kind) {
    if (IsScreenRegistered(id, kind)) return true;
    if (InstantiateAndRegisterScreen) InstantiateAndRegisterScreen(*this, id);
    return IsScreenRegistered(id, kind);
}

void UIFrame::RegisterScreen(const std::string& id, IUIScreenController* controller, engine::Transform* screen) {
    // Windows are tested first, so a controller that implements both interfaces would land in the
    // window layer.
    if (auto* window = dynamic_cast<IUIWindowController*>(controller)) {
        if (WindowUILayer* windows = windowLayer.get()) windows->RegisterScreen(id, window, screen);
    } else if (auto* panel = dynamic_cast<IUIPanelController*>(controller)) {
        if (PanelUILayer* panels = panelLayer.get()) panels->RegisterScreen(id, panel, screen);
    }
}

IUIPanelController* UIFrame::ShowPanel(const std::string& id, std::shared_ptr<IPanelProperties> properties) {
    ScreenKind kind;
    PanelUILayer* panels = panelLayer.get();
    // The check accepts an id of either kind. The id of a registered window passes it, and the
    // panel layer then logs an error and returns null because it doesn't know that id.
    if (!GetOrRegisterScreen(id, kind) || panels == nullptr) return nullptr;
    return panels->ShowScreenById(id, std::move(properties));
}

// Unlike ShowPanel, this does not register an unknown id, as there would be nothing to hide.
IUIPanelController* UIFrame::HidePanel(const std::string& id) {
    PanelUILayer* panels = panelLayer.get();
    return panels != nullptr ? panels->HideScreenById(id) : nullptr;
}

IUIPanelController* UIFrame::GetPanel(const std::string& id) {
    ScreenKind kind;
    PanelUILayer* panels = panelLayer.get();
    if (!GetOrRegisterScreen(id, kind) || panels == nullptr) return nullptr;
    return panels->GetScreenById(id);
}

IUIWindowController* UIFrame::OpenWindow(const std::string& id, std::shared_ptr<IWindowProperties> properties) {
    ScreenKind kind;
    WindowUILayer* windows = windowLayer.get();
    if (!GetOrRegisterScreen(id, kind) || windows == nullptr) return nullptr;
    return windows->ShowScreenById(id, std::move(properties));
}

void UIFrame::CloseWindow(const std::string& id) {
    // The window layer hides just its current window; for another registered id it logs an error
    // and leaves everything as it is.
    if (WindowUILayer* windows = windowLayer.get()) windows->HideScreenById(id);
}

void UIFrame::CloseCurrentWindow() {
    WindowUILayer* windows = windowLayer.get();
    if (windows != nullptr && windows->CurrentWindow() != nullptr) CloseWindow(windows->CurrentWindow()->ScreenId());
}

IUIScreenController* UIFrame::ShowScreen(const std::string& id) {
    ScreenKind kind;
    if (!GetOrRegisterScreen(id, kind)) {
        Log::Error(kTag, "Tried to open Screen id " + id + " but it's not registered as Window or Panel!");
        return nullptr;
    }
    // The kind found above picks the layer. Both calls look the id up again, which costs little
    // now that it is registered.
    if (kind == ScreenKind::Window) return OpenWindow(id);
    return ShowPanel(id);
}

void UIFrame::HideScreen(const std::string& id) {
    ScreenKind kind;
    if (!GetOrRegisterScreen(id, kind)) {
        Log::Error(kTag, "Tried to close Screen id " + id + " but it's not registered as Window or Panel!");
        return;
    }
    if (kind == ScreenKind::Window) CloseWindow(id);
    else HidePanel(id);
}

void UIFrame::PreloadScreen(const std::string& id) {
    if (!IsScreenRegistered(id) && InstantiateAndRegisterScreen) InstantiateAndRegisterScreen(*this, id);
}

void UIFrame::RegisterPanel(const std::string& id, IUIPanelController* controller) {
    if (PanelUILayer* panels = panelLayer.get()) panels->RegisterScreen(id, controller);
}
void UIFrame::UnregisterPanel(const std::string& id, IUIPanelController* controller) {
    if (PanelUILayer* panels = panelLayer.get()) panels->UnregisterScreen(id, controller);
}
void UIFrame::RegisterWindow(const std::string& id, IUIWindowController* controller) {
    if (WindowUILayer* windows = windowLayer.get()) windows->RegisterScreen(id, controller);
}
void UIFrame::UnregisterWindow(const std::string& id, IUIWindowController* controller) {
    if (WindowUILayer* windows = windowLayer.get()) windows->UnregisterScreen(id, controller);
}

bool UIFrame::IsPanelOpen(const std::string& id, bool considerAnimation) {
    PanelUILayer* panels = panelLayer.get();
    return panels != nullptr && panels->IsPanelVisible(id, considerAnimation);
}

void UIFrame::HideAll(bool animate) {
    // Windows are told to hide before panels. With animate set, this does not wait for the windows
    // to finish.
    CloseAllWindows(animate);
    HideAllPanels(animate);
}

void UIFrame::HideAllPanels(bool animate) {
    if (PanelUILayer* panels = panelLayer.get()) panels->HideAll(animate);
}

void UIFrame::CloseAllWindows(bool animate) {
    if (WindowUILayer* windows = windowLayer.get()) windows->HideAll(animate);
}

}  // namespace qb
