/*
 * Keeps one table of factory functions, indexed by SystemSlot, through which other libraries
 * contribute systems to groups they do not build. Install fills an entry, and Make calls it when a
 * group's constructor reaches that place. A maker has to be installed before then, because an
 * empty entry yields null and the group moves on without that system. The table is shared by the
 * whole process and has no lock of its own.
 */
#include "app/systems/system_slots.h"

#include <array>

#include "core/base/log.h"

namespace qb {
namespace {

// A local static is built on first use, so Install works even from another file's static
// initialiser, whatever the order in which those run. The enum must keep Count last and its values
// without gaps: the array has Count entries, and ProfileSystemsLoad, the twelfth value, uses index
// 11.
std::array<SystemMaker, static_cast<std::size_t>(SystemSlot::Count)>& Makers() {
    static std::array<SystemMaker, static_cast<std::size_t>(SystemSlot::Count)> makers;
    return makers;
}

}  // namespace

// Make uses these names in its error line, so a new slot needs a case here or it is logged as "?".
// The switch has no default, which lets compilers warn about a slot that was left out.
const char* ToString(SystemSlot slot) {
    switch (slot) {
        case SystemSlot::DialogStartSystem: return "DialogStartSystem";
        case SystemSlot::BeforeLevelFeature: return "BeforeLevelFeature";
        case SystemSlot::NextLevelSystem: return "NextLevelSystem";
        case SystemSlot::UITriggerFeature: return "UITriggerFeature";
        case SystemSlot::TemporaryOfferSystem: return "TemporaryOfferSystem";
        case SystemSlot::OfferSelectionSystem: return "OfferSelectionSystem";
        case SystemSlot::OffersAutoshowSystem: return "OffersAutoshowSystem";
        case SystemSlot::BoughtOverrideSystem: return "BoughtOverrideSystem";
        case SystemSlot::BoughtSystem: return "BoughtSystem";
        case SystemSlot::NotificationSystem: return "NotificationSystem";
        case SystemSlot::FxCleanupSystem: return "FxCleanupSystem";
        case SystemSlot::ProfileSystemsLoad: return "ProfileSystemsLoad";
        case SystemSlot::LiveopsFeatureLoad: return "LiveopsFeatureLoad";
        case SystemSlot::MigrationSystem: return "MigrationSystem";
        case SystemSlot::ProfileSystemsSave: return "ProfileSystemsSave";
        case SystemSlot::LiveopsFeatureSave: return "LiveopsFeatureSave";
        case SystemSlot::LevelAbortRecoverySystem: return "LevelAbortRecoverySystem";
        case SystemSlot::LevelLostSystem: return "LevelLostSystem";
        case SystemSlot::TaskProcessingFeature: return "TaskProcessingFeature";
        case SystemSlot::CleanUpLevelsInDaySystem: return "CleanUpLevelsInDaySystem";
        case SystemSlot::BattlePassExtraHeartsSystem: return "BattlePassExtraHeartsSystem";
        case SystemSlot::HeartsRegenerateSystem: return "HeartsRegenerateSystem";
        case SystemSlot::AvgStreakSystem: return "AvgStreakSystem";
        case SystemSlot::WinStreakSystem: return "WinStreakSystem";
        case SystemSlot::CompetitionCollectorSystem: return "CompetitionCollectorSystem";
        case SystemSlot::MoneyboxProgressiveSystem: return "MoneyboxProgressiveSystem";
        case SystemSlot::CountTodaysLevelsSystem: return "CountTodaysLevelsSystem";
        case SystemSlot::RewardSystem: return "RewardSystem";
        case SystemSlot::ImmortalitySystem: return "ImmortalitySystem";
        case SystemSlot::RewardedAdCheckInternetSystem: return "RewardedAdCheckInternetSystem";
        case SystemSlot::SpendRewardedAdSystem: return "SpendRewardedAdSystem";
        case SystemSlot::SpendSystem: return "SpendSystem";
        case SystemSlot::RewardFxSystem: return "RewardFxSystem";
        case SystemSlot::SpendFxSystem: return "SpendFxSystem";
        case SystemSlot::AnalyticsFeature: return "AnalyticsFeature";
        case SystemSlot::BlockWhenRewardAdsSystem: return "BlockWhenRewardAdsSystem";
        case SystemSlot::InterstitialAdsSystem: return "InterstitialAdsSystem";
        case SystemSlot::RewardedAdsPropertiesSystem: return "RewardedAdsPropertiesSystem";
        case SystemSlot::CompetitionFeature: return "CompetitionFeature";
        case SystemSlot::MoneyboxSystem: return "MoneyboxSystem";
        case SystemSlot::OfferChainSystem: return "OfferChainSystem";
        case SystemSlot::UIPreloadSystem: return "UIPreloadSystem";
        case SystemSlot::AdCallbackSystem: return "AdCallbackSystem";
        case SystemSlot::CleanupPolicySystem: return "CleanupPolicySystem";
        case SystemSlot::PlaytimeSystem: return "PlaytimeSystem";
        case SystemSlot::RMFPurchaseSystem: return "RMFPurchaseSystem";
        case SystemSlot::RMFMetricsSystem: return "RMFMetricsSystem";
        case SystemSlot::InputSystems: return "InputSystems";
        case SystemSlot::BattlePassStateControlSystem: return "BattlePassStateControlSystem";
        case SystemSlot::BuilderSystems: return "BuilderSystems";
        case SystemSlot::DevoVarizSystems: return "DevoVarizSystems";
        case SystemSlot::Count: break;
    }
    return "?";
}

// The slot must be below Count, as the index is not checked. Installing an empty function leaves
// the slot counted as not installed.
void SystemSlots::Install(SystemSlot slot, SystemMaker maker) { Makers()[static_cast<std::size_t>(slot)] = std::move(maker); }

bool SystemSlots::IsInstalled(SystemSlot slot) { return static_cast<bool>(Makers()[static_cast<std::size_t>(slot)]); }

// Runs the maker anew on each call and keeps no copy of the result, which belongs to the caller.
// Null stands for an empty slot, for a maker that threw a standard exception and for one that
// returned null itself. The group's Add accepts null, so the constructors need no check around
// their slots.
std::unique_ptr<ecs::ISystem> SystemSlots::Make(SystemSlot slot, Contexts& contexts, const Services& services) {
    const SystemMaker& maker = Makers()[static_cast<std::size_t>(slot)];
    if (!maker) return nullptr;
    // A maker that throws here costs the group that one system; without the catch the exception
    // would leave the group's constructor, and the group would not be built at all.
    try {
        return maker(contexts, services);
    } catch (const std::exception& e) {
        Log::Error("Systems", std::string("making ") + ToString(slot) + " failed: " + e.what());
        return nullptr;
    }
}

void SystemSlots::Clear() {
    // Assigning null empties the function, so IsInstalled gives false again. Systems made earlier
    // are owned by their groups and stay.
    for (auto& maker : Makers()) maker = nullptr;
}

}  // namespace qb
