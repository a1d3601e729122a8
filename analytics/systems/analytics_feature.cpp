#include "analytics/systems/analytics_feature.h"

#include <algorithm>

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "model/manage/ManageMatcher.h"
#include "model/liveops/level_stats.h"
#include "model/manage/services.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "ui/framework/screen_controller.h"
#include "ui/framework/screen_properties.h"
#include "ui/framework/ui_frame.h"

namespace qb {
namespace {

constexpr const char* kTag = "Analytics";

ITracker* Router() {
    IAnalyticsService* service = ServicesInstance::Analytics();
    return service ? service->Router() : nullptr;
}

bool IsOn(float volume) { return volume > 0.5f; }

template <class F>
void EachGoods(ProfileEntity& e, F&& f) {
    for (int index : e.GetComponentIndices())
        if (const auto* goods = dynamic_cast<const IGoodsItem*>(e.FindComponent(index))) f(goods);
}

}  // namespace

std::string SceneAnalyticsName(const std::string& sceneName) {
    if (sceneName.rfind("Builder", 0) == 0) return "meta";
    if (sceneName == "DevoVariz") return "core";
    if (sceneName == "Preloader") return "loading";
    Log::Error(kTag, "SceneAnalyticsSystem: Unknown scene:" + sceneName);
    return sceneName;
}

// --- first start ---------------------------------------------------------------------------

void FirstStartAnalyticsSystem::Initialize() {
    _listener = _contexts.manage().CreateEntity();
    _listener->AddAnyServicesStartedListener(this);
}

void FirstStartAnalyticsSystem::TearDown() {
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void FirstStartAnalyticsSystem::OnAnyServicesStarted(ManageEntity*) {
    if (!_listener) return;
    if (_listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
    ITracker* router = Router();
    if (!router) return;
    IApplicationService* app = ServicesInstance::Application();
    router->TrackTechicalStep(0, app ? app->CurrentScene() : std::string(), !_contexts.profile().isNotAFirstStart());
}

// --- ads ---------------------------------------------------------------------------------------

AdvertisementServiceAnalyticsSystem::AdvertisementServiceAnalyticsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()) {}

std::unique_ptr<ecs::Collector<ManageEntity>> AdvertisementServiceAnalyticsSystem::GetTrigger(
    ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::AdInfo());
}
bool AdvertisementServiceAnalyticsSystem::Filter(ManageEntity* e) { return e->hasAdInfo(); }

void AdvertisementServiceAnalyticsSystem::Execute(std::vector<ManageEntity*>& entities) {
    ITracker* router = Router();
    if (!router) return;
    IApplicationService* app = ServicesInstance::Application();
    const bool network = app && app->IsNetworkConnected();
    for (ManageEntity* e : entities) {
        const AdType type = e->adInfo().adType;
        const std::string& placement = e->adInfo().placement;
        if (e->hasAdStateAvailable())
            router->TrackVideoAdsAvailible(type, placement,
                                           e->adStateAvailable().result ? ITracker::AdsAvailibleResult::SUCCESS
                                                                        : ITracker::AdsAvailibleResult::NOT_AVAILIBLE,
                                           network);
        if (e->hasAdStateStarted())
            router->TrackVideoAdsStarted(type, placement,
                                         e->adStateStarted().result ? ITracker::AdsStartResult::START
                                                                    : ITracker::AdsStartResult::CANCEL,
                                         network);
        if (e->hasAdStateFinished()) {
            ITracker::AdsWatchResult result = ITracker::AdsWatchResult::Canceled;
            switch (e->adStateFinished().result) {
                case AdAction::Watched: result = ITracker::AdsWatchResult::Watched; break;
                case AdAction::Clicked: result = ITracker::AdsWatchResult::Clicked; break;
                default: break;
            }
            router->TrackVideoAdsWatch(type, placement, result, network);
        }
    }
}

AdRevenueAnalyticsSystem::AdRevenueAnalyticsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()) {}

