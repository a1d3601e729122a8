/*
 * Connects the UI frame and the scene events with the entity contexts. Emitters subscribe to
 * events and turn them into entities and flags, marking scene and screen entities as triggers;
 * reactive systems then apply locks, answer the back button and preload screens. Systems that need
 * the frame get it through UIServiceWaiter, which calls back once the UI service has started.
 * TearDown cancels that wait, and the systems subscribed to events also drop those subscriptions.
 */
#include "ui/triggers/ui_systems.h"

#include <algorithm>

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/ui_triggers.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/root/ContextsExtensions.h"
#include "services/application_service.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"

namespace qb {

namespace {
constexpr const char* kTag = "UI";

/// A lock-request entity that locks camera input and UI controls; switches raycasting off at once.
ManageEntity* LockBoth(Contexts& contexts, IUIFrame* ui) {
    ManageEntity* e = contexts.manage().CreateEntity();
    e->isLockRequestCamera(true);
    e->isLockRequestUI(true);
    // The request entity takes effect when UILockRequestSystem next executes; this direct call
    // stops clicks in the meantime.
    if (ui != nullptr) ui->AllowRaycasting(false);
    return e;
}
}  // namespace

// ---- waiting for the UI service ----

UIServiceWaiter::~UIServiceWaiter() { Cancel(); }

// Can be called repeatedly: a token of 0 means that nothing is subscribed. The destructor relies
// on it, because the subscribed handler captures this.
void UIServiceWaiter::Cancel() {
    if (service_ != nullptr && token_ != 0) service_->OnStateChanged().Unsubscribe(token_);
    service_ = nullptr;
    token_ = 0;
}

void UIServiceWaiter::Wait(Contexts& contexts, std::function<void(IUIFrame*)> onStarted) {
    // A waiter holds one subscription at a time, so a new wait replaces an unfinished one.
    Cancel();
    ManageContext& manage = contexts.manage();
    if (!manage.hasUIService() || manage.uIService().instance == nullptr) {
        Log::Warning(kTag, "no UI service is registered; the UI systems stay inert");
        return;
    }
    IUIService* ui = manage.uIService().instance;
    auto* service = dynamic_cast<IService*>(ui);
    if (service == nullptr) {
        // A UI service without a life cycle is taken as started.
        onStarted(ui->ui());
        return;
    }
    auto handler = [this, ui, onStarted](IService::State state) {
        if (state != IService::State::Started) return;
        // Cancelled before the callback, so onStarted runs with no subscription left and a later
        // Started report does not call it again.
        Cancel();
        onStarted(ui->ui());
    };
    service_ = service;
    token_ = service->OnStateChanged().Subscribe(handler);
    // A service that has already started may not report it again, so the present state is passed
    // in by hand after subscribing. In any other state this call does nothing and the subscription
    // stays.
    handler(service->state());
}

// ---- scene emitter ----

void UIEmitterSceneReadySystem::Initialize() {
    ManageContext& manage = _contexts->manage();
    if (!manage.hasApplicationService() || manage.applicationService().instance == nullptr) return;
    IApplicationService* app = manage.applicationService().instance;
    // The event addresses are kept for TearDown, so the application service has to stay alive
    // until then. Without a service they stay null and TearDown has nothing to undo.
    removedEvent_ = &app->sceneRemoved();
    readyEvent_ = &app->sceneReady();
    removedToken_ = removedEvent_->Subscribe([this](std::string name) { sceneRemoved(name); });
    readyToken_ = readyEvent_->Subscribe([this](std::string name) { sceneReady(name); });
}

void UIEmitterSceneReadySystem::TearDown() {
    if (removedEvent_ != nullptr) removedEvent_->Unsubscribe(removedToken_);
    if (readyEvent_ != nullptr) readyEvent_->Unsubscribe(readyToken_);
    removedEvent_ = readyEvent_ = nullptr;
}

void UIEmitterSceneReadySystem::sceneReady(const std::string& name) {
    ManageEntity* e = _contexts->manage().CreateEntity();
    e->isUITrigger(true);
    // With no unloaded scene known, the old name is stored as an empty string. A rule that asks
    // for a particular previous scene then refuses the trigger, while one that names only the new
    // scene can still take it.
    e->AddUITriggerScene(_lastUnloaded.value_or(std::string()), name);
    std::string reason = "Загружена сцена " + name + " вместо ";
    if (_lastUnloaded) reason += *_lastUnloaded;
    e->AddUITriggerReason(reason);
}

// ---- screen emitter ----

UIEmitterScreenSystem::UIEmitterScreenSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(&contexts) {}

std::unique_ptr<ecs::Collector<ManageEntity>> UIEmitterScreenSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    // Visibility and animation are watched in both directions, because the start and the end of a
    // transition each make a separate trigger.
    return context.CreateCollector({ManageMatcher::UIScreen().Added(), ManageMatcher::UIAnim().AddedOrRemoved(),
                                    ManageMatcher::UIVisible().AddedOrRemoved()});
}

