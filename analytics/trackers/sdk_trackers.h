/*
 * Declares trackers that each bind the common tracking interface to one SDK, or to the log. Every
 * class takes Init plus both SendEvent forms and overrides further calls where its target has a
 * use for them. State is small and comes from Init or an SDK callback, so Init has to run before
 * the rest. SentryTracker and AdjustTracker also derive from ConsentHeldOutput, and hand SDK calls
 * over as closures.
 */
#pragma once
// The trackers that adapt one SDK each: loading times, crash-report scope, attribution; and the
// unwired second attribution and analytics SDKs and the logging mock.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "analytics/trackers/common_tracker.h"
#include "analytics/trackers/consent_hold.h"
#include "model/profile/ProfileComponents.h"

namespace qb {

// Only pointers to these two are used here, so the full Contexts header is left to the source
// file.
class Contexts;
class ProfileEntity;

/// Loading times of scenes through the performance tuner.
class APTTracker final : public Tracker {
public:
    // The numbers are passed to the tuner as they are, so renumbering would change which scene a
    // loading time is recorded for. Invalid also stands for unknown names.
    enum class ZRScene { Invalid = 0, Loading = 1, Meta = 2, Core = 3 };
    void Init(const IAnalyticsSettings& settings) override;
    // Events say nothing about loading times, so both forms drop them.
    void SendEvent(const std::string&, const AnalyticsTextMap*, bool) override {}
    void SendEvent(const std::string&, const AnalyticsValueMap*, bool) override {}
    // Starts a measurement that SceneChanged ends; the two are meant to alternate.
    void SceneLoad(const std::string& sceneStr) override;
    void SceneChanged(const std::string& sceneStr) override;
    static ZRScene SceneStrToIndex(const std::string& sceneStr);

private:
    // Handles of the load in progress, 0 until the first SceneLoad. SceneChanged passes them back
    // to the tuner to stop that load.
    std::uint64_t _groupHandle = 0;
    std::uint64_t _eventHandle = 0;
};

/// Keeps the crash reporter's tags and attachment current and leaves breadcrumbs of events. The
/// player's save goes with reports only once the player has consented to data collection.
class SentryTracker final : public Tracker,
                            public ConsentHeldOutput,
                            public IAnyProfileReadyListener,
                            public IPermLevelListener,
                            public IPermLevelBListener,
                            public IPermLevelPackListener {
public:
    // Needed because the tracker registers itself by plain pointer with profile entities.
    ~SentryTracker() override;
    // Subscribes at once if the profile is ready, otherwise waits for OnAnyProfileReady.
    void Init(const IAnalyticsSettings& settings) override;
    void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) override;
    void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) override;
    // Ends the wait begun by Init, hands over the save as an attachment and subscribes to the
    // level values.
    void OnAnyProfileReady(ProfileEntity* entity) override;
    void OnPermLevel(ProfileEntity* entity, int value) override;
    void OnPermLevelB(ProfileEntity* entity, int value) override;
    void OnPermLevelPack(ProfileEntity* entity, const std::string& value) override;

private:
    // Needs _contexts to be set, and does nothing when the profile has no current entity.
    void InstallListener();
    // The shared instance seen by Init, null before that; the destructor compares it with the
    // current one.
    Contexts* _contexts = nullptr;
    // Created and destroyed by this tracker, and set only while it waits for the profile.
    ProfileEntity* _listener = nullptr;
    // Belongs to the profile: the destructor takes the listeners off it but never destroys it.
    ProfileEntity* _subscribed = nullptr;
};

/// Install attribution, purchases and ad revenue through the attribution SDK.
class AdjustTracker final : public Tracker, public IAttributionTracker, public ConsentHeldOutput {
public:
    // Holds what the SDK reported. An optional keeps a value that was not reported apart from an
    // empty one.
    class AdjustAttributionData final : public IAttributionData {
    public:
        AdjustAttributionData(std::optional<std::string> source, std::optional<std::string> name)
            : _campaignSource(std::move(source)), _campaignName(std::move(name)) {}
        // The pointer leads into this object, so it is valid no longer than the object; null means
        // not reported.
        const std::string* CampaignSource() const override { return _campaignSource ? &*_campaignSource : nullptr; }
        const std::string* CampaignName() const override { return _campaignName ? &*_campaignName : nullptr; }

