/*
 * Keeps one liveops record for each pack and index that is started, moves the started and stopped
 * flags between records, and turns moments of play into counters and analytics reports. A level
 * start finds or makes the record and flags it; the in-play counters then reach that record
 * through ModifyStarted and do nothing when no level is started. Finishing reports first and only
 * then moves the flag to stopped, so the report still describes a level in play. Counters and
 * flags live in the liveops context and change even when there is no analytics router, since only
 * the reports depend on it.
 */
#include "model/liveops/level_stats.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/values/date_time.h"
#include "model/manage/services.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {

using Stats = AnalyticsHelpers::LevelStats;

// A linear scan over the records that returns the first match. The pack is compared as plain text,
// so an empty pack and "Levels" have separate records although IsClassic treats both as classic.
LiveopsEntity* Stats::GetLevelStats(LiveopsContext& liveops, const std::string& levelPack, int levelIndex) {
    auto& group = liveops.GetGroup(LiveopsMatcher::AllOf({LiveopsMatcher::LevelStats(), LiveopsMatcher::LevelInfo()}));
    for (LiveopsEntity* e : group.GetEntities()) {
        // The analytics entity carries the global counters under the same component types as a
        // record, so it must not be taken for a level.
        if (e->isAnalytics()) continue;
        const LevelInfoComponent& info = e->levelInfo();
        if (info.levelPack == levelPack && info.levelIndex == levelIndex) return e;
    }
    return nullptr;
}

// Both outputs are overwritten even on failure: the entity may be set while info is null, so
// callers must test the result before using either. The info pointer refers into the record's own
// component, not to a copy.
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
    // The default of 1 also covers a record that has no try count yet.
    return e && e->hasLevelTryCount() ? e->levelTryCount().value : 1;
}

int Stats::GetLevelOrder(LiveopsContext& liveops, const std::string& levelPack, int levelIndex) {
    LiveopsEntity* e = GetLevelStats(liveops, levelPack, levelIndex);
    return e && e->hasLevelOrder() ? e->levelOrder().value : 1;
}

namespace {

// Null when no analytics service is installed; callers skip their report in that case but still
// update the records.
ITracker* Router() {
    IAnalyticsService* service = ServicesInstance::Analytics();
    return service ? service->Router() : nullptr;
}

// The static inside the function is built on first use, so the finder can be installed at any
// point of start-up. It is empty until SetBuildingFinder runs.
AnalyticsHelpers::BuildingFinder& Finder() {
    static AnalyticsHelpers::BuildingFinder finder;
    return finder;
}

int PlayerLevel(Contexts& contexts) {
    ProfileEntity* current = contexts.profile().currentEntity();
    return current && current->hasPermLevel() ? current->permLevel().value : 0;
}

ITracker::LevelType TypeOf(const LevelInfoComponent& info) {
    return AnalyticsHelpers::IsClassic(info.levelPack) ? ITracker::LevelType::Regular : ITracker::LevelType::Special;
}

int TryCount(const LiveopsEntity* record) { return record && record->hasLevelTryCount() ? record->levelTryCount().value : 1; }

// Passes the usages field by field, so a field added to LevelUsagesComponent must be added here
// too, or changes to it are lost on replacement.
void ReplaceUsages(LiveopsEntity* e, const LevelUsagesComponent& u) {
    e->ReplaceLevelUsages(u.movesDone, u.matchesDone, u.starsCollected, u.cleanupCount, u.diamondsSpend,
                          u.specialTilesCollected, u.powerupUsed, u.slotAdded);
}

}  // namespace

LevelUsagesComponent* Stats::GetLevelUsages(LiveopsContext& liveops, const std::string& levelPack, int levelIndex,
                                            const std::function<void(LevelUsagesComponent&)>& modifier) {
    LiveopsEntity* e = GetLevelStats(liveops, levelPack, levelIndex);
    if (!e) return nullptr;
    // The modifier works on a copy that is then put back through Replace; editing the component in
    // place would change it without notifying anyone.
    LevelUsagesComponent usages = e->hasLevelUsages() ? e->levelUsages() : LevelUsagesComponent{};
    if (modifier) modifier(usages);
    // A plain read of existing usages replaces nothing and so raises no change; only a missing
    // component or a modifier leads to a write.
    if (!e->hasLevelUsages() || modifier) ReplaceUsages(e, usages);
    return &e->levelUsages();
}