bool UIEmitterScreenSystem::Filter(ManageEntity* entity) { return entity->hasUIScreen(); }

void UIEmitterScreenSystem::Execute(std::vector<ManageEntity*>& entities) {
    for (ManageEntity* e : entities) {
        // Checked again because an entity can be destroyed or lose its screen between being
        // collected and this pass.
        if (!e->isEnabled() || !e->hasUIScreen()) continue;
        e->isUITrigger(true);
        const std::string& id = e->uIScreen().screenId;
        // The two flags give four cases. Animating and visible is a screen starting to show;
        // neither one is a screen fully closed, the state that WhenScreenClosed waits for.
        std::string reason = e->isUIAnim()
                                 ? "Окно " + id + " начало " + (e->isUIVisible() ? "показываться" : "скрываться")
                                 : "Окно " + id + " полностью " + (e->isUIVisible() ? "показано" : "закрыто");
        // Replaced and not added, because the entity of a screen is reused and may still carry the
        // reason of an earlier change.
        e->ReplaceUITriggerReason(reason);
    }
}

void UIEmitterScreenSystem::Initialize() {
    waiter_.Wait(*_contexts, [this](IUIFrame* ui) { Attach(ui); });
}

void UIEmitterScreenSystem::Attach(IUIFrame* ui) {
    // A second attach would subscribe twice and overwrite the tokens needed to undo the first.
    if (ui == nullptr || _ui != nullptr) return;
    _ui = ui;
    blockToken_ = ui->ScreenBlock().Subscribe([this](bool block) { OnScreenBlock(block); });
    windowToken_ = ui->WindowChange().Subscribe([this](IUIWindowController* w, bool v) { OnWindowChange(w, v); });
    panelToken_ = ui->PanelChange().Subscribe([this](IUIPanelController* p, bool v) { OnPanelChange(p, v); });
}

void UIEmitterScreenSystem::TearDown() {
    // The wait goes first, so a service that starts later cannot attach a system that has been
    // torn down.
    waiter_.Cancel();
    if (_ui == nullptr) return;
    _ui->ScreenBlock().Unsubscribe(blockToken_);
    _ui->WindowChange().Unsubscribe(windowToken_);
    _ui->PanelChange().Unsubscribe(panelToken_);
    _ui = nullptr;
}

void UIEmitterScreenSystem::OnScreenBlock(bool block) { _contexts->manage().isUILock(block); }

// One entity stands for a screen id across openings, so the flags set on showing are found and
// cleared on hiding.
ManageEntity* UIEmitterScreenSystem::GetScreenEntity(IUIScreenController* controller) {
    ManageContext& manage = _contexts->manage();
    const std::string& id = controller->ScreenId();
    if (ManageEntity* e = GetEntityWithUIScreen(manage, id)) return e;
    ManageEntity* e = manage.CreateEntity();
    e->AddUIScreen(id);
    return e;
}

