/*
 * Carries a skin from the player's request to its effects on tasks and on the move to the next
 * scene. A request is an intent on the building's profile entity; it becomes either a free switch
 * or a spend, and the resulting PermUpgrade finishes the tasks waiting on that building, which in
 * turn opens the tasks they blocked. The systems talk only through components on shared entities,
 * so the order in which the features add them matters. Leaving a scene is a separate path that
 * plays a dialogue first and changes the profile afterwards.
 */
#include "meta/systems/map_systems.h"

#include <climits>
#include <string>

#include "app/input/input_systems.h"
#include "app/input/view_interfaces.h"
#include "app/services/view_controller.h"
#include "core/base/log.h"
#include "platform/sdk/crash_reports.h"
#include "meta/camera/camera_systems.h"
#include "meta/data/builder_data.h"
#include "meta/dialogues/dialogue_systems.h"
#include "meta/scene/builder_tear_down.h"
#include "meta/tutorial/tutorial_pointer.h"
#include "app/application/application_service.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/game/GameContext.h"
#include "model/profile/ProfileMatcher.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "services/service_interfaces.h"
#include "ui/triggers/trigger_queue.h"

namespace qb {
namespace {

constexpr const char* kTag = "Map";

std::string CurrentScene(ProfileContext& profile) {
    return profile.hasCurrentMetaScene() ? profile.currentMetaScene().sceneName : std::string();
}

// Looks through every scene, not just the current one. The pointer leads into the settings, so the
// caller must hold them while using it.
const PropertyCache* FindProperty(const MetaBuilderSettings& settings, const PropertyID& id) {
    for (const BuildingsScene& scene : settings.scenes())
        for (const PropertyCache& p : scene.properties)
            if (p.propertyId == id) return &p;
    return nullptr;
}

// A price in any other currency never counts as payable here; a price equal to the stars does.
bool PaysInStars(const WithGoodsItem& price, int stars) {
    return price.priceType() == WithGoodsItem::GoodsItemType::StarsComponent && price.Amount() <= stars;
}

}  // namespace

// Finds the cheapest building worth visiting and whether the scene is done. With 5 stars and
// unowned skins at 4, 3 and 3 stars, best moves from the first to the second and stays there,
// because an equal price does not replace an earlier one.
MapEvaluation EvaluateMap(Contexts& contexts, const MetaBuilderSettings& settings) {
    ProfileContext& profile = contexts.profile();
    MapEvaluation result;
    ProfileEntity* current = profile.currentEntity();
    const int stars = current && current->hasStars() ? current->stars().amount : 0;
    int bestCost = INT_MAX;
    bool incomplete = false;
    const auto* properties = settings.getPropertiesCache(CurrentScene(profile));
    if (!properties) return result;
    for (const PropertyCache& p : *properties) {
        for (const PriceForSkin& price : p.skinPrices) {
            if (OwnsSkin(profile, p.propertyId, price.skinId)) {
                // An owned skin is finished with once its level is classic or already played;
                // otherwise it keeps the scene incomplete.
                if (price.minigame.IsClassic() || price.minigame.IsAlreadyPlayed(profile)) continue;
                incomplete = true;
                // Its bonus level still waits: the building is worth going back for.
                if ((price.build.isFree() || PaysInStars(price.build, stars)) && price.build.Amount() < bestCost) {
                    bestCost = price.build.Amount();
                    result.best = p.propertyId;
                }
                continue;
            }
            if (PaysInStars(price.build, stars) && price.build.Amount() < bestCost) {
                bestCost = price.build.Amount();
                result.best = p.propertyId;
            }
            // Any unowned skin with a price holds completion back, affordable or not; a free one
            // does not.
            if (!price.build.isFree()) incomplete = true;
        }
    }
    result.completed = !incomplete;
    return result;
}

SkinID ShownSkin(ProfileContext& profile, const PropertyID& id) {
    ProfileEntity* e = profile.GetEntityWithPermProperty(id);
    return e && e->hasPermUpgrade() ? e->permUpgrade().skinId : SkinID();
}

// The set of bought skins is optional, and a refused first purchase leaves a record without one,
// so it is checked before it is read.
bool OwnsSkin(ProfileContext& profile, const PropertyID& id, const SkinID& skin) {
    ProfileEntity* e = profile.GetEntityWithPermProperty(id);
    return e && e->hasPermUpgrade() && e->permUpgrade().boughtSkins && e->permUpgrade().boughtSkins->Contains(skin);
}

// Only records the wish; UpgradeSkinSystem decides between switch and purchase. The building's
// record is created on its first request, so it can exist for a while without a PermUpgrade. False
// means an earlier request is still pending and this one was dropped.
bool RequestSkin(ProfileContext& profile, const PropertyID& id, const SkinID& skin) {
    ProfileEntity* e = profile.GetEntityWithPermProperty(id);
    if (!e) {
        e = profile.CreateEntity();
        e->AddPermProperty(id);
    }
    // A second press before the first was handled would add the intent twice.
    if (e->hasUpgradeSkinIntent()) return false;
    e->AddUpgradeSkinIntent(skin);
    return true;
}

// The static lives for the whole process, so the listeners and the purchase callback share one
// event across scenes.
Event<const PropertyID&>& PurchaseRefused() {
    static Event<const PropertyID&> event;
    return event;
}

// ---- UpgradeSkinSystem

UpgradeSkinSystem::UpgradeSkinSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _contexts(contexts) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> UpgradeSkinSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::AllOf({ProfileMatcher::PermProperty(), ProfileMatcher::UpgradeSkinIntent()}));
}

