/*
 * Requests travel as entities: a win or use intent on the manage context reaches a reactive
 * system, which answers by changing the current profile or by creating profile entities marked as
 * spend or reward. The initialize steps prepare that ground by granting missing start counts,
 * giving a first level, reading the level cap and dropping old buy records. LevelWinGoMetaSystem
 * must take its win intents before LevelAdvanceSystem, which would otherwise advance the main
 * level for them. A power-up use becomes a spend, and a refused spend leads through the buy window
 * to an ad or a price and then to a reward.
 */
#include "core_game/flow/level_flow_systems.h"

#include <algorithm>

#include "core/base/log.h"
#include "core_game/settings/devovariz_settings.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/game/GameMatcher.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/level_stats.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/level_flow.h"
#include "model/options/OptionsContext.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

constexpr const char* kTag = "LevelFlow";

// The position in the component type list is the index that HasComponent takes. A type outside the
// list gives -1, which must be tested before the index is used.
int ProfileIndexOf(qb::ecs::Type type) {
    const auto& types = ProfileComponentsLookup::componentTypes();
    auto it = std::find(types.begin(), types.end(), type);
    return it == types.end() ? -1 : static_cast<int>(it - types.begin());
}

// The price goods a power-up offer may ask for, beside the power-ups themselves.
bool PutPrice(ProfileEntity& e, qb::ecs::Type type, int amount) {
    // Power-ups are tried first, so an offer may also be paid in another power-up. For a type that
    // no branch knows the entity stays as it was and the answer is false, on which Choose drops
    // it.
    if (PowerupGoods::Put(e, type, amount)) return true;
    if (type == qb::ecs::TypeOf<CoinsComponent>()) e.ReplaceCoins(amount);
    else if (type == qb::ecs::TypeOf<DiamondsComponent>()) e.ReplaceDiamonds(amount);
    else if (type == qb::ecs::TypeOf<StarsComponent>()) e.ReplaceStars(amount);
    else if (type == qb::ecs::TypeOf<HeartsComponent>()) e.ReplaceHearts(amount);
    else return false;
    return true;
}

}  // namespace

// ---- PowerupGoods

const std::vector<qb::ecs::Type>& PowerupGoods::Types() {
    // Built on the first call and shared by reference afterwards. A new power-up needs an entry
    // here and also its own branch in AmountOf and Put, which do not read this list.
    static const std::vector<qb::ecs::Type> types{
        qb::ecs::TypeOf<PowerupUndoComponent>(), qb::ecs::TypeOf<PowerupRandComponent>(),
        qb::ecs::TypeOf<PowerupHintComponent>(), qb::ecs::TypeOf<PowerupDrop3Component>(),
        qb::ecs::TypeOf<PowerupSlotComponent>()};
    return types;
}

bool PowerupGoods::IsPowerup(qb::ecs::Type type) {
    const auto& t = Types();
    return std::find(t.begin(), t.end(), type) != t.end();
}

// An unknown type gives 0 just like a power-up the entity lacks, so callers that must tell the two
// apart need IsPowerup.
int PowerupGoods::AmountOf(const ProfileEntity& e, qb::ecs::Type type) {
    if (type == qb::ecs::TypeOf<PowerupUndoComponent>()) return e.hasPowerupUndo() ? e.powerupUndo().amount : 0;
    if (type == qb::ecs::TypeOf<PowerupRandComponent>()) return e.hasPowerupRand() ? e.powerupRand().amount : 0;
    if (type == qb::ecs::TypeOf<PowerupHintComponent>()) return e.hasPowerupHint() ? e.powerupHint().amount : 0;
    if (type == qb::ecs::TypeOf<PowerupDrop3Component>()) return e.hasPowerupDrop3() ? e.powerupDrop3().amount : 0;
    if (type == qb::ecs::TypeOf<PowerupSlotComponent>()) return e.hasPowerupSlot() ? e.powerupSlot().amount : 0;
    return 0;
}