// The requests sit on the screen's own entity and follow its visibility. The properties are read
// on both changes, so they have to ask for the same locks at opening and at closing.
void UIEmitterScreenSystem::ApplyLocks(ManageEntity* e, IUIScreenController* controller, bool visible) {
    std::shared_ptr<IScreenPropertiesExt> ext;
    if (!controller->TryExtractProperties(ext)) return;
    if (ext->LockUiControls()) e->isLockRequestUI(visible);
    if (ext->LockCameraInput()) e->isLockRequestCamera(visible);
}

void UIEmitterScreenSystem::OnWindowChange(IUIWindowController* window, bool visible) {
    if (window == nullptr) return;
    ManageEntity* e = GetScreenEntity(window);
    ApplyLocks(e, window, visible);
    // Depends on OnScreenBlock having stored the block state: a window that changes while the
    // screen is blocked is taken to be in transition.
    e->isUIAnim(_contexts->manage().isUILock());
    e->isUIVisible(visible);
}

void UIEmitterScreenSystem::OnPanelChange(IUIPanelController* panel, bool visible) {
    if (panel == nullptr) return;
    ManageEntity* e = GetScreenEntity(panel);
    ApplyLocks(e, panel, visible);
    std::shared_ptr<IPanelPropertiesExt> ext;
    // From here on only panels that lock during their transition are handled. That lock is a
    // separate entity, so it can end while the panel's own requests stay.
    if (!panel->TryExtractProperties(ext) || !ext->LockWhileTransition()) return;
    ManageEntity* lock = LockBoth(*_contexts, _ui);
    const int lockCreation = lock->creationIndex();
    auto& event = visible ? panel->InTransitionFinished() : panel->OutTransitionFinished();
    // The release callback must know its token before Subscribe has returned it, so both share a
    // slot that is filled afterwards.
    auto token = std::make_shared<IUIScreenController::ScreenEvent::Token>(0);
    auto release = [lock, lockCreation, token, visible](IUIScreenController* c) {
        (visible ? c->InTransitionFinished() : c->OutTransitionFinished()).Unsubscribe(*token);
        // The entity may have been destroyed and its slot reused during the transition. The
        // creation index shows whether it is still this lock, so a stranger is not destroyed.
        if (lock->isEnabled() && lock->creationIndex() == lockCreation) lock->Destroy();
    };
    *token = event.Subscribe(release);
}

// ---- locks ----

UILockRequestSystem::UILockRequestSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(&contexts) {}

std::unique_ptr<ecs::Collector<ManageEntity>> UILockRequestSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector({ManageMatcher::LockRequestCamera().AddedOrRemoved(),
                                    ManageMatcher::LockRequestUI().AddedOrRemoved(),
                                    ManageMatcher::UILock().AddedOrRemoved()});
}

// The collected entities serve only as a signal. The result is worked out anew from the whole
// context, so the order in which requests come and go does not matter here.
void UILockRequestSystem::Execute(std::vector<ManageEntity*>&) {
    ManageContext& manage = _contexts->manage();
    if (manage.hasUIService() && manage.uIService().instance != nullptr) {
        if (IUIFrame* ui = manage.uIService().instance->ui()) ui->AllowRaycasting(UIClicksAllowed(manage));
    }
    const bool input = CameraInputEnabled(manage);
    // When set, this callback takes the place of the input service, which is then not touched.
    if (setInputEnabled_) {
        setInputEnabled_(input);
    } else if (manage.hasInputService() && manage.inputService().instance != nullptr) {
        manage.inputService().instance->enabled(input);
    }
}

// ---- back button ----

UIBackButtonSystem::UIBackButtonSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(&contexts) {}

std::unique_ptr<ecs::Collector<ManageEntity>> UIBackButtonSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector({ManageMatcher::UIBackButton().Added()});
}

bool UIBackButtonSystem::Filter(ManageEntity* entity) { return entity->hasUIBackButton(); }

void UIBackButtonSystem::Initialize() {
    waiter_.Wait(*_contexts, [this](IUIFrame* ui) { Attach(ui); });
}

