#include "analytics/trackers/tracker_aggregator.h"

#include <exception>

#include "core/base/log.h"
#include "platform/sdk/crash_reports.h"

namespace qb {
namespace {

// One failing tracker neither stops the others nor reaches the game.
template <class F>
void Guarded(const char* call, F&& f) {
    try {
        f();
    } catch (const std::exception& error) {
        Log::Error("Analytics", std::string("a tracker failed in ") + call + ": " + error.what());
        sdk::CrashReports::Exception(std::string(call) + ": " + error.what());
    } catch (...) {
        Log::Error("Analytics", std::string("a tracker failed in ") + call);
        sdk::CrashReports::Exception(std::string(call) + ": unknown error");
    }
}

}  // namespace

void TrackerAggregator::Init(const IAnalyticsSettings& settings) {
    _settings = &settings;
    for (ITracker* t : _live) Guarded("Init", [&] { t->Init(settings); });
}

void TrackerAggregator::StartHeld() {
    if (!_settings) return;
    std::vector<ITracker*> live;
    for (std::size_t i = 0; i < _trackers.size(); ++i) {
        ITracker* t = _trackers[i].get();
        if (_held[i]) {
            _held[i] = false;
            Guarded("Init", [&] { t->Init(*_settings); });
        }
        live.push_back(t);
    }
    _live = std::move(live);
}

bool TrackerAggregator::IsLive(const ITracker& tracker) const {
    for (const ITracker* t : _live)
        if (t == &tracker) return true;
    return false;
}

void TrackerAggregator::SetDataGenerator(DataGenerator dataGenerator) {
    for (const auto& t : _trackers) t->SetDataGenerator(dataGenerator);
}

void TrackerAggregator::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) {
    for (ITracker* t : _live) Guarded("SendEvent", [&] { t->SendEvent(eventName, data, forceSending); });
}

void TrackerAggregator::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) {
    for (ITracker* t : _live) Guarded("SendEvent", [&] { t->SendEvent(eventName, data, forceSending); });
}

void TrackerAggregator::ResumeSession() {
    for (ITracker* t : _live) Guarded("ResumeSession", [&] { t->ResumeSession(); });
}

void TrackerAggregator::PauseSession() {
    for (ITracker* t : _live) Guarded("PauseSession", [&] { t->PauseSession(); });
}

void TrackerAggregator::SceneLoad(const std::string& sceneName) {
    for (ITracker* t : _live) Guarded("SceneLoad", [&] { t->SceneLoad(sceneName); });
}

void TrackerAggregator::SceneChanged(const std::string& sceneName) {
    for (ITracker* t : _live) Guarded("SceneChanged", [&] { t->SceneChanged(sceneName); });
}

void TrackerAggregator::ScreenChanged(const std::string& screenName) {
    for (ITracker* t : _live) Guarded("ScreenChanged", [&] { t->ScreenChanged(screenName); });
}

void TrackerAggregator::TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result, bool isNetworkAvailible) {
    for (ITracker* t : _live) Guarded("TrackVideoAdsAvailible", [&] { t->TrackVideoAdsAvailible(adTtype, placement, result, isNetworkAvailible); });
}

void TrackerAggregator::TrackAdRevenue(AdType adTtype, const std::string& placement, const IAdInfo* adInfo) {
    for (ITracker* t : _live) Guarded("TrackAdRevenue", [&] { t->TrackAdRevenue(adTtype, placement, adInfo); });
}

void TrackerAggregator::TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result, bool isNetworkAvailible) {
    for (ITracker* t : _live) Guarded("TrackVideoAdsStarted", [&] { t->TrackVideoAdsStarted(adTtype, placement, result, isNetworkAvailible); });
}

void TrackerAggregator::TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result, bool isNetworkAvailible) {
    for (ITracker* t : _live) Guarded("TrackVideoAdsWatch", [&] { t->TrackVideoAdsWatch(adTtype, placement, result, isNetworkAvailible); });
}

void TrackerAggregator::TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price, const std::string& inappType, int quantity, const std::string& orderId) {
    for (ITracker* t : _live) Guarded("TrackPaymentSucceed", [&] { t->TrackPaymentSucceed(inappId, currency, price, inappType, quantity, orderId); });
}

void TrackerAggregator::TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) {
    for (ITracker* t : _live) Guarded("TrackDiamondChange", [&] { t->TrackDiamondChange(itemId, category, amount); });
}