LiveopsEntity* Stats::StartLevel(LiveopsContext& liveops, const std::string& levelPack, int levelIndex,
                                 const std::string& levelName, std::shared_ptr<LevelRuntimeBalance> balance) {
    LiveopsEntity* e = GetLevelStats(liveops, levelPack, levelIndex);
    if (e) {
        e->ReplaceLevelInfo(levelPack, levelIndex, levelName, std::move(balance));
        // A missing count is taken as 0 here, so this start becomes try 1, and a record with 2
        // tries goes to 3.
        e->ReplaceLevelTryCount((e->hasLevelTryCount() ? e->levelTryCount().value : 0) + 1);
        // A record restored without its order keeps the order it gets now.
        if (!e->hasLevelOrder()) e->AddLevelOrder(Global::GlobalLevelOrder(liveops));
    } else {
        e = liveops.CreateEntity();
        // The flag and the level info together put the entity in the group that GetLevelStats
        // searches, so the next start of the same level finds this record.
        e->isLevelStats(true);
        e->AddLevelInfo(levelPack, levelIndex, levelName, std::move(balance));
        e->AddLevelTryCount(1);
        // The order counts wins before this level's first start: after 5 wins a new record gets 5,
        // and later starts leave it at 5.
        e->AddLevelOrder(Global::GlobalLevelOrder(liveops));
    }
    return e;
}

void Stats::StopLevel(LiveopsContext& liveops, LiveopsEntity* record) {
    // The old flag goes first, so that one record at most holds it. If the previous record is the
    // same one, it is set again below; with a null record the flag is simply cleared.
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
    // Setting the flag on the context creates the analytics entity when there is none, so the
    // lookup on the next line has something to return.
    if (!liveops.isAnalytics()) liveops.isAnalytics(true);
    LiveopsEntity* e = liveops.analyticsEntity();
    e->ReplaceLevelOrder(GlobalLevelOrder(liveops) + 1);
}

void AnalyticsHelpers::Global::IncGlobalTryCount(LiveopsContext& liveops) {
    if (!liveops.isAnalytics()) liveops.isAnalytics(true);
    LiveopsEntity* e = liveops.analyticsEntity();
    // Without a count the first start gives 1, the same as counting up from 0.
    e->ReplaceLevelTryCount(e->hasLevelTryCount() ? e->levelTryCount().value + 1 : 1);
}

bool AnalyticsHelpers::IsClassic(const std::string& levelPack) { return levelPack.empty() || levelPack == "Levels"; }

void AnalyticsHelpers::Field_LevelStart(Contexts& contexts, const std::string& levelsPackName, int levelIndex,
                                        const std::string& levelName, std::shared_ptr<LevelRuntimeBalance> levelBalance) {
    LiveopsContext& liveops = contexts.liveops();
    // A level still marked as started loses the flag here without a finish report. This must come
    // before the new flag is set, as GetStarted looks up a single started entity.
    if (LiveopsEntity* previous = liveops.levelStartedEntity()) previous->isLevelStarted(false);
    LiveopsEntity* record = LevelStats::StartLevel(liveops, levelsPackName, levelIndex, levelName, std::move(levelBalance));
    record->isLevelStarted(true);
    record->isCleanupPolicy(true);
    // Starts of special packs leave the global try count alone, while a win in any pack raises the
    // global level order.
    if (IsClassic(levelsPackName)) Global::IncGlobalTryCount(liveops);
    // Usages cover one try, so a repeated level begins again with zero counters while its try
    // count and order carry on.
    ReplaceUsages(record, LevelUsagesComponent{});
    record->ReplacePlayTime(TimeSpan(), DateTime::UtcNow(), PlayTimeComponent::CounterHash());
    if (ITracker* router = Router()) {
        // The balance was moved into the record by StartLevel, so it is read back from there; the
        // parameter is empty by now. The try count reported already includes this start.
        const LevelInfoComponent& info = record->levelInfo();
        router->TrackLevelStart(PlayerLevel(contexts), levelName, TryCount(record), TypeOf(info), info.levelBalance.get());
    }
}

