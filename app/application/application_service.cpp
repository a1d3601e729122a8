/*
 * Carries out scene switches, polls network reachability and turns engine and localisation
 * callbacks into the service's events. A switch runs from SwitchScene through the splash panel's
 * in transition to PerformSceneLoading, then StepSceneLoading frame by frame, and ends in
 * OnSceneLoaded and RaiseSceneReady; with no UI frame it loads directly. `_sceneNotifier` marks a
 * splash switch as running, `_sceneChanging` names the awaited scene and `_sceneLoader` holds the
 * current load. Deferred callbacks reach the service through a weak pointer to `_self`, so they do
 * nothing once it is gone.
 */
#include "app/application/application_service.h"

#include "app/language/language.h"
#include "core/base/log.h"
#include "core/time/time_service.h"
#include "model/manage/ManageContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/sdk/crash_reports.h"
#include "services/service_interfaces.h"

namespace qb {
namespace {

constexpr const char* kTag = "Application";
constexpr const char* kSplashPanel = "SplashPanel";

/// Subscribes a handler that runs once and then unsubscribes itself.
template <class... Args, class F>
void SubscribeOnce(Event<Args...>& event, F handler) {
    // Subscribe returns the token only after the lambda that needs it has been built, so both
    // share it through the heap. The event is captured by reference and has to outlive the
    // subscription.
    auto token = std::make_shared<typename Event<Args...>::Token>(0);
    *token = event.Subscribe([&event, token, handler](Args... args) mutable {
        event.Unsubscribe(*token);
        handler(args...);
    });
}

}  // namespace

// State of one load, shared by `_sceneLoader` and the pending frame timer. `completed` is set on
// failure as well as success, and `faulted` tells the two apart.
struct EngineApplicationService::SceneLoadTask {
    std::string sceneName;
    std::shared_ptr<engine::AsyncOperation> operation;
    bool completed = false;
    bool faulted = false;
    std::string error;
};

EngineApplicationService::EngineApplicationService(Contexts& contexts)
    : Service(contexts), _self(std::make_shared<EngineApplicationService*>(this)) {
    if (engine::Engine* engine = engine::Engine::Current()) {
        std::weak_ptr<EngineApplicationService*> self = _self;
        // The load mode is dropped, so additive scenes arrive here too; OnSceneLoaded sorts them
        // out by name.
        engine->scenes().sceneLoaded([self](engine::Scene& scene, engine::LoadSceneMode) {
            if (auto s = self.lock(); s && *s) (*s)->OnSceneLoaded(scene.name());
        });
        engine->scenes().sceneUnloaded([self](engine::Scene& scene) {
            if (auto s = self.lock(); s && *s) (*s)->OnSceneUnloaded(scene.name());
        });
    }
}

// Runs before the members are destroyed, so a callback that has already locked `_self` finds null
// instead of a dying object.
EngineApplicationService::~EngineApplicationService() { *_self = nullptr; }

// Looked up on each use and null while no time service is registered, so callers have to test the
// result.
ITimeService* EngineApplicationService::Time() {
    ManageContext& manage = _contexts->manage();
    return manage.hasTimeService() ? manage.timeService().instance : nullptr;
}

IUIService* EngineApplicationService::UI() {
    ManageContext& manage = _contexts->manage();
    return manage.hasUIService() ? manage.uIService().instance : nullptr;
}

qb::Version EngineApplicationService::Version() { return qb::Version::Parse(kVersion); }

void EngineApplicationService::StartServiceImpl() {
    // Starting from false means the first check raises the event only when the network is
    // reachable; a start without network raises nothing.
    _lastNetworkStatus = false;
    StartCheckNetworkStatusTimer(1.f);
    // TerminateService does not end the locale subscription, so a second start must not add
    // another or each change would be announced twice.
    if (!_localeSubscribed) {
        _localeSubscribed = true;
        std::weak_ptr<EngineApplicationService*> self = _self;
        LocalizationService::Instance().OnSelectedLocaleChanged([self](const l10n::Locale& locale) {
            if (auto s = self.lock(); s && *s) (*s)->_locale.Invoke(locale.code);
        });
    }
}

void EngineApplicationService::TerminateService() {
    if (ITimeService* time = Time()) time->RemoveTimer(_checkNetworkStatusTimer);
    _checkNetworkStatusTimer.reset();
}

// ---- reachability ----

void EngineApplicationService::CheckNetworkStatus() {
    bool reachable = true;
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || engine->internetReachability() == engine::NetworkReachability::NotReachable) {
        reachable = false;
        sdk::CrashReports::Breadcrumb("There is no network availible on device");
    }
    // Only changes are announced. After a start, the readings true, true, false raise two events:
    // true, then false. The field is stored before the event, so a listener asking
    // IsNetworkConnected gets the new value.
    if (reachable != _lastNetworkStatus) {
        _lastNetworkStatus = reachable;
        _onNetworkStateChanged.Invoke(reachable);
    }
    StartCheckNetworkStatusTimer(0.5f);
}

