#pragma once
// The ad rules: the global switches and pauses of interstitial and rewarded ads and, per
// placement, an active flag and named integer parameters. Every value can be replaced remotely by
// the console variable of the same name; a placement's remote value is a JSON object
// ({"active":true,"skipUntilLevel":5}). The placement entities of the manage context carry the
// counters and the pause their parameters ask for (AdSystemsUtils, model/manage/ads.h).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/manage/ads.h"

namespace qb {

namespace AdSettingsParamsIds {
inline constexpr const char* None = "none";
inline constexpr const char* SkipUntilLevel = "skipUntilLevel";
inline constexpr const char* PauseInSeconds = AdSystemsUtils::PauseInSeconds;
inline constexpr const char* SkipUntilWins = AdSystemsUtils::SkipUntilWins;
inline constexpr const char* SkipUntilLoses = AdSystemsUtils::SkipUntilLoses;
inline constexpr const char* CountALevel = AdSystemsUtils::CountALevel;
inline constexpr const char* ShowToPayers = "showToPayers";
inline constexpr const char* CountForReward = AdSystemsUtils::CountForReward;
inline constexpr const char* CountForRewardFirstTimePerLevel = AdSystemsUtils::CountForRewardFirstTimePerLevel;
/// The names the settings editor offers.
const std::vector<std::string>& AllInterstitialParams();
const std::vector<std::string>& AllRewardedParams();
}  // namespace AdSettingsParamsIds

class IAdsBalansSettings {
public:
    virtual ~IAdsBalansSettings() = default;
    virtual IInterstitialAdSettings* GetInterstitialAdSettings(const std::string& id) = 0;
    virtual std::vector<std::string> InterstitialIds() const = 0;
    virtual bool InterstitialsEnabled() const = 0;
    virtual bool RewardedResetInterstitialSettings() const = 0;
    virtual int InterstitialsPauseInSeconds() const = 0;
    virtual int InterstitialsPauseFromSessionStartInSeconds() const = 0;
    virtual int NoInterstitialsMinLevel() const = 0;
    virtual std::string NoInterstitialsProductId() const = 0;
    virtual IRewardedAdSettings* GetRewardedAdSettings(const std::string& id) = 0;
    virtual std::vector<std::string> RewardedIds() const = 0;
    virtual bool RewardedEnabled() const = 0;
};

class AdsBalansSettingsSO final : public IAdsBalansSettings {
public:
    class AdSettingsBase : public virtual IAdSettings {
    public:
        bool IsActive() const override { return _active; }
        bool TryGetValue(const std::string& paramId, int& value) const override;
        const std::map<std::string, int>& Params() const override { return _params; }
        /// {"active":...,<parameters in name order>} without spaces.
        std::string ToJson() const;
        /// Clears, then reads one object: "active" and integer parameters. Anything else (a text
        /// that is no object, a parameter that is no integer) leaves it cleared or skips the entry.
        void FromJson(const std::string& text, const std::string& source);

        bool _active = false;
        std::map<std::string, int> _params;
    };
    class InterstitialAdSettings final : public AdSettingsBase, public IInterstitialAdSettings {};
    class RewardedAdSettings final : public AdSettingsBase, public IRewardedAdSettings {};

    /// Bad entries are logged and skipped.
    static std::shared_ptr<AdsBalansSettingsSO> FromJson(const nlohmann::json& json);

    IInterstitialAdSettings* GetInterstitialAdSettings(const std::string& id) override;
    std::vector<std::string> InterstitialIds() const override;
    bool InterstitialsEnabled() const override;
    bool RewardedResetInterstitialSettings() const override;
    int InterstitialsPauseInSeconds() const override;
    int InterstitialsPauseFromSessionStartInSeconds() const override;
    int NoInterstitialsMinLevel() const override;
    std::string NoInterstitialsProductId() const override { return _noInterstitialsProductId; }
    IRewardedAdSettings* GetRewardedAdSettings(const std::string& id) override;
    std::vector<std::string> RewardedIds() const override;
    bool RewardedEnabled() const override;

    bool _interstitialsEnabled = true;
    bool _rewardedResetInterstitialSettings = false;
    int _pauseFromSessionStartInSeconds = 0;
    int _globalPauseInSeconds = 0;
    std::string _noInterstitialsProductId;
    int _noInterstitialsMinLevel = 0;
    std::vector<std::pair<std::string, std::unique_ptr<InterstitialAdSettings>>> _interstitials;
    std::map<std::string, std::string> _remoteCfgMethods;
    bool _rewardedEnabled = true;
    std::vector<std::pair<std::string, std::unique_ptr<RewardedAdSettings>>> _rewarded;

private:
    void RecordRemoteKeys();
    AdSettingsBase* Lookup(const std::string& id, AdSettingsBase* found);
};

/// The ad rules of the running game (null without the settings service or its section).
IAdsBalansSettings* CurrentAdsBalansSettings();

}  // namespace qb
