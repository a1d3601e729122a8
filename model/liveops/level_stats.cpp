#include "model/liveops/level_stats.h"

#include "core/values/date_time.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {

using Stats = AnalyticsHelpers::LevelStats;

LiveopsEntity* Stats::GetLevelStats(LiveopsContext& liveops, const std::string& levelPack, int levelIndex) {
    auto& group = liveops.GetGroup(LiveopsMatcher::AllOf({LiveopsMatcher::LevelStats(), LiveopsMatcher::LevelInfo()}));
    for (LiveopsEntity* e : group.GetEntities()) {
        if (e->isAnalytics()) continue;
        const LevelInfoComponent& info = e->levelInfo();
        if (info.levelPack == levelPack && info.levelIndex == levelIndex) return e;
    }
    return nullptr;
}

bool Stats::GetStarted(LiveopsContext& liveops, LiveopsEntity*& entity, LevelInfoComponent*& info) {
    entity = liveops.levelStartedEntity();
    info = entity && entity->hasLevelInfo() ? &entity->levelInfo() : nullptr;
    return entity && info;
}

bool Stats::GetStopped(LiveopsContext& liveops, LiveopsEntity*& entity, LevelInfoComponent*& info) {
    entity = liveops.levelStoppedEntity();
    info = entity && entity->hasLevelInfo() ? &entity->levelInfo() : nullptr;
    return entity && info;
}

int Stats::GetTryCount(LiveopsContext& liveops, const std::string& levelPack, int levelIndex) {
    LiveopsEntity* e = GetLevelStats(liveops, levelPack, levelIndex);
    return e && e->hasLevelTryCount() ? e->levelTryCount().value : 1;
}

int Stats::GetLevelOrder(LiveopsContext& liveops, const std::string& levelPack, int levelIndex) {
    LiveopsEntity* e = GetLevelStats(liveops, levelPack, levelIndex);
    return e && e->hasLevelOrder() ? e->levelOrder().value : 1;
}

namespace {

void ReplaceUsages(LiveopsEntity* e, const LevelUsagesComponent& u) {
    e->ReplaceLevelUsages(u.movesDone, u.matchesDone, u.starsCollected, u.cleanupCount, u.diamondsSpend,
                          u.specialTilesCollected, u.powerupUsed, u.slotAdded);
}

}  // namespace

LevelUsagesComponent* Stats::GetLevelUsages(LiveopsContext& liveops, const std::string& levelPack, int levelIndex,
                                            const std::function<void(LevelUsagesComponent&)>& modifier) {
    LiveopsEntity* e = GetLevelStats(liveops, levelPack, levelIndex);
    if (!e) return nullptr;
    LevelUsagesComponent usages = e->hasLevelUsages() ? e->levelUsages() : LevelUsagesComponent{};
    if (modifier) modifier(usages);
    if (!e->hasLevelUsages() || modifier) ReplaceUsages(e, usages);
    return &e->levelUsages();
}

LiveopsEntity* Stats::StartLevel(LiveopsContext& liveops, const std::string& levelPack, int levelIndex,
                                 const std::string& levelName, std::shared_ptr<LevelRuntimeBalance> balance) {
    LiveopsEntity* e = GetLevelStats(liveops, levelPack, levelIndex);
    if (e) {
        e->ReplaceLevelInfo(levelPack, levelIndex, levelName, std::move(balance));
        e->ReplaceLevelTryCount((e->hasLevelTryCount() ? e->levelTryCount().value : 0) + 1);
        // A record restored without its order keeps the order it gets now.
        if (!e->hasLevelOrder()) e->AddLevelOrder(Global::GlobalLevelOrder(liveops));
    } else {
        e = liveops.CreateEntity();
        e->isLevelStats(true);
        e->AddLevelInfo(levelPack, levelIndex, levelName, std::move(balance));
        e->AddLevelTryCount(1);
        e->AddLevelOrder(Global::GlobalLevelOrder(liveops));
    }
    return e;
}

void Stats::StopLevel(LiveopsContext& liveops, LiveopsEntity* record) {
    if (LiveopsEntity* previous = liveops.levelStoppedEntity()) previous->isLevelStopped(false);
    if (!record) return;
    record->isLevelStopped(true);
    record->isLevelStarted(false);
}

