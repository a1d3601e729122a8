/*
 * Fans each analytics call out to the trackers in `_trackers`, in the order they were added. The
 * reporting methods go through Each, which reads the static `_boundaries` counter to pick how a
 * failure is handled: at zero each tracker runs inside Guarded, above zero the exception travels
 * up to AtBoundary, which hands it to BoundaryCaught. Init uses Guarded whatever the counter says,
 * and SetDataGenerator uses neither path. Arguments are forwarded as received, so all trackers in
 * one call see the same objects.
 */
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
        // The log gets a sentence and the crash reporter a short form. With call "SendEvent" and
        // an error text "timeout", they read "a tracker failed in SendEvent: timeout" and
        // "SendEvent: timeout".
        Log::Error("Analytics", std::string("a tracker failed in ") + call + ": " + error.what());
        sdk::CrashReports::Exception(std::string(call) + ": " + error.what());
    } catch (...) {
        // A thrown value that is not a std::exception has no text to report. Without this branch
        // it would leave the loop in Each and the later trackers would miss the call.
        Log::Error("Analytics", std::string("a tracker failed in ") + call);
        sdk::CrashReports::Exception(std::string(call) + ": unknown error");
    }
}

}  // namespace

// An ordinary function, so that the AtBoundary template in the header can report without including
// the log and crash report headers. `where` is the name given to the boundary, not the tracker
// method that threw.
void TrackerAggregator::BoundaryCaught(const char* where, const char* what) {
    Log::Error("Analytics", std::string(where) + ": a tracker failed: " + what);
    sdk::CrashReports::Exception(std::string(where) + ": " + what);
}

// Being a template defined here, it can be instantiated only from this file; a caller elsewhere
// would need the definition moved to the header. Take three trackers of which the second throws:
// with `_boundaries` at 0 the first and third complete the call, with `_boundaries` at 1 only the
// first does.
template <class F>
void TrackerAggregator::Each(const char* call, F&& f) {
    // A tracker must not cause AddTracker to run from inside its call, since push_back can move
    // the vector's storage under this loop.
    for (const auto& t : _trackers) {
        // A count rather than a flag lets boundaries nest: when an inner one ends, 2 drops to 1
        // and the outer one still receives failures.
        if (_boundaries > 0) f(*t);
        else Guarded(call, [&] { f(*t); });
    }
}

// Bypasses Each so that a failed start cannot skip the later trackers even inside AtBoundary. A
// tracker whose Init threw stays in the list and keeps receiving calls.
void TrackerAggregator::Init(const IAnalyticsSettings& settings) {
    for (const auto& t : _trackers) Guarded("Init", [&] { t->Init(settings); });
}

// The generator is passed on as a named value, never moved, so the last tracker receives the same
// one as the first.
void TrackerAggregator::SetDataGenerator(DataGenerator dataGenerator) {
    for (const auto& t : _trackers) t->SetDataGenerator(dataGenerator);
}

// `data` may be null as far as this layer is concerned, but a bare nullptr fits both overloads and
// will not compile; the caller needs a typed pointer.
void TrackerAggregator::SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) {
    Each("SendEvent", [&](ITracker& t) { t.SendEvent(eventName, data, forceSending); });
}

void TrackerAggregator::SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) {
    Each("SendEvent", [&](ITracker& t) { t.SendEvent(eventName, data, forceSending); });
}

// The string is just a label for the log and crash report. Nothing looks a method up by it, so
// renaming a method means changing its label by hand.
void TrackerAggregator::ResumeSession() {
    Each("ResumeSession", [&](ITracker& t) { t.ResumeSession(); });
}

void TrackerAggregator::PauseSession() {
    Each("PauseSession", [&](ITracker& t) { t.PauseSession(); });
}

void TrackerAggregator::SceneLoad(const std::string& sceneName) {
    Each("SceneLoad", [&](ITracker& t) { t.SceneLoad(sceneName); });
}

void TrackerAggregator::SceneChanged(const std::string& sceneName) {
    Each("SceneChanged", [&](ITracker& t) { t.SceneChanged(sceneName); });
}

void TrackerAggregator::ScreenChanged(const std::string& screenName) {
    Each("ScreenChanged", [&](ITracker& t) { t.ScreenChanged(screenName); });
}

void TrackerAggregator::TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result, bool isNetworkAvailible) {
    Each("TrackVideoAdsAvailible", [&](ITracker& t) { t.TrackVideoAdsAvailible(adTtype, placement, result, isNetworkAvailible); });
}

// `adInfo` is forwarded without a null test, which leaves the handling of null to each tracker.
void TrackerAggregator::TrackAdRevenue(AdType adTtype, const std::string& placement, const IAdInfo* adInfo) {
    Each("TrackAdRevenue", [&](ITracker& t) { t.TrackAdRevenue(adTtype, placement, adInfo); });
}

void TrackerAggregator::TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result, bool isNetworkAvailible) {
    Each("TrackVideoAdsStarted", [&](ITracker& t) { t.TrackVideoAdsStarted(adTtype, placement, result, isNetworkAvailible); });
}

