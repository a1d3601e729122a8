/*
 * Walks a level-start intent through checks, popups and payment until the core scene is loaded.
 * Each step reacts to the intent in the manage context and either leaves it for the next step or
 * suspends it and gives the host or the profile a callback that raises it again. The marks carried
 * from the old intent to the new one keep finished steps from running twice. A callback that is
 * never called ends the start there.
 */
#include "core_game/flow/before_level_feature.h"

#include "core/base/log.h"
#include "core_game/flow/manage_context_extension.h"
#include "core_game/settings/devovariz_settings.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/level_flow.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {

BeforeLevelStep::BeforeLevelStep(Contexts& contexts, ILevelFlowHost& host)
    : ReactiveSkipSystem<ManageEntity, SkipSystemComponent>(contexts.manage()),
      _manage(contexts.manage()),
      _profile(contexts.profile()),
      _host(host) {}

std::unique_ptr<qb::ecs::Collector<ManageEntity>> BeforeLevelStep::GetTrigger(qb::ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::LevelStartIntent());
}

// An earlier step may have cancelled the intent after this step's collector picked it up, so its
// presence is checked again.
bool BeforeLevelStep::FilterUnskipped(ManageEntity* entity) { return entity->isLevelStartIntent(); }

void BeforeLevelStep::Execute(std::vector<ManageEntity*>& entities) {
    // The intent is unique: one live entity at most passes the filter.
    Step(entities.front());
}

// The marks are copied before the cancel, because they belong to the intent that the cancel
// removes.
BeforeLevelStep::Pending BeforeLevelStep::Suspend(ManageEntity* intent) {
    Pending pending;
    if (Marks* marks = GetSkipSystems(intent)) pending.marks = *marks;
    pending.memento = ManageContextExtension::CancelLevelStart(_manage);
    return pending;
}

// The callback holds its own copy of the pending start and tests the step's lifetime before
// touching any member. For example, WaitForTriggerSystem reads the mark of CheckHeartSystem and
// raises an intent with both marks, so AskForExtraSlotSystem is the next to act.
std::function<void()> BeforeLevelStep::Resumer(Pending pending) {
    std::weak_ptr<int> alive = alive_;
    return [this, alive, pending] {
        if (alive.expired()) return;
        ManageEntity* fresh = ManageContextExtension::StartLevelIntent(_manage, _host, pending.memento);
        if (fresh) SkipSystem(fresh, &pending.marks);
    };
}

void BeforeLevelStep::GoToMetaScene(bool onlyFromCore) {
    if (!_profile.hasCurrentMetaScene()) {
        Log::Error("BeforeLevel", "no current meta scene to go back to");
        return;
    }
    const std::string meta = _profile.currentMetaScene().sceneName;
    const std::string scene = _host.CurrentScene();
    if (onlyFromCore ? scene == kCoreSceneName : scene != meta) _host.SwitchScene(meta);
}

void CheckHeartSystem::Step(ManageEntity* intent) {
    if (_host.IsHeartsAvailable()) {
        Pass(intent);
        return;
    }
    // Without a UI, or with the popup already on top, the intent is still removed and no resumer
    // is handed out.
    Pending pending = Suspend(intent);
    if (_host.HasUI() && _host.CurrentWindow() != "MoreLivesPopup") {
        UIMoreLivesPopupProperties properties;
        properties.onHeartAvailable = Resumer(pending);
        properties.onCancel = [this] { GoToMetaScene(true); };
        _host.OpenMoreLivesPopup(properties);
    }
}

void WaitForTriggerSystem::Step(ManageEntity* intent) {
    Pending pending = Suspend(intent);
    std::string pack, level;
    if (pending.memento) {
        if (pending.memento->levelPack) pack = *pending.memento->levelPack;
        if (pending.memento->levelIndex) level = std::to_string(*pending.memento->levelIndex);
    }
    _host.EmitActionAndContinue(LevelFlowAction::BeforeLevelStart, Resumer(pending),
                                "Запущена последовательность старта уровня " + pack + " " + level);
}

