#pragma once
// The router: one ITracker that hands every report to its trackers in list order. Trackers that
// collect player data are held: they get no Init and no report until StartHeld, which the
// analytics service calls once the player's consent is known.
#include <memory>
#include <vector>

#include "model/types/tracker.h"

namespace qb {

class TrackerAggregator : public ITracker {
public:
    /// Makes a T and appends it; the aggregator owns it.
    template <class T>
    T& AddTracker(bool heldUntilConsent = false) {
        auto tracker = std::make_unique<T>();
        T& ref = *tracker;
        _trackers.push_back(std::move(tracker));
        _held.push_back(heldUntilConsent);
        if (!heldUntilConsent) _live.push_back(&ref);
        return ref;
    }
    /// The first tracker that is a T and an attribution tracker.
    template <class T>
    bool TryGetAttributionTracker(T*& res) const {
        res = nullptr;
        for (const auto& t : _trackers) {
            auto* typed = dynamic_cast<T*>(t.get());
            if (typed && dynamic_cast<IAttributionTracker*>(typed)) {
                res = typed;
                return true;
            }
        }
        return false;
    }
    const std::vector<std::unique_ptr<ITracker>>& trackers() const { return _trackers; }

    /// Starts the trackers that are not held; the settings must outlive the router.
    void Init(const IAnalyticsSettings& settings) override;
    /// Starts the held trackers (once, after Init) in list order; later reports reach them too.
    void StartHeld();
    bool IsLive(const ITracker& tracker) const;
    void SetDataGenerator(DataGenerator dataGenerator) override;

    // Every operation: the same call on each tracker in order, each in its own guard: a failure
    // is logged and reported to the crash reporter, and the next tracker still gets the call.
    void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) override;
    void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) override;
    void ResumeSession() override;
    void PauseSession() override;
    void SceneLoad(const std::string& sceneName) override;
    void SceneChanged(const std::string& sceneName) override;
    void ScreenChanged(const std::string& screenName) override;
    void TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result,
                                bool isNetworkAvailible) override;
    void TrackAdRevenue(AdType adTtype, const std::string& placement, const IAdInfo* adInfo) override;
    void TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result,
                              bool isNetworkAvailible) override;
    void TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result,
                            bool isNetworkAvailible) override;
    void TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                             const std::string& inappType, int quantity, const std::string& orderId) override;
    void TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) override;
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
    void TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) override;
    void TrackSettingsAction(SettingsActionType type) override;
    void TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category, const IGoodsItem& item,
                          bool spend) override;
    void TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                         const PowerupComponent& pc) override;
    void TrackPowerUpGet(const std::string& from, ReasonForChangePowerups reason, const PowerupComponent& pc) override;
    void TrackOfferStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) override;
    void TrackOfferEnd(const std::string& id, const std::string& type, bool bought,
                       const AnalyticsValueMap* extraData) override;
    void TrackOfferChainSlotBought(const std::string& id, int slot_number, const IOfferChainSlot& slot) override;
    void TrackQuestStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) override;
    void TrackQuestEnd(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) override;
    void TrackAttributionChanged(const IAttributionData* attributionData) override;

private:
    std::vector<std::unique_ptr<ITracker>> _trackers;
    std::vector<bool> _held;
    std::vector<ITracker*> _live;  ///< the trackers that get reports, in list order
    const IAnalyticsSettings* _settings = nullptr;
};

/// The analytics service's router.
class AnalyticsRouter final : public TrackerAggregator {};

}  // namespace qb
