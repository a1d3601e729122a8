// Data-model side of the game: no level-pack header may be included here (see level_bridge.h).
#include "game/game_flow.h"

#include <algorithm>

#include "app/frame/root_controller.h"
#include "core/args/command_line_utils.h"
#include "core/base/log.h"
#include "core_game/flow/manage_context_extension.h"
#include "events/battlepass/battle_pass.h"
#include "events/competition/competition.h"
#include "meta/data/builder_data.h"
#include "meta/systems/map_systems.h"
#include "game/game.h"
#include "game/level_bridge.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/services.h"
#include "model/liveops/level_stats.h"
#include "model/manage/level_flow.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "model/types/options.h"
#include "platform/engine/game_object.h"
#include "services/service_interfaces.h"

namespace qb {
namespace {

constexpr const char* kTag = "Game";

/// The core scene's options: levels from 1 to the default pack's last.
class CoreOptions final : public IDevoVarizOptions {
public:
    explicit CoreOptions(int maxLevel) : _maxLevel(maxLevel) {}
    int startLevel() const override { return 1; }
    int maxLevel() const override { return _maxLevel; }

private:
    int _maxLevel;
};

}  // namespace

// ---- NextLevelSystem

NextLevelSystem::NextLevelSystem(Contexts& contexts, ILevelFlowHost& host)
    : _contexts(contexts), _manage(contexts.manage()), _profile(contexts.profile()), _host(host) {}

void NextLevelSystem::Initialize() {
    _listener = _manage.CreateEntity();
    _listener->AddAnyNextLevelIntentListener(this);
}

void NextLevelSystem::TearDown() {
    if (_listener) _listener->Destroy();
    _listener = nullptr;
}

bool NextLevelSystem::EventWaitsForFirstShow() {
    auto waits = [](ProfileEntity* e) { return e && e->hasCompetitionState() && e->competitionState().NeedShowFirst(); };
    return waits(Competition::LongCompetitionEntity(_profile)) || waits(Competition::ShortCompetitionEntity(_profile)) ||
           waits(BattlePass::Entity(_profile));
}

void NextLevelSystem::OnAnyNextLevelIntent(ManageEntity* entity) {
    const bool classic = !entity->hasLevelPack() || entity->levelPack().value == kClassicPackName;
    entity->Destroy();
    MapEvaluation map;
    if (auto settings = MetaBuilderSettings::Current()) map = EvaluateMap(_contexts, *settings);
    _profile.isMetaSceneCompleted(map.completed);
    if (_host.CurrentScene() != kCoreSceneName) return;
    // A contest or a season that has not been shown yet is introduced on the map.
    if (EventWaitsForFirstShow()) {
        if (_profile.hasCurrentMetaScene()) {
            Log::Info(kTag, "the won level goes back to the map, where an event waits to be shown");
            // The finger still points at what the stars buy once the map has shown the event.
            if (map.best) _manage.CreateEntity()->AddTutorialPointerIntent(*map.best);
            _host.SwitchScene(_profile.currentMetaScene().sceneName);
            return;
        }
        Log::Error(kTag, "an event waits to be shown but there is no map scene to go back to");
    }
    // With nothing to buy on the map the next level starts at once.
    if (classic && !map.best) {
        ManageContextExtension::StartLevelIntent(_manage, _host);
        return;
    }
    if (!_profile.hasCurrentMetaScene()) {
        Log::Error(kTag, "a level won but no map scene to go back to");
        if (classic) ManageContextExtension::StartLevelIntent(_manage, _host);
        return;
    }
    _manage.CreateEntity()->AddTutorialPointerIntent(map.best ? *map.best : PropertyID());
    _host.SwitchScene(_profile.currentMetaScene().sceneName);
}

// ---- the bridge's data-model side

CoreLevelRequest PendingCoreLevel() {
    CoreLevelRequest request;
    if (CommandLineUtils::Argument("--levelindex").has_value()) {
        request.levelDesign = true;
        try {
            request.levelIndex = CommandLineUtils::IntArgument("--levelindex").value_or(1);
        } catch (const std::exception& e) {
            Log::Warning(kTag, std::string("launch argument --levelindex unreadable: ") + e.what());
        }
        return request;
    }
    Contexts& contexts = Contexts::sharedInstance();
    request.globalLevelOrder = AnalyticsHelpers::Global::GlobalLevelOrder(contexts.liveops());
    ProfileEntity* current = contexts.profile().currentEntity();
    const int saved = current && current->hasPermLevel() ? std::max(current->permLevel().value, 1) : 1;
    ManageContext& manage = contexts.manage();
    if (ManageEntity* intent = manage.isLevelStartIntent() ? manage.levelStartIntentEntity() : nullptr) {
        LevelChoice chosen = ChooseLevel(*intent, saved);
        request.miniGame = intent->hasLevelPack();
        request.pack = chosen.pack;
        // A bonus level without a number starts the pack at its first entry, index 0.
        request.levelIndex = request.miniGame ? chosen.levelIndex : std::max(chosen.levelIndex, 1);
    } else {
        if (current && current->hasPermLevelPack()) request.pack = current->permLevelPack().value;
        request.levelIndex = saved;
    }
    return request;
}

void ReportNextLevel(const std::string& pack, int level) {
    ManageEntity* next = Contexts::sharedInstance().manage().CreateEntity();
    next->isNextLevelIntent(true);
    next->AddLevelPack(pack);
    next->AddLevel(level);
}

void MakeCoreController(int maxLevel) {
    // The controller hands its options to the options context when it wakes, and the scene's
    // systems read them right then (start level, last level): the object stays inactive until
    // the options are in, or a new player would start at level 0 with no last level.
    engine::GameObject* object = engine::GameObject::Create("DevoVarizController");
    object->SetActive(false);
    auto* controller = object->AddComponent<DevoVarizControllerBehaviour>();
    controller->_options = std::make_shared<CoreOptions>(maxLevel);
    object->SetActive(true);
}

void BuildCoreScene(engine::Scene&) {
    if (!Game::HasResources() || !Game::Resources().packs) {
        Log::Error(kTag, "the core scene is built without the game's level packs");
        MakeCoreController(0);
        return;
    }
    GameResources& r = Game::Resources();
    MakeCoreController(MaxLevelOf(*r.packs, r.settings));
    CoreLevelRequest request = PendingCoreLevel();
    request.levelIndex = ResolveLevelIndex(*r.packs, r.settings, request, &r.tuning);
    // The core screen watches the frame through a handle, so a frame destroyed first at
    // shutdown is never touched.
    IUIService* ui = ServicesInstance::UI();
    IUIFrame* frame = ui ? ui->ui() : nullptr;
    BuildCoreContent(*r.packs, r.settings, request, &Contexts::sharedInstance(), r.host.get(), frame);
}

}  // namespace qb
