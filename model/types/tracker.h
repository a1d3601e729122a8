/*
 * Defines the calls through which game events reach the analytics back ends, and a base class with
 * empty overrides, so that a back end writes code only for the events it reports. Values common to
 * events are not arguments of each call: a tracker receives a generator function and calls it for
 * a snapshot. Install attribution has an interface of its own, which shares its data type with the
 * tracker's attribution call.
 */
#pragma once
// The tracker interface every analytics back end implements (the analytics library). Game code
// reports through the analytics service's router, which calls the same operation on each tracker in
// turn.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/types/analytics_values.h"
#include "core/values/decimal.h"
#include "model/types/enums.h"
#include "foundation/ecs/types.h"

namespace qb {

// Declarations are enough here because these types are passed by reference or pointer; a tracker
// that reads their fields must include the defining headers.
struct LevelRuntimeBalance;
struct LevelInfoComponent;
struct LevelUsagesComponent;
struct PowerupComponent;
class IGoodsItem;
class IAdInfo;
class IOfferChainSlot;

/// The keys of the SDKs, set per build in "Analytics Settings"; never logged.
class IAnalyticsSettings {
public:
    virtual ~IAnalyticsSettings() = default;
    virtual std::string AppsFlyerDevKey() const = 0;
    virtual std::string AppMetricaKey() const = 0;
    virtual std::string AdjustKey() const = 0;
    virtual std::string AdjustPurchaseEventToken() const = 0;
};

// A class derived directly from this must define every operation; one derived from Tracker must
// define just Init and both SendEvent overloads.
class ITracker {
public:
    enum class AdsAvailibleResult { SUCCESS = 0, NOT_AVAILIBLE = 1 };
    enum class AdsStartResult { START = 0, CANCEL = 1 };
    // Has the same three outcomes and numbers as AdAction, but is a separate scoped type, so
    // passing one for the other needs an explicit conversion.
    enum class AdsWatchResult { Watched = 0, Clicked = 1, Canceled = 2 };
    enum class ReasonForChangeDiamond { BuyItem = 0, Reward = 1, Ads = 2, Purchase = 3 };
    enum class ReasonForChangeGoods { BuyItem = 0, Reward = 1, Ads = 2, Purchase = 3, PlayerUse = 4 };
    // Numbered unlike the two enums above: Reward is 0 here and 1 there, so a cast between them
    // would change the reason.
    enum class ReasonForChangePowerups { Reward = 0, Ads = 1, Purchase = 2 };
    enum class PlayerActionInResultWindow { Revive = 0, Cancel = 1, GetReward = 2, Restart = 3, ReturnHome = 4 };
    enum class BuildingUnlockResult { Unlocked = 0, LevelCompleted = 1 };
    enum class LevelType { Regular = 0, Special = 1 };
    enum class LevelFinishResult { Win = 0, Lose = 1, Leave = 2, Restart = 3, CloseGame = 4 };
    // Narrower than LevelFinishResult: Leave, Restart and CloseGame have no counterpart here.
    enum class ResultWindowLevelResult { Win = 0, Lose = 1 };
    // Off precedes on for sounds and music, but on precedes off for vibration: MUSIC_ON is 3,
    // VIBRATION_ON is 4. The value therefore cannot be computed as a base plus the switch state.
    enum class SettingsActionType {
        SOUNDS_OFF = 0, SOUNDS_ON = 1, MUSIC_OFF = 2, MUSIC_ON = 3, VIBRATION_ON = 4, VIBRATION_OFF = 5,
        CHANGE_LANGUAGE = 6, PRESS_CONTINUE = 7, PRESS_RESTART = 8, PRESS_HOME = 9
    };

    /// The global values that go with every event.
    struct AdditionalAnalyticsData {
        // The numbers and switches have initializers, so a generator that fills only some fields
        // hands over zeros and false, not indeterminate values.
        int levelCompletedCount = 0;
        int globalLevelStartCount = 0;
        int playTimeInSeconds = 0;
        bool isPersonSpentMoneyInGame = false;
        int diamondAmount = 0;
        int starAmount = 0;
        int heartsAmount = 0;
        bool isImmortal = false;
        int powerupUndoAmount = 0;
        int powerupHintAmount = 0;
        int powerupRandAmount = 0;
        int powerupDrop3Amount = 0;
        int powerupSlotAmount = 0;
        std::string currentScene;
        std::string currentScreen;
    };
    using DataGenerator = std::function<AdditionalAnalyticsData()>;
    /// Goods kinds and amounts in the order the window shows them.
    using Rewards = std::vector<std::pair<ecs::Type, int>>;

