#pragma once
// Ad placement state: bringing a placement entity's counter and pause components in line with
// the names of its parameters, and resetting its counters after a show.
#include <string>
#include <vector>

namespace qb {

class ManageEntity;

class AdSystemsUtils {
public:
    /// Parameter names and the components they call for.
    static constexpr const char* SkipUntilLoses = "skipUntilLoses";
    static constexpr const char* SkipUntilWins = "skipUntilWins";
    static constexpr const char* PauseInSeconds = "pauseInSeconds";
    static constexpr const char* CountALevel = "countALevel";
    static constexpr const char* CountForReward = "countForReward";
    static constexpr const char* CountForRewardFirstTimePerLevel = "countForRewardFirstTimePerLevel";

    /// Keeps the components that the present parameter names call for (with their values),
    /// adds the missing ones fresh (counter 0; `AdWaitUntil` at DateTime::MinValue, no pause)
    /// and removes every other component except `AdSettings` (`AdActive` included). Unknown
    /// names call for nothing. Raises no event for a kept component.
    static void UpdateSettings(ManageEntity& placement, const std::vector<std::string>& parameterNames);

    /// Sets `counter` to 0, in place, on every component of the entity that derives from
    /// `AdSettingsWithCounter`.
    static void ResetCounters(ManageEntity& placement);
};

}  // namespace qb
