/*
 * Turns what happens in the ECS contexts, the application service and the UI frame into calls on
 * the analytics router or service. Ads, rewards, spends and settings come through reactive
 * systems: a collector gathers entities, Filter checks them again and Execute reports them.
 * Pauses, scenes and screens come through event subscriptions that TearDown gives back. The scene
 * and screen systems also store the current name in the liveops context before telling the
 * service. The code here looks up the analytics service when needed instead of keeping it.
 */
#include "analytics/systems/analytics_feature.h"

#include <algorithm>

#include "analytics/trackers/tracker_aggregator.h"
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

// Null means there is no analytics service or no router; the callers then return without
// reporting, and nothing is queued.
ITracker* Router() {
    IAnalyticsService* service = ServicesInstance::Analytics();
    return service ? service->Router() : nullptr;
}

// The cut is strict: a volume of 0.5 counts as off, 0.51 as on.
bool IsOn(float volume) { return volume > 0.5f; }

// Each report is a boundary: a tracker that fails ends that report alone, logged here.
template <class F>
void AtReport(const char* where, F&& report) {
    // The lambdas passed in capture their caller's locals by reference, so the report has to run
    // before this returns and can't be put off as it stands.
    TrackerAggregator::AtBoundary(where, std::forward<F>(report));
}

template <class F>
void EachGoods(ProfileEntity& e, F&& f) {
    // Tests each component for the IGoodsItem interface, so a new kind of goods needs no change
    // here. An entity with two goods calls f twice, one with none not at all.
    for (int index : e.GetComponentIndices())
        if (const auto* goods = dynamic_cast<const IGoodsItem*>(e.FindComponent(index))) f(goods);
}

}  // namespace