    private:
        std::optional<std::string> _campaignSource, _campaignName;
    };

    void Init(const IAnalyticsSettings& settings) override;
    void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) override;
    void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) override;
    // Sent as an event under _purchaseEventToken, with price, currency and product id.
    void TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                             const std::string& inappType, int quantity, const std::string& orderId) override;
    // Sends nothing unless the console variable is on and the info is an AdInfoApplovinMax.
    void TrackAdRevenue(AdType adTtype, const std::string& placement, const IAdInfo* adInfo) override;
    void PauseSession() override { Pause(true); }
    void ResumeSession() override { Pause(false); }

    // Null until the first attribution arrives. The next one replaces the object, so callers
    // should not keep the pointer.
    const IAttributionData* AttributionData() const override { return _attributionData.get(); }
    // Adds a callback next to those already registered; it runs from the next attribution on.
    void SetAttributionChangedCb(AttributionChangedCb cb) override;

private:
    void Pause(bool paused);
    // Read from the settings in Init and used for purchases.
    std::string _purchaseEventToken;
    std::unique_ptr<AdjustAttributionData> _attributionData;
    // Called in the order they were added; empty ones are skipped.
    std::vector<AttributionChangedCb> _OnAttributionChangedCb;
};

/// A second attribution SDK (built, not wired).
class AppsFlyerTracker final : public Tracker {
public:
    // Starts the SDK and then its ad revenue part; calls go out directly, without Report.
    void Init(const IAnalyticsSettings& settings) override;
    void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) override;
    void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) override;
    // Builds an "af_purchase" event and sends it through the text form of SendEvent.
    void TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                             const std::string& inappType, int quantity, const std::string& orderId) override;
    void TrackAdRevenue(AdType adTtype, const std::string& placement, const IAdInfo* adInfo) override;
};

/// A second analytics SDK (built, not wired): the event table with the global values.
class AppMetricaTracker final : public CommonTracker {
public:
    void Init(const IAnalyticsSettings& settings) override;
    // Not part of the overridden pair; it reports the bare event and sends the buffer at once.
    void SendEvent(const std::string& eventName);
    void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) override;
    // The text form ends up here when it has data, so this is where parameters are built and
    // forceSending is honoured.
    void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) override;
    void ResumeSession() override;
    void PauseSession() override;

private:
    // Set by Init; until then pausing and resuming are logged but do not reach the SDK.
    bool _client = false;
};

/// Logs every call (built, not wired).
class MockTracker final : public Tracker {
public:
    // Here and below a call becomes one log line with the method's name and its arguments as text.
    void Init(const IAnalyticsSettings& settings) override;
    void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) override;
    void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) override;
    void TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) override;
    void TrackLevelFinish(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                          LevelFinishResult result, int timeInSeconds, const LevelUsagesComponent& usages) override;
    void TrackLevelStart(int levelNum, const std::string& levelName, int levelCount, LevelType levelType,
                         const LevelRuntimeBalance* levelBalance) override;
    void TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                             const std::string& inappType, int quantity, const std::string& orderId) override;
    void TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category, const IGoodsItem& item,
                          bool spend) override;
    void TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                         const PowerupComponent& pc) override;
    // The rewards are written out as a list within the line, in the order given.
    void TrackResultWindowShow(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                               ResultWindowLevelResult result, const Rewards& rewards,
                               PlayerActionInResultWindow action) override;
    void TrackSettingsAction(SettingsActionType type) override;
    void TrackTechicalStep(int numStep, const std::string& stepName, bool isFirstTime) override;
    void TrackTutorialStep(int numStep, const std::string& stepName) override;
    void TrackUnlockBuilding(const std::string& buildingId, int price, BuildingUnlockResult result) override;
    void TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result,
                                bool isNetworkAvailible) override;
    void TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result,
                              bool isNetworkAvailible) override;
    void TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result,
                            bool isNetworkAvailible) override;
    void TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) override;
};

}  // namespace qb
