#pragma once
// The event table: each typed report becomes a named event with a value map, handed to the
// concrete tracker's SendEvent. Concrete event trackers supply Init and the two SendEvent.
#include <string>

#include "model/types/tracker.h"

namespace qb {

class CommonTracker : public Tracker {
public:
    /// Fail as not implemented: a concrete event tracker overrides all three.
    void Init(const IAnalyticsSettings& settings) override;
    void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) override;
    void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) override;

    void TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result,
                                bool isNetworkAvailible) override;
    void TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result,
                              bool isNetworkAvailible) override;
    void TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result,
                            bool isNetworkAvailible) override;
    void TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) override;
    void TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                             const std::string& inappType, int quantity, const std::string& orderId) override;
    void TrackTutorialStep(int numStep, const std::string& stepName) override;
    void TrackTechicalStep(int numStep, const std::string& stepName, bool isFirstTime) override;
    void TrackUnlockBuilding(const std::string& buildingId, int price, BuildingUnlockResult result) override;
    void TrackLevelStart(int levelNum, const std::string& levelName, int levelCount, LevelType levelType,
                         const LevelRuntimeBalance* levelBalance) override;
    void TrackLevelFinish(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                          LevelFinishResult result, int timeInSeconds, const LevelUsagesComponent& usages) override;
    void TrackResultWindowShow(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                               ResultWindowLevelResult result, const Rewards& rewards,
                               PlayerActionInResultWindow action) override;
    void TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                         const PowerupComponent& pc) override;
    void TrackSettingsAction(SettingsActionType type) override;
    void TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category, const IGoodsItem& item,
                          bool spend) override;
    void TrackPowerUpGet(const std::string& from, ReasonForChangePowerups reason, const PowerupComponent& pc) override;
    void TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) override;
    void TrackOfferStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) override;
    void TrackOfferEnd(const std::string& id, const std::string& type, bool bought,
                       const AnalyticsValueMap* extraData) override;
    void TrackOfferChainSlotBought(const std::string& id, int slot_number, const IOfferChainSlot& slot) override;
    void TrackQuestStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) override;
    void TrackQuestEnd(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) override;

    /// "step_cancellation", "magic_wand", "dice", "add_slot", "drop3"; empty (logged) otherwise.
    static std::string GetPowerupName(const PowerupComponent& pc);
    /// Sets the reward key of a goods kind; a kind without one sets nothing.
    static void AddReward(ecs::Type type, int amount, AnalyticsValueMap& data);
    /// "03_intro": the step number with at least two digits, then the name.
    static std::string StepName(int numStep, const std::string& stepName);

protected:
    /// The 15 global values; a tracker that keeps them elsewhere overrides it.
    virtual void AddGlobalData(AnalyticsValueMap& data);
    /// The data generator's values, all zero and none without a generator.
    AdditionalAnalyticsData Generate() const;

private:
    void Send(const std::string& eventName, AnalyticsValueMap& data, bool force, bool globalFirst = false);
    void ValidateParamsCount(const std::string& eventName, const AnalyticsValueMap& data) const;
    static void AddLevelData(AnalyticsValueMap& data, int levelNum, const std::string& levelName, int levelCount,
                             LevelType levelType, const LevelRuntimeBalance* balance);
    static void AddVideoAdsData(AnalyticsValueMap& data, AdType adTtype, const std::string& placement,
                                bool isNetworkAvailible);
    void SendAction(const std::string& eventName, const std::string& action, const std::string& id,
                    const std::string& type, AnalyticsValueMap data);
};

}  // namespace qb
