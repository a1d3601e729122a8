#pragma once
// The application service: scene switches behind the splash panel, additive scenes, pause,
// quit and locale events, the display language, the version and network reachability.
#include <memory>
#include <string>

#include "core/base/event.h"
#include "core/time/timer.h"
#include "services/application_service.h"
#include "services/service.h"

namespace qb::engine {
class AsyncOperation;
class Scene;
enum class LoadSceneMode;
}  // namespace qb::engine

namespace qb {

class ITimeService;
class IUIService;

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