    class IAttributionData {
    public:
        virtual ~IAttributionData() = default;
        /// Empty optional texts: the source or the name is unknown.
        virtual const std::string* CampaignSource() const = 0;
        // A raw pointer does not prolong the text's life; copy the text if it must outlast the
        // attribution object.
        virtual const std::string* CampaignName() const = 0;
    };

    virtual ~ITracker() = default;

    virtual void Init(const IAnalyticsSettings& settings) = 0;
    // A bare nullptr for data does not compile, as it fits both overloads equally; a null needs
    // one of the map pointer types. A derived class that declares only one overload hides the
    // other from calls made through that class.
    virtual void SendEvent(const std::string& eventName, const AnalyticsTextMap* data, bool forceSending) = 0;
    virtual void SendEvent(const std::string& eventName, const AnalyticsValueMap* data, bool forceSending) = 0;
    virtual void ResumeSession() = 0;
    virtual void PauseSession() = 0;
    virtual void SceneLoad(const std::string& sceneName) = 0;
    virtual void SceneChanged(const std::string& sceneName) = 0;
    virtual void ScreenChanged(const std::string& screenName) = 0;
    // Takes a function, not values, so a tracker gets the counters as they stand when it calls the
    // function.
    virtual void SetDataGenerator(DataGenerator dataGenerator) = 0;
    virtual void TrackVideoAdsAvailible(AdType adTtype, const std::string& placement, AdsAvailibleResult result,
                                        bool isNetworkAvailible) = 0;
    // The ad info is lent through a raw pointer; a tracker that reports later should copy the
    // values it needs.
    virtual void TrackAdRevenue(AdType adTtype, const std::string& placement, const IAdInfo* adInfo) = 0;
    virtual void TrackVideoAdsStarted(AdType adTtype, const std::string& placement, AdsStartResult result,
                                      bool isNetworkAvailible) = 0;
    virtual void TrackVideoAdsWatch(AdType adTtype, const std::string& placement, AdsWatchResult result,
                                    bool isNetworkAvailible) = 0;
    virtual void TrackPaymentSucceed(const std::string& inappId, const std::string& currency, Decimal price,
                                     const std::string& inappType, int quantity, const std::string& orderId) = 0;
    virtual void TrackDiamondChange(const std::string& itemId, ReasonForChangeDiamond category, int amount) = 0;
    virtual void TrackTutorialStep(int numStep, const std::string& stepName) = 0;
    virtual void TrackTechicalStep(int numStep, const std::string& stepName, bool isFirstTime) = 0;
    virtual void TrackUnlockBuilding(const std::string& buildingId, int price, BuildingUnlockResult result) = 0;
    // The balance is a pointer and so can be absent, while the level finish call takes its records
    // by reference and cannot do without them.
    virtual void TrackLevelStart(int levelNum, const std::string& levelName, int levelCount, LevelType levelType,
                                 const LevelRuntimeBalance* levelBalance) = 0;
    // The level's balance travels inside levelInfo here, not as an argument of its own.
    virtual void TrackLevelFinish(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                                  LevelFinishResult result, int timeInSeconds, const LevelUsagesComponent& usages) = 0;
    // Needs the player's action, so it can be called only once the choice is known, not when the
    // window opens.
    virtual void TrackResultWindowShow(int levelNum, int levelCount, LevelType levelType,
                                       const LevelInfoComponent& levelInfo, ResultWindowLevelResult result,
                                       const Rewards& rewards, PlayerActionInResultWindow action) = 0;
    virtual void TrackWinLevelMiniGameFinish(const std::string& levelName, int countAds) = 0;
    virtual void TrackSettingsAction(SettingsActionType type) = 0;
    // The item supplies the kind and the amount through Type() and Amount(); spend carries the
    // direction separately.
    virtual void TrackGoodsChange(const std::string& itemSource, ReasonForChangeGoods category, const IGoodsItem& item,
                                  bool spend) = 0;
    virtual void TrackPowerUpUse(int levelNum, int levelCount, LevelType levelType, const LevelInfoComponent& levelInfo,
                                 const PowerupComponent& pc) = 0;
    virtual void TrackPowerUpGet(const std::string& from, ReasonForChangePowerups reason, const PowerupComponent& pc) = 0;
    virtual void TrackOfferStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) = 0;
    virtual void TrackOfferEnd(const std::string& id, const std::string& type, bool bought,
                               const AnalyticsValueMap* extraData) = 0;
    virtual void TrackOfferChainSlotBought(const std::string& id, int slot_number, const IOfferChainSlot& slot) = 0;
    virtual void TrackQuestStart(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) = 0;
    virtual void TrackQuestEnd(const std::string& id, const std::string& type, const AnalyticsValueMap* extraData) = 0;
    // The same data type comes from AttributionData(), which is null while nothing is known, so an
    // override should test the pointer before reading it.
    virtual void TrackAttributionChanged(const IAttributionData* attributionData) = 0;
};