std::unique_ptr<ecs::Collector<ManageEntity>> AdRevenueAnalyticsSystem::GetTrigger(ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::AdRevenue());
}
bool AdRevenueAnalyticsSystem::Filter(ManageEntity* e) { return e->hasAdRevenue(); }

void AdRevenueAnalyticsSystem::Execute(std::vector<ManageEntity*>& entities) {
    ITracker* router = Router();
    if (!router) return;
    for (ManageEntity* e : entities)
        router->TrackAdRevenue(e->adRevenue().adType, e->adRevenue().placement, e->adRevenue().adInfo.get());
}

// --- rewards and spends ------------------------------------------------------------------------

RewardAnalyticsSystem::RewardAnalyticsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> RewardAnalyticsSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::RewardAwarded());
}
bool RewardAnalyticsSystem::Filter(ProfileEntity* e) { return e->isRewardAwarded(); }
void RewardAnalyticsSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* e : entities) EachGoods(*e, [&](const IGoodsItem* goods) { AnalyticsHelpers::RewardSystem_Collect(_contexts, *e, goods); });
}

SpendAnalyticsSystem::SpendAnalyticsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> SpendAnalyticsSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::SpendIntentCompleted());
}
bool SpendAnalyticsSystem::Filter(ProfileEntity* e) { return e->isSpendIntentCompleted(); }
void SpendAnalyticsSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* e : entities) EachGoods(*e, [&](const IGoodsItem* goods) { AnalyticsHelpers::SpendSystem_Collect(_contexts, *e, goods); });
}

// --- pause, scenes, screens ----------------------------------------------------------------

void PauseAnalyticsSystem::Initialize() {
    IApplicationService* app = ServicesInstance::Application();
    if (!app) return;
    _pause = &app->pause();
    _token = _pause->Subscribe([](bool paused) {
        if (IAnalyticsService* service = ServicesInstance::Analytics()) service->OnPause(paused);
    });
}

void PauseAnalyticsSystem::TearDown() {
    if (_pause) _pause->Unsubscribe(_token);
    _pause = nullptr;
}

void SceneAnalyticsSystem::Initialize() {
    IApplicationService* app = ServicesInstance::Application();
    if (!app) return;
    _load = &app->sceneLoad();
    _ready = &app->sceneReady();
    _loadToken = _load->Subscribe([this](const std::string& name) { OnSceneLoad(name); });
    _readyToken = _ready->Subscribe([this](const std::string& name) { OnSceneReady(name); });
}

void SceneAnalyticsSystem::TearDown() {
    if (_load) _load->Unsubscribe(_loadToken);
    if (_ready) _ready->Unsubscribe(_readyToken);
    _load = _ready = nullptr;
}

void SceneAnalyticsSystem::OnSceneLoad(const std::string& sceneName) {
    const std::string name = SceneAnalyticsName(sceneName);
    if (IAnalyticsService* service = ServicesInstance::Analytics()) service->OnSceneLoad(name);
}

void SceneAnalyticsSystem::OnSceneReady(const std::string& sceneName) {
    const std::string name = SceneAnalyticsName(sceneName);
    _contexts.liveops().ReplaceAnalyticsScene(name);
    if (IAnalyticsService* service = ServicesInstance::Analytics()) service->OnSceneChanged(name);
}

void ScreenAnalyticsSystem::Initialize() {
    _waiter.Wait(_contexts, [this](IUIFrame* ui) { Attach(ui); });
}

void ScreenAnalyticsSystem::Attach(IUIFrame* ui) {
    if (!ui || _ui) return;
    _ui = ui;
    _panelToken = ui->PanelChange().Subscribe([this](IUIPanelController* p, bool v) { OnScreenChange(p, v); });
    _windowToken = ui->WindowChange().Subscribe([this](IUIWindowController* w, bool v) { OnScreenChange(w, v); });
    Report();
}

void ScreenAnalyticsSystem::TearDown() {
    _waiter.Cancel();
    if (!_ui) return;
    _ui->PanelChange().Unsubscribe(_panelToken);
    _ui->WindowChange().Unsubscribe(_windowToken);
    _ui = nullptr;
}