// Checked again because an entity can lose its intent between being collected and being handled.
bool UpgradeSkinSystem::Filter(ProfileEntity* e) { return e->hasPermProperty() && e->hasUpgradeSkinIntent(); }

void UpgradeSkinSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* e : entities) {
        const SkinID skin = e->upgradeSkinIntent().skinId;
        // The skin is copied before its component goes. Removing the intent first lets RequestSkin
        // accept a new one whichever way this one ends.
        e->RemoveUpgradeSkinIntent();
        SkinSet owned;
        if (e->hasPermUpgrade() && e->permUpgrade().boughtSkins) owned = *e->permUpgrade().boughtSkins;
        if (owned.Contains(skin)) {
            // Already owned: only the worn skin changes, the set stays as it was and nothing is
            // spent.
            e->ReplacePermUpgrade(skin, owned);
            continue;
        }
        EmitSpendIntent(e, skin, owned);
    }
}

// Sets up the purchase and returns before it is decided. The spend entity carries the price and
// two callbacks: one records the result, the other releases the locks and starts the build.
void UpgradeSkinSystem::EmitSpendIntent(ProfileEntity* property, const SkinID& skin, const SkinSet& owned) {
    const PropertyID id = property->permProperty().id;
    // Only a building standing in the loaded scene is bought.
    GameEntity* building = _contexts.game().GetEntityWithBuilderObject(id);
    auto settings = MetaBuilderSettings::Current();
    const PropertyCache* data = building && settings ? FindProperty(*settings, id) : nullptr;
    const PriceForSkin* price = data ? data->Find(skin) : nullptr;
    if (!price) {
        Log::Warning(kTag, "no skin " + skin.ToString() + " on " + id.ToString() + (building ? "" : " in the loaded scene"));
        Revert(property);
        return;
    }
    // Nothing on the map or its screens takes a press until the spend is over.
    ManageContext* manage = &_contexts.manage();
    ManageEntity* lock = manage->CreateEntity();
    lock->isLockRequestCamera(true);
    lock->isLockRequestUI(true);
    ProfileContext* profile = &_contexts.profile();
    ProfileEntity* spend = profile->CreateEntity();
    price->build.AddToEntity(*spend);
    if (building->hasView()) {
        LockCamera(_contexts, true);
        // The spent goods fly from their counter to the building.
        auto* view = dynamic_cast<IProvidesViewObject*>(building->view().value.get());
        if (engine::Transform* object = view ? view->ViewObject() : nullptr)
            spend->AddTransform(SceneObjectRef(engine::Handle<engine::Transform>(object)));
    }
    // The id, skin and owned set are captured by value, since the references lead to locals that
    // are gone by the time this runs. The record is looked up again by id for the same reason.
    // Owning A and buying B writes the set A, B with B worn.
    spend->AddSpendIntent([profile, id, skin, owned](bool success) {
        ProfileEntity* e = profile->GetEntityWithPermProperty(id);
        if (!e) return;
        if (!success) {
            // The record is written back before the event, so listeners read a settled state.
            Revert(e);
            PurchaseRefused().Invoke(id);
            return;
        }
        SkinSet bought = owned;
        bought.Add(skin);
        e->ReplacePermUpgrade(skin, bought);
    });
    Contexts* contexts = &_contexts;
    spend->AddCallback([contexts, profile, manage, id, lock] {
        if (ProfileEntity* e = profile->GetEntityWithPermProperty(id)) e->isBuildingAnimation(true);
        LockCamera(*contexts, false);
        // The lock may have been destroyed in the meantime, so it is touched only if the context
        // still has it and it is enabled.
        if (manage->HasEntity(lock) && lock->isEnabled()) lock->Destroy();
        // The next-level step recounts whether the map scene is completed.
        manage->CreateEntity()->isNextLevelIntent(true);
    });
}