std::string SceneAnalyticsName(const std::string& sceneName) {
    // With position 0 rfind looks only at the start, so this is a prefix test: "Builder2" gives
    // "meta", while "MyBuilder" falls through. The names below must match exactly.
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

// The listener is dropped before the router is checked, so the step goes out at most once: a
// second notice finds no listener, and a start without a router isn't reported later.
void FirstStartAnalyticsSystem::OnAnyServicesStarted(ManageEntity*) {
    if (!_listener) return;
    if (_listener->isEnabled()) _listener->Destroy();
    _listener = nullptr;
    ITracker* router = Router();
    if (!router) return;
    IApplicationService* app = ServicesInstance::Application();
    // The profile flag is negative, so its absence means a first start. Later starts report the
    // step too, with firstTime false.
    const bool firstTime = !_contexts.profile().isNotAFirstStart();
    const std::string scene = app ? app->CurrentScene() : std::string();
    AtReport("FirstStartAnalyticsSystem", [&] { router->TrackTechicalStep(0, scene, firstTime); });
}

// --- ads ---------------------------------------------------------------------------------------

AdvertisementServiceAnalyticsSystem::AdvertisementServiceAnalyticsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ManageEntity>(contexts.manage()) {}

std::unique_ptr<ecs::Collector<ManageEntity>> AdvertisementServiceAnalyticsSystem::GetTrigger(
    ecs::Context<ManageEntity>& context) {
    // Only AdInfo is watched. The availability, start and finish components are read when Execute
    // runs, so they have to be on the entity by then.
    return context.CreateCollector(ManageMatcher::AdInfo());
}
// An entity may lose AdInfo between being collected and being processed, and Execute reads it
// without asking.
bool AdvertisementServiceAnalyticsSystem::Filter(ManageEntity* e) { return e->hasAdInfo(); }

// The three states are tested separately, not as alternatives: an entity with both the available
// and the started component gives two reports, in that order, and a failure in the first doesn't
// stop the second.
void AdvertisementServiceAnalyticsSystem::Execute(std::vector<ManageEntity*>& entities) {
    ITracker* router = Router();
    if (!router) return;
    IApplicationService* app = ServicesInstance::Application();
    const bool network = app && app->IsNetworkConnected();
    for (ManageEntity* e : entities) {
        const AdType type = e->adInfo().adType;
        const std::string& placement = e->adInfo().placement;
        if (e->hasAdStateAvailable()) {
            const auto result = e->adStateAvailable().result ? ITracker::AdsAvailibleResult::SUCCESS
                                                              : ITracker::AdsAvailibleResult::NOT_AVAILIBLE;
            AtReport("AdvertisementServiceAnalyticsSystem",
                   [&] { router->TrackVideoAdsAvailible(type, placement, result, network); });
        }
        if (e->hasAdStateStarted()) {
            const auto result =
                e->adStateStarted().result ? ITracker::AdsStartResult::START : ITracker::AdsStartResult::CANCEL;
            AtReport("AdvertisementServiceAnalyticsSystem",
                   [&] { router->TrackVideoAdsStarted(type, placement, result, network); });
        }
        if (e->hasAdStateFinished()) {
            // Starts as Canceled, so any result besides Watched and Clicked is reported as a
            // cancelled view.
            ITracker::AdsWatchResult result = ITracker::AdsWatchResult::Canceled;
            switch (e->adStateFinished().result) {
                case AdAction::Watched: result = ITracker::AdsWatchResult::Watched; break;
                case AdAction::Clicked: result = ITracker::AdsWatchResult::Clicked; break;
                default: break;
            }
            AtReport("AdvertisementServiceAnalyticsSystem",
                   [&] { router->TrackVideoAdsWatch(type, placement, result, network); });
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
        AtReport("AdRevenueAnalyticsSystem", [&] {
            router->TrackAdRevenue(e->adRevenue().adType, e->adRevenue().placement, e->adRevenue().adInfo.get());
        });
}

// --- rewards and spends ------------------------------------------------------------------------

RewardAnalyticsSystem::RewardAnalyticsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> RewardAnalyticsSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::RewardAwarded());
}
bool RewardAnalyticsSystem::Filter(ProfileEntity* e) { return e->isRewardAwarded(); }
void RewardAnalyticsSystem::Execute(std::vector<ProfileEntity*>& entities) {
    // The boundary sits inside the walk over the goods, so a reward of three goods makes three
    // reports, and a failure in the first still lets the other two out.
    for (ProfileEntity* e : entities)
        EachGoods(*e, [&](const IGoodsItem* goods) {
            AtReport("RewardAnalyticsSystem", [&] { AnalyticsHelpers::RewardSystem_Collect(_contexts, *e, goods); });
        });
}

SpendAnalyticsSystem::SpendAnalyticsSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> SpendAnalyticsSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::SpendIntentCompleted());
}
bool SpendAnalyticsSystem::Filter(ProfileEntity* e) { return e->isSpendIntentCompleted(); }
void SpendAnalyticsSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* e : entities)
        EachGoods(*e, [&](const IGoodsItem* goods) {
            AtReport("SpendAnalyticsSystem", [&] { AnalyticsHelpers::SpendSystem_Collect(_contexts, *e, goods); });
        });
}

// --- pause, scenes, screens ----------------------------------------------------------------