// The amount is set, not added: putting 3 on an entity that holds 5 leaves 3. That is why gains
// and costs go on entities of their own instead of being put on the current profile.
bool PowerupGoods::Put(ProfileEntity& e, qb::ecs::Type type, int amount) {
    if (type == qb::ecs::TypeOf<PowerupUndoComponent>()) e.ReplacePowerupUndo(amount);
    else if (type == qb::ecs::TypeOf<PowerupRandComponent>()) e.ReplacePowerupRand(amount);
    else if (type == qb::ecs::TypeOf<PowerupHintComponent>()) e.ReplacePowerupHint(amount);
    else if (type == qb::ecs::TypeOf<PowerupDrop3Component>()) e.ReplacePowerupDrop3(amount);
    else if (type == qb::ecs::TypeOf<PowerupSlotComponent>()) e.ReplacePowerupSlot(amount);
    else return false;
    return true;
}

std::string PowerupGoods::SpendSourceFor(qb::ecs::Type type) {
    if (type == qb::ecs::TypeOf<PowerupUndoComponent>()) return "powerup_undo";
    if (type == qb::ecs::TypeOf<PowerupHintComponent>()) return "powerup_hint";
    if (type == qb::ecs::TypeOf<PowerupRandComponent>()) return "powerup_rand";
    if (type == qb::ecs::TypeOf<PowerupDrop3Component>()) return "powerup_drop3";
    return "unknown";
}

// ---- LevelAbortRecoverySystem

LevelAbortRecoverySystem::LevelAbortRecoverySystem(Contexts& contexts, ILevelFlowHost& host)
    : _contexts(contexts), _profile(contexts.profile()), _manage(contexts.manage()), _host(host) {}

void LevelAbortRecoverySystem::Initialize() {
    // Both win systems clear this flag, so a level that was won before the app ended is passed
    // over here.
    if (!_profile.isLevelInProgress()) return;
    AnalyticsHelpers::Field_LevelAborted(_contexts);
    _manage.CreateEntity()->isLevelLostIntent(true);
    _host.LevelAborted();
}

// ---- DevoVarizProfileSystem

DevoVarizProfileSystem::DevoVarizProfileSystem(Contexts& contexts, const IDevoVarizSettings* settings)
    : _contexts(contexts), _settings(settings) {}

void DevoVarizProfileSystem::Initialize() {
    ProfileContext& profile = _contexts.profile();
    ProfileEntity* current = profile.currentEntity();
    if (!current) {
        Log::Error(kTag, "the core scene starts without a current profile");
        return;
    }
    struct Start {
        qb::ecs::Type type;
        int amount;
    };
    // Without settings each start amount is 0, but the components are still created below, so the
    // profile ends up with the same shape.
    const IDevoVarizSettings* s = _settings;
    const std::vector<Start> starts{
        {qb::ecs::TypeOf<PowerupHintComponent>(), s ? s->startPowerupHint() : 0},
        {qb::ecs::TypeOf<PowerupUndoComponent>(), s ? s->startPowerupUndo() : 0},
        {qb::ecs::TypeOf<PowerupRandComponent>(), s ? s->startPowerupRand() : 0},
        {qb::ecs::TypeOf<PowerupDrop3Component>(), s ? s->startPowerupDrop3() : 0},
    };
    for (const Start& start : starts) {
        const int index = ProfileIndexOf(start.type);
        // Having the component at all, even with amount 0, means the start amount was already
        // given. A player who used up all hints therefore gets no second gift at the next scene
        // start.
        if (index < 0 || current->HasComponent(index)) continue;
        // The zero goes on the profile at once and marks the gift as made, while the amount itself
        // travels in a reward entity. With a start amount of 3 hints, the profile gets 0 here and
        // the reward carries 3.
        PowerupGoods::Put(*current, start.type, 0);
        ProfileEntity* reward = profile.CreateEntity();
        PowerupGoods::Put(*reward, start.type, start.amount);
        reward->AddRewardSource("Initital");
        // The flag comes last, so whatever reacts to it finds the amount and the source already in
        // place.
        reward->isReward(true);
    }
    // An existing level is kept. Without options the first level is 0, which LevelAdvanceSystem
    // lifts to 1 at the first win.
    if (!current->hasPermLevel()) {
        OptionsContext& options = _contexts.options();
        const int startLevel = options.hasDevoVarizOptions() && options.devoVarizOptions().value
                                   ? options.devoVarizOptions().value->startLevel()
                                   : 0;
        current->AddPermLevel(startLevel);
    }
}

