/*
 * Puts the map scene's screens into the UI frame under their ids and routes showing and hiding
 * through it. AdoptMapScreen swaps a screen in and notes it with a keeper on the frame's own
 * object, which takes the remaining screens out of their layers when that object is destroyed. The
 * calls that take a screen fall back to the screen itself when the frame does not hold it, while
 * those that take an id do nothing then. Every call looks the frame up afresh, so none is kept
 * between calls.
 */
#include "meta/panels/map_screens.h"

#include <utility>
#include <vector>

#include "core/base/log.h"
#include "model/manage/services.h"
#include "platform/engine/game_object.h"
#include "services/service_interfaces.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_layers.h"
#include "ui/framework/ui_service.h"

namespace qb {

// Null in three cases: no UI service, a service without a frame, or a frame of another class than
// UIFrame.
UIFrame* MapFrame() {
    IUIService* ui = ServicesInstance::UI();
    return ui && ui->HasFrame() ? dynamic_cast<UIFrame*>(ui->ui()) : nullptr;
}

namespace {

/// On the UI root: when the root goes before the map's screens (the game's end), the screens
/// leave its layers first, so that they never call a layer that is gone.
class MapScreensKeeper final : public engine::Behaviour {
public:
    // The handles let the keeper outlive a screen: one already destroyed reads as null and is
    // passed over.
    std::vector<std::pair<std::string, engine::Handle<UIScreenControllerBase>>> screens;
    void OnDestroy() override {
        UIFrame* frame = GetComponent<UIFrame>();
        for (auto& [id, handle] : screens) {
            UIScreenControllerBase* screen = handle.get();
            if (!frame || !screen) continue;
            if (auto* window = dynamic_cast<IUIWindowController*>(screen)) {
                // The id may have gone to another screen since this entry was made, so the layer
                // must still hold this very object before it is unregistered. Otherwise the newer
                // screen would be thrown out in its place.
                if (WindowUILayer* windows = frame->windowLayerComponent();
                    windows && windows->IsScreenRegistered(id) && windows->GetScreenById(id) == window)
                    frame->UnregisterWindow(id, window);
            } else if (auto* panel = dynamic_cast<IUIPanelController*>(screen)) {
                if (PanelUILayer* panels = frame->panelLayerComponent();
                    panels && panels->IsScreenRegistered(id) && panels->GetScreenById(id) == panel)
                    frame->UnregisterPanel(id, panel);
            }
        }
        screens.clear();
    }
    std::string TypeName() const override { return "MapScreensKeeper"; }
};

/// What the frame holds under `id`; null when nothing.
IUIScreenController* Registered(UIFrame& frame, const std::string& id, IUIFrame::ScreenKind& kind) {
    // An empty id returns before kind is written, so callers may read kind only when the result is
    // not null.
    if (id.empty() || !frame.IsScreenRegistered(id, kind)) return nullptr;
    if (kind == IUIFrame::ScreenKind::Panel) {
        PanelUILayer* panels = frame.panelLayerComponent();
        return panels ? panels->GetScreenById(id) : nullptr;
    }
    WindowUILayer* windows = frame.windowLayerComponent();
    return windows ? windows->GetScreenById(id) : nullptr;
}

}  // namespace

bool AdoptMapScreen(const std::string& id, IUIScreenController& screen) {
    UIFrame* frame = MapFrame();
    if (!frame) return false;
    IUIFrame::ScreenKind kind;
    IUIScreenController* old = Registered(*frame, id, kind);
    // Adopting the same screen twice is harmless: it stays registered and the keeper gets no
    // second entry.
    if (old == &screen) return true;
    if (old) {
        // The stand-in goes quietly: the map's screen takes its place and shows when asked.
        if (kind == IUIFrame::ScreenKind::Panel) frame->UnregisterPanel(id, dynamic_cast<IUIPanelController*>(old));
        else frame->UnregisterWindow(id, dynamic_cast<IUIWindowController*>(old));
        if (engine::GameObject* object = old->screenObject()) {
            object->SetActive(false);
            engine::GameObject::Destroy(object);
        }
    }
    // The keeper can only hold handles to this base class, so a screen that lacks it is refused
    // before it reaches a layer.
    auto* base = dynamic_cast<UIScreenControllerBase*>(&screen);
    if (!base) return false;
    if (auto* window = dynamic_cast<IUIWindowController*>(&screen)) frame->RegisterWindow(id, window);
    else if (auto* panel = dynamic_cast<IUIPanelController*>(&screen)) frame->RegisterPanel(id, panel);
    else return false;
    auto* keeper = frame->GetComponent<MapScreensKeeper>();
    // Made with the first adoption and placed on the frame's own object, so that it ends together
    // with the layers it has to clear.
    if (!keeper) keeper = frame->gameObject()->AddComponent<MapScreensKeeper>();
    // Screens of scenes gone have left by themselves.
    std::erase_if(keeper->screens, [](const auto& entry) { return !entry.second.get(); });
    keeper->screens.emplace_back(id, engine::Handle<UIScreenControllerBase>(base));
    return true;
}

bool Adopted(const IUIScreenController& screen) {
    UIFrame* frame = MapFrame();
    IUIFrame::ScreenKind kind;
    // Compares the object and not just the id: a screen whose id now belongs to another one is not
    // adopted, nor is one with an empty id.
    return frame && Registered(*frame, screen.ScreenId(), kind) == &screen;
}

void ShowMapScreen(IUIScreenController& screen, std::shared_ptr<IScreenProperties> properties) {
    UIFrame* frame = MapFrame();
    if (!frame || !Adopted(screen)) {
        screen.Show(std::move(properties));
        return;
    }
    // The properties are cast to the family the layer takes. A set of the other family, like no
    // set, arrives as null.
    if (dynamic_cast<IUIWindowController*>(&screen))
        frame->OpenWindow(screen.ScreenId(), std::dynamic_pointer_cast<IWindowProperties>(properties));
    else
        frame->ShowPanel(screen.ScreenId(), std::dynamic_pointer_cast<IPanelProperties>(properties));
}

void HideMapScreen(IUIScreenController& screen) {
    UIFrame* frame = MapFrame();
    if (!frame || !Adopted(screen)) {
        // On this path a screen neither visible nor in motion is left alone, so hiding twice does
        // nothing the second time.
        if (screen.IsVisible() || screen.IsAnimated()) screen.Hide(false);
        return;
    }
    if (dynamic_cast<IUIWindowController*>(&screen)) frame->CloseWindow(screen.ScreenId());
    else frame->HidePanel(screen.ScreenId());
}

bool MapPanelOpen(const std::string& id) {
    UIFrame* frame = MapFrame();
    return frame && frame->IsPanelOpen(id, true);
}

void ShowMapPanel(const std::string& id) {
    // Only an id is known here, so there is no screen to show directly when the frame lacks it;
    // the check keeps unknown ids from reaching the frame.
    if (UIFrame* frame = MapFrame(); frame && frame->IsScreenRegistered(id)) frame->ShowPanel(id);
}

void HideMapPanel(const std::string& id) {
    if (UIFrame* frame = MapFrame(); frame && frame->IsScreenRegistered(id)) frame->HidePanel(id);
}

}  // namespace qb
