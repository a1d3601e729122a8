#pragma once
// "MoreLivesPopup": the player refills the hearts for goods or watches an ad for one. The popup
// closes by itself once the hearts are full; after a closing of its own (close button, hearts
// full) it tells its opener whether the player holds a heart now. It shows the time to the next
// regenerated heart, and hides the map's side panels while it is up.
//
//   RegisterMoreLivesScreens(ScreenFactoryRegistry::Default());   // before the UI first opens it
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core_game/flow/level_flow_host.h"
#include "economy/goods/with_goods_item.h"
#include "model/profile/ProfileComponents.h"
#include "platform/engine/object.h"
#include "ui/framework/screen_controller.h"
#include "ui/widgets/panels_memento.h"

namespace qb::engine {
class RectTransform;
}

namespace qb {

class AdsButtonBehaviour;

class Contexts;
class IUIFrame;
class ProfileContext;
class ScreenFactoryRegistry;

/// The level flow's record as a window record. A window opened without a record of its own (the
/// hearts add button) runs neither action.
class UIMoreLivesPopupWindowProperties : public WindowPropertiesExt, public UIMoreLivesPopupProperties {
public:
    UIMoreLivesPopupWindowProperties() = default;
    explicit UIMoreLivesPopupWindowProperties(const UIMoreLivesPopupProperties& flow) : UIMoreLivesPopupProperties(flow) {}
    /// The goods balance's more-lives price, read when asked.
    const IWithGoodsItem& Price() const;
};

class UIMoreLivesPopupController : public WindowController<UIMoreLivesPopupWindowProperties>, public IHeartsListener {
public:
    enum class Result : int { Undefined = 0, Cancel = 1, AddHeart = 2 };
    /// How a rewarded ad ended.
    enum class AdsResult : int { Failed = 0, PartiallyCompleted = 1, Completed = 2 };
    /// The ad placement of the watch-an-ad button.
    static constexpr const char* kAdsPlacement = "rewardedMoreLives";

    UIMoreLivesPopupController();
    ~UIMoreLivesPopupController() override;

    /// Full hearts: closes as AddHeart without paying. Otherwise pays the price once ("more_lives";
    /// a second press before the payment has answered does nothing); paid, the missing hearts come
    /// as a reward, and the hearts listener closes the window. A shortfall opens the shop.
    void UI_Refill();
    /// A rewarded ad for one heart; the button shows only while the core has rewarded ads.
    void UI_WatchAds();
    /// Closes as Cancel.
    void UI_Close();
    /// Hearts of the current entity changed: full closes the window as AddHeart.
    void OnHearts(ProfileEntity* entity, int amount) override;
    /// What an ad's outcome gives: one heart ("more_lives") when completed, nothing otherwise.
    static void OnAdsResult(ProfileContext& profile, AdsResult result);

    Result result() const { return _result; }
    /// A refill payment is waiting for its answer.
    bool blockPress() const { return _blockPress; }
    /// The caption of the time to the next heart as shown now ("" while none is coming).
    std::string nextHeartText() const { return _nextHeartShown; }
    std::string TypeName() const override { return "UIMoreLivesPopupController"; }

    /// Where the spent goods fly to.
    engine::Handle<engine::RectTransform> _effectTarget_SpendDiamonds;

    /// Hides the open panels among its list when the window starts coming in and shows them
    /// again once the window has gone.

protected:
    void AddListeners() override;
    void OnPropertiesSet() override;
    void WhileHiding() override;
    void SetProperties(std::shared_ptr<IScreenProperties> props) override;
    void Update() override;
    void OnDestroy() override;

private:
    /// How a closing ended, kept from the start of its hiding.
    struct Closing {
        Result result = Result::Undefined;
        std::shared_ptr<UIMoreLivesPopupWindowProperties> props;
        bool withActions = false;
    };
    /// Asks the layer to close; while the window is still coming in, once it has come in.
    void Close();
    void OnOutTransitionFinished();
    /// Once per closing: onHeartAvailable with a heart, else onCancel.
    void AfterClosing(const Closing& closing);
    void RemoveHeartsListener();
    AdsButtonBehaviour* AdsButton();
    void RefreshNextHeart();
    IUIFrame* Frame() const;
    /// Shows or hides the top panel's next-heart countdown under the hearts.
    void ShowHeartsCountdown(bool shown);

    Contexts* _contexts = nullptr;
    Result _result = Result::Undefined;
    std::unique_ptr<PanelsMemento> _panelsMemento;
    bool _blockPress = false;

    ProfileEntity* _listening = nullptr;
    /// This showing came with a record of its own (SetProperties ran): only then do the
    /// record's actions belong to it.
    bool _recordGiven = false;
    bool _withActions = false;
    bool _closeWhenShown = false;
    std::string _nextHeartShown;
    std::int64_t _shownSecond = 0;
    std::optional<Closing> _pending;
    bool _reshowing = false;
};

/// The time to the next heart as the popup shows it: "m:ss", "h:mm:ss" from an hour on; seconds
/// are rounded up, so the caption never shows 0:00 before the heart has come.
std::string FormatNextHeartTime(double seconds);

/// "MoreLivesPopup".
void RegisterMoreLivesScreens(ScreenFactoryRegistry& registry);

}  // namespace qb