// ---- LevelWinGoMetaSystem

LevelWinGoMetaSystem::LevelWinGoMetaSystem(Contexts& contexts, ILevelFlowHost& host)
    : qb::ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _profile(contexts.profile()), _host(host) {}

std::unique_ptr<qb::ecs::Collector<ManageEntity>> LevelWinGoMetaSystem::GetTrigger(qb::ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::LevelWinIntent());
}

bool LevelWinGoMetaSystem::Filter(ManageEntity* e) {
    // Wins without a pack or from the classic pack are left for LevelAdvanceSystem. Level and pack
    // must both be there because Execute reads them unchecked.
    return e->isLevelWinIntent() && e->hasLevel() && e->hasLevelPack() && e->levelPack().value != kClassicPackName;
}

void LevelWinGoMetaSystem::Execute(std::vector<ManageEntity*>& entities) {
    for (ManageEntity* e : entities) {
        // Pack and level are copied before the entity is destroyed, since its components go with
        // it and a reference would dangle.
        const std::string pack = e->levelPack().value;
        const int level = e->level().value;
        e->Destroy();
        // A won level is over: a later kill must not count it as lost.
        _profile.isLevelInProgress(false);
        // The win goes on a new entity and not on the current profile, whose own PermLevel is the
        // main level and must stay as it is.
        ProfileEntity* record = _profile.CreateEntity();
        record->AddPermLevelPack(pack);
        record->AddPermLevel(level);
        _host.GoToMetaBuilding(pack, level);
    }
}

// ---- LevelAdvanceSystem

LevelAdvanceSystem::LevelAdvanceSystem(Contexts& contexts)
    : qb::ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(contexts) {}

void LevelAdvanceSystem::Initialize() {
    OptionsContext& options = _contexts.options();
    // The cap is read once, so a later change of the options has no effect on this system. While
    // it is 0, each win gives level 1: a level below 1 takes startLevel, and a higher one takes 0
    // + 1.
    _maxLevel = options.hasDevoVarizOptions() && options.devoVarizOptions().value
                    ? options.devoVarizOptions().value->maxLevel()
                    : 0;
}

std::unique_ptr<qb::ecs::Collector<ManageEntity>> LevelAdvanceSystem::GetTrigger(qb::ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::LevelWinIntent());
}

bool LevelAdvanceSystem::Filter(ManageEntity* e) { return e->isLevelWinIntent() && e->hasLevel(); }

void LevelAdvanceSystem::Execute(std::vector<ManageEntity*>& entities) {
    for (ManageEntity* e : entities) {
        ProfileEntity* current = _contexts.profile().currentEntity();
        if (!current) {
            Log::Error(kTag, "a level win without a current profile");
        } else {
            // The next level comes from the profile, not from the level the intent names. With a
            // cap of 50, level 0 goes to 1, 49 to 50 and 50 to 51, and 51 stays at 51, so cap + 1
            // stands for all levels done.
            const int p = current->hasPermLevel() ? current->permLevel().value : 0;
            int next;
            if (p < startLevel) next = startLevel;
            else if (p < _maxLevel) next = p + 1;
            else next = _maxLevel + 1;
            current->ReplacePermLevel(next);
        }
        // A won level is over: a later kill must not count it as lost.
        _contexts.profile().isLevelInProgress(false);
        // The intent is used up even when no profile was found, so systems that need the win have
        // to run before this one.
        e->Destroy();
    }
}

// ---- power-ups

bool AttemptUsePowerUp(Contexts& contexts, qb::ecs::Type type, bool force) {
    ProfileEntity* current = contexts.profile().currentEntity();
    const int amount = current ? PowerupGoods::AmountOf(*current, type) : 0;
    // The count is only read here, not lowered; the spend made by UsePowerupSystem does the
    // taking. With 0 owned and force set, the intent is raised and the answer is still false, so
    // false does not mean that nothing happened.
    if (amount > 0 || force) contexts.manage().CreateEntity()->AddUsePowerupIntent(type);
    return amount > 0;
}

