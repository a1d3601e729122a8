#include "model/manage/ads.h"

#include <algorithm>
#include <string_view>

#include "core/values/date_time.h"
#include "model/manage/ManageComponentsLookup.h"
#include "model/manage/ManageEntity.h"

namespace qb {
namespace {

// Which components a parameter name calls for.
struct Rule {
    std::string_view parameter;
    int first;
    int second;  // -1: none
};

constexpr Rule kRules[] = {
    {AdSystemsUtils::SkipUntilLoses, ManageComponentsLookup::AdSettingsSkipUntilLoses, -1},
    {AdSystemsUtils::SkipUntilWins, ManageComponentsLookup::AdSettingsSkipUntilWins, -1},
    {AdSystemsUtils::PauseInSeconds, ManageComponentsLookup::AdWaitUntil, -1},
    {AdSystemsUtils::CountALevel, ManageComponentsLookup::AdSettingsSkipCountALevel, -1},
    {AdSystemsUtils::CountForReward, ManageComponentsLookup::AdSettingsCountForReward, -1},
    {AdSystemsUtils::CountForRewardFirstTimePerLevel, ManageComponentsLookup::AdSettingsCountForReward,
     ManageComponentsLookup::AdSettingsSkipCountALevel},
};

// Adds a missing component fresh. The generated Add assigns every field, so an instance
// recycled from the pool never brings an old counter or pause along.
void AddFresh(ManageEntity& placement, int index) {
    switch (index) {
        case ManageComponentsLookup::AdSettingsSkipUntilLoses: placement.AddAdSettingsSkipUntilLoses(0); break;
        case ManageComponentsLookup::AdSettingsSkipUntilWins: placement.AddAdSettingsSkipUntilWins(0); break;
        case ManageComponentsLookup::AdSettingsSkipCountALevel: placement.AddAdSettingsSkipCountALevel(0); break;
        case ManageComponentsLookup::AdSettingsCountForReward: placement.AddAdSettingsCountForReward(0); break;
        case ManageComponentsLookup::AdWaitUntil: placement.AddAdWaitUntil(DateTime::MinValue); break;
        default: break;
    }
}

}  // namespace

void AdSystemsUtils::UpdateSettings(ManageEntity& placement, const std::vector<std::string>& parameterNames) {
    std::vector<int> keep{ManageComponentsLookup::AdSettings};
    for (const std::string& name : parameterNames) {
        for (const Rule& rule : kRules) {
            if (rule.parameter != name) continue;
            keep.push_back(rule.first);
            if (rule.second >= 0) keep.push_back(rule.second);
        }
    }
    const auto kept = [&keep](int index) { return std::find(keep.begin(), keep.end(), index) != keep.end(); };
    for (int index : placement.GetComponentIndices()) {
        if (!kept(index)) placement.RemoveComponent(index);
    }
    for (int index : keep) {
        if (!placement.HasComponent(index)) AddFresh(placement, index);
    }
}

void AdSystemsUtils::ResetCounters(ManageEntity& placement) {
    for (ecs::IComponent* component : placement.GetComponents()) {
        if (auto* counter = dynamic_cast<AdSettingsWithCounter*>(component)) counter->counter = 0;
    }
}

}  // namespace qb