void EngineApplicationService::StartCheckNetworkStatusTimer(float seconds) {
    ITimeService* time = Time();
    if (!time) return;
    // Dropping the old timer keeps a single chain of checks when NotifyAppPause restarts it while
    // one is pending.
    time->RemoveTimer(_checkNetworkStatusTimer);
    std::weak_ptr<EngineApplicationService*> self = _self;
    _checkNetworkStatusTimer = time->StartTimer(TimeSpan::FromSeconds(seconds), [self] {
        if (auto s = self.lock(); s && *s) (*s)->CheckNetworkStatus();
    });
}

void EngineApplicationService::NotifyAppPause(bool paused) {
    if (!paused) StartCheckNetworkStatusTimer(1.f);
    _pause.Invoke(paused);
}

// ---- scenes ----

std::string EngineApplicationService::CurrentScene() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return {};
    engine::Scene* scene = engine->scenes().GetActiveScene();
    return scene ? scene->name() : std::string();
}

void EngineApplicationService::SwitchScene(const std::string& sceneName) {
    if (_sceneNotifier) {
        const char* message = "Trying to SwitchScene while switching scene already";
        Log::Error(kTag, message);
        sdk::CrashReports::Warning(message);
        return;
    }
    Log::Info(kTag, "switching to " + sceneName);
    // Raised before any load starts, so listeners also hear of switches that fail later.
    _sceneLoad.Invoke(sceneName);
    IUIService* ui = UI();
    if (!ui || !ui->HasFrame()) {
        // No splash panel to wait for: the scene builds next frame, and its arrival is still
        // reported ready, or whoever locked input for the switch would wait for ever.
        engine::Engine* engine = engine::Engine::Current();
        // The two fields are set only when the engine accepts the scene, and in time, since the
        // scene arrives next frame.
        if (engine && engine->scenes().LoadScene(sceneName)) {
            _sceneChanging = sceneName;
            _directLoad = true;
        }
        return;
    }
    _directLoad = false;
    _sceneChanging = sceneName;
    auto notifier = std::make_shared<SceneStateNotifier>();
    _sceneNotifier = notifier;
    IUIPanel* panel = ui->ShowPanel(kSplashPanel, UISplashPanelProperties{CurrentScene(), sceneName, notifier});
    if (panel) {
        std::weak_ptr<EngineApplicationService*> self = _self;
        SubscribeOnce(panel->InTransitionFinished(), [self] {
            auto s = self.lock();
            if (!s || !*s) return;
            EngineApplicationService* me = *s;
            // An empty name means the switch ended during the transition, so no load is started.
            if (!me->_sceneChanging.empty()) me->PerformSceneLoading(me->_sceneChanging);
        });
    } else {
        // A UI root without the splash panel: load at once rather than wait for a transition
        // that never comes.
        Log::Warning(kTag, "no splash panel; switching without it");
        PerformSceneLoading(sceneName);
    }
    // Uses the local pointer because PerformSceneLoading may already have cleared
    // `_sceneNotifier`, for instance when the load failed.
    notifier->OnProgress(0.f);
}

void EngineApplicationService::PerformSceneLoading(const std::string& sceneName) {
    auto task = std::make_shared<SceneLoadTask>();
    // `sceneName` can refer to `_sceneChanging` itself, which FailSceneLoading clears, so the task
    // keeps its own copy.
    task->sceneName = sceneName;
    _sceneLoader = task;
    engine::Engine* engine = engine::Engine::Current();
    if (engine) task->operation = engine->scenes().LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    if (!task->operation) {
        FailSceneLoading(task, "scene '" + sceneName + "' could not be loaded");
        return;
    }
    // Keeps the loaded scene from taking over until StepSceneLoading releases it at progress 0.9.
    task->operation->allowSceneActivation(false);
    StepSceneLoading(task);
}