UsePowerupSystem::UsePowerupSystem(Contexts& contexts, IPowerupShop& shop)
    : qb::ecs::ReactiveSystem<ManageEntity>(contexts.manage()), _contexts(contexts), _shop(shop) {}

void UsePowerupSystem::Initialize() {
    // With the records gone, IsAdForPowerupAvailable answers true for each type again.
    for (GameEntity* e : _contexts.game().GetGroup(GameMatcher::PowerupForReward()).GetEntities()) e->Destroy();
}

std::unique_ptr<qb::ecs::Collector<ManageEntity>> UsePowerupSystem::GetTrigger(qb::ecs::Context<ManageEntity>& context) {
    return context.CreateCollector(ManageMatcher::UsePowerupIntent());
}

bool UsePowerupSystem::Filter(ManageEntity* e) { return e->hasUsePowerupIntent(); }

void UsePowerupSystem::Execute(std::vector<ManageEntity*>& entities) {
    for (ManageEntity* e : entities) {
        const qb::ecs::Type type = e->usePowerupIntent().type;
        const int index = ProfileIndexOf(type);
        ProfileEntity* spend = _contexts.profile().CreateEntity();
        // One unit is the price of one use. A wrong type is dropped before a spend intent is
        // attached, so no half-made spend stays in the profile context.
        if (!PowerupGoods::Put(*spend, type, 1)) {
            Log::Error(kTag, "a power-up use of a type that is no power-up");
            spend->Destroy();
            continue;
        }
        spend->AddSpendSource("core_powerup_panel");
        // The answer may come after this system is gone. The weak token expires together with
        // alive_, and the callback tests it before it touches any member.
        std::weak_ptr<int> alive = alive_;
        spend->AddSpendIntent([this, alive, type, index](bool success) {
            // A paid use needs nothing more from this callback; only a refusal, such as an empty
            // count, goes on to the shop.
            if (success || alive.expired()) return;
            OpenBuyWindow(type, index);
        });
    }
}

