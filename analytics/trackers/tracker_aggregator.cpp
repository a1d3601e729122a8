#include "analytics/trackers/tracker_aggregator.h"

#include <exception>

#include "core/base/log.h"
#include "platform/sdk/crash_reports.h"

namespace qb {

void TrackerAggregator::Init(const IAnalyticsSettings& settings) {
    for (const auto& t : _trackers) {
        try {
            t->Init(settings);
        } catch (const std::exception& error) {
            Log::Error("Analytics", std::string("a tracker failed to start: ") + error.what());
            sdk::CrashReports::Exception(error.what());
        } catch (...) {
            Log::Error("Analytics", "a tracker failed to start");
            sdk::CrashReports::Exception("unknown error in a tracker's Init");
        }
    }
}

void TrackerAggregator::SetDataGenerator(DataGenerator dataGenerator) {
    for (const auto& t : _trackers) t->SetDataGenerator(dataGenerator);
}

void TrackerAggregator::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) {
    for (const auto& t : _trackers) t->SendEvent(eventName, data, forceSending);
}

void TrackerAggregator::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) {
    for (const auto& t : _trackers) t->SendEvent(eventName, data, forceSending);
}

void TrackerAggregator::ResumeSession() {
    for (const auto& t : _trackers) t->ResumeSession();
}

void TrackerAggregator::PauseSession() {
    for (const auto& t : _trackers) t->PauseSession();
}

void TrackerAggregator::SceneLoad(const std::string& sceneName) {
    for (const auto& t : _trackers) t->SceneLoad(sceneName);
}

void TrackerAggregator::SceneChanged(const std::string& sceneName) {
    for (const auto& t : _trackers) t->SceneChanged(sceneName);
}

void TrackerAggregator::ScreenChanged(const std::string& screenName) {
    for (const auto& t : _trackers) t->ScreenChanged(screenName);
}

void TrackerAggregator::TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result, bool isNetworkAvailible) {
    for (const auto& t : _trackers) t->TrackVideoAdsAvailible(adTtype, placement, result, isNetworkAvailible);
}

void TrackerAggregator::TrackAdRevenue(AdType adTtype, const std::string& placement, const IAdInfo* adInfo) {
    for (const auto& t : _trackers) t->TrackAdRevenue(adTtype, placement, adInfo);
}

void TrackerAggregator::TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result, bool isNetworkAvailible) {
    for (const auto& t : _trackers) t->TrackVideoAdsStarted(adTtype, placement, result, isNetworkAvailible);
}

void TrackerAggregator::TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result, bool isNetworkAvailible) {
    for (const auto& t : _trackers) t->TrackVideoAdsWatch(adTtype, placement, result, isNetworkAvailible);
}

void TrackerAggregator::TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price, const std::string& inappType, int quantity, const std::string& orderId) {
    for (const auto& t : _trackers) t->TrackPaymentSucceed(inappId, currency, price, inappType, quantity, orderId);
}

void TrackerAggregator::TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) {
    for (const auto& t : _trackers) t->TrackDiamondChange(itemId, category, amount);
}

void TrackerAggregator::TrackTutorialStep(int numStep, const std::string& stepName) {
    for (const auto& t : _trackers) t->TrackTutorialStep(numStep, stepName);
}

void TrackerAggregator::TrackTechicalStep(int numStep, const std::string& stepName, bool isFirstTime) {
    for (const auto& t : _trackers) t->TrackTechicalStep(numStep, stepName, isFirstTime);
}

void TrackerAggregator::TrackUnlockBuilding(const std::string& buildingId, int price, BuildingUnlockResult result) {
    for (const auto& t : _trackers) t->TrackUnlockBuilding(buildingId, price, result);
}

void TrackerAggregator::TrackLevelStart(int levelNum, const std::string& levelName, int levelCount, LevelType levelType, const LevelRuntimeBalance* levelBalance) {
    for (const auto& t : _trackers) t->TrackLevelStart(levelNum, levelName, levelCount, levelType, levelBalance);
}

void TrackerAggregator::TrackLevelFinish(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, LevelFinishResult result, int timeInSeconds, const LevelUsagesComponent& usages) {
    for (const auto& t : _trackers) t->TrackLevelFinish(levelNum, levelCount, levelType, levelInfo, result, timeInSeconds, usages);
}

void TrackerAggregator::TrackResultWindowShow(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, ResultWindowLevelResult result, const Rewards& rewards, PlayerActionInResultWindow action) {
    for (const auto& t : _trackers) t->TrackResultWindowShow(levelNum, levelCount, levelType, levelInfo, result, rewards, action);
}

void TrackerAggregator::TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) {
    for (const auto& t : _trackers) t->TrackWinLevelMiniGameFinish(levelName, countAds);
}

void TrackerAggregator::TrackSettingsAction(SettingsActionType type) {
    for (const auto& t : _trackers) t->TrackSettingsAction(type);
}

void TrackerAggregator::TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category, const IGoodsItem& item, bool spend) {
    for (const auto& t : _trackers) t->TrackGoodsChange(itemSource, category, item, spend);
}

void TrackerAggregator::TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, const PowerupComponent& pc) {
    for (const auto& t : _trackers) t->TrackPowerUpUse(levelNum, levelCount, levelType, levelInfo, pc);
}

void TrackerAggregator::TrackPowerUpGet(const std::string& from, ReasonForChangePowerups reason, const PowerupComponent& pc) {
    for (const auto& t : _trackers) t->TrackPowerUpGet(from, reason, pc);
}

void TrackerAggregator::TrackOfferStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    for (const auto& t : _trackers) t->TrackOfferStart(id, type, extraData);
}

void TrackerAggregator::TrackOfferEnd(const std::string& id, const std::string& type, bool bought, const AnalyticsValueMap* extraData) {
    for (const auto& t : _trackers) t->TrackOfferEnd(id, type, bought, extraData);
}

void TrackerAggregator::TrackOfferChainSlotBought(const std::string& id, int slot_number, const IOfferChainSlot& slot) {
    for (const auto& t : _trackers) t->TrackOfferChainSlotBought(id, slot_number, slot);
}

void TrackerAggregator::TrackQuestStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    for (const auto& t : _trackers) t->TrackQuestStart(id, type, extraData);
}

void TrackerAggregator::TrackQuestEnd(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    for (const auto& t : _trackers) t->TrackQuestEnd(id, type, extraData);
}

void TrackerAggregator::TrackAttributionChanged(const IAttributionData* attributionData) {
    for (const auto& t : _trackers) t->TrackAttributionChanged(attributionData);
}

}  // namespace qb