void TrackerAggregator::TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result, bool isNetworkAvailible) {
    Each("TrackVideoAdsWatch", [&](ITracker& t) { t.TrackVideoAdsWatch(adTtype, placement, result, isNetworkAvailible); });
}

// No arithmetic happens here: a price of 4.99 with quantity 2 reaches the trackers as 4.99 and 2,
// not as 9.98.
void TrackerAggregator::TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price, const std::string& inappType, int quantity, const std::string& orderId) {
    Each("TrackPaymentSucceed", [&](ITracker& t) { t.TrackPaymentSucceed(inappId, currency, price, inappType, quantity, orderId); });
}

void TrackerAggregator::TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) {
    Each("TrackDiamondChange", [&](ITracker& t) { t.TrackDiamondChange(itemId, category, amount); });
}

void TrackerAggregator::TrackTutorialStep(int numStep, const std::string& stepName) {
    Each("TrackTutorialStep", [&](ITracker& t) { t.TrackTutorialStep(numStep, stepName); });
}

void TrackerAggregator::TrackTechicalStep(int numStep, const std::string& stepName, bool isFirstTime) {
    Each("TrackTechicalStep", [&](ITracker& t) { t.TrackTechicalStep(numStep, stepName, isFirstTime); });
}

void TrackerAggregator::TrackUnlockBuilding(const std::string& buildingId, int price, BuildingUnlockResult result) {
    Each("TrackUnlockBuilding", [&](ITracker& t) { t.TrackUnlockBuilding(buildingId, price, result); });
}

void TrackerAggregator::TrackLevelStart(int levelNum, const std::string& levelName, int levelCount, LevelType levelType, const LevelRuntimeBalance* levelBalance) {
    Each("TrackLevelStart", [&](ITracker& t) { t.TrackLevelStart(levelNum, levelName, levelCount, levelType, levelBalance); });
}

// The lambda captures the caller's objects by reference, which is enough because the trackers are
// called before this returns. A tracker that keeps level data for later has to copy it.
void TrackerAggregator::TrackLevelFinish(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, LevelFinishResult result, int timeInSeconds, const LevelUsagesComponent& usages) {
    Each("TrackLevelFinish", [&](ITracker& t) { t.TrackLevelFinish(levelNum, levelCount, levelType, levelInfo, result, timeInSeconds, usages); });
}

void TrackerAggregator::TrackResultWindowShow(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, ResultWindowLevelResult result, const Rewards& rewards, PlayerActionInResultWindow action) {
    Each("TrackResultWindowShow", [&](ITracker& t) { t.TrackResultWindowShow(levelNum, levelCount, levelType, levelInfo, result, rewards, action); });
}

void TrackerAggregator::TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) {
    Each("TrackWinLevelMiniGameFinish", [&](ITracker& t) { t.TrackWinLevelMiniGameFinish(levelName, countAds); });
}

void TrackerAggregator::TrackSettingsAction(SettingsActionType type) {
    Each("TrackSettingsAction", [&](ITracker& t) { t.TrackSettingsAction(type); });
}

void TrackerAggregator::TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category, const IGoodsItem& item, bool spend) {
    Each("TrackGoodsChange", [&](ITracker& t) { t.TrackGoodsChange(itemSource, category, item, spend); });
}

void TrackerAggregator::TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo, const PowerupComponent& pc) {
    Each("TrackPowerUpUse", [&](ITracker& t) { t.TrackPowerUpUse(levelNum, levelCount, levelType, levelInfo, pc); });
}

void TrackerAggregator::TrackPowerUpGet(const std::string& from, ReasonForChangePowerups reason, const PowerupComponent& pc) {
    Each("TrackPowerUpGet", [&](ITracker& t) { t.TrackPowerUpGet(from, reason, pc); });
}

// No offer state is kept here, so starts and ends are not paired or filtered: a repeated start
// goes out again.
void TrackerAggregator::TrackOfferStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    Each("TrackOfferStart", [&](ITracker& t) { t.TrackOfferStart(id, type, extraData); });
}

void TrackerAggregator::TrackOfferEnd(const std::string& id, const std::string& type, bool bought, const AnalyticsValueMap* extraData) {
    Each("TrackOfferEnd", [&](ITracker& t) { t.TrackOfferEnd(id, type, bought, extraData); });
}

void TrackerAggregator::TrackOfferChainSlotBought(const std::string& id, int slot_number, const IOfferChainSlot& slot) {
    Each("TrackOfferChainSlotBought", [&](ITracker& t) { t.TrackOfferChainSlotBought(id, slot_number, slot); });
}

void TrackerAggregator::TrackQuestStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    Each("TrackQuestStart", [&](ITracker& t) { t.TrackQuestStart(id, type, extraData); });
}

void TrackerAggregator::TrackQuestEnd(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) {
    Each("TrackQuestEnd", [&](ITracker& t) { t.TrackQuestEnd(id, type, extraData); });
}

// Goes to the whole list; the tracker that TryGetAttributionTracker would find is not left out.
void TrackerAggregator::TrackAttributionChanged(const IAttributionData* attributionData) {
    Each("TrackAttributionChanged", [&](ITracker& t) { t.TrackAttributionChanged(attributionData); });
}

}  // namespace qb