// Pack and index fall back separately: a memento with only a non-classic pack takes its index from
// permLevelB, or 0 when the profile has none.
bool AskForExtraSlotSystem::LooseOnceThisLevel(const std::optional<LevelStartIntentMemento>& memento) {
    ProfileEntity* current = _profile.currentEntity();
    std::string pack;
    if (memento && memento->levelPack) pack = *memento->levelPack;
    else if (current && current->hasPermLevelPack()) pack = current->permLevelPack().value;
    else pack = kClassicPackName;
    int index = 0;
    if (memento && memento->levelIndex) index = *memento->levelIndex;
    else if (pack == kClassicPackName) index = current && current->hasPermLevel() ? current->permLevel().value : 0;
    else index = current && current->hasPermLevelB() ? current->permLevelB().value : 0;
    return _host.LevelTriedBefore(pack, index);
}

void AskForExtraSlotSystem::Step(ManageEntity* intent) {
    Pending pending = Suspend(intent);
    std::function<void()> resume = Resumer(pending);
    ProfileEntity* current = _profile.currentEntity();
    const int permLevel = current && current->hasPermLevel() ? current->permLevel().value : 0;
    // The threshold is compared with the profile's permLevel, whatever level the memento names.
    // With a minimum of 5, level 4 resumes at once and level 5 goes on to the popup choice.
    if (!_settings || permLevel < _settings->minLevelForAddSlot()) {
        resume();
        return;
    }
    const bool gift = current && current->hasWinStreak() && current->winStreak().count >= _settings->winStreakForGift();
    std::string screen;
    // The gift wins over the retry popup when both apply.
    if (gift) screen = "LevelStartCatsGift";
    else if (LooseOnceThisLevel(pending.memento)) screen = "LevelStartPopup";
    if (screen.empty() || !_host.HasUI()) {
        resume();
        return;
    }
    UILevelStartPopupProperties properties;
    properties.overrideLevel = pending.memento;
    properties.OnStart = resume;
    properties.OnCancel = [this] { GoToMetaScene(false); };
    _host.OpenLevelStartPopup(screen, properties);
}

void SpendHeartSystem::Step(ManageEntity* intent) {
    // Cleared before the immortal check, so a flag left by an earlier paid start does not carry
    // over to a free one.
    _profile.isHeartsBorrow(false);
    if (_host.IsImmortal()) return;
    Pending pending = Suspend(intent);
    std::function<void()> resume = Resumer(pending);
    ProfileContext* profile = &_profile;
    ProfileEntity* spend = _profile.CreateEntity();
    spend->AddHearts(1);
    // The flag is set before the intent is raised again, so later steps already see the heart as
    // borrowed. A failed spend leaves it false and the start does not resume.
    spend->AddSpendIntent([profile, resume](bool success) {
        if (!success) return;
        profile->isHeartsBorrow(true);
        resume();
    });
}

void GoToDevovarizSystem::Step(ManageEntity* intent) {
    Pass(intent);
    _host.SwitchScene(kCoreSceneName);
    _host.InputEnabled(false);
    if (_host.HasUI()) {
        _host.AllowRaycasting(false);
        _host.CloseAllWindows(false);
    }
    // The callback captures the host, not the step, so it does not depend on the step still
    // existing; the UI is asked for again when the scene is ready.
    ILevelFlowHost* host = &_host;
    _host.OnSceneReadyOnce([host] {
        host->InputEnabled(true);
        if (host->HasUI()) host->AllowRaycasting(true);
    });
}

// The order of the Add calls is the order of the chain. The heart is spent after the popup step,
// so cancelling there costs nothing.
BeforeLevelFeature::BeforeLevelFeature(Contexts& contexts, ILevelFlowHost& host, const IDevoVarizSettings* settings) {
    Add(std::make_unique<CheckHeartSystem>(contexts, host));
    Add(std::make_unique<WaitForTriggerSystem>(contexts, host));
    Add(std::make_unique<AskForExtraSlotSystem>(contexts, host, settings));
    Add(std::make_unique<SpendHeartSystem>(contexts, host));
    Add(std::make_unique<GoToDevovarizSystem>(contexts, host));
}

}  // namespace qb