void UIBackButtonSystem::Attach(IUIFrame* ui) {
    if (ui == nullptr || _ui != nullptr) return;
    _ui = ui;
    blockToken_ = ui->ScreenBlock().Subscribe([this](bool block) { _screenBlock = block; });
    windowToken_ = ui->WindowChange().Subscribe([this](IUIWindowController* w, bool v) { OnScreenChange(w, v); });
    panelToken_ = ui->PanelChange().Subscribe([this](IUIPanelController* p, bool v) { OnScreenChange(p, v); });
}

void UIBackButtonSystem::TearDown() {
    waiter_.Cancel();
    if (_ui == nullptr) return;
    _ui->ScreenBlock().Unsubscribe(blockToken_);
    _ui->WindowChange().Unsubscribe(windowToken_);
    _ui->PanelChange().Unsubscribe(panelToken_);
    _ui = nullptr;
}

// Keeps the properties of the screens now showing for the check in Execute. Removal compares
// pointers and takes out one entry, so a hide has to bring the same properties object as its show.
void UIBackButtonSystem::OnScreenChange(IUIScreenController* controller, bool visible) {
    if (controller == nullptr) return;
    std::shared_ptr<IScreenPropertiesExt> ext;
    if (!controller->TryExtractProperties(ext)) return;
    if (visible) {
        _windows.push_back(ext);
    } else {
        auto it = std::find(_windows.begin(), _windows.end(), ext);
        if (it != _windows.end()) _windows.erase(it);
    }
}

void UIBackButtonSystem::Execute(std::vector<ManageEntity*>& entities) {
    // A press during a screen transition is dropped, not kept for later.
    if (_screenBlock) return;
    std::function<void()> popup, meta;
    for (ManageEntity* e : entities) {
        if (!e->hasUIBackButton()) continue;
        // The callback is copied out and run after the loops, so it may destroy entities or close
        // screens without disturbing the iteration. If several requests share a source, the last
        // one wins.
        std::function<void()> action = e->hasCallback() ? e->callback().callback : std::function<void()>();
        if (e->uIBackButton()._source == UIBackButtonComponent::Source::Popup) popup = action;
        else meta = action;
    }
    // Tracked apart from the function, because a popup request without a callback still uses up
    // the press and keeps the meta action from running.
    bool anyPopup = false;
    for (ManageEntity* e : entities)
        if (e->hasUIBackButton() && e->uIBackButton()._source == UIBackButtonComponent::Source::Popup) anyPopup = true;
    if (anyPopup) {
        if (popup) popup();
        return;
    }
    // The meta action gives way to any open screen that locks the camera or the controls.
    for (const auto& w : _windows)
        if (w && (w->LockCameraInput() || w->LockUiControls())) return;
    if (meta) meta();
}

// ---- preload ----

UIPreloadSystem::UIPreloadSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(&contexts) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> UIPreloadSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector({ProfileMatcher::UIPreloadIntent().Added()});
}

bool UIPreloadSystem::Filter(ProfileEntity* entity) { return entity->hasUIPreloadIntent(); }

void UIPreloadSystem::Initialize() {
    waiter_.Wait(*_contexts, [this](IUIFrame* ui) {
        _ui = ui;
        // Set before the loop, since PreloadScreen would otherwise put the ids straight back into
        // the buffer.
        _canPreload = true;
        // The loop works on a list of its own: if the frame is null, PreloadScreen appends to
        // _buffer, which must not be the container being walked.
        auto waiting = std::move(_buffer);
        _buffer.clear();
        for (const auto& id : waiting) PreloadScreen(id);
    });
}

void UIPreloadSystem::TearDown() {
    waiter_.Cancel();
    // Ids that arrive after this are buffered again until another start is reported.
    _canPreload = false;
}

void UIPreloadSystem::PreloadScreen(const std::string& id) {
    if (_canPreload && _ui != nullptr) _ui->PreloadScreen(id);
    else _buffer.push_back(id);
}

void UIPreloadSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* e : entities) {
        if (!e->isEnabled() || !e->hasUIPreloadIntent()) continue;
        PreloadScreen(e->uIPreloadIntent().screenId);
        // The intent is used up whether its screen was preloaded or only buffered. It goes last
        // because the id is read from the entity.
        e->Destroy();
    }
}

}  // namespace qb
