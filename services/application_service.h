#pragma once
// The application service's interface: scene switches behind the splash panel, additive scenes,
// pause, quit and locale events, the display language, the version and network reachability.
#include <memory>
#include <string>

#include "core/base/event.h"
#include "model/types/profile_version.h"

namespace qb {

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

}  // namespace qb
