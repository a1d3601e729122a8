#pragma once
// UITriggerFeature: the whole trigger queue as one system group (the emitters, the lock and
// back-button systems, the queue system, the eight rules that decide which popups follow each
// moment of the game, the hold that keeps the next popup waiting while a modal screen is up, and
// the two clean-up systems).
//
// The actions that belong to later subsystems (the level-win popup, the piggy bank, the
// competitions, ads, offers, the daily bonus, the map) plug in through UITriggerPlugins; a
// missing one simply takes nothing, so its step is skipped.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ids/offer_id.h"
#include "core/systems/feature.h"
#include "core/values/time_span.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class Contexts;
class ManageEntity;
class UIEmitterScreenSystem;
class UIEmitterSceneReadySystem;
class UIBackButtonSystem;
class UILockRequestSystem;
class UITriggerQueueHoldSystem;

/// One goods item of a present: the goods kind (the economy's component name) and an amount.
struct PresentGoods {
    std::string kind;
    int amount = 0;
};

struct UITriggerPlugins {
    UITriggerHandlerPtr ShowLevelWinPopup;
    UITriggerHandlerPtr ShowPiggyBankInCore;
    UITriggerHandlerPtr ShowCompetition;
    UITriggerHandlerPtr ShowShortCompetition;
    UITriggerHandlerPtr ShowBattlePass;
    UITriggerHandlerPtr ShowNoInterstitialsOffer;
    UITriggerHandlerPtr ShowDailyBonus;
    UITriggerHandlerPtr ShowMetaSceneCompleted;
    UITriggerHandlerPtr TutorialPointer;
    /// ShowInterstitial (placement key).
    std::function<UITriggerHandlerPtr(const std::string& placement)> ShowInterstitial;
    /// ShowOfferPopup (offer id, screen id).
    std::function<UITriggerHandlerPtr(const OfferID& offer, const std::string& screenId)> ShowOfferPopup;
    /// ShowPresentDialog (reward source, goods builder).
    std::function<UITriggerHandlerPtr(const std::string& source, std::function<std::vector<PresentGoods>()> goods)>
        ShowPresentDialog;
    /// Raises the next-level intent through the core's profile bridge; false when the core's
    /// behaviour or its profile bridge is missing. Empty: always false.
    std::function<bool()> NextLevelIntent;
    /// The current scene's name; empty: the application service's, else the engine's active scene.
    std::function<std::string()> CurrentSceneName;
};

/// A handler that never takes (the stand-in for a missing plug-in).
UITriggerHandlerPtr TakesNothing();

/// The map-finish present: 100 diamonds, then one each of the random shuffle, the hint, the undo
/// and the drop-three, leaving out the one at Rand.Int(4) of the shared generator.
std::vector<PresentGoods> MapFinishGoods();

/// The liveops record of an autoshow id (made when missing) gets now and the level sum.
void RememberAutoshowShown(Contexts& contexts, const std::string& autoshowId);
/// The liveops record of an offer id (made when missing) gets now and the level sum.
void RememberOfferShown(Contexts& contexts, const OfferID& offer);
/// PermLevel + PermLevelB of the current profile entity (each 0 when absent).
int LevelIndexSum(Contexts& contexts);

/// Shows nothing: raises the next-level intent and hands on at once.
class GoToNextLevel : public UITriggerActionHandler {
public:
    GoToNextLevel(Contexts* contexts, std::function<bool()> nextLevelIntent)
        : UITriggerActionHandler(contexts), nextLevelIntent_(std::move(nextLevelIntent)) {}
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

private:
    std::function<bool()> nextLevelIntent_;
};

/// "RateAppPopup" for an active, not yet bought rate-app offer.
class ShowRateAppPopup : public UITriggerActionHandler {
public:
    ShowRateAppPopup(Contexts* contexts, OfferID offerId) : UITriggerActionHandler(contexts), _offerId(std::move(offerId)) {}
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;
    /// Above 0.8: the store page and the bought flag; above 0: the offer waits inactive.
    void Rate(float value);

private:
    OfferID _offerId;
};

/// "MessageBox" with a text; the queue goes on when the box closes.
class ShowMessagePopup : public UITriggerActionHandler {
public:
    explicit ShowMessagePopup(std::string message, std::function<void()> onAccept = nullptr)
        : _message(std::move(message)), _onAccept(std::move(onAccept)) {}
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;

protected:
    std::string _message;
    std::function<void()> _onAccept;
};

/// As ShowMessagePopup, and always takes the trigger.
class ShowMessageActionPopup : public ShowMessagePopup {
public:
    using ShowMessagePopup::ShowMessagePopup;
    bool HandleAction(ManageEntity* trigger, std::function<void()> onNext) override;
};

class UITriggerFeature : public Feature {
public:
    static constexpr const char* autoshowId_Offers = "OffersAuto";

    explicit UITriggerFeature(Contexts& contexts, UITriggerPlugins plugins = {});

    // Filters (each a filter handler).
    UITriggerHandlerPtr OnAction(int action) const;
    UITriggerHandlerPtr OnSceneSwitched(std::string scene, std::string previousScene = {}) const;
    UITriggerHandlerPtr WhenCurrentSceneIs(std::string scene) const;
    UITriggerHandlerPtr WhenScreenClosed(std::string screenId) const;
    UITriggerHandlerPtr OnAllQueuesEmpty() const;
    UITriggerHandlerPtr WhenNoActivePopups(bool checkLevelStartIntent) const;
    UITriggerHandlerPtr WhenOfferIsActive(OfferID offer) const;
    UITriggerHandlerPtr IfKeyCanBeShown(std::string key) const;
    UITriggerHandlerPtr SetKeyWaitTimeSpan(std::string key, TimeSpan span) const;
    UITriggerHandlerPtr IfOfferShownNLevelsAgo(int levels, std::vector<OfferID> offers) const;
    UITriggerHandlerPtr IfOfferShownTimespanAgo(TimeSpan span, std::vector<OfferID> offers) const;
    UITriggerHandlerPtr IfAutoshowShownNLevelsAgo(int levels, std::vector<std::string> ids) const;
    UITriggerHandlerPtr IfAutoshowShownTimespanAgo(TimeSpan span, std::vector<std::string> ids) const;

    UIEmitterScreenSystem& screenEmitter() { return *screenEmitter_; }
    UIEmitterSceneReadySystem& sceneEmitter() { return *sceneEmitter_; }
    UIBackButtonSystem& backButton() { return *backButton_; }
    UILockRequestSystem& lockSystem() { return *lockSystem_; }
    /// Holds the queue's next step while a modal screen is up.
    UITriggerQueueHoldSystem* holdSystem() { return hold_; }
    /// The eight rule handlers in their order.
    const std::vector<UITriggerHandlerPtr>& rules() const { return rules_; }
    std::string CurrentSceneName() const;

    OfferID offerId_RateApp = OfferID("offers.rate_app");
    OfferID offerId_ChainOffer = OfferID("offers.chain_offer");
    OfferID offerId_Moneybox = OfferID("offers.piggy");

private:
    Contexts* _contexts;
    UITriggerPlugins plugins_;
    UIEmitterScreenSystem* screenEmitter_ = nullptr;
    UIEmitterSceneReadySystem* sceneEmitter_ = nullptr;
    UIBackButtonSystem* backButton_ = nullptr;
    UILockRequestSystem* lockSystem_ = nullptr;
    UITriggerQueueHoldSystem* hold_ = nullptr;
    std::vector<UITriggerHandlerPtr> rules_;
};

}  // namespace qb
