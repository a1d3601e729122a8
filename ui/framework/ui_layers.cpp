/*
 * Keeps registered screens by id and decides when each is shown, hidden and under which parent it
 * sits. The shared layer maps ids to controllers and drops a screen when it reports its
 * destruction. The window layer adds one current window, a history of windows to return to and a
 * queue of windows waiting their turn: showing either queues an entry or pushes it on the history,
 * and hiding the current window pops it and brings up the next from the queue, or else from the
 * history. Transition events from the controllers come back to lift the screen block and update
 * the darkening behind popups. Panels have neither queue nor history and show at once under a
 * parent chosen by priority.
 */
#include "ui/framework/ui_layers.h"

#include <algorithm>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/l10n/l10n.h"

namespace qb {

namespace {
constexpr const char* kTag = "UI";
}

// ---- common layer ----

template <class TScreen>
void UILayer<TScreen>::Initialize() {
    registeredScreens.clear();
}

template <class TScreen>
void UILayer<TScreen>::ReparentScreen(IUIScreenController*, engine::Transform* screen) {
    if (screen != nullptr) screen->SetParent(transform(), false);
}

template <class TScreen>
void UILayer<TScreen>::HideAll(bool animate) {
    auto screens = registeredScreens;  // hiding may register or destroy screens
    for (auto& [id, screen] : screens) {
        // Works against the live map, so a screen that an earlier Hide removed or replaced is
        // skipped and its old pointer is not called. The count comes first because operator[]
        // would insert a null entry for a missing id.
        if (registeredScreens.count(id) == 0 || registeredScreens[id] != screen) continue;
        // While a screen is animating, IsVisible still gives the state it is leaving. Visible and
        // still (true, false) is open and gets hidden, as does not visible but animating (false,
        // true), which is opening. Closed (false, false) and closing (true, true) are skipped.
        if (screen->IsVisible() != screen->IsAnimated()) screen->Hide(animate);
    }
}

template <class TScreen>
void UILayer<TScreen>::RegisterScreen(const std::string& id, TScreen* controller, engine::Transform* screen) {
    // The first registration of an id wins; a second one is logged and dropped, and its screen is
    // not reparented.
    if (registeredScreens.count(id) != 0) {
        Log::Error(kTag, "[UILayer] Screen controller already registered for id: " + id);
        return;
    }
    ProcessScreenRegister(id, controller);
    if (screen != nullptr) ReparentScreen(controller, screen);
}

template <class TScreen>
void UILayer<TScreen>::UnregisterScreen(const std::string& id, TScreen* controller) {
    if (registeredScreens.count(id) == 0) {
        Log::Error(kTag, "[UILayer] Screen controller not registered for id: " + id);
        return;
    }
    ProcessScreenUnregister(id, controller);
}

template <class TScreen>
void UILayer<TScreen>::ProcessScreenRegister(const std::string& id, TScreen* controller) {
    // The id is stored on the controller because OnScreenDestroyed has only the controller to find
    // the entry by.
    controller->ScreenId(id);
    registeredScreens[id] = controller;
    // The token is kept per controller so that unregistering can remove exactly this handler.
    destroyTokens_[controller] = controller->ScreenDestroyed().Subscribe(
        [this](IUIScreenController* screen) { OnScreenDestroyed(screen); });
}

template <class TScreen>
void UILayer<TScreen>::ProcessScreenUnregister(const std::string& id, TScreen* controller) {
    auto it = destroyTokens_.find(controller);
    if (it != destroyTokens_.end()) {
        controller->ScreenDestroyed().Unsubscribe(it->second);
        destroyTokens_.erase(it);
    }
    registeredScreens.erase(id);
}

template <class TScreen>
void UILayer<TScreen>::OnScreenDestroyed(IUIScreenController* screen) {
    // A screen with no id, or with one no longer in the map, has nothing left to undo here.
    const std::string& id = screen->ScreenId();
    if (id.empty()) return;
    auto it = registeredScreens.find(id);
    if (it == registeredScreens.end()) return;
    // The event carries the base interface, so the typed pointer is taken from the map.
    UnregisterScreen(id, it->second);
}

template <class TScreen>
TScreen* UILayer<TScreen>::ShowScreenById(const std::string& id, std::shared_ptr<IScreenProperties> properties) {
    auto it = registeredScreens.find(id);
    if (it == registeredScreens.end()) {
        Log::Error(kTag, "[UILayer] Screen ID " + id + " not registered!");
        return nullptr;
    }
    TScreen* screen = it->second;
    ShowScreen(screen, std::move(properties));
    // The pointer says that the id was found, not that the screen is up: a window may just have
    // been queued.
    return screen;
}

template <class TScreen>
TScreen* UILayer<TScreen>::ShowScreenById(const std::string& id) {
    auto it = registeredScreens.find(id);
    if (it == registeredScreens.end()) {
        Log::Error(kTag, "[UILayer] Screen ID " + id + " not registered to this layer!");
        return nullptr;
    }
    TScreen* screen = it->second;
    ShowScreen(screen);
    return screen;
}

template <class TScreen>
TScreen* UILayer<TScreen>::HideScreenById(const std::string& id) {
    auto it = registeredScreens.find(id);
    // An unknown id is no error here, unlike in the show and get lookups. The controller is
    // returned even when HideScreen refuses it, as it does for a window that isn't current.
    if (it == registeredScreens.end()) return nullptr;
    TScreen* screen = it->second;
    HideScreen(screen);
    return screen;
}

template <class TScreen>
TScreen* UILayer<TScreen>::GetScreenById(const std::string& id) {
    auto it = registeredScreens.find(id);
    if (it == registeredScreens.end()) {
        Log::Error(kTag, "[UILayer] Could not get Screen ID " + id + " as it is not registered to this layer!");
        return nullptr;
    }
    return it->second;
}

// The template bodies live in this source file, so other files link against these two
// instantiations. They cover only members defined above this point, so new member definitions
// belong before them, and another screen type needs its own line.
template class UILayer<IUIWindowController>;
template class UILayer<IUIPanelController>;

// ---- para-layer ----

void WindowParaLayer::AddScreen(engine::Transform* screen) {
    if (screen == nullptr) return;
    screen->SetParent(transform(), false);
    // Remembered so that RefreshDarken can tell whether a popup is still active; entries are not
    // removed here, which is why it has to accept empty handles.
    containedScreens.emplace_back(screen->gameObject());
}

void WindowParaLayer::RefreshDarken() {
    engine::GameObject* darken = darkenBgObject.get();
    if (darken == nullptr) return;
    // One active screen is enough to keep the darkening. With two contained screens, one destroyed
    // and one inactive, the result is false and the darkening goes off.
    bool any = std::any_of(containedScreens.begin(), containedScreens.end(), [](const auto& h) {
        engine::GameObject* go = h.get();
        return go != nullptr && go->activeSelf();
    });
    darken->SetActive(any);
}

void WindowParaLayer::DarkenBG() {
    engine::GameObject* darken = darkenBgObject.get();
    if (darken == nullptr) return;
    darken->SetActive(true);
    // As the last sibling it covers the popups already there. DoShow therefore calls this before
    // it shows the new popup.
    darken->transform()->SetAsLastSibling();
}

void WindowParaLayer::DarkenBelow(engine::Transform* screen) {
    engine::GameObject* darken = darkenBgObject.get();
    // Sibling indices can be compared only under one parent, so a popup placed elsewhere is left
    // alone.
    if (darken == nullptr || screen == nullptr || screen->parent() != darken->transform()->parent()) return;
    const int at = screen->GetSiblingIndex();
    // Moves the darkening down only. With the popup at 1 and the darkening at 3, it takes index 1
    // and the popup shifts to 2. If it were at 0 with the popup at 2, moving it to 2 would first
    // shift the popup to 1 and so put the darkening on top.
    if (darken->transform()->GetSiblingIndex() > at) darken->transform()->SetSiblingIndex(at);
}

void WindowParaLayer::RemapReferences(const engine::CloneMap& map) {
    map.Remap(darkenBgObject);
    for (auto& h : containedScreens) map.Remap(h);
}

// ---- window layer ----

void WindowHistoryEntry::Show() const {
    if (Screen == nullptr) return;
    // A text format error while showing is logged and goes no further, so DoShow still makes the
    // window current. Other exceptions pass through.
    try {
        Screen->Show(Properties);
    } catch (const l10n::FormatError& e) {
        Log::Error(kTag, std::string("[WindowUILayer] ") + e.what());
    }
}

std::string WindowUILayer::IdOf(IUIScreenController* screen) {
    return screen != nullptr ? screen->ScreenId() : std::string();
}

void WindowUILayer::ShowScreen(IUIWindowController* window) { ShowScreen(window, nullptr); }

void WindowUILayer::ShowScreen(IUIWindowController* window, std::shared_ptr<IScreenProperties> properties) {
    // Properties of another type become null here, and the window is then handled as if it had
    // been given none.
    auto windowProps = std::dynamic_pointer_cast<IWindowProperties>(properties);
    WindowHistoryEntry entry{window, windowProps};
    // Has to come before ShouldEnqueue. With no current window, a single orphaned entry would make
    // the queue look occupied, and an ordinary window would wait behind something that will not be
    // shown.
    DropOrphanedQueue();
    if (ShouldEnqueue(window, windowProps)) windowQueue_.push_back(entry);
    else DoShow(entry, true);
}

bool WindowUILayer::ShouldEnqueue(IUIWindowController* window, const std::shared_ptr<IWindowProperties>& properties) const {
    // With nothing open and nothing waiting, the window shows at once whatever its priority.
    if (currentWindow_ == nullptr && windowQueue_.empty()) return false;
    // Nothing opens over a running ad or the store's question: it would take the foreground
    // from a sheet the player is asked to finish first.
    if (currentWindow_ != nullptr && currentWindow_->OverEverything() && window != currentWindow_) return true;
    // With no window current, entries HideAll left queued keep their turn: a waiting window
    // waits behind them and shows after them, when the next current window closes.
    if (properties && properties->SuppressPrefabProperties())
        return properties->WindowQueuePriority() != WindowPriority::ForceForeground;
    // Without overriding properties the window's own priority counts. ForceForeground shows at
    // once, even past waiting entries; any other priority waits.
    return window->WindowPriority() != WindowPriority::ForceForeground;
}

std::size_t WindowUILayer::DropOrphanedQueue() {
    std::size_t dropped = 0;
    for (auto it = windowQueue_.begin(); it != windowQueue_.end();) {
        // Entries without properties have no owner to lose and stay queued.
        if (it->Properties && it->Properties->OwnerGone()) {
            Log::Info(kTag, "[WindowUILayer] " + IdOf(it->Screen) + " waited for what has ended; it is not shown");
            // erase already returns the following entry, so the iterator advances by hand only
            // when an entry is kept.
            it = windowQueue_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

void WindowUILayer::DoShow(const WindowHistoryEntry& entry, bool notifyVisibility) {
    IUIWindowController* window = entry.Screen;
    if (window == nullptr) return;
    if (window == currentWindow_) {
        Log::Warning(kTag,
                     "[WindowUILayer] The requested WindowId (" + window->ScreenId() +
                         ") is already open! This will add a duplicate to the history and might cause inconsistent "
                         "behaviour. It is recommended that if you need to open the samescreen multiple times (eg: "
                         "when implementing a warning message pop-up), it closes itself upon the player inputthat "
                         "triggers the continuation of the flow.");
    } else if (currentWindow_ != nullptr && currentWindow_->HideOnForegroundLost()) {
        IUIWindowController* current = currentWindow_;
        // A plain window stays up beneath a popup. It hides when another plain window opens, while
        // a popup hides for either kind.
        if (current->IsPopup() || !window->IsPopup()) {
            // In transition before the hide: a hide without transition ends inside Hide.
            PutIntoTransition(current);
            current->Hide(true);
        }
    }
    // Read before the push, since afterwards the history always has an entry.
    const bool historyWasEmpty = windowHistory_.empty();
    windowHistory_.push_back(entry);
    // Blocks before Show: if the window finished its transition inside Show, the unblock would
    // otherwise come first and the block would remain.
    PutIntoTransition(window);
    if (window->IsPopup()) {
        if (WindowParaLayer* para = priorityParaLayer.get()) para->DarkenBG();
    }
    entry.Show();
    currentWindow_ = window;
    // Announces only the step from an empty history to a first window. If B opens over A, the
    // history already holds A and no event is sent.
    if (notifyVisibility && historyWasEmpty) VisibilityChange.Invoke(window, true);
}

void WindowUILayer::HideScreen(IUIWindowController* window) {
    if (window != currentWindow_) {
        Log::Error(kTag, "[WindowUILayer] Hide requested on WindowId " + IdOf(window) +
                             " but that's not the currently open one (" +
                             (currentWindow_ != nullptr ? currentWindow_->ScreenId() : std::string("current is null")) +
                             ")! Ignoring request.");
        return;
    }
    DropOrphanedQueue();
    // The current window's entry is the last one, because DoShow pushes it as the window opens.
    if (!windowHistory_.empty()) windowHistory_.pop_back();
    PutIntoTransition(window);
    const std::size_t queued = windowQueue_.size();
    const std::size_t history = windowHistory_.size();
    // The counts are taken after the pop. With no queue and one window left in the history, no
    // closing event is sent, as that window comes back; with nothing left, or with something
    // queued, it is sent.
    if (queued > 0 || history == 0) VisibilityChange.Invoke(window, false);
    // The window leaves CurrentWindow before it hides: without an out transition its close
    // action runs inside Hide, and a window opened there must not meet it as the current one.
    currentWindow_ = nullptr;
    window->Hide(true);
    if (currentWindow_ != nullptr) return;  // the close action opened a window: it took over
    // Asked again because the hide may have ended what a queued window was waiting for.
    DropOrphanedQueue();
    // The queue goes before the history. If A closes with B queued and C below, B shows next, and
    // C returns once B closes with nothing else queued.
    if (!windowQueue_.empty()) {
        // Copied before pop_front destroys the element, as DoShow takes its entry by reference.
        WindowHistoryEntry next = windowQueue_.front();
        windowQueue_.pop_front();
        DoShow(next, true);
    } else if (!windowHistory_.empty()) {
        ShowPreviousInHistory();
    }
}

void WindowUILayer::ShowPreviousInHistory() {
    if (windowHistory_.empty()) return;
    WindowHistoryEntry entry = windowHistory_.back();
    // Taken off first because DoShow pushes the entry itself; left in place, it would be in the
    // history twice.
    windowHistory_.pop_back();
    // Not null: DoShow turns null windows away before they reach the history.
    IUIWindowController* window = entry.Screen;
    if (!window->IsVisible() || (entry.Properties && entry.Properties->HideOnForegroundLost()) ||
        window->HideOnForegroundLost()) {
        // Popping may have emptied the history, which would make DoShow announce a first window;
        // false prevents that for a window that merely returns.
        DoShow(entry, false);
    } else {
        // The window never left the screen, so it becomes current again without a new Show,
        // transition or block.
        windowHistory_.push_back(entry);
        currentWindow_ = window;
        // A popup that stayed up under the closed one is on top again: the darkening goes back
        // behind it, or it would cover the popup and take its clicks.
        if (window->IsPopup() && window->screenObject() != nullptr)
            if (WindowParaLayer* para = priorityParaLayer.get()) para->DarkenBelow(window->screenObject()->transform());
    }
}

void WindowUILayer::HideAll(bool animate) {
    // Hides the screens directly and not through HideScreen, so no queued or earlier window comes
    // up between two hides.
    UILayer<IUIWindowController>::HideAll(animate);
    currentWindow_ = nullptr;
    // A popup still active at this point keeps the darkening on; OnOutTransitionFinished checks
    // again when its transition ends.
    if (WindowParaLayer* para = priorityParaLayer.get()) para->RefreshDarken();
    windowHistory_.clear();
    DropOrphanedQueue();
}

void WindowUILayer::ReparentScreen(IUIScreenController* controller, engine::Transform* screen) {
    auto* window = dynamic_cast<IUIWindowController*>(controller);
    if (window == nullptr) {
        Log::Error(kTag, "[WindowUILayer] Screen " + (screen != nullptr ? screen->gameObject()->name() : std::string()) +
                             " is not a Window!");
        UILayer<IUIWindowController>::ReparentScreen(controller, screen);
        return;
    }
    // Tested before the popup case, so a popup of this kind goes to the top layer and doesn't
    // count for the darkening. Without that layer it falls through to the rules below.
    if (window->OverEverything()) {
        if (engine::GameObject* top = overEverythingLayer.get(); top != nullptr && screen != nullptr) {
            screen->SetParent(top->transform(), false);
            return;
        }
    }
    if (window->IsPopup()) {
        if (WindowParaLayer* para = priorityParaLayer.get()) {
            para->AddScreen(screen);
            return;
        }
    }
    UILayer<IUIWindowController>::ReparentScreen(controller, screen);
}

void WindowUILayer::PutIntoTransition(IUIWindowController* window) {
    screensTransitioning.insert(window);
    RequestScreenBlock.Invoke();
}

void WindowUILayer::OnInTransitionFinished(IUIScreenController* screen) {
    screensTransitioning.erase(screen);
    RequestScreenUnblock.Invoke();
}

void WindowUILayer::OnOutTransitionFinished(IUIScreenController* screen) {
    screensTransitioning.erase(screen);
    RequestScreenUnblock.Invoke();
    auto* window = dynamic_cast<IUIWindowController*>(screen);
    if (window != nullptr && window->IsPopup()) {
        // The popup that has just finished may be the last active one, so the darkening is worked
        // out anew from those that remain.
        if (WindowParaLayer* para = priorityParaLayer.get()) para->RefreshDarken();
    }
}

void WindowUILayer::OnCloseRequest(IUIScreenController* screen) {
    auto* window = dynamic_cast<IUIWindowController*>(screen);
    if (window == nullptr) return;
    // Visible and still means open. HideScreen then checks that the window is the current one.
    if (window->IsVisible() && !window->IsAnimated()) {
        HideScreen(window);
        return;
    }
    // Closed while it waits hidden under a window that took the foreground (an offer paid by the
    // ad shown over it) or in the queue: it is closed where it waits, or it would come back when
    // that window closes and ask again for what is settled.
    if (window == currentWindow_ || window->IsAnimated()) return;
    // Matches by controller, so duplicate entries of the same window all go, from both the history
    // and the queue.
    auto same = [window](const WindowHistoryEntry& e) { return e.Screen == window; };
    const std::size_t before = windowHistory_.size() + windowQueue_.size();
    windowHistory_.erase(std::remove_if(windowHistory_.begin(), windowHistory_.end(), same), windowHistory_.end());
    windowQueue_.erase(std::remove_if(windowQueue_.begin(), windowQueue_.end(), same), windowQueue_.end());
    if (windowHistory_.size() + windowQueue_.size() != before)
        Log::Info(kTag, "[WindowUILayer] " + IdOf(window) + " closed while it waited; it does not come back");
}

void WindowUILayer::ProcessScreenRegister(const std::string& id, IUIWindowController* controller) {
    // The base part runs first, so the id and map entry exist before the window hooks are added.
    UILayer<IUIWindowController>::ProcessScreenRegister(id, controller);
    Hooks h;
    h.in = controller->InTransitionFinished().Subscribe([this](IUIScreenController* s) { OnInTransitionFinished(s); });
    h.out = controller->OutTransitionFinished().Subscribe([this](IUIScreenController* s) { OnOutTransitionFinished(s); });
    h.close = controller->CloseRequest().Subscribe([this](IUIScreenController* s) { OnCloseRequest(s); });
    hooks_[controller] = h;
}

void WindowUILayer::ProcessScreenUnregister(const std::string& id, IUIWindowController* controller) {
    UILayer<IUIWindowController>::ProcessScreenUnregister(id, controller);
    auto it = hooks_.find(controller);
    if (it != hooks_.end()) {
        // Uses the controller itself, so it must still be alive while it is being unregistered,
        // also when that follows from its destroyed event.
        controller->InTransitionFinished().Unsubscribe(it->second.in);
        controller->OutTransitionFinished().Unsubscribe(it->second.out);
        controller->CloseRequest().Unsubscribe(it->second.close);
        hooks_.erase(it);
    }
    // A window that is gone cannot be shown again: drop it from the queue and the history.
    auto gone = [controller](const WindowHistoryEntry& e) { return e.Screen == controller; };
    windowQueue_.erase(std::remove_if(windowQueue_.begin(), windowQueue_.end(), gone), windowQueue_.end());
    windowHistory_.erase(std::remove_if(windowHistory_.begin(), windowHistory_.end(), gone), windowHistory_.end());
    // Clears the remaining raw pointers to the controller, so that later calls do not reach a
    // destroyed window.
    screensTransitioning.erase(controller);
    if (currentWindow_ == controller) currentWindow_ = nullptr;
}

void WindowUILayer::RemapReferences(const engine::CloneMap& map) {
    map.Remap(priorityParaLayer);
    map.Remap(overEverythingLayer);
}

// ---- panel layer ----

const std::map<PanelPriority, engine::Transform*>& PanelPriorityLayerList::ParaLayerLookup() {
    // Built on first use and kept; an empty result is built again on the next call.
    if (!lookup || lookup->empty()) {
        lookup.emplace();
        // emplace keeps the first entry when a priority is listed twice.
        for (const auto& e : paraLayers) lookup->emplace(e.priority, e.targetParent.get());
    }
    return *lookup;
}

void PanelUILayer::ShowScreen(IUIPanelController* panel) { ShowScreen(panel, nullptr); }

void PanelUILayer::ShowScreen(IUIPanelController* panel, std::shared_ptr<IScreenProperties> properties) {
    panel->Show(std::move(properties));
    // Sent after Show has been called, whereas HideScreen sends its event before Hide. In both
    // cases an animation may still be ahead or running.
    VisibilityChange.Invoke(panel, true);
}

void PanelUILayer::HideScreen(IUIPanelController* panel) {
    VisibilityChange.Invoke(panel, false);
    panel->Hide(true);
}

bool PanelUILayer::IsPanelVisible(const std::string& id, bool considerAnimation) const {
    auto it = registeredScreens.find(id);
    if (it == registeredScreens.end()) return false;
    IUIPanelController* panel = it->second;
    // During an animation IsVisible gives the state being left, so it is inverted: a panel that is
    // opening reports false and counts as open, one that is closing reports true and counts as
    // closed.
    if (considerAnimation && panel->IsAnimated()) return !panel->IsVisible();
    return panel->IsVisible();
}

void PanelUILayer::ReparentScreen(IUIScreenController* controller, engine::Transform* screen) {
    if (auto* panel = dynamic_cast<IUIPanelController*>(controller)) {
        ReparentToParaLayer(panel->Priority(), screen);
        return;
    }
    UILayer<IUIPanelController>::ReparentScreen(controller, screen);
}

void PanelUILayer::ReparentToParaLayer(PanelPriority priority, engine::Transform* screen) {
    if (screen == nullptr) return;
    const auto& lookup = priorityLayers.ParaLayerLookup();
    auto it = lookup.find(priority);
    // A priority that isn't listed, or whose parent is null, falls back to the layer itself, so
    // the screen always gets a parent.
    engine::Transform* parent = it != lookup.end() && it->second != nullptr ? it->second : transform();
    screen->SetParent(parent, false);
}

void PanelUILayer::RemapReferences(const engine::CloneMap& map) {
    for (auto& e : priorityLayers.paraLayers) map.Remap(e.targetParent);
    // The lookup holds plain pointers taken from the old handles. Dropping it makes the next
    // ParaLayerLookup read the remapped ones.
    priorityLayers.lookup.reset();
}

}  // namespace qb
