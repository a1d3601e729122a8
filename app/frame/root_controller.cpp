/*
 * Runs the game's life cycle through one RootController and the scene controllers that drive it. A
 * controller's Awake creates the root if needed and initialises the resident group, Start
 * initialises the game group, Update runs a frame through both, and the quit notice ends the run.
 * Until _residentInitialized is set, starts, frames and tear-down do nothing. Map and core scenes
 * add their system set to the game group on waking and remove it when destroyed, while the
 * preloader's controller picks the first destination.
 */
#include "app/frame/root_controller.h"

#include <algorithm>
#include <chrono>

#include "app/application/application_service.h"
#include "app/frame/engine_random.h"
#include "app/services/services.h"
#include "app/settings/settings_service.h"
#include "app/systems/system_groups.h"
#include "app/systems/profile_systems.h"
#include "app/systems/system_slots.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/values/date_time.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/options/OptionsContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "services/service_interfaces.h"

namespace qb {
namespace {

constexpr const char* kTag = "Root";

std::unique_ptr<RootController>& Slot() {
    static std::unique_ptr<RootController> instance;
    return instance;
}

}  // namespace

RootController& RootController::Instance() {
    auto& slot = Slot();
    // The slot is filled only after the constructor returns, so code run during construction must
    // not call Instance(): it would find the slot empty and start a second root.
    if (!slot) slot.reset(new RootController());
    return *slot;
}

bool RootController::HasInstance() { return Slot() != nullptr; }

void RootController::Destroy() { Slot().reset(); }

void RootController::Configure() {
    // The operating system's seed in a player's game; the fixed sequence of Rand::FixSeeds in a
    // headless run and in tests, so that they draw the same pictures every time.
    Rand seeds(Rand::NextSeed());
    // Two draws from one generator give the two seeds. Their order is part of the fixed sequence,
    // so swapping these lines changes what a repeatable run draws.
    EngineRandom::InitState(seeds.Int());
    Rand::InitState(seeds.Int());
    if (engine::Engine* engine = engine::Engine::Current()) engine->targetFrameRate(60);
}

// Seeding comes first, so that anything drawn during construction already uses the seeded
// generators. Both groups take a reference to the services, which therefore have to exist before
// them.
RootController::RootController() : _contexts(&Contexts::sharedInstance()) {
    Configure();
    _services = std::make_unique<EngineServices>(*_contexts);
    _residentSystems = std::make_unique<ResidentSystems>(*_contexts, *_services);
    _gameSystems = std::make_unique<GameSystems>(*_contexts, *_services);
}

RootController::~RootController() {
    // Systems refer to the services: they go first.
    _gameSystems.reset();
    _residentSystems.reset();
    _services.reset();
}

void RootController::WakeStep() {
    if (_residentInitialized) return;
    try {
        Log::Info(kTag, "initialising the resident systems");
        _residentSystems->Initialize();
        // Set only after Initialize returns, so a group that failed halfway gets no frames and no
        // tear-down.
        _residentInitialized = true;
    } catch (const std::exception& e) {
        Log::Error(kTag, std::string("resident initialisation failed: ") + e.what());
    }
}

void RootController::StartStep() {
    if (_residentInitialized) _gameSystems->Initialize();
}

void RootController::FrameStep() {
    if (!_residentInitialized) return;
    // Both groups execute before either cleans up, so what a resident system adds in a frame is
    // not cleaned away before the game systems run.
    _residentSystems->Execute();
    _gameSystems->Execute();
    _gameSystems->Cleanup();
    _residentSystems->Cleanup();
}

void RootController::TearDown() {
    // After a failed initialisation there is nothing sound to tear down (and nothing to save);
    // a second quit notice (two scene controllers) finds the run already ended.
    if (!_residentInitialized) return;
    // The quit notice goes out while the systems are still in place. Another implementation of the
    // application service is passed over by the cast.
    if (auto* app = dynamic_cast<EngineApplicationService*>(_services->Application)) app->NotifyAppQuit();
    _gameSystems->Cleanup();
    _gameSystems->TearDown();
    _gameSystems->RemoveAll();
    _residentSystems->DeactivateReactiveSystems();
    _residentSystems->ClearReactiveSystems();
    _residentSystems->TearDown();
    // Lowering the flag stops later frames and makes a second tear-down return at once; a later
    // WakeStep would initialise the group again.
    _residentInitialized = false;
    Log::Info(kTag, "run ended");
}

// The resident group and its flag stay untouched, so the run goes on.
void RootController::TearDownScene() {
    _gameSystems->DeactivateReactiveSystems();
    _gameSystems->ClearReactiveSystems();
    _gameSystems->TearDown();
}

void RootController::AddGameSystem(std::shared_ptr<ecs::ISystem> system) { _gameSystems->Add(std::move(system)); }

void RootController::RemoveGameSystem(const std::shared_ptr<ecs::ISystem>& system) { _gameSystems->Remove(system); }

// ---- scene controllers ----

void RootControllerBehaviour::Awake() {
    // Derived controllers call this Awake first, because they reach the options context and
    // SetGameSystem through the pointers set here.
    _rootController = &RootController::Instance();
    _contexts = &_rootController->contexts();
    _rootController->WakeStep();
}

void RootControllerBehaviour::Start() { _rootController->StartStep(); }

void RootControllerBehaviour::Update() { _rootController->FrameStep(); }

void RootControllerBehaviour::OnDestroy() {
    // The root may be destroyed before the scene objects are. _rootController would then dangle,
    // so the existence check comes before its use.
    if (_gameSystem && RootController::HasInstance()) _rootController->gameSystems().Remove(_gameSystem);
    _gameSystem.reset();
}

void RootControllerBehaviour::OnApplicationQuit() {
    if (_rootController) _rootController->TearDown();
}

void RootControllerBehaviour::OnApplicationPause(bool paused) {
    if (IApplicationService* app = ServicesInstance::Application()) app->NotifyAppPause(paused);
}

// Needs _rootController, so a non-null set may be passed only after Awake. Passing the same set
// again changes nothing; a null pointer just takes the current set out.
void RootControllerBehaviour::SetGameSystem(std::shared_ptr<ecs::ISystem> system) {
    if (system == _gameSystem) return;
    if (_gameSystem) _rootController->gameSystems().Remove(_gameSystem);
    _gameSystem = std::move(system);
    if (_gameSystem) _rootController->gameSystems().Add(_gameSystem);
}

namespace {

std::shared_ptr<ecs::ISystem> SceneSet(SystemSlot slot, RootController& root) {
    std::shared_ptr<ecs::ISystem> set = SystemSlots::Make(slot, root.contexts(), root.services());
    // An empty set still stands for the scene, so that its removal is seen.
    if (!set) set = std::make_shared<Feature>();
    return set;
}

// Folds "no service" and "no frame yet" into null, so callers need a single check.
IUIService* UIRoot() {
    IUIService* ui = ServicesInstance::UI();
    return ui && ui->HasFrame() ? ui : nullptr;
}

// One list for both showing and hiding, so OnDisable takes down the same panels that OnEnable put
// up.
constexpr const char* kMapPanels[] = {"AeroPanel", "TopRightPanel", "TopLeftPanel", "TopPanel", "BottomPanel"};

}  // namespace

void BuilderControllerBehaviour::Awake() {
    RootControllerBehaviour::Awake();
    // The options go into the context before the scene's systems are made, so that these can find
    // them there from the start.
    _contexts->options().ReplaceBuilderOptions(_options);
    SetGameSystem(SceneSet(SystemSlot::BuilderSystems, *_rootController));
}

void BuilderControllerBehaviour::Start() {
    RootControllerBehaviour::Start();
    // Looked up again, since the frame may have appeared after OnEnable; OnDisable works through
    // this pointer.
    _uiFrame = UIRoot();
}

void BuilderControllerBehaviour::OnEnable() {
    _uiFrame = UIRoot();
    if (!_uiFrame) return;
    for (const char* panel : kMapPanels) _uiFrame->ShowPanel(panel, {});
    _uiFrame->HidePanel("BlurPanel");
}

void BuilderControllerBehaviour::OnDisable() {
    if (!_uiFrame) return;
    for (const char* panel : kMapPanels) _uiFrame->HidePanel(panel);
}

void BuilderControllerBehaviour::Update() {
    RootControllerBehaviour::Update();
    engine::Engine* engine = engine::Engine::Current();
    // GetKey reports a held key, and _wasBackPressed turns that into one request per press: Escape
    // held for 30 frames makes one entity, on the first of them, and release re-arms it. A missing
    // engine counts as not pressed.
    bool down = engine && engine->input().GetKey(engine::KeyCode::Escape);
    if (!down) {
        _wasBackPressed = false;
        return;
    }
    if (_wasBackPressed) return;
    _wasBackPressed = true;
    // Created after the base Update has run the frame, so the systems meet the request in the next
    // one.
    ManageEntity* request = _contexts->manage().CreateEntity();
    request->AddCallback([] {
        if (IUIService* ui = ServicesInstance::UI()) ui->ShowScreen("ExitPopup");
    });
    request->AddUIBackButton(UIBackButtonComponent::Source::Meta);
}

void DevoVarizControllerBehaviour::Awake() {
    RootControllerBehaviour::Awake();
    _contexts->options().ReplaceDevoVarizOptions(_options);
    SetGameSystem(SceneSet(SystemSlot::DevoVarizSystems, *_rootController));
}

void DevoVarizControllerBehaviour::OnEnable() {
    if (IUIService* ui = UIRoot()) ui->HidePanel("BlurPanel");
}

void PreloaderControllerBehaviour::Start() {
    RootControllerBehaviour::Start();
    _contexts->manage().CreateEntity()->AddAnyServicesStartedListener(this);
}

void PreloaderControllerBehaviour::OnAnyServicesStarted(ManageEntity*) {
    // Level-design mode plays the level asked for, whatever the save holds.
    if (auto level = CommandLineUtils::Argument("--levelindex")) {
        // The argument's value is only logged here; the intent itself carries no level.
        Log::Info(kTag, "level-design mode: level " + *level);
        _contexts->manage().isLevelStartIntent(true);
        return;
    }
    ProfileContext& profile = _contexts->profile();
    ProfileEntity* current = profile.currentEntity();
    // A level of 0 is treated like no level at all: both fall through to the level start at the
    // end.
    if (current && current->hasPermLevel() && current->permLevel().value > 0) {
        std::vector<std::string> maps;
        if (ISettingsService* settings = ServicesInstance::Settings())
            if (IBuilderSettings* builder = settings->BuilderSettings()) maps = builder->buildingsData().scenesList;
        std::string scene = profile.hasCurrentMetaScene() ? profile.currentMetaScene().sceneName : std::string();
        // The default scene is a map only while the map data lists none.
        const bool known = !scene.empty() && (maps.empty() ? scene == ProfileInitSystem::kDefaultMetaScene
                                                           : std::find(maps.begin(), maps.end(), scene) != maps.end());
        // With maps A and B, a saved C is unknown: the profile is given A and the player goes
        // there. With an empty map list, a saved C leads to a level start instead.
        if (!known) {
            // A saved name that leads nowhere would stop every start here; it is mended and saved back.
            if (maps.empty()) {
                Log::Error(kTag, "a returning player whose map scene '" + scene + "' is no map scene, and no map scene to go to: level start");
                _contexts->manage().isLevelStartIntent(true);
                return;
            }
            Log::Warning(kTag, "a returning player whose map scene '" + scene + "' is no map scene: to " + maps.front());
            scene = maps.front();
            profile.ReplaceCurrentMetaScene(scene);
        }
        Log::Info(kTag, "returning player at level " + std::to_string(current->permLevel().value) + ": to " + scene);
        if (IApplicationService* app = ServicesInstance::Application()) app->SwitchScene(scene);
        return;
    }
    Log::Info(kTag, "new player: level start");
    _contexts->manage().isLevelStartIntent(true);
}

}  // namespace qb