// Turns two switches together, the camera entity and the input service; whichever is absent is
// skipped.
void UpgradeSkinSystem::LockCamera(Contexts& contexts, bool locked) {
    if (GameEntity* camera = contexts.game().cameraEntity()) camera->isInteractive(!locked);
    ManageContext& manage = contexts.manage();
    if (IInputService* input = manage.hasInputService() ? manage.inputService().instance : nullptr) input->enabled(!locked);
}

// Writes the record back unchanged so that whoever reacts to PermUpgrade can return to the kept
// skin. The values are copied first because the replace overwrites the component they come from. A
// building never upgraded gets a record with no bought skins.
void UpgradeSkinSystem::Revert(ProfileEntity* property) {
    if (property->hasPermUpgrade()) {
        const auto upgrade = property->permUpgrade();
        property->ReplacePermUpgrade(upgrade.skinId, upgrade.boughtSkins);
    } else {
        property->AddPermUpgrade(SkinID(), std::nullopt);
    }
}

// ---- TaskUpgradeSystem

TaskUpgradeSystem::TaskUpgradeSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> TaskUpgradeSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::AllOf({ProfileMatcher::PermProperty(), ProfileMatcher::PermUpgrade()}));
}

bool TaskUpgradeSystem::Filter(ProfileEntity* e) { return e->hasPermProperty() && e->hasPermUpgrade(); }

// Nothing here asks whether the skin is new: an upgrade written again unchanged finishes its
// building's tasks as well. One without a skin name finishes none.
void TaskUpgradeSystem::Execute(std::vector<ProfileEntity*>& entities) {
    for (ProfileEntity* e : entities) {
        if (!e->permUpgrade().skinId.HasName()) continue;
        // A task already on its way out is passed over, so the finish intent is not added twice.
        for (ProfileEntity* task : _profile.GetEntitiesWithUpgradeTrigger(e->permProperty().id))
            if (task->hasTask() && !task->hasTaskFinishIntent()) task->AddTaskFinishIntent(nullptr);
    }
}

// ---- TaskAdvanceSystem

TaskAdvanceSystem::TaskAdvanceSystem(Contexts& contexts)
    : ecs::ReactiveSystem<ProfileEntity>(contexts.profile()), _profile(contexts.profile()) {}