namespace {

// Reports the end of a level without changing its flags, which is left to StopLevel. The caller
// must pass the info that belongs to the record.
void ReportFinish(Contexts& contexts, LiveopsEntity* record, const LevelInfoComponent& info,
                  ITracker::LevelFinishResult result) {
    ITracker* router = Router();
    if (!router) return;
    // Called without a modifier, so it only reads, or adds empty usages when the record has none.
    LevelUsagesComponent* usages = AnalyticsHelpers::LevelStats::GetLevelUsages(contexts.liveops(), info.levelPack,
                                                                               info.levelIndex);
    // Play time is measured up to this moment, in whole seconds; a record without play time
    // reports 0.
    const int seconds =
        record->hasPlayTime() ? static_cast<int>(record->playTime().PlayTimeAt(DateTime::UtcNow()).TotalSeconds()) : 0;
    const LevelInfoComponent copy = info;  // the record may change while trackers run
    // The conditional yields a temporary copy of the usages, so the tracker is not handed a
    // reference into the record.
    router->TrackLevelFinish(PlayerLevel(contexts), TryCount(record), TypeOf(copy), copy, result, seconds,
                             usages ? *usages : LevelUsagesComponent{});
}

}  // namespace

// Once StopLevel has cleared the started flag, a second call for the same start returns early, so
// one start gives at most one finish report and one raise of the order.
void AnalyticsHelpers::Field_LevelFinish(Contexts& contexts, LevelResult result) {
    LiveopsContext& liveops = contexts.liveops();
    LiveopsEntity* record = nullptr;
    LevelInfoComponent* info = nullptr;
    if (!LevelStats::GetStarted(liveops, record, info)) return;
    // The result is converted by number, so LevelResult and the tracker's LevelFinishResult must
    // keep the same values in the same order.
    ReportFinish(contexts, record, *info, static_cast<ITracker::LevelFinishResult>(result));
    LevelStats::StopLevel(liveops, record);
    // Raised after the report. With the order at 5, a win makes it 6, and the next level started
    // for the first time is stored with 6.
    if (result == LevelResult::Win) Global::IncGlobalLevelOrder(liveops);
}

void AnalyticsHelpers::Field_LevelAborted(Contexts& contexts) {
    LiveopsContext& liveops = contexts.liveops();
    LiveopsEntity* record = nullptr;
    LevelInfoComponent* info = nullptr;
    if (!LevelStats::GetStarted(liveops, record, info)) return;
    ReportFinish(contexts, record, *info, ITracker::LevelFinishResult::CloseGame);
    LevelStats::StopLevel(liveops, record);
}

// The shared path of the in-play counters: it takes pack and index from the started record and
// lets GetLevelUsages apply the modifier and replace the component.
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

void AnalyticsHelpers::Field_MatchTiles(Contexts& contexts, const std::string& chipType) {
    LiveopsEntity* record = nullptr;
    LevelInfoComponent* info = nullptr;
    // ModifyStarted makes this check itself, but the notice below must not be created without a
    // started level either.
    if (!LevelStats::GetStarted(contexts.liveops(), record, info)) return;
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.matchesDone; });
    // Lives for the rest of the frame: the competitions count collected tiles from it.
    ProfileEntity* notice = contexts.profile().CreateEntity();
    notice->AddCollectedTile(chipType, 3);
    notice->isInsufficient(true);
}

void AnalyticsHelpers::Field_ActivateExtraSlot(Contexts& contexts) {
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { u.slotAdded = true; });
}

void AnalyticsHelpers::Field_SpecialTileCollected(Contexts& contexts) {
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.specialTilesCollected; });
}

void AnalyticsHelpers::Field_StarCollected(Contexts& contexts, int minLevel) {
    ProfileEntity* current = contexts.profile().currentEntity();
    // The limit is inclusive: with minLevel 5, a star at level 4 is not counted and one at level 5
    // is. A profile without a level counts none.
    if (!current || !current->hasPermLevel() || current->permLevel().value < minLevel) return;
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.starsCollected; });
}

void AnalyticsHelpers::Field_Cleanup(Contexts& contexts) {
    ModifyStarted(contexts, [](LevelUsagesComponent& u) { ++u.cleanupCount; });
}

