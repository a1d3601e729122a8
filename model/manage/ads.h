#pragma once
// Ad placement state: a placement's settings (an active flag and named integer parameters),
// bringing a placement entity's counter and pause components in line with the names of its
// parameters, the rule tests both ad kinds share, and resetting the counters after a show.
#include <map>
#include <string>
#include <vector>

namespace qb {

class ManageEntity;

class IAdSettings {
public:
    virtual ~IAdSettings() = default;
    virtual bool IsActive() const = 0;
    /// False (value 0) when the parameter is absent.
    virtual bool TryGetValue(const std::string& paramId, int& value) const = 0;
    virtual const std::map<std::string, int>& Params() const = 0;
};
class IInterstitialAdSettings : public virtual IAdSettings {};
class IRewardedAdSettings : public virtual IAdSettings {};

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
    /// The same with the names of the settings' parameters (none without settings); nothing
    /// without an entity.
    static void UpdateSettings(ManageEntity* placement, const IAdSettings* settings);

    // The rule tests; a missing parameter, entity or component passes.
    /// "skipUntilLevel" below the current profile's `PermLevel`.
    static bool SkipUntilLevelIsOk(const IAdSettings* settings);
    /// "showToPayers" present and above 0.
    static bool ShowToPayers(const IAdSettings* settings);
    /// The placement's `AdWaitUntil` is not after now.
    static bool PauseIsOk(ManageEntity* placement, const IAdSettings* settings);
    static bool SkipUntilWinsIsOk(ManageEntity* placement, const IAdSettings* settings);
    static bool SkipUntilLosesIsOk(ManageEntity* placement, const IAdSettings* settings);

    /// Sets `counter` to 0, in place, on every component of the entity that derives from
    /// `AdSettingsWithCounter`.
    static void ResetCounters(ManageEntity& placement);
    /// One more level won / lost on the placement's counter, when it keeps one.
    static void CountWin(ManageEntity& placement);
    static void CountLoss(ManageEntity& placement);
};

}  // namespace qb