void TrackerAggregator::TrackTutorialStep(int numStep, const std::string& stepName) {
    for (ITracker* t : _live) Guarded("TrackTutorialStep", [&] { t->TrackTutorialStep(numStep, stepName); });
}

void TrackerAggregator::TrackTechicalStep(int numStep, const std::string& stepName, bool isFirstTime) {
    for (ITracker* t : _live) Guarded("TrackTechicalStep", [&] { t->TrackTechicalStep(numStep, stepName, isFirstTime); });
}

void TrackerAggregator::TrackUnlockBuilding(const std::string& buildingId, int price, BuildingUnlockResult result) {
    for (ITracker* t : _live) Guarded("TrackUnlockBuilding", [&] { t->TrackUnlockBuilding(buildingId, price, result); });
}

void TrackerAggregator::TrackLevelStart(int levelNum, const std::string& levelName, int levelCount, LevelType levelType, const LevelRuntimeBalance* levelBalance) {
    for (ITracker* t : _live) Guarded("TrackLevelStart", [&] { t->TrackLevelStart(levelNum, levelName, levelCount, levelType, levelBalance); });
}

void TrackerAggregator::TrackLevelFinish(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, LevelFinishResult result, int timeInSeconds, const LevelUsagesComponent& usages) {
    for (ITracker* t : _live) Guarded("TrackLevelFinish", [&] { t->TrackLevelFinish(levelNum, levelCount, levelType, levelInfo, result, timeInSeconds, usages); });
}

void TrackerAggregator::TrackResultWindowShow(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, ResultWindowLevelResult result, const Rewards& rewards, PlayerActionInResultWindow action) {
    for (ITracker* t : _live) Guarded("TrackResultWindowShow", [&] { t->TrackResultWindowShow(levelNum, levelCount, levelType, levelInfo, result, rewards, action); });
}

void TrackerAggregator::TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) {
    for (ITracker* t : _live) Guarded("TrackWinLevelMiniGameFinish", [&] { t->TrackWinLevelMiniGameFinish(levelName, countAds); });
}

void TrackerAggregator::TrackSettingsAction(SettingsActionType type) {
    for (ITracker* t : _live) Guarded("TrackSettingsAction", [&] { t->TrackSettingsAction(type); });
}

void TrackerAggregator::TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category, const IGoodsItem& item, bool spend) {
    for (ITracker* t : _live) Guarded("TrackGoodsChange", [&] { t->TrackGoodsChange(itemSource, category, item, spend); });
}

void TrackerAggregator::TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, const PowerupComponent& pc) {
    for (ITracker* t : _live) Guarded("TrackPowerUpUse", [&] { t->TrackPowerUpUse(levelNum, levelCount, levelType, levelInfo, pc); });
}

void TrackerAggregator::TrackPowerUpGet(const std::string& from, ReasonForChangePowerups reason, const PowerupComponent& pc) {
    for (ITracker* t : _live) Guarded("TrackPowerUpGet", [&] { t->TrackPowerUpGet(from, reason, pc); });
}

void TrackerAggregator::TrackOfferStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    for (ITracker* t : _live) Guarded("TrackOfferStart", [&] { t->TrackOfferStart(id, type, extraData); });
}

void TrackerAggregator::TrackOfferEnd(const std::string& id, const std::string& type, bool bought, const AnalyticsValueMap* extraData) {
    for (ITracker* t : _live) Guarded("TrackOfferEnd", [&] { t->TrackOfferEnd(id, type, bought, extraData); });
}

void TrackerAggregator::TrackOfferChainSlotBought(const std::string& id, int slot_number, const IOfferChainSlot& slot) {
    for (ITracker* t : _live) Guarded("TrackOfferChainSlotBought", [&] { t->TrackOfferChainSlotBought(id, slot_number, slot); });
}

void TrackerAggregator::TrackQuestStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    for (ITracker* t : _live) Guarded("TrackQuestStart", [&] { t->TrackQuestStart(id, type, extraData); });
}

void TrackerAggregator::TrackQuestEnd(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    for (ITracker* t : _live) Guarded("TrackQuestEnd", [&] { t->TrackQuestEnd(id, type, extraData); });
}

void TrackerAggregator::TrackAttributionChanged(const IAttributionData* attributionData) {
    for (ITracker* t : _live) Guarded("TrackAttributionChanged", [&] { t->TrackAttributionChanged(attributionData); });
}

}  // namespace qb