std::unique_ptr<ecs::Collector<ProfileEntity>> TaskAdvanceSystem::GetTrigger(ecs::Context<ProfileEntity>& context) {
    return context.CreateCollector(ProfileMatcher::AllOf({ProfileMatcher::Task(), ProfileMatcher::TaskFinishIntent()}));
}

bool TaskAdvanceSystem::Filter(ProfileEntity* e) { return e->hasTask() && e->hasTaskFinishIntent(); }

// Opens every task blocked by the finished one, then settles its entity. If B and C both name A as
// blocker, finishing A opens both.
void TaskAdvanceSystem::Execute(std::vector<ProfileEntity*>& entities) {
    auto settings = MetaBuilderSettings::Current();
    for (ProfileEntity* e : entities) {
        const TaskID id = e->task().id;
        if (settings) {
            for (const TaskData& t : settings->tasks())
                if (t.blockerId.HasName() && t.blockerId.Name() == id.Name()) OpenTask(_profile, *settings, t.id);
            if (const TaskData* t = settings->getTaskWithId(id); t && !t->reward.isFree()) {
                // The reward reuses the task's own entity: it gets the goods and the reward mark,
                // and outlives the task component removed below.
                t->reward.AddToEntity(*e);
                e->isReward(true);
                e->AddRewardSource("reward");
            }
        }
        e->RemoveTask();
        // An entity without a reward has nothing left to carry. Without settings the task is still
        // removed, but no follower opens.
        if (!e->isReward()) e->Destroy();
    }
}

// The order follows the chain: a skin's purchase or switch, the tasks it finishes, then the tasks
// those unblock.
TaskProcessingFeature::TaskProcessingFeature(Contexts& contexts) {
    Add(std::make_unique<UpgradeSkinSystem>(contexts));
    Add(std::make_unique<TaskUpgradeSystem>(contexts));
    Add(std::make_unique<TaskAdvanceSystem>(contexts));
}

// ---- the map scene's set

ProfileEntity* OpenTask(ProfileContext& profile, const MetaBuilderSettings& settings, const TaskID& id) {
    const TaskData* t = settings.getTaskWithId(id);
    ProfileEntity* e = profile.CreateEntity();
    e->AddTask(id);
    if (t && t->targetUpgradeId.HasName()) e->AddUpgradeTrigger(t->targetUpgradeId);
    if (t && t->dialogueId.HasName()) e->AddDialogueTrigger(t->dialogueId);
    return e;
}

void FirstTasksSystem::Initialize() {
    auto settings = MetaBuilderSettings::Current();
    if (!settings) return;
    // Any task already in the profile stops this, so reopening the scene does not add the open
    // ones a second time.
    if (!_profile.GetGroup(ProfileMatcher::Task()).GetEntities().empty()) return;
    for (const TaskData& t : settings->tasks())
        if (!t.blockerId.HasName()) OpenTask(_profile, *settings, t.id);
}

NextMetaSceneSystem::NextMetaSceneSystem(Contexts& contexts)
    : _contexts(contexts), _intents(contexts.manage().GetGroup(ManageMatcher::NextMetaSceneIntent())) {}

