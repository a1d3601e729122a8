#pragma once
// The windows of the core scene: the in-level offers that cost goods or a rewarded ad (add a
// slot, clear the tray after a loss), the level-lost popup, the exit warning, the pause popup
// and the level-win celebration panel. Each records the player's choice and acts on it once
// its closing transition has finished, so the opener acts after the window is gone.
//
//   RegisterCoreScreens(ScreenFactoryRegistry::Default());   // once, before the UI opens them
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_game/popups/level_win_minigame.h"
#include "ui/popups/settings_popup_base.h"
#include "economy/goods/with_goods_item.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"

namespace qb {

class RewardPlate;

class IUIFrame;
class ProfileContext;
class ScreenFactoryRegistry;

/// The core screens' texts: table "core" of the localisation service, the key when missing.
std::string CoreText(const std::string& key);

class IUIWindowWithSpendAction;

/// The offer protocol: the player's choice becomes a spend, a rewarded ad or a refusal, and the
/// opener hears the outcome once.
class UIPopupWithSpendActionProperties : public WindowPropertiesExt {
public:
    enum class Result : int { Unknown = 0, Purchase = 1, Ads = 2, Discard = 3 };
    /// true: the player paid or watched the ad; false: the player refused.
    std::function<void(bool result)> OnSpendAction;
    /// Free in the base.
    WithGoodsItem Price;
    std::string SpendSource = "unknown";
    /// Answers whether the window may close with this result; window is null for the call made
    /// once the closing has finished.
    std::function<bool(IUIWindowWithSpendAction* window, Result result)> OnChoose;
    /// Whether what the offer pays for is still there (the level it would continue); null:
    /// always. An offer that can no longer be paid for closes without charging or showing an ad.
    std::function<bool()> Payable;
};

class UILevelAddSlotPopupProperties : public UIPopupWithSpendActionProperties {
public:
    /// The goods balance's add-slot price, spend source "add_slot".
    UILevelAddSlotPopupProperties();
};

class UILevelCleanupPopupProperties : public UIPopupWithSpendActionProperties {
public:
    /// The goods balance's clean-up price, spend source "cleanup".
    UILevelCleanupPopupProperties();
    bool CloseMinishop = false;
};

/// What an offer window offers the protocol.
class IUIWindowWithSpendAction {
public:
    virtual ~IUIWindowWithSpendAction() = default;
    /// Shows a rewarded ad; false when the window has no ad button (nothing happens then).
    virtual bool AdsButton(std::function<void(bool completed)> done) = 0;
    /// Closes without a further report.
    virtual void ForceClose() = 0;
};

/// Sets props.OnChoose to the protocol: a purchase through the spend road (BuyFor), an ad
/// through the window's ad button, any other answer lets the window close and, after the
/// closing, reports a refusal.
void UseSpendActionProtocol(ProfileContext* profile, UIPopupWithSpendActionProperties& props);

/// How the offers show a rewarded ad (the application sets it); empty: the offers have no ad button.
void SetCoreRewardedAds(std::function<void(const std::string& placement, std::function<void(bool completed)> done)> show);

/// Shows a rewarded ad through what SetCoreRewardedAds set; false (nothing shown) without it.
bool ShowCoreRewardedAd(const std::string& placement, std::function<void(bool completed)> done);
/// Whether the offers have an ad button at all.
bool HasCoreRewardedAds();

/// Base of the offers ("LevelAddSlotPopup", the five clean-up screens).
template <class TProps>
class UIPopupWithSpendActionController : public WindowController<TProps>, public IUIWindowWithSpendAction {
public:
    using Result = UIPopupWithSpendActionProperties::Result;
    virtual void UI_Accept() { ChooseAndAccept(Result::Purchase); }
    void UI_Ads() { ChooseAndAccept(Result::Ads); }
    void UI_Close() { ChooseAndAccept(Result::Discard); }
    /// Stores the result and closes when no OnChoose exists or it answers true.
    void ChooseAndAccept(Result result);
    void ForceClose() override;
    bool AdsButton(std::function<void(bool completed)> done) override;
    Result result() const { return _result; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    /// Stops the ad button.
    void WhileHiding() override;
    Result _result = Result::Unknown;
};

class UILevelAddSlotPopupController : public UIPopupWithSpendActionController<UILevelAddSlotPopupProperties> {
public:
    std::string TypeName() const override { return "UILevelAddSlotPopupController"; }

protected:
    /// Also shows the goods bar until the closing starts.
    void OnPropertiesSet() override;
};

class UILevelCleanupPopupController : public UIPopupWithSpendActionController<UILevelCleanupPopupProperties> {
public:
    /// Also leaves the mini shop to close with the window.
    void ForceClose() override;
    std::string TypeName() const override { return "UILevelCleanupPopupController"; }
};

class UILevelLostPopupProperties : public WindowPropertiesExt {
public:
    std::function<void()> OnReplay;
    std::function<void()> OnExit;
};

/// "LevelLostPopup": replay or go home, acted on once the popup has closed.
class UILevelLostPopupController : public WindowController<UILevelLostPopupProperties> {
public:
    enum class Result : int { Unknown = 0, Replay = 1, Exit = 2 };
    void UI_Replay();
    void UI_Exit();
    Result result() const { return _result; }
    std::string TypeName() const override { return "UILevelLostPopupController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    Result _result = Result::Unknown;
};

class UILevelExitHeartPopupProperties : public WindowPropertiesExt {
public:
    std::function<void()> OnExit;
};

/// "LevelExitHeartPopup" (leaving costs a heart), "LevelExitLoseWinstreak" (leaving loses the
/// win-streak gift), "LevelExitLoseWinstreakProgress" (leaving ends the win streak): OnExit runs
/// once the popup has closed by its exit button; closing any other way stays in the level.
class UILevelExitHeartPopupController : public WindowController<UILevelExitHeartPopupProperties> {
public:
    enum class Result : int { Unknown = 0, Exit = 1 };
    void UI_Exit();
    std::string TypeName() const override { return "UILevelExitHeartPopupController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    Result _result = Result::Unknown;
};

/// "PauseCorePopup": the settings popup (switches, language, feedback, continue) with restart
/// and leave; the chosen callback of the properties runs once the popup has closed. Closing it
/// any other way (its cross, feedback, close all) runs none.
class UIPauseCorePopupController : public UIPauseMetaPopupControllerTPL<UIPauseMetaPopupProperties> {
public:
    enum class Result : int { Unknown = 0, Restart = 1, Exit = 2, Continue = 3 };
    void UI_Restart();
    void UI_Exit();
    void UI_Continue();
    Result result() const { return _result; }
    std::string TypeName() const override { return "UIPauseCorePopupController"; }

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void ContinueButtonPressed() override { UI_Continue(); }

private:
    void Choose(Result result);
    Result _result = Result::Unknown;
};

/// The level-win panel's record: stars earned and whether only the mascot is shown.
class UICelebrationProperties : public PanelProperties {
public:
    int stars = 0;
    bool showCatOnly = false;
    int score = 0;
    /// Where the level's rewards wait (not owned); none: nothing is paid.
    ProfileContext* profile = nullptr;
};

/// Pays the rewards a won level earned: every profile entity flagged `LevelReward` becomes a
/// reward from "level_win", which the reward road adds to the player. Answers those it paid.
std::vector<ProfileEntity*> PayLevelRewards(ProfileContext& profile);

/// "LevelCelebrationPopup": fireworks and the earned stars, the mascot popping up from below
/// and going down again, then the level's rewards as plates that fly in and drop their goods
/// into the top bar, then the mini game; its end (or the continue button) closes the panel
/// (its OnClose then continues the after-win sequence). Mascot only: the panel closes once
/// the mascot has gone down. Input is blocked until the mini game.
class UILevelCelebrationController : public PanelController<UICelebrationProperties> {
public:
    /// The mascot's pop-up: wait, rise, stay, go down (s).
    static constexpr float kCatWait = 0.25f, kCatRise = 0.35f, kCatStay = 2.f, kCatFall = 0.25f;
    static constexpr float kCatOnlySeconds = kCatWait + kCatRise + kCatStay + kCatFall;
    /// The pause before the reward plates fly (s); plate i starts 0.15 s after plate i - 1.
    static constexpr float kRewardPause = 0.65f;
    static constexpr float kPlateStep = 0.15f, kPlateFly = 0.25f;
    /// Spacing of the plates' rows and columns.
    static constexpr float kPlateSpan = 120.f;