bool AnalyticsHelpers::GetLastLevel(LiveopsContext& liveops, LiveopsEntity*& entity, LevelInfoComponent*& info) {
    // The stopped record is looked up only when no started one is found, and then it overwrites
    // whatever the failed first lookup left in the outputs.
    return LevelStats::GetStarted(liveops, entity, info) || LevelStats::GetStopped(liveops, entity, info);
}

// Goes by the component's run-time type. A null pointer fails each cast and ends as
// PowerupUnknown, so a new power-up kind needs its own line here or it is counted as unknown.
PowerupComponentTypes AnalyticsHelpers::ToEnumValue(const PowerupComponent* pc) {
    if (dynamic_cast<const PowerupUndoComponent*>(pc)) return PowerupComponentTypes::PowerupUndo;
    if (dynamic_cast<const PowerupRandComponent*>(pc)) return PowerupComponentTypes::PowerupRand;
    if (dynamic_cast<const PowerupHintComponent*>(pc)) return PowerupComponentTypes::PowerupHint;
    if (dynamic_cast<const PowerupDrop3Component*>(pc)) return PowerupComponentTypes::PowerupDrop3;
    return PowerupComponentTypes::PowerupUnknown;
}

void AnalyticsHelpers::Field_UsePowerUp(Contexts& contexts, const PowerupComponent& pc) {
    LiveopsEntity* record = nullptr;
    LevelInfoComponent* info = nullptr;
    if (!LevelStats::GetStarted(contexts.liveops(), record, info)) return;
    const PowerupComponentTypes key = ToEnumValue(&pc);
    // The use is counted before the router is checked, so the record is right even when nothing is
    // reported.
    ModifyStarted(contexts, [key](LevelUsagesComponent& u) { ++u.powerupUsed[key]; });
    if (ITracker* router = Router()) {
        const LevelInfoComponent copy = record->levelInfo();
        router->TrackPowerUpUse(PlayerLevel(contexts), TryCount(record), TypeOf(copy), copy, pc);
    }
}

void AnalyticsHelpers::Field_ResultWindow(Contexts& contexts, const std::vector<ProfileEntity*>& rewards,
                                          ResultWindow result, ResultAction action) {
    LiveopsEntity* record = nullptr;
    LevelInfoComponent* info = nullptr;
    // The window may open after the level was finished, when only the stopped flag is left, so
    // both states are accepted.
    if (!GetLastLevel(contexts.liveops(), record, info)) return;
    ITracker* router = Router();
    if (!router) return;
    ITracker::Rewards map;
    for (ProfileEntity* e : rewards) {
        if (!e) continue;
        for (int index : e->GetComponentIndices()) {
            // The cast picks out the components that are goods; the entity's other components give
            // null and are skipped.
            const auto* goods = dynamic_cast<const IGoodsItem*>(e->FindComponent(index));
            if (!goods || goods->Amount() == 0) continue;
            auto it = std::find_if(map.begin(), map.end(), [&](const auto& p) { return p.first == goods->Type(); });
            // A repeated kind overwrites the amount and does not add to it: 10 and then 5 of one
            // type are reported as 5, at the place where the type first appeared.
            if (it != map.end()) it->second = goods->Amount();
            else map.emplace_back(goods->Type(), goods->Amount());
        }
    }
    const LevelInfoComponent copy = *info;
    router->TrackResultWindowShow(PlayerLevel(contexts), TryCount(record), TypeOf(copy), copy,
                                  static_cast<ITracker::ResultWindowLevelResult>(result), map,
                                  static_cast<ITracker::PlayerActionInResultWindow>(action));
}

namespace {

bool IsDiamondsOrPowerup(const IGoodsItem* item) {
    return item && (dynamic_cast<const DiamondsComponent*>(item) || dynamic_cast<const PowerupComponent*>(item));
}

}  // namespace

