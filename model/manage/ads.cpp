/*
 * Turns a placement's parameter names into the components that track its wins, losses, counts and
 * pause, then answers from them whether an ad may show. A table links names to components, and
 * UpdateSettings removes what no name calls for before it adds what is missing. CountWin and
 * CountLoss raise the counters that the skip tests later compare with the parameters. The tests
 * read thresholds from the settings but progress from the entity, so UpdateSettings has to run
 * before wins or losses can be counted.
 */
#include "model/manage/ads.h"

#include <algorithm>
#include <string_view>

#include "core/values/date_time.h"
#include "model/manage/ManageComponentsLookup.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

// Which components a parameter name calls for.
struct Rule {
    std::string_view parameter;
    int first;
    int second;  // -1: none
};

// Two names lead to AdSettingsCountForReward and two to AdSettingsSkipCountALevel, so either name
// alone is enough to keep the component.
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
    // AdSettings has no case here: it is on the keep list, but a placement that lacks it falls to
    // the default and gets nothing.
    switch (index) {
        case ManageComponentsLookup::AdSettingsSkipUntilLoses: placement.AddAdSettingsSkipUntilLoses(0); break;
        case ManageComponentsLookup::AdSettingsSkipUntilWins: placement.AddAdSettingsSkipUntilWins(0); break;
        case ManageComponentsLookup::AdSettingsSkipCountALevel: placement.AddAdSettingsSkipCountALevel(0); break;
        case ManageComponentsLookup::AdSettingsCountForReward: placement.AddAdSettingsCountForReward(0); break;
        // The earliest time is not after any current time, so PauseIsOk passes until a real pause
        // is set.
        case ManageComponentsLookup::AdWaitUntil: placement.AddAdWaitUntil(DateTime::MinValue); break;
        default: break;
    }
}

}  // namespace

void AdSystemsUtils::UpdateSettings(ManageEntity& placement, const std::vector<std::string>& parameterNames) {
    // Starts with AdSettings so that the removal pass spares it even when no name matches.
    std::vector<int> keep{ManageComponentsLookup::AdSettings};
    for (const std::string& name : parameterNames) {
        for (const Rule& rule : kRules) {
            if (rule.parameter != name) continue;
            // An index may be pushed twice, as with countALevel plus
            // countForRewardFirstTimePerLevel. That is harmless, because the second round of the
            // adding loop finds the component present.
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
        // The cast gives null for a component that does not derive from AdSettingsWithCounter, so
        // a running pause is not touched by this line unless its type has such a counter.
        if (auto* counter = dynamic_cast<AdSettingsWithCounter*>(component)) counter->counter = 0;
    }
}

void AdSystemsUtils::CountWin(ManageEntity& p) {
    if (p.hasAdSettingsSkipUntilWins()) p.ReplaceAdSettingsSkipUntilWins(p.adSettingsSkipUntilWins().counter + 1);
}

void AdSystemsUtils::CountLoss(ManageEntity& p) {
    if (p.hasAdSettingsSkipUntilLoses()) p.ReplaceAdSettingsSkipUntilLoses(p.adSettingsSkipUntilLoses().counter + 1);
}

namespace {

// Without settings the lookup is skipped and the value stays 0, so callers must test `present` to
// tell a real 0 from an absent parameter.
int Param(const IAdSettings* settings, const char* name, bool& present) {
    int value = 0;
    present = settings && settings->TryGetValue(name, value);
    return value;
}

}  // namespace

void AdSystemsUtils::UpdateSettings(ManageEntity* placement, const IAdSettings* settings) {
    if (!placement) return;
    std::vector<std::string> names;
    // Null settings leave the list empty, which strips the placement down to AdSettings.
    if (settings)
        for (const auto& [name, _] : settings->Params()) names.push_back(name);
    UpdateSettings(*placement, names);
}

bool AdSystemsUtils::SkipUntilLevelIsOk(const IAdSettings* settings) {
    bool present = false;
    const int level = Param(settings, "skipUntilLevel", present);
    if (!present) return true;
    ProfileEntity* current = Contexts::sharedInstance().profile().currentEntity();
    // The comparison is strict: a parameter of 10 refuses at level 10 and passes at 11. Without a
    // profile or PermLevel the level counts as 0.
    return level < (current && current->hasPermLevel() ? current->permLevel().value : 0);
}

bool AdSystemsUtils::ShowToPayers(const IAdSettings* settings) {
    bool present = false;
    const int value = Param(settings, "showToPayers", present);
    // Absence refuses here, unlike in the skip tests, which pass when their parameter is missing.
    return present && value > 0;
}

bool AdSystemsUtils::PauseIsOk(ManageEntity* placement, const IAdSettings*) {
    // Reads only the stored moment, not the settings, and passes once that moment equals the
    // current time.
    return !placement || !placement->hasAdWaitUntil() || !(placement->adWaitUntil().time > DateTime::Now());
}

bool AdSystemsUtils::SkipUntilWinsIsOk(ManageEntity* placement, const IAdSettings* settings) {
    bool present = false;
    const int wins = Param(settings, SkipUntilWins, present);
    if (!placement || !placement->hasAdSettingsSkipUntilWins() || !present) return true;
    // Reaching the threshold is enough: with a parameter of 3, a counter of 2 refuses and 3
    // passes.
    return placement->adSettingsSkipUntilWins().counter >= wins;
}

bool AdSystemsUtils::SkipUntilLosesIsOk(ManageEntity* placement, const IAdSettings* settings) {
    bool present = false;
    const int loses = Param(settings, SkipUntilLoses, present);
    if (!placement || !placement->hasAdSettingsSkipUntilLoses() || !present) return true;
    return placement->adSettingsSkipUntilLoses().counter >= loses;
}

}  // namespace qb