    UILevelCelebrationController();
    ~UILevelCelebrationController() override;

    void UI_Continue();
    void Update() override;
    std::string TypeName() const override { return "UILevelCelebrationController"; }

    /// The mini game hosted below the stars; null before its phase, in mascot-only mode or
    /// without a layout.
    UILevelWinField* field() const { return _field.get(); }
    /// How long the panel stays after the mini game is over (s).
    static constexpr float kCloseAfterGame = 0.45f;
    /// The plates of the level's rewards, in holder order (battle-pass keys last).
    std::vector<RewardPlate*> plates() const;
    /// Where plate i rests, in the holder's frame.
    static std::vector<engine::Vector2> PlateLayout(int plates, int starPlates, float span);
    /// Input is blocked (the intro runs).
    bool blocked() const;
    /// The mini game's phase has begun.
    bool miniGameStarted() const { return _miniGameStarted; }
    /// The shadow under plate i while it lands (null before the plates fly).
    engine::RectTransform* plateShadow(int i) const;
    /// Plays a sound of the level-win settings after `pause` seconds on a source of its own,
    /// removed once the clip has played; a kind the settings lack plays nothing.
    void PlaySound(LevelWinUISettingsSO::ILevelWinUISounds sound, float pause);

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;

private:
    struct Timed {
        float at;
        std::function<void()> fn;
    };
    void After(float seconds, std::function<void()> fn);
    void OnShown();
    void AfterCat();
    void RunFlyingResources(float pause);
    void MakePlates(const std::vector<ProfileEntity*>& paid);
    void MakeShadows();
    void DropPlates();
    void StepAnimations();
    void ShowTopPanel();
    void StartMiniGame(const UICelebrationProperties& p);
    void BlockInput(bool block);

    engine::Handle<UILevelWinField> _field;
    float _closeIn = -1.f;
    float _clock = 0.f;
    std::vector<Timed> _timeline;
    int _run = 0;
    float _catFrom = -1.f;
    float _starsFrom = -1.f, _starsTo = 1.f, _starsSeconds = 0.3f;
    float _platesFrom = -1.f;
    float _platesOutFrom = -1.f;
    float _captionFrom = -1.f;
    float _dimFrom = -1.f;
    std::vector<engine::Handle<RewardPlate>> _plates;
    std::vector<engine::Vector2> _plateRest;
    std::vector<engine::Handle<engine::RectTransform>> _shadows;
    std::vector<engine::Vector2> _shadowFrom;
    bool _miniGameStarted = false;
    bool _topPanelOpened = false;
};

/// A screen shown beside the celebration (the race's progress strip): called with true as the
/// celebration shows and with false as it starts hiding.
void SetCelebrationCompanion(std::function<void(IUIFrame& frame, bool shown)> companion);
/// Another screen beside the celebration, kept under its own name (the battle pass's key counter).
void SetCelebrationCompanion(const std::string& name, std::function<void(IUIFrame& frame, bool shown)> companion);

/// The factories of the screens above under their screen ids.
void RegisterCoreScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
