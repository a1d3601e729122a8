#pragma once
// The systems that connect the UI root and the entity model: the emitters (scene triggers,
// screen entities with their locks), the input locks, the back button and screen preloading.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/event.h"
#include "model/types/service.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
class IScreenPropertiesExt;
class IUIFrame;
class IUIPanelController;
class IUIScreenController;
class IUIWindowController;
class ManageEntity;
class ProfileEntity;

/// Waits for the UI service to start: calls `onStarted` with its root once the service state is
/// Started (at once when it already is). Holds its subscription until then.
class UIServiceWaiter {
public:
    ~UIServiceWaiter();
    void Wait(Contexts& contexts, std::function<void(IUIFrame*)> onStarted);
    void Cancel();

private:
    IService* service_ = nullptr;
    Event<IService::State>::Token token_ = 0;
};

/// Scene triggers: "Загружена сцена <new> вместо <last removed>".
class UIEmitterSceneReadySystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem {
public:
    explicit UIEmitterSceneReadySystem(Contexts& contexts) : _contexts(&contexts) {}
    /// Subscribes to the application service's sceneRemoved and sceneReady (when registered).
    void Initialize() override;
    void TearDown() override;
    void sceneRemoved(const std::string& name) { _lastUnloaded = name; }
    void sceneReady(const std::string& name);

private:
    Contexts* _contexts;
    std::optional<std::string> _lastUnloaded;
    Event<std::string>* removedEvent_ = nullptr;
    Event<std::string>* readyEvent_ = nullptr;
    Event<std::string>::Token removedToken_ = 0, readyToken_ = 0;
};

/// Screen entities: one per screen id that changed visibility, carrying UIVisible, UIAnim and the
/// locks its properties ask for; each change of UIVisible or UIAnim makes it a trigger.
class UIEmitterScreenSystem : public ecs::ReactiveSystem<ManageEntity>,
                              public ecs::IInitializeSystem,
                              public ecs::ITearDownSystem {
public:
    explicit UIEmitterScreenSystem(Contexts& contexts);
    void Initialize() override;
    void TearDown() override;
    using ecs::ReactiveSystem<ManageEntity>::Execute;

    void OnScreenBlock(bool block);
    void OnWindowChange(IUIWindowController* window, bool visible);
    void OnPanelChange(IUIPanelController* panel, bool visible);
    /// The screen entity of the controller's id, made when missing.
    ManageEntity* GetScreenEntity(IUIScreenController* controller);
    /// Hooks an already started UI root directly (tests; the service wait does it otherwise).
    void Attach(IUIFrame* ui);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void ApplyLocks(ManageEntity* e, IUIScreenController* controller, bool visible);

    Contexts* _contexts;
    IUIFrame* _ui = nullptr;
    UIServiceWaiter waiter_;
    Event<bool>::Token blockToken_ = 0;
    std::uint64_t windowToken_ = 0, panelToken_ = 0;
};

/// UI raycasts only while no UILock and no LockRequestUI; the game's input only while no UILock
/// and no LockRequestCamera.
class UILockRequestSystem : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit UILockRequestSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ManageEntity>::Execute;
    /// Replaces where the game's input switch goes (default: the registered input service).
    void SetInputSwitch(std::function<void(bool)> setEnabled) { setInputEnabled_ = std::move(setEnabled); }

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity*) override { return true; }
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    Contexts* _contexts;
    std::function<void(bool)> setInputEnabled_;
};

/// One back-key action per frame: the last popup request, else (when nothing shown locks input)
/// the last map or core request; nothing during a window transition.
class UIBackButtonSystem : public ecs::ReactiveSystem<ManageEntity>,
                           public ecs::IInitializeSystem,
                           public ecs::ITearDownSystem {
public:
    explicit UIBackButtonSystem(Contexts& contexts);
    void Initialize() override;
    void TearDown() override;
    using ecs::ReactiveSystem<ManageEntity>::Execute;
    void Attach(IUIFrame* ui);

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;

private:
    void OnScreenChange(IUIScreenController* controller, bool visible);

    Contexts* _contexts;
    IUIFrame* _ui = nullptr;
    std::vector<std::shared_ptr<IScreenPropertiesExt>> _windows;
    bool _screenBlock = false;
    UIServiceWaiter waiter_;
    std::uint64_t blockToken_ = 0, windowToken_ = 0, panelToken_ = 0;
};

/// Registers screens ahead of use on UIPreloadIntent, holding the requests until the UI starts.
class UIPreloadSystem : public ecs::ReactiveSystem<ProfileEntity>,
                        public ecs::IInitializeSystem,
                        public ecs::ITearDownSystem {
public:
    explicit UIPreloadSystem(Contexts& contexts);
    void Initialize() override;
    void TearDown() override;
    using ecs::ReactiveSystem<ProfileEntity>::Execute;
    void PreloadScreen(const std::string& id);
    const std::vector<std::string>& buffered() const { return _buffer; }

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    Contexts* _contexts;
    std::vector<std::string> _buffer;
    bool _canPreload = false;
    IUIFrame* _ui = nullptr;
    UIServiceWaiter waiter_;
};

}  // namespace qb