void UsePowerupSystem::OpenBuyWindow(qb::ecs::Type type, int index) {
    UIBuyPowerupWindowProperties properties;
    properties.powerupType = type;
    properties.offers = _shop.Level_Powerups(type);
    if (properties.offers.empty()) {
        // Only the button power-ups are sold here (the extra slot has its own popup).
        Log::Warning(kTag, "no offers for this power-up; the buy window stays shut");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // The window may also outlive the system, so the same token guards the choice. The answer is
    // false on each path, which keeps the window up until the close callback runs.
    properties.OnChoose = [this, alive, type, index](const PowerupOffer& offer, std::function<void()> close) {
        if (alive.expired()) return false;
        return Choose(type, index, offer, close);
    };
    _shop.OpenBuyPowerupWindow(properties);
}

bool UsePowerupSystem::Choose(qb::ecs::Type type, int index, const PowerupOffer& offer, const std::function<void()>& close) {
    std::weak_ptr<int> alive = alive_;
    // Both ways of paying share this ending. The offer and the close callback are captured by
    // value because the ad or the spend may finish after Choose has returned.
    auto success = [this, alive, type, index, offer, close] {
        if (alive.expired()) return;
        // Bought offers are recorded as well as watched ones, so a purchase also uses up this
        // type's ad for the current level.
        RegisterPowerupUse(type);
        AddReward(index, type, offer.Amount, offer.ForAd);
        if (close) close();
    };
    if (offer.ForAd) {
        // An ad that was broken off changes nothing: no record, no reward, and the window stays
        // open for another choice.
        _shop.TryShowRewarded(offer.RewardedId, [success](bool completed) {
            if (completed) success();
        });
        return false;
    }
    // Price and goods are separate entities. For 3 hints at 100 coins, this one carries the 100
    // coins, and the reward with 3 hints is created only once the spend has succeeded.
    ProfileEntity* price = _contexts.profile().CreateEntity();
    if (!PutPrice(*price, offer.priceType, offer.priceAmount)) {
        Log::Error(kTag, "a power-up offer with a price in goods the shop does not take");
        price->Destroy();
        return false;
    }
    // The source names the power-up being bought, while the price component tells which goods pay
    // for it.
    price->AddSpendSource(PowerupGoods::SpendSourceFor(type));
    // The refusal branch uses this pointer without testing the token, so the shop must outlive any
    // spend that is still waiting, even if this system does not.
    IPowerupShop* shop = &_shop;
    price->AddSpendIntent([success, shop](bool ok) {
        if (ok) success();
        else shop->OpenMarketWindow();
    });
    return false;
}

void UsePowerupSystem::AddReward(int index, qb::ecs::Type type, int count, bool forAds) {
    (void)index;
    ProfileEntity* reward = _contexts.profile().CreateEntity();
    // The answer of Put is ignored, so the type must be a power-up. Types that come through Choose
    // have already passed that test in Execute.
    PowerupGoods::Put(*reward, type, count);
    // A reward carries either the ad source or the plain one, never both, so ad gains can be told
    // from bought ones although the text is the same.
    if (forAds) reward->AddRewardAdSource("powerups_panel");
    else reward->AddRewardSource("powerups_panel");
    reward->isReward(true);
}

void UsePowerupSystem::RegisterPowerupUse(qb::ecs::Type type) {
    LiveopsEntity* started = _contexts.liveops().levelStartedEntity();
    // Without a started level there is nothing to tie the record to, so the use goes unrecorded
    // and the ad stays open.
    if (!started || !started->hasLevelInfo()) return;
    const std::string pack = started->levelInfo().levelPack;
    const int level = started->levelInfo().levelIndex;
    GameEntity* record = nullptr;
    // An existing record of the type is reused, which keeps one per type holding the latest level.
    // A hint bought in level 4 and again in level 5 leaves only level 5.
    for (GameEntity* e : _contexts.game().GetGroup(GameMatcher::PowerupForReward()).GetEntities())
        if (e->powerupForReward().type == type) record = e;
    if (!record) record = _contexts.game().CreateEntity();
    record->ReplacePowerupForReward(type, pack, level);
}

bool UsePowerupSystem::IsAdForPowerupAvailable(qb::ecs::Type type) {
    GameEntity* record = nullptr;
    for (GameEntity* e : _contexts.game().GetGroup(GameMatcher::PowerupForReward()).GetEntities())
        if (e->powerupForReward().type == type) record = e;
    // No record means that nothing of this type was bought in this core scene.
    if (!record) return true;
    LiveopsEntity* started = _contexts.liveops().levelStartedEntity();
    // A record that cannot be compared with a running level counts as used, so the ad is refused.
    if (!started || !started->hasLevelInfo()) return false;
    // Pack and index must both match to block the ad. A record for level 4 of one pack blocks that
    // level only, not level 5 and not level 4 of another pack.
    return record->powerupForReward().levelPack != started->levelInfo().levelPack ||
           record->powerupForReward().levelIndex != started->levelInfo().levelIndex;
}

// ---- features

GameCoreFeature::GameCoreFeature(Contexts& contexts, ILevelFlowHost& host, IPowerupShop& shop,
                                 const std::function<void(Feature&)>& addWinRewardSystems) {
    // The reward systems come first because both win systems below destroy the win intent, and a
    // reward system after them would find none.
    if (addWinRewardSystems) addWinRewardSystems(*this);
    // This order matters because the filter of LevelAdvanceSystem does not look at the pack and
    // would take mini-game wins too.
    Add(std::make_unique<LevelWinGoMetaSystem>(contexts, host));
    Add(std::make_unique<LevelAdvanceSystem>(contexts));
    Add(std::make_unique<UsePowerupSystem>(contexts, shop));
}

DevoVarizSystems::DevoVarizSystems(Contexts& contexts, ILevelFlowHost& host, IPowerupShop& shop,
                                   const IDevoVarizSettings* settings,
                                   const std::function<void(Feature&)>& addWinRewardSystems) {
    // Added first so that the counts and the main level are on the profile before the systems that
    // spend and advance them.
    Add(std::make_unique<DevoVarizProfileSystem>(contexts, settings));
    Add(std::make_unique<GameCoreFeature>(contexts, host, shop, addWinRewardSystems));
}

}  // namespace qb