void ScreenAnalyticsSystem::OnScreenChange(IUIScreenController* controller, bool visible) {
    if (!controller) return;
    std::shared_ptr<IScreenPropertiesExt> ext;
    if (!controller->TryExtractProperties(ext) || !ext->TrackInAnalytics()) return;
    const std::string name = ext->NameInAnalytics() ? *ext->NameInAnalytics() : controller->ScreenId();
    if (visible) {
        _screens.push_back(name);
    } else if (auto it = std::find(_screens.begin(), _screens.end(), name); it != _screens.end()) {
        _screens.erase(it);
    }
    Report();
}

void ScreenAnalyticsSystem::Report() {
    const std::string name = _screens.empty() ? std::string("no_screen") : _screens.back();
    _contexts.liveops().ReplaceAnalyticsScreen(name);
    if (IAnalyticsService* service = ServicesInstance::Analytics()) service->OnScreenChanged(name);
}

// --- settings ----------------------------------------------------------------------------------

GameSettingsAnalyticsSystem::GameSettingsAnalyticsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> GameSettingsAnalyticsSystem::GetTrigger(
    ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector({ProfileMatcher::SettingsSound().Added(), ProfileMatcher::SettingsMusic().Added(),
                                    ProfileMatcher::SettingsVibration().Added(),
                                    ProfileMatcher::SettingsLanguage().Added()});
}

bool GameSettingsAnalyticsSystem::Filter(ProfileEntity* e) {
    return e->hasSettingsSound() || e->hasSettingsMusic() || e->hasSettingsVibration() || e->hasSettingsLanguage();
}

void GameSettingsAnalyticsSystem::Initialize() {
    _listener = _contexts.profile().CreateEntity();
    _listener->AddAnyProfileReadyListener(this);
}

void GameSettingsAnalyticsSystem::TearDown() {
    if (_listener && _listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
}

void GameSettingsAnalyticsSystem::OnAnyProfileReady(ProfileEntity*) { _readyFrame = Clock().frameCount(); }

void GameSettingsAnalyticsSystem::Execute(std::vector<ProfileEntity*>& entities) {
    // What arrives before the profile is ready, and in the frame it gets ready, is the profile's
    // own state; the player's changes come later.
    if (!_contexts.profile().isProfileReady() || _readyFrame < 0 || Clock().frameCount() <= _readyFrame + 1) return;
    ITracker* router = Router();
    if (!router) return;
    using A = ITracker::SettingsActionType;
    for (ProfileEntity* e : entities) {
        if (e->hasSettingsSound()) router->TrackSettingsAction(IsOn(e->settingsSound().volume) ? A::SOUNDS_ON : A::SOUNDS_OFF);
        else if (e->hasSettingsMusic()) router->TrackSettingsAction(IsOn(e->settingsMusic().volume) ? A::MUSIC_ON : A::MUSIC_OFF);
        else if (e->hasSettingsVibration())
            router->TrackSettingsAction(IsOn(e->settingsVibration().volume) ? A::VIBRATION_ON : A::VIBRATION_OFF);
        else if (e->hasSettingsLanguage()) router->TrackSettingsAction(A::CHANGE_LANGUAGE);
    }
}

AnalyticsFeature::AnalyticsFeature(Contexts& contexts) : Feature("AnalyticsFeature") {
    Add(std::make_unique<FirstStartAnalyticsSystem>(contexts));
    Add(std::make_unique<AdvertisementServiceAnalyticsSystem>(contexts));
    Add(std::make_unique<AdRevenueAnalyticsSystem>(contexts));
    Add(std::make_unique<RewardAnalyticsSystem>(contexts));
    Add(std::make_unique<SpendAnalyticsSystem>(contexts));
    Add(std::make_unique<PauseAnalyticsSystem>(contexts));
    Add(std::make_unique<SceneAnalyticsSystem>(contexts));
    Add(std::make_unique<ScreenAnalyticsSystem>(contexts));
    Add(std::make_unique<GameSettingsAnalyticsSystem>(contexts));
}

}  // namespace qb