/// A tracker that learns the install attribution.
class IAttributionTracker {
public:
    using AttributionChangedCb = std::function<void(const ITracker::IAttributionData*)>;
    // Not related to ITracker by inheritance; given an ITracker pointer, a dynamic_cast shows
    // whether the object implements this interface too.
    virtual ~IAttributionTracker() = default;
    /// Null while no attribution is known.
    virtual const ITracker::IAttributionData* AttributionData() const = 0;
    // The interface promises no call for attribution learned earlier, so whoever sets the callback
    // late should also read AttributionData().
    virtual void SetAttributionChangedCb(AttributionChangedCb cb) = 0;
};

/// The base of every tracker: each operation but Init and the two SendEvent does nothing.
class Tracker : public ITracker {
public:
    // The one override here that does something: it keeps the generator for derived classes,
    // replacing an earlier one.
    void SetDataGenerator(DataGenerator dataGenerator) override { _dataGenerator = std::move(dataGenerator); }
    // From here on the bodies are empty. Mark overrides in derived trackers with `override`:
    // otherwise a signature that differs slightly compiles, this empty version stays in effect and
    // the event is lost silently.
    void ResumeSession() override {}
    void PauseSession() override {}
    void SceneLoad(const std::string&) override {}
    void SceneChanged(const std::string&) override {}
    void ScreenChanged(const std::string&) override {}
    void TrackVideoAdsAvailible(AdType, const std::string&, AdsAvailibleResult, bool) override {}
    void TrackAdRevenue(AdType, const std::string&, const IAdInfo*) override {}
    void TrackVideoAdsStarted(AdType, const std::string&, AdsStartResult, bool) override {}
    void TrackVideoAdsWatch(AdType, const std::string&, AdsWatchResult, bool) override {}
    void TrackPaymentSucceed(const std::string&, const std::string&, Decimal, const std::string&, int,
                             const std::string&) override {}
    void TrackDiamondChange(const std::string&, ReasonForChangeDiamond, int) override {}
    void TrackTutorialStep(int, const std::string&) override {}
    void TrackTechicalStep(int, const std::string&, bool) override {}
    void TrackUnlockBuilding(const std::string&, int, BuildingUnlockResult) override {}
    void TrackLevelStart(int, const std::string&, int, LevelType, const LevelRuntimeBalance*) override {}
    void TrackLevelFinish(int, int, LevelType, const LevelInfoComponent&, LevelFinishResult, int,
                          const LevelUsagesComponent&) override {}
    void TrackResultWindowShow(int, int, LevelType, const LevelInfoComponent&, ResultWindowLevelResult, const Rewards&,
                               PlayerActionInResultWindow) override {}
    void TrackWinLevelMiniGameFinish(const std::string&, int) override {}
    void TrackSettingsAction(SettingsActionType) override {}
    void TrackGoodsChange(const std::string&, ReasonForChangeGoods, const IGoodsItem&, bool) override {}
    void TrackPowerUpUse(int, int, LevelType, const LevelInfoComponent&, const PowerupComponent&) override {}
    void TrackPowerUpGet(const std::string&, ReasonForChangePowerups, const PowerupComponent&) override {}
    void TrackOfferStart(const std::string&, const std::string&, const AnalyticsValueMap*) override {}
    void TrackOfferEnd(const std::string&, const std::string&, bool, const AnalyticsValueMap*) override {}
    void TrackOfferChainSlotBought(const std::string&, int, const IOfferChainSlot&) override {}
    void TrackQuestStart(const std::string&, const std::string&, const AnalyticsValueMap*) override {}
    void TrackQuestEnd(const std::string&, const std::string&, const AnalyticsValueMap*) override {}
    void TrackAttributionChanged(const IAttributionData*) override {}

protected:
    // Empty until SetDataGenerator is called. Calling an empty std::function throws
    // std::bad_function_call, so a derived tracker must test it first.
    DataGenerator _dataGenerator;
};

}  // namespace qb
