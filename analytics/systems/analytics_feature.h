#pragma once
// The systems that turn game-wide moments into analytics reports: the first start, ad notices,
// paid rewards and completed spends, pauses, scenes, screens and settings. They also keep the
// current scene and screen names that go with every event.
#include <string>
#include <vector>

#include "core/base/event.h"
#include "core/systems/feature.h"
#include "model/manage/ManageComponents.h"
#include "model/profile/ProfileComponents.h"
#include "foundation/ecs/reactive_system.h"
#include "foundation/ecs/systems.h"
#include "ui/triggers/ui_systems.h"

namespace qb {

class Contexts;
class IAnalyticsService;
class ITracker;
class IGoodsItem;
class IUIFrame;
class IUIScreenController;
class ManageEntity;
class ProfileEntity;

/// The analytics name of a scene: "meta" for "Builder…", "core" for the core scene, "loading"
/// for the preloader; any other name as it is, with an error.
std::string SceneAnalyticsName(const std::string& sceneName);

class FirstStartAnalyticsSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem,
                                  public IAnyServicesStartedListener {
public:
    explicit FirstStartAnalyticsSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;
    void TearDown() override;
    void OnAnyServicesStarted(ManageEntity* entity) override;

private:
    Contexts& _contexts;
    ManageEntity* _listener = nullptr;
};

class AdvertisementServiceAnalyticsSystem : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit AdvertisementServiceAnalyticsSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;
};

class AdRevenueAnalyticsSystem : public ecs::ReactiveSystem<ManageEntity> {
public:
    explicit AdRevenueAnalyticsSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ManageEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ManageEntity>> GetTrigger(ecs::Context<ManageEntity>& context) override;
    bool Filter(ManageEntity* entity) override;
    void Execute(std::vector<ManageEntity*>& entities) override;
};

class RewardAnalyticsSystem : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit RewardAnalyticsSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    Contexts& _contexts;
};

class SpendAnalyticsSystem : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit SpendAnalyticsSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    Contexts& _contexts;
};

class PauseAnalyticsSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem {
public:
    explicit PauseAnalyticsSystem(Contexts&) {}
    void Initialize() override;
    void TearDown() override;

private:
    Event<bool>* _pause = nullptr;
    Event<bool>::Token _token = 0;
};

class SceneAnalyticsSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem {
public:
    explicit SceneAnalyticsSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;
    void TearDown() override;
    void OnSceneLoad(const std::string& sceneName);
    void OnSceneReady(const std::string& sceneName);

private:
    Contexts& _contexts;
    Event<std::string>* _load = nullptr;
    Event<std::string>* _ready = nullptr;
    Event<std::string>::Token _loadToken = 0, _readyToken = 0;
};

class ScreenAnalyticsSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem {
public:
    explicit ScreenAnalyticsSystem(Contexts& contexts) : _contexts(contexts) {}
    void Initialize() override;
    void TearDown() override;
    /// The frame's panel and window changes.
    void OnScreenChange(IUIScreenController* controller, bool visible);
    const std::vector<std::string>& screens() const { return _screens; }

private:
    void Attach(IUIFrame* ui);
    void Report();

    Contexts& _contexts;
    std::vector<std::string> _screens{"no_screen"};
    UIServiceWaiter _waiter;
    IUIFrame* _ui = nullptr;
    std::uint64_t _panelToken = 0, _windowToken = 0;
};

/// The settings the profile holds once it is ready (restored from the save, or made for a new
/// profile) are reported once, in the first frame after; later changes one action each.
class GameSettingsAnalyticsSystem : public ecs::ReactiveSystem<ProfileEntity> {
public:
    explicit GameSettingsAnalyticsSystem(Contexts& contexts);
    using ecs::ReactiveSystem<ProfileEntity>::Execute;
    void Execute() override;

protected:
    std::unique_ptr<ecs::Collector<ProfileEntity>> GetTrigger(ecs::Context<ProfileEntity>& context) override;
    bool Filter(ProfileEntity* entity) override;
    void Execute(std::vector<ProfileEntity*>& entities) override;

private:
    void Track(ProfileEntity* entity);

    Contexts& _contexts;
    bool _restoredReported = false;
};

/// The nine systems in their order.
class AnalyticsFeature : public Feature {
public:
    explicit AnalyticsFeature(Contexts& contexts);
};

}  // namespace qb
