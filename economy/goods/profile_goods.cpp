/*
 * Reads, writes and copies profile components when only their index or runtime class is known. Two
 * tables built on first use carry the work: one maps a class to its component index, the other
 * maps a class to a typed copy function. The goods functions build on AsGoodsItem, so a component
 * counts as goods by its interface and not by a list kept here. Copying does need such a list,
 * because a component must be assigned as its own type.
 */
#include "economy/goods/profile_goods.h"

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/base/log.h"
#include "model/profile/ProfileComponents.h"
#include "model/profile/ProfileComponentsLookup.h"
#include "model/profile/ProfileEntity.h"

namespace qb {
namespace {

constexpr const char* kTag = "Goods";

using CopyFn = void (*)(const ecs::IComponent& source, ProfileEntity& to, int index);

// The downcast is unchecked, so T must be the source's real class; CopyProfileComponents ensures
// this by choosing the function by the source's runtime type.
template <class T>
void CopyAs(const ecs::IComponent& source, ProfileEntity& to, int index) {
    T* copy = to.CreateComponent<T>(index);
    *copy = static_cast<const T&>(source);
    // The value is assigned before the component is added, so whoever reacts to the addition
    // already sees it filled.
    to.AddComponent(index, copy);
}

// Every profile class a request entity may carry. Unique classes and classes under a primary
// index are left out on purpose: a second entity with the same key or flag would break them.
#define QB_PROFILE_COPYABLE(X)                                                                  \
    X(ActiveComponent) X(AvgStreakComponent) X(BattlePassComponent) X(BattlePassKeyComponent)    \
    X(BattlePassTicketComponent) X(BotScoreTimestampsComponent) X(BoughtCountComponent)          \
    X(BuildingAnimationComponent) X(CallbackComponent) X(CleanupPolicyComponent) X(CoinsComponent) \
    X(CollectedTileComponent) X(CompetitionComponent) X(CompetitionIdComponent)                  \
    X(CompetitionLastLevelsPlayedComponent) X(CompetitionShowItemsComponent)                     \
    X(CompetitionStateComponent) X(CompetitionTypeComponent) X(DailyBonusDateComponent)          \
    X(DialogueTriggerComponent) X(DiamondsComponent) X(EndTimeComponent) X(ExtraMaxHeartsComponent) \
    X(FxGoodsItemOwnerComponent) X(FxOriginComponent) X(HeartsComponent)                         \
    X(HeartsSpendTimestampComponent) X(ImmortalityComponent) X(ImmortalityUntilComponent)        \
    X(InsufficientComponent) X(LevelRewardComponent) X(LooseStreakComponent) X(MoveCounterComponent) \
    X(NoInterstitialsComponent) X(OfferChainComponent) X(OfferIDComponent) X(PermLevelBComponent) \
    X(PermLevelComponent) X(PermLevelPackComponent) X(PermUpgradeComponent) X(PiggyComponent)    \
    X(PlayerComponent) X(PlayerGroupIdComponent) X(PlayerInfoComponent) X(PlayerPrevRankComponent) \
    X(PlayerRankComponent) X(PlayerScoreComponent) X(PlayTimeComponent) X(PowerupDrop3Component) \
    X(PowerupHintComponent) X(PowerupRandComponent) X(PowerupSlotComponent) X(PowerupUndoComponent) \
    X(RewardAdSourceComponent) X(RewardAwardedComponent) X(RewardComponent) X(RewardedAdComponent) \
    X(RewardSourceComponent) X(SpendIntentCompletedComponent) X(SpendIntentComponent)            \
    X(SpendSourceComponent) X(StarsComponent) X(TaskFinishIntent) X(TileTypeComponent)           \
    X(TimestampComponent) X(TransformComponent) X(TranslationComponent)                          \
    X(UIAutoshowNeedPreloadComponent) X(UIAutoshowPanelComponent) X(UIAutoshowPopupComponent)    \
    X(UIPreloadIntent) X(UpgradeSkinIntent) X(UpgradeTriggerComponent) X(WinStreakComponent)

const std::unordered_map<ecs::Type, CopyFn>& CopyTable() {
    static const std::unordered_map<ecs::Type, CopyFn> table = [] {
        std::unordered_map<ecs::Type, CopyFn> t;
// Each listed class gets one entry, its type paired with its own CopyAs instance. A class missing
// from the list is logged and not copied, so a new component that requests may carry has to be
// added there.
#define QB_COPY_ENTRY(C) t.emplace(ecs::TypeOf<C>(), &CopyAs<C>);
        QB_PROFILE_COPYABLE(QB_COPY_ENTRY)
#undef QB_COPY_ENTRY
        return t;
    }();
    return table;
}

const std::unordered_map<ecs::Type, int>& IndexTable() {
    static const std::unordered_map<ecs::Type, int> table = [] {
        std::unordered_map<ecs::Type, int> t;
        const auto& types = ProfileComponentsLookup::componentTypes();
        // The position in componentTypes is the component index; the table turns that list round
        // so a lookup by class needs no scan.
        for (std::size_t i = 0; i < types.size(); ++i) t.emplace(types[i], static_cast<int>(i));
        return t;
    }();
    return table;
}

}  // namespace

IGoodsItem* AsGoodsItem(ecs::IComponent* component) { return dynamic_cast<IGoodsItem*>(component); }
const IGoodsItem* AsGoodsItem(const ecs::IComponent* component) { return dynamic_cast<const IGoodsItem*>(component); }

int ProfileComponentIndex(ecs::Type type) {
    if (type == nullptr) return -1;
    const auto& table = IndexTable();
    auto it = table.find(type);
    return it == table.end() ? -1 : it->second;
}

int GoodsAmountAt(const ProfileEntity& e, int index) {
    // A cast of a null pointer gives null, so a missing component and one that is not goods both
    // end as 0.
    const IGoodsItem* goods = AsGoodsItem(e.FindComponent(index));
    return goods ? goods->Amount() : 0;
}

bool ReplaceGoodsAt(ProfileEntity& e, int index, int amount) {
    // ProfileComponentIndex gives -1 for an unknown class, so its result can be passed in directly
    // and is refused here.
    if (index < 0 || index >= ProfileComponentsLookup::TotalComponents) return false;
    ecs::Type type = ProfileComponentsLookup::componentTypes()[static_cast<std::size_t>(index)];
    ecs::IComponent* fresh = e.CreateComponent(index, *type);
    IGoodsItem* goods = AsGoodsItem(fresh);
    if (!goods) {
        // The component was created only to learn whether its class is goods; it goes back to the
        // pool for its index, and the entity has not been touched.
        if (fresh) e.GetComponentPool(index).Push(fresh);
        return false;
    }
    // The amount is set before ReplaceComponent, so handlers of its events read the new amount and
    // not a leftover from the pool.
    goods->OverrideAmount(amount);
    e.ReplaceComponent(index, fresh);
    return true;
}

int AddAmounts(int a, int b) {
    // Adding in 64 bits cannot overflow for two ints: 2147483647 + 1 becomes 2147483648, which is
    // then cut back to 2147483647.
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

void CopyProfileComponents(const ProfileEntity& from, ProfileEntity& to, int skipIndex) {
    const auto& table = CopyTable();
    for (int index : from.GetComponentIndices()) {
        if (index == skipIndex) continue;
        const ecs::IComponent* source = from.FindComponent(index);
        ecs::Type type = ecs::TypeOf(*source);
        auto it = table.find(type);
        if (it == table.end()) {
            Log::Warning(kTag, "component " + type->name() + " is not copied to " + to.ToString());
            continue;
        }
        // A failed copy is logged and the loop goes on with the next component; those copied
        // before it stay on the target.
        try {
            it->second(*source, to, index);
        } catch (const std::exception& error) {
            Log::Error(kTag, "copying " + type->name() + " failed: " + error.what());
        }
    }
}

}  // namespace qb
