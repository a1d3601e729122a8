#pragma once
// The daily bonus on the map: the trigger-queue step `ShowDailyBonus` checks whether today's
// bonus is due and, when the daily-bonus ad placement is active, opens "DailyBonusBasePopup"
// (one chest for free or all three for a rewarded ad); otherwise one chest opens straight away.
// The opened chests show on the chest-opening panel ("DailyBonusOneChest" for the single chest,
// "OpenPresent" with the chests flying in from the window), whose closing lets the queue go on.
//
//   RegisterDailyBonusScreens(ScreenFactoryRegistry::Default());
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/daily_bonus/daily_bonus_rules.h"
#include "ui/framework/screen_controller.h"
#include "ui/triggers/trigger_handlers.h"

namespace qb {

class AdsButtonBehaviour;
class ScreenFactoryRegistry;

/// The daily bonus settings asset as read once (built-in chests when missing or broken).
const DailyBonusSettingsSO& DailyBonusSettings();

class ShowDailyBonus final : public UITriggerActionHandler {
public:
    using UITriggerActionHandler::UITriggerActionHandler;
    /// True when a screen was shown; onCompleted then runs once the shown screens are done.
    bool HandleAction(ManageEntity* trigger, std::function<void()> onCompleted) override;
};

class UIDailyBonusPopupProperties : public WindowPropertiesExt {
public:
    std::string dailyBonusAdId = "daily_bonus";
};

class UIDailyBonusController : public WindowController<UIDailyBonusPopupProperties> {
public:
    static constexpr const char* kAdsPlacement = "rewardedDailyBonus";
    /// The wait between the choice and the window's closing, seconds; it counts while the
    /// window is on top and still (not while the ad covers it or it comes back from under it).
    static constexpr float kCloseDelay = 0.25f;

    void UI_OpenOne();
    void UI_OpenAll();
    /// Pays the rewards and stores today in one step, then hands the queue's continuation on
    /// to the chests panel.
    void GiveRewards(const std::vector<WithGoodsItem>& rewards, bool forVideo);
    void SetButtonsEnabled(bool enabled);
    bool buttonsEnabled() const { return _buttonsEnabled; }
    /// The chests of this showing are chosen and paid.
    bool chosen() const { return _chosen; }
    /// The open-all placement is on offer and an ad is loaded.
    static bool OpenAllOffered();
    std::string TypeName() const override { return "UIDailyBonusController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void Update() override;
    void WhileHiding() override;

private:
    void RefreshOpenAll();
    AdsButtonBehaviour* OpenAllButton() const;
    bool OnTop() const;
    bool _buttonsEnabled = true;
    float _closeIn = -1.f;
    /// The choice was made for the properties it was shown with; a return of the window from
    /// under the ad (the same record) keeps it, a new showing starts afresh.
    bool _chosen = false;
    std::weak_ptr<IScreenProperties> _chosenFor;
};

/// "DailyBonusBasePopup" (the chests open on the chest-opening panel, "DailyBonusOneChest" for
/// the single chest).
void RegisterDailyBonusScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
