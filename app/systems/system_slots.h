#pragma once
// Places in the system groups that other libraries fill. The groups are built in one fixed
// order; each slot stands where its system belongs, and holds whatever its library installed
// (nothing while the slot is empty). Install before the root controller is made.
//
//   SystemSlots::Install(SystemSlot::RewardSystem,
//       [](Contexts& c, const Services&) { return std::make_unique<RewardSystem>(c); });
#include <functional>
#include <memory>

#include "foundation/ecs/systems.h"

namespace qb {

class Contexts;
struct Services;

enum class SystemSlot {
    // Manage feature.
    DialogStartSystem,
    BeforeLevelFeature,
    NextLevelSystem,
    UITriggerFeature,
    TemporaryOfferSystem,
    OfferSelectionSystem,
    OffersAutoshowSystem,
    BoughtOverrideSystem,
    BoughtSystem,
    NotificationSystem,
    FxCleanupSystem,
    // Stores (the persistence layer).
    ProfileSystemsLoad,
    LiveopsFeatureLoad,
    MigrationSystem,
    ProfileSystemsSave,
    LiveopsFeatureSave,
    // Profile systems (ProfileInitFinishSystem, fourth, is the frame's own).
    LevelAbortRecoverySystem,
    LevelLostSystem,
    TaskProcessingFeature,
    CleanUpLevelsInDaySystem,
    BattlePassExtraHeartsSystem,
    HeartsRegenerateSystem,
    AvgStreakSystem,
    WinStreakSystem,
    CompetitionCollectorSystem,
    MoneyboxProgressiveSystem,
    CountTodaysLevelsSystem,
    RewardSystem,
    ImmortalitySystem,
    RewardedAdCheckInternetSystem,
    SpendRewardedAdSystem,
    SpendSystem,
    RewardFxSystem,
    SpendFxSystem,
    AnalyticsFeature,
    BlockWhenRewardAdsSystem,
    InterstitialAdsSystem,
    RewardedAdsPropertiesSystem,
    CompetitionFeature,
    MoneyboxSystem,
    OfferChainSystem,
    UIPreloadSystem,
    AdCallbackSystem,
    CleanupPolicySystem,
    // Liveops feature.
    PlaytimeSystem,
    RMFPurchaseSystem,
    RMFMetricsSystem,
    // Input.
    InputSystems,
    // Game group.
    BattlePassStateControlSystem,
    // Scene system sets.
    BuilderSystems,
    DevoVarizSystems,
    Count
};

const char* ToString(SystemSlot slot);

using SystemMaker = std::function<std::unique_ptr<ecs::ISystem>(Contexts&, const Services&)>;

class SystemSlots {
public:
    /// Installs (or replaces) the maker of a slot.
    static void Install(SystemSlot slot, SystemMaker maker);
    static bool IsInstalled(SystemSlot slot);
    /// The slot's system, or null when nothing is installed (a maker that throws is logged).
    static std::unique_ptr<ecs::ISystem> Make(SystemSlot slot, Contexts& contexts, const Services& services);
    /// Empties every slot (tests).
    static void Clear();
};

}  // namespace qb