void PauseAnalyticsSystem::Initialize() {
    IApplicationService* app = ServicesInstance::Application();
    if (!app) return;
    _pause = &app->pause();
    // The lambda captures nothing and asks for the analytics service at each change, so a service
    // that appears after Initialize still gets the later notices.
    _token = _pause->Subscribe([](bool paused) {
        if (IAnalyticsService* service = ServicesInstance::Analytics())
            AtReport("PauseAnalyticsSystem", [&] { service->OnPause(paused); });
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

// Passes the name on but leaves the stored scene alone: until OnSceneReady, event data still
// carries the scene being left.
void SceneAnalyticsSystem::OnSceneLoad(const std::string& sceneName) {
    const std::string name = SceneAnalyticsName(sceneName);
    if (IAnalyticsService* service = ServicesInstance::Analytics())
        AtReport("SceneAnalyticsSystem", [&] { service->OnSceneLoad(name); });
}

void SceneAnalyticsSystem::OnSceneReady(const std::string& sceneName) {
    const std::string name = SceneAnalyticsName(sceneName);
    // Stored before the service is told, because event data takes its scene name from liveops; the
    // other way round, an event sent inside OnSceneChanged would carry the old scene.
    _contexts.liveops().ReplaceAnalyticsScene(name);
    if (IAnalyticsService* service = ServicesInstance::Analytics())
        AtReport("SceneAnalyticsSystem", [&] { service->OnSceneChanged(name); });
}

void ScreenAnalyticsSystem::Initialize() {
    _waiter.Wait(_contexts, [this](IUIFrame* ui) { Attach(ui); });
}

void ScreenAnalyticsSystem::Attach(IUIFrame* ui) {
    // A second frame is ignored: attaching again would overwrite the tokens, and the first frame's
    // subscriptions could no longer be removed.
    if (!ui || _ui) return;
    _ui = ui;
    _panelToken = ui->PanelChange().Subscribe([this](IUIPanelController* p, bool v) { OnScreenChange(p, v); });
    _windowToken = ui->WindowChange().Subscribe([this](IUIWindowController* w, bool v) { OnScreenChange(w, v); });
    // Reports at once so that a current screen is stored before any opens; the list starts with
    // "no_screen", which goes out then.
    Report();
}

void ScreenAnalyticsSystem::TearDown() {
    // Cancelled even when no frame has come, so that a late one isn't attached to a system already
    // torn down.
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
        // The list keeps visible screens in opening order, the last being current. With
        // "no_screen", "shop", "settings", closing "shop" takes it from the middle and "settings"
        // stays current; closing "settings" then leaves "no_screen". A name opened twice stands
        // twice, and one close removes only the older entry.
        _screens.push_back(name);
    } else if (auto it = std::find(_screens.begin(), _screens.end(), name); it != _screens.end()) {
        _screens.erase(it);
    }
    Report();
}

void ScreenAnalyticsSystem::Report() {
    const std::string name = _screens.empty() ? std::string("no_screen") : _screens.back();
    _contexts.liveops().ReplaceAnalyticsScreen(name);
    if (IAnalyticsService* service = ServicesInstance::Analytics())
        AtReport("ScreenAnalyticsSystem", [&] { service->OnScreenChanged(name); });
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

void GameSettingsAnalyticsSystem::Execute() {
    ProfileContext& profile = _contexts.profile();
    // While the profile loads its settings come and go; what it holds once ready counts once.
    if (!profile.isProfileReady()) {
        Clear();
        return;
    }
    // In the first run with the profile ready, collected changes are dropped and the settings are
    // read from the profile itself, so one that was also collected isn't reported twice. The flag
    // is never reset: if the profile stops being ready and becomes so again, only later changes
    // are reported.
    if (!_restoredReported) {
        _restoredReported = true;
        Clear();
        if (profile.hasSettingsSound()) Track(profile.settingsSoundEntity());
        if (profile.hasSettingsMusic()) Track(profile.settingsMusicEntity());
        if (profile.hasSettingsVibration()) Track(profile.settingsVibrationEntity());
        if (profile.hasSettingsLanguage()) Track(profile.settingsLanguageEntity());
        return;
    }
    ecs::ReactiveSystem<ProfileEntity>::Execute();
}

void GameSettingsAnalyticsSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* e : entities) Track(e);
}

void GameSettingsAnalyticsSystem::Track(ProfileEntity* e) {
    ITracker* router = Router();
    if (!router || !e) return;
    using A = ITracker::SettingsActionType;
    // Left unset because each branch below assigns it or returns. A new setting needs a branch
    // here and a place in GetTrigger, Filter and the first report above.
    A action;
    // The first setting found decides, so one call gives at most one action.
    if (e->hasSettingsSound()) action = IsOn(e->settingsSound().volume) ? A::SOUNDS_ON : A::SOUNDS_OFF;
    else if (e->hasSettingsMusic()) action = IsOn(e->settingsMusic().volume) ? A::MUSIC_ON : A::MUSIC_OFF;
    else if (e->hasSettingsVibration()) action = IsOn(e->settingsVibration().volume) ? A::VIBRATION_ON : A::VIBRATION_OFF;
    else if (e->hasSettingsLanguage()) action = A::CHANGE_LANGUAGE;
    else return;
    AtReport("GameSettingsAnalyticsSystem", [&] { router->TrackSettingsAction(action); });
}

// Several of the systems keep this reference, so the contexts must outlive the feature.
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