LiveopsEntity* AnalyticsHelpers::Global::AnalyticsEnt(LiveopsContext& liveops) { return liveops.analyticsEntity(); }

int AnalyticsHelpers::Global::GlobalLevelOrder(LiveopsContext& liveops) {
    LiveopsEntity* e = liveops.analyticsEntity();
    return e && e->hasLevelOrder() ? e->levelOrder().value : 0;
}

void AnalyticsHelpers::Global::IncGlobalLevelOrder(LiveopsContext& liveops) {
    if (!liveops.isAnalytics()) liveops.isAnalytics(true);
    LiveopsEntity* e = liveops.analyticsEntity();
    e->ReplaceLevelOrder(GlobalLevelOrder(liveops) + 1);
}

void AnalyticsHelpers::Global::IncGlobalTryCount(LiveopsContext& liveops) {
    if (!liveops.isAnalytics()) liveops.isAnalytics(true);
    LiveopsEntity* e = liveops.analyticsEntity();
    e->ReplaceLevelTryCount(e->hasLevelTryCount() ? e->levelTryCount().value + 1 : 1);
}

bool AnalyticsHelpers::IsClassic(const std::string& levelPack) { return levelPack.empty() || levelPack == "Levels"; }

void AnalyticsHelpers::Field_LevelStart(Contexts& contexts, const std::string& levelsPackName, int levelIndex,
                                        const std::string& levelName, std::shared_ptr<LevelRuntimeBalance> levelBalance) {
    LiveopsContext& liveops = contexts.liveops();
    if (LiveopsEntity* previous = liveops.levelStartedEntity()) previous->isLevelStarted(false);
    LiveopsEntity* record = LevelStats::StartLevel(liveops, levelsPackName, levelIndex, levelName, std::move(levelBalance));
    record->isLevelStarted(true);
    record->isCleanupPolicy(true);
    if (IsClassic(levelsPackName)) Global::IncGlobalTryCount(liveops);
    ReplaceUsages(record, LevelUsagesComponent{});
    record->ReplacePlayTime(TimeSpan(), DateTime::UtcNow(), PlayTimeComponent::CounterHash());
}

void AnalyticsHelpers::Field_LevelFinish(Contexts& contexts, LevelResult result) {
    LiveopsContext& liveops = contexts.liveops();
    LiveopsEntity* record = nullptr;
    LevelInfoComponent* info = nullptr;
    if (!LevelStats::GetStarted(liveops, record, info)) return;
    LevelStats::StopLevel(liveops, record);
    if (result == LevelResult::Win) Global::IncGlobalLevelOrder(liveops);
}

void AnalyticsHelpers::Field_LevelAborted(Contexts& contexts) {
    LiveopsContext& liveops = contexts.liveops();
    LiveopsEntity* record = nullptr;
    LevelInfoComponent* info = nullptr;
    if (!LevelStats::GetStarted(liveops, record, info)) return;
    LevelStats::StopLevel(liveops, record);
}

void AnalyticsHelpers::ModifyStarted(Contexts& contexts, const std::function<void(LevelUsagesComponent&)>& modifier) {
    LiveopsContext& liveops = contexts.liveops();
    LiveopsEntity* record = nullptr;
    LevelInfoComponent* info = nullptr;
    if (!LevelStats::GetStarted(liveops, record, info)) return;
    LevelStats::GetLevelUsages(liveops, info->levelPack, info->levelIndex, modifier);
}

void AnalyticsHelpers::Field_MadeMove(Contexts& contexts) {
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.movesDone; });
}

void AnalyticsHelpers::Field_MatchTiles(Contexts& contexts) {
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.matchesDone; });
}

void AnalyticsHelpers::Field_ActivateExtraSlot(Contexts& contexts) {
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { u.slotAdded = true; });
}

void AnalyticsHelpers::Field_SpecialTileCollected(Contexts& contexts) {
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.specialTilesCollected; });
}

void AnalyticsHelpers::Field_StarCollected(Contexts& contexts, int minLevel) {
    ProfileEntity* current = contexts.profile().currentEntity();
    if (!current || !current->hasPermLevel() || current->permLevel().value < minLevel) return;
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.starsCollected; });
}

void AnalyticsHelpers::Field_Cleanup(Contexts& contexts) {
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.cleanupCount; });
}

}  // namespace qb
