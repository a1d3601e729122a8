#pragma once
// The router: one ITracker that hands every report to its trackers in list order. Trackers that
// collect player data get every call too, but what they hand to their SDKs waits in the router's
// consent hold until the player has answered the consent step.
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "analytics/trackers/consent_hold.h"
#include "model/types/tracker.h"

namespace qb {

class TrackerAggregator : public ITracker {
public:
    /// Makes a T and appends it; the aggregator owns it.
    template <class T>
    T& AddTracker(bool heldUntilConsent = false) {
        auto tracker = std::make_unique<T>();
        T& ref = *tracker;
        if constexpr (std::is_base_of_v<ConsentHeldOutput, T>)
            if (heldUntilConsent) ref.HoldWith(&_consentHold);
        _trackers.push_back(std::move(tracker));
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

    /// Starts every tracker, each in its own guard: a failure is logged and reported to the crash
    /// reporter, and the next tracker still starts.
    void Init(const IAnalyticsSettings& settings) override;
    void SetDataGenerator(DataGenerator dataGenerator) override;
    /// Where the held trackers' SDK calls wait for the player's answer.
    ConsentHold& consentHold() { return _consentHold; }

    /// Runs `report` with a tracker's failure leaving the router at once (the trackers after it
    /// miss that call) and caught, logged and reported here, so that nothing above sees it.
    /// Outside such a boundary each tracker runs in its own guard and the next one still gets
    /// the call.
    template <class F>
    static void AtBoundary(const char* where, F&& report) {
        ++_boundaries;
        try {
            report();
        } catch (const std::exception& error) {
            BoundaryCaught(where, error.what());
        } catch (...) {
            BoundaryCaught(where, "unknown error");
        }
        --_boundaries;
    }

    // Every operation: the same call on each tracker in order.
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
    template <class F>
    void Each(const char* call, F&& f);
    static void BoundaryCaught(const char* where, const char* what);

    std::vector<std::unique_ptr<ITracker>> _trackers;
    ConsentHold _consentHold;
    static inline int _boundaries = 0;  ///< main thread only
};

/// The analytics service's router.
class AnalyticsRouter final : public TrackerAggregator {};

}  // namespace qb
