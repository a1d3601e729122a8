#pragma once
// The root controller owns the run: the services, the resident group and the game group. Every
// scene has one controller object (a RootControllerBehaviour) that forwards the engine's calls
// to it; whichever wakes first creates the root.
#include <memory>

#include "model/manage/ManageComponents.h"
#include "foundation/ecs/systems.h"
#include "platform/engine/component.h"

namespace qb {

class Contexts;
class EngineServices;
class GameSystems;
class ResidentSystems;
class IBuilderOptions;
class IDevoVarizOptions;
class IUIService;

class RootController {
public:
    /// The one instance; the first read constructs it.
    static RootController& Instance();
    static bool HasInstance();
    /// Ends the instance (after the engine has shut down, and in tests).
    static void Destroy();

    Contexts& contexts() { return *_contexts; }
    EngineServices& services() { return *_services; }
    ResidentSystems& residentSystems() { return *_residentSystems; }
    GameSystems& gameSystems() { return *_gameSystems; }
    bool residentInitialized() const { return _residentInitialized; }

    /// Initialises the resident group unless that already succeeded; a failure is logged and
    /// the next wake tries again.
    void WakeStep();
    /// Initialises the game group (once per run) after a successful resident initialisation.
    void StartStep();
    /// Resident execute, game execute, game cleanup, resident cleanup.
    void FrameStep();
    /// Ends the run: game cleanup and tear-down, scene sets out, resident group deactivated,
    /// cleared and torn down. Nothing when the resident group is not (or no longer) initialised.
    void TearDown();
    /// Deactivates and clears the game group's reactive systems and tears it down.
    void TearDownScene();
    void AddGameSystem(std::shared_ptr<ecs::ISystem> system);
    void RemoveGameSystem(const std::shared_ptr<ecs::ISystem>& system);

    /// Seeds the engine's and the game's generators from the current UTC milliseconds and sets
    /// 60 frames per second.
    static void Configure();

    ~RootController();
    RootController(const RootController&) = delete;
    RootController& operator=(const RootController&) = delete;

private:
    RootController();

    Contexts* _contexts;
    std::unique_ptr<EngineServices> _services;
    std::unique_ptr<ResidentSystems> _residentSystems;
    std::unique_ptr<GameSystems> _gameSystems;
    bool _residentInitialized = false;
};

/// The base of the scene controllers.
class RootControllerBehaviour : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

    /// Installs the scene's system set into the game group (replacing this object's earlier one).
    void SetGameSystem(std::shared_ptr<ecs::ISystem> system);
    const std::shared_ptr<ecs::ISystem>& gameSystem() const { return _gameSystem; }

protected:
    RootController* _rootController = nullptr;
    Contexts* _contexts = nullptr;
    std::shared_ptr<ecs::ISystem> _gameSystem;
};

/// The map scenes' controller.
class BuilderControllerBehaviour : public RootControllerBehaviour {
public:
    std::shared_ptr<IBuilderOptions> _options;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    IUIService* _uiFrame = nullptr;
    bool _wasBackPressed = false;
};

/// The core scene's controller.
class DevoVarizControllerBehaviour : public RootControllerBehaviour {
public:
    std::shared_ptr<IDevoVarizOptions> _options;

    void Awake() override;
    void OnEnable() override;
};

/// The preloader's controller: decides where a started game goes first.
class PreloaderControllerBehaviour : public RootControllerBehaviour, public IAnyServicesStartedListener {
public:
    void Start() override;
    void OnAnyServicesStarted(ManageEntity* entity) override;
};

}  // namespace qb