void EngineApplicationService::StepSceneLoading(std::shared_ptr<SceneLoadTask> task) {
    if (task->completed) return;
    try {
        engine::AsyncOperation& op = *task->operation;
        if (!op.isDone()) {
            float progress = op.progress();
            // Stretches the range up to 0.9 over the whole bar: 0.45 is shown as 0.5 and 0.9 as 1.
            // A task that is no longer the current one reports nothing.
            if (_sceneNotifier && _sceneLoader == task) _sceneNotifier->OnProgress(progress / 0.9f);
            if (progress < 0.9f) {
                // Resumed once per frame, from the time service's frame timers.
                ITimeService* time = Time();
                // Caught below, so the switch ends as failed instead of waiting for a frame that
                // never comes.
                if (!time) throw InvalidOperationException("no time service to resume the scene load");
                std::weak_ptr<EngineApplicationService*> self = _self;
                time->StartUpdatesTimer(1, [self, task] {
                    if (auto s = self.lock(); s && *s) (*s)->StepSceneLoading(task);
                });
                return;
            }
        }
        std::shared_ptr<SceneStateNotifier> notifier = _sceneNotifier;
        if (notifier) notifier->OnProgress(1.f);
        op.allowSceneActivation(true);
        if (notifier) notifier->OnLoaded();
        // The comparison leaves a different notifier, stored during the calls above, in place.
        if (_sceneNotifier == notifier) _sceneNotifier.reset();
        // Has to be true by the time OnSceneLoaded runs, which otherwise logs the task as still
        // active.
        task->completed = true;
    } catch (const std::exception& e) {
        FailSceneLoading(task, e.what());
    }
}

void EngineApplicationService::FailSceneLoading(const std::shared_ptr<SceneLoadTask>& task, const std::string& error) {
    task->completed = true;
    task->faulted = true;
    task->error = error;
    Log::Error(kTag, "scene switch to '" + task->sceneName + "' failed: " + error);
    sdk::CrashReports::Exception(error);
    // The scene never arrives, so nothing else would end the switch: end it here, or every later
    // switch would be refused for the rest of the run.
    if (_sceneLoader == task) {
        // A task that has been replaced is only logged, leaving the newer switch untouched. No
        // ready event is raised for a failed one.
        _sceneLoader.reset();
        _sceneChanging.clear();
        _sceneNotifier.reset();
        if (IUIService* ui = UI()) ui->HidePanel(kSplashPanel);
    }
}

// Called for each scene the engine loads; only the awaited name ends a switch, while `_sceneAdded`
// is raised either way. With no panel to close, ready comes before added.
void EngineApplicationService::OnSceneLoaded(const std::string& sceneName) {
    if (!_sceneChanging.empty() && sceneName == _sceneChanging) {
        if (_sceneLoader) {
            if (!_sceneLoader->completed) Log::Error(kTag, "Задача загрузки сцены ещё активна в момент вызова кб");
            else if (_sceneLoader->faulted) sdk::CrashReports::Exception(_sceneLoader->error);
        }
        // The switch state is cleared before ready is raised, so a listener can start the next
        // switch from there.
        _sceneLoader.reset();
        _sceneChanging.clear();
        _sceneNotifier.reset();
        const bool direct = _directLoad;
        _directLoad = false;
        IUIService* ui = direct ? nullptr : UI();
        IUIPanel* panel = ui ? ui->HidePanel(kSplashPanel) : nullptr;
        if (panel) {
            std::weak_ptr<EngineApplicationService*> self = _self;
            SubscribeOnce(panel->OutTransitionFinished(), [self] {
                if (auto s = self.lock(); s && *s) (*s)->RaiseSceneReady();
            });
        } else {
            RaiseSceneReady();
        }
    }
    _sceneAdded.Invoke(sceneName);
}

void EngineApplicationService::RaiseSceneReady() {
    // Reports the scene active now, which need not be the one whose load began the out transition.
    std::string scene = CurrentScene();
    Log::Info(kTag, "scene ready: " + scene);
    _sceneReady.Invoke(scene);
}

void EngineApplicationService::OnSceneUnloaded(const std::string& sceneName) { _sceneRemoved.Invoke(sceneName); }

void EngineApplicationService::AppendScene(const std::string& sceneName) {
    if (engine::Engine* engine = engine::Engine::Current()) engine->scenes().LoadScene(sceneName, engine::LoadSceneMode::Additive);
}

void EngineApplicationService::RemoveScene(const std::string& sceneName) {
    if (engine::Engine* engine = engine::Engine::Current()) engine->scenes().UnloadSceneAsync(sceneName);
}

// A code that matches no available locale exactly leaves the language as it is. The locale event
// comes from the subscription made in StartServiceImpl, not from here.
void EngineApplicationService::SelectLanguage(const std::string& code) {
    l10n::Localization& localization = LocalizationService::Instance();
    for (const auto& locale : localization.availableLocales())
        if (locale.code == code) {
            localization.SelectLocale(code);
            return;
        }
}

}  // namespace qb