void NextMetaSceneSystem::Execute() {
    // Copied first, because destroying an entity changes the group being walked. Several intents
    // at once make a single move.
    std::vector<ManageEntity*> intents;
    for (ManageEntity* e : _intents.GetEntities()) intents.push_back(e);
    if (intents.empty()) return;
    for (ManageEntity* e : intents)
        if (e->isEnabled()) e->Destroy();
    auto settings = MetaBuilderSettings::Current();
    if (!settings) return;
    Contexts* contexts = &_contexts;
    ManageEntity* request = _contexts.manage().CreateEntity();
    const std::optional<std::string> next = settings->NextScene(CurrentScene(_contexts.profile()));
    if (!next) {
        // The last scene: a word from the characters, and the player stays.
        request->AddCallback([contexts, settings] { Move(*contexts, *settings); });
        request->AddStartDialogueIntent(DialogueID("last-builder-scene"));
        return;
    }
    // The characters speak first; the finished scene's present comes next, then the move.
    const std::string name = *next;
    // This runs after Execute has returned, so it holds its own copy of the settings handle.
    request->AddCallback([contexts, settings, name] {
        UITriggerQueueSystem::EmitActionAndContinue(
            *contexts, UITriggerActionComponent::Type::BeforeGotoNextBuilderScene,
            [contexts, settings] {
                // Move works out the next scene again from the profile; the captured name serves
                // only the log text. The profile changes before the scene is switched.
                const std::optional<std::string> moved = Move(*contexts, *settings);
                IApplicationService* app = ServicesInstance::Application();
                if (moved && app) app->SwitchScene(*moved);
            },
            "Запускается последовательность перехода к новой карте " + name);
    });
    request->AddStartDialogueIntent(DialogueID("next-builder-scene"));
}

// Both flags are cleared before the check for a next scene, so they are reset on the last one too.
// Returns the new scene's name, or nothing when the player stays.
std::optional<std::string> NextMetaSceneSystem::Move(Contexts& contexts, const MetaBuilderSettings& settings) {
    ProfileContext& profile = contexts.profile();
    const std::string scene = CurrentScene(profile);
    const std::optional<std::string> next = settings.NextScene(scene);
    profile.isMetaSceneCompleted(false);
    profile.isMetaScenePresentGranted(false);
    if (!next) {
        Log::Info(kTag, "Endgame reached");
        sdk::CrashReports::Log("Endgame reached");
        return std::nullopt;
    }
    // Bonus levels of consecutive scenes never share an index.
    if (ProfileEntity* current = profile.currentEntity()) {
        // The offset is that of the scene being left. With a stored level of 7 and an offset of 3
        // the new value is 8 + 3 = 11; with none stored it is 2 + 3 = 5.
        const int base = current->hasPermLevelB() ? current->permLevelB().value + 1 : 2;
        current->ReplacePermLevelB(base + settings.levelBOffset(scene));
    }
    profile.ReplaceCurrentMetaScene(*next);
    profile.isNeedResetCamera(true);
    return next;
}

// Writes each upgrade of the current scene back unchanged, so that reactions to it happen again in
// the newly opened scene. Buildings without an upgrade are skipped and get no record.
void ResendUpgradesSystem::Initialize() {
    auto settings = MetaBuilderSettings::Current();
    const auto* properties = settings ? settings->getPropertiesCache(CurrentScene(_profile)) : nullptr;
    if (!properties) return;
    for (const PropertyCache& p : *properties) {
        ProfileEntity* e = _profile.GetEntityWithPermProperty(p.propertyId);
        if (!e || !e->hasPermUpgrade()) continue;
        const auto upgrade = e->permUpgrade();
        e->ReplacePermUpgrade(upgrade.skinId, upgrade.boughtSkins);
    }
}

// The order of the lines is the order of the work, so moving one changes what the later systems
// find.
BuilderSystems::BuilderSystems(Contexts& contexts) {
    Add(std::make_unique<TutorialPointerSystems>(contexts));
    Add(std::make_unique<NextMetaSceneSystem>(contexts));
    Add(std::make_unique<ResendUpgradesSystem>(contexts));
    // The map's profile step: the pending level start dropped, the first tasks, the opening word.
    Add(std::make_unique<MapLevelStartSystem>(contexts));
    Add(std::make_unique<FirstTasksSystem>(contexts));
    Add(std::make_unique<OpeningDialogueSystem>(contexts));
    // The camera moves before taps reach the buildings, so a tap that stopped a glide goes no further.
    Add(std::make_unique<CameraSystems>(contexts));
    Add(std::make_unique<InteractionSystem>(contexts));
    Add(std::make_unique<BuilderTearDownSystem>(contexts));
    Add(std::make_unique<CleanInputSystem>(contexts));
}

}  // namespace qb