// Sends two reports for one item: a specific one for diamonds or for a power-up, then the general
// goods report. The record of the level in play is not touched.
void AnalyticsHelpers::RewardSystem_Collect(Contexts&, ProfileEntity& e, const IGoodsItem* goodsItem) {
    ITracker* router = Router();
    if (!router || !IsDiamondsOrPowerup(goodsItem)) return;
    // The plain reward source gives the id when both sources are present, yet the ad source still
    // decides the reason. An entity with both is reported under the plain source's id with the
    // reason Ads.
    const std::string itemId = e.hasRewardSource()     ? e.rewardSource().value
                               : e.hasRewardAdSource() ? e.rewardAdSource().value
                                                       : std::string("unknown");
    const bool ads = e.hasRewardAdSource();
    // Only the exact source "buy" counts as a purchase, and only without an ad source; anything
    // else, "unknown" included, is a reward.
    const bool purchase = !ads && itemId == "buy";
    if (const auto* diamonds = dynamic_cast<const DiamondsComponent*>(goodsItem)) {
        router->TrackDiamondChange(itemId,
                                   ads        ? ITracker::ReasonForChangeDiamond::Ads
                                   : purchase ? ITracker::ReasonForChangeDiamond::Purchase
                                              : ITracker::ReasonForChangeDiamond::Reward,
                                   diamonds->amount);
    } else if (const auto* powerup = dynamic_cast<const PowerupComponent*>(goodsItem)) {
        router->TrackPowerUpGet(itemId,
                                ads        ? ITracker::ReasonForChangePowerups::Ads
                                : purchase ? ITracker::ReasonForChangePowerups::Purchase
                                           : ITracker::ReasonForChangePowerups::Reward,
                                *powerup);
    }
    router->TrackGoodsChange(itemId,
                             ads        ? ITracker::ReasonForChangeGoods::Ads
                             : purchase ? ITracker::ReasonForChangeGoods::Purchase
                                        : ITracker::ReasonForChangeGoods::Reward,
                             *goodsItem, false);
}

// Reports goods that were spent and counts them in the started level. Power-ups and diamonds share
// the goods report and then part ways.
void AnalyticsHelpers::SpendSystem_Collect(Contexts& contexts, ProfileEntity& e, const IGoodsItem* goodsItem) {
    if (!IsDiamondsOrPowerup(goodsItem)) return;
    // Without a source the spend is logged and dropped: neither the reports nor the level's
    // counters see it.
    if (!e.hasSpendSource()) {
        Log::Error("Analytics", "SpendIntent must have a spendSource");
        return;
    }
    const std::string& source = e.spendSource().value;
    const auto* powerup = dynamic_cast<const PowerupComponent*>(goodsItem);
    if (ITracker* router = Router())
        router->TrackGoodsChange(source, powerup ? ITracker::ReasonForChangeGoods::PlayerUse : ITracker::ReasonForChangeGoods::BuyItem,
                                 *goodsItem, true);
    if (powerup) {
        // Field_UsePowerUp does its own counting and reporting, so the return keeps a power-up out
        // of the diamond code below.
        Field_UsePowerUp(contexts, *powerup);
        return;
    }
    const int amount = goodsItem->Amount();
    // Past the guard and the power-up branch only diamonds remain. The change is reported as
    // negative but added to the usages as positive: spending 50 reports -50 and raises
    // diamondsSpend by 50.
    if (ITracker* router = Router()) router->TrackDiamondChange(source, ITracker::ReasonForChangeDiamond::BuyItem, -amount);
    ModifyStarted(contexts, [amount](LevelUsagesComponent& u) { u.diamondsSpend += amount; });
}

// Replaces the finder installed before; passing an empty function turns the building report off.
void AnalyticsHelpers::SetBuildingFinder(BuildingFinder finder) { Finder() = std::move(finder); }

void AnalyticsHelpers::GoToMetaBuilding(const std::string& levelPack, int levelIndex) {
    // Calling an empty std::function throws, so a level finished before the map installs its
    // finder ends here quietly.
    if (!Finder()) return;
    std::string propertyId;
    int starPrice = 0;
    // The finder fills both outputs; when it returns false the level unlocks no building and
    // nothing is reported.
    if (!Finder()(levelPack, levelIndex, propertyId, starPrice)) return;
    if (ITracker* router = Router())
        router->TrackUnlockBuilding(propertyId, starPrice, ITracker::BuildingUnlockResult::LevelCompleted);
}

}  // namespace qb
