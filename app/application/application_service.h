#pragma once
// The application service: scene switches behind the splash panel, additive scenes, pause,
// quit and locale events, the display language, the version and network reachability.
#include <memory>
#include <string>

#include "app/services/service.h"
#include "core/base/event.h"
#include "core/time/timer.h"
#include "model/types/profile_version.h"

namespace qb::engine {
class AsyncOperation;
class Scene;
enum class LoadSceneMode;
}  // namespace qb::engine

namespace qb {

class ITimeService;
class IUIService;

/// Carries the progress of one scene switch to the splash panel.
class SceneStateNotifier {
public:
    Event<float> progress;
    Event<> loaded;
    void OnProgress(float value) { progress.Invoke(value); }
    void OnLoaded() { loaded.Invoke(); }
};

/// The splash panel's properties.
struct UISplashPanelProperties {
    std::string prevSceneName;
    std::string sceneName;
    std::shared_ptr<SceneStateNotifier> notifier;
};

class IApplicationService {
public:
    virtual ~IApplicationService() = default;
    /// The app's version text parsed as a version.
    virtual qb::Version Version() = 0;
    /// Replaces the current scene behind the splash panel; refused while a switch is loading.
    /// Without a UI frame the scene loads directly. Either way `sceneReady` follows its arrival.
    virtual void SwitchScene(const std::string& sceneName) = 0;
    /// Loads a scene on top of the current ones.
    virtual void AppendScene(const std::string& sceneName) = 0;
    /// Unloads a scene asynchronously.
    virtual void RemoveScene(const std::string& sceneName) = 0;
    /// The engine's active scene ("" when none).
    virtual std::string CurrentScene() = 0;
    /// Selects the available locale of that code; an unknown code changes nothing.
    virtual void SelectLanguage(const std::string& code) = 0;
    /// true: the app goes to the background; false: it comes back.
    virtual void NotifyAppPause(bool paused) = 0;
    /// The last polled reachability.
    virtual bool IsNetworkConnected() = 0;

    virtual Event<std::string>& sceneLoad() = 0;
    virtual Event<std::string>& sceneAdded() = 0;
    virtual Event<std::string>& sceneRemoved() = 0;
    virtual Event<std::string>& sceneReady() = 0;
    virtual Event<>& quit() = 0;
    virtual Event<bool>& pause() = 0;
    /// The code of the newly selected locale.
    virtual Event<std::string>& locale() = 0;
    virtual Event<bool>& onNetworkStateChanged() = 0;
};

class EngineApplicationService : public Service, public IApplicationService {
public:
    /// The version of this build.
    static constexpr const char* kVersion = "0.6.50";

    /// Subscribes to the running engine's scene loaded and unloaded events (when an engine runs).
    explicit EngineApplicationService(Contexts& contexts);
    ~EngineApplicationService() override;

    qb::Version Version() override;
    void SwitchScene(const std::string& sceneName) override;
    void AppendScene(const std::string& sceneName) override;
    void RemoveScene(const std::string& sceneName) override;
    std::string CurrentScene() override;
    void SelectLanguage(const std::string& code) override;
    void NotifyAppPause(bool paused) override;
    bool IsNetworkConnected() override { return _lastNetworkStatus; }
    /// Raises `quit` (the engine's application-quitting notice).
    void NotifyAppQuit() { _quit.Invoke(); }

    Event<std::string>& sceneLoad() override { return _sceneLoad; }
    Event<std::string>& sceneAdded() override { return _sceneAdded; }
    Event<std::string>& sceneRemoved() override { return _sceneRemoved; }
    Event<std::string>& sceneReady() override { return _sceneReady; }
    Event<>& quit() override { return _quit; }
    Event<bool>& pause() override { return _pause; }
    Event<std::string>& locale() override { return _locale; }
    Event<bool>& onNetworkStateChanged() override { return _onNetworkStateChanged; }

    void TerminateService() override;

    /// A switch is under way (from the request until its load finished).
    bool switching() const { return _sceneNotifier != nullptr; }
    const std::string& sceneChanging() const { return _sceneChanging; }

    /// The engine's scene callbacks (public for the engine hookup and tests).
    void OnSceneLoaded(const std::string& sceneName);
    void OnSceneUnloaded(const std::string& sceneName);

protected:
    void StartServiceImpl() override;

private:
    struct SceneLoadTask;

    ITimeService* Time();
    IUIService* UI();
    void CheckNetworkStatus();
    void StartCheckNetworkStatusTimer(float seconds);
    void PerformSceneLoading(const std::string& sceneName);
    void StepSceneLoading(std::shared_ptr<SceneLoadTask> task);
    void RaiseSceneReady();
    void FailSceneLoading(const std::shared_ptr<SceneLoadTask>& task, const std::string& error);

    Event<std::string> _sceneLoad, _sceneAdded, _sceneRemoved, _sceneReady;
    Event<> _quit;
    Event<bool> _pause;
    Event<std::string> _locale;
    Event<bool> _onNetworkStateChanged;

    std::shared_ptr<SceneLoadTask> _sceneLoader;
    std::string _sceneChanging;
    /// The switch loads without the splash panel (no UI frame): ready follows the load at once.
    bool _directLoad = false;
    std::shared_ptr<SceneStateNotifier> _sceneNotifier;
    bool _lastNetworkStatus = false;
    std::shared_ptr<ITimer> _checkNetworkStatusTimer;
    /// Cleared on destruction: engine and localisation callbacks cannot be taken back.
    std::shared_ptr<EngineApplicationService*> _self;
    bool _localeSubscribed = false;
};

}  // namespace qb
