#pragma once
// The watch-an-ad button of a screen: shown while its rewarded placement is on offer, not
// interactable while no ad is loaded (a waiting overlay covers it then) or while the placement
// pauses (with a countdown), showing the views still owed ("1/3"), and reporting how the ad went.
// The placement's state comes from the ad rules through SetCoreRewardedAdState, the ad itself
// through SetCoreRewardedAds.
#include <functional>
#include <string>

#include "core/values/date_time.h"
#include "model/manage/ManageComponents.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "ui/widgets/time_panel.h"

namespace qb {

class ManageEntity;

enum class AdButtonResult { Failed = 0, PartiallyCompleted = 1, Completed = 2 };

/// What the ad rules say of a rewarded placement right now.
struct CoreRewardedAdState {
    /// On offer (a placement without rules always is).
    bool offered = true;
    /// An ad is loaded.
    bool ready = false;
    /// The placement pauses until then (a time in the past: no pause).
    DateTime pausedUntil = DateTime::MinValue;
    /// Views toward the next reward, and views it takes; both 0 without a reward counter.
    int views = 0;
    int viewsNeeded = 0;
};
void SetCoreRewardedAdState(std::function<CoreRewardedAdState(const std::string& placement)> state);
CoreRewardedAdState CoreRewardedAdStateOf(const std::string& placement);

class AdsButtonBehaviour : public engine::Behaviour, public IAnyAdUnitStateLoadedListener {
public:
    std::string _rewardedId;
    engine::Handle<TimePanel> _timePanel;
    engine::Handle<engine::Text> _buttonText;
    /// The label's words (the icon and the views owed go around them).
    std::string _caption;
    bool _hideButtonIfNoAds = true;

    const std::string& RewardedId() const { return _rewardedId; }
    void OverrideRewardId(const std::string& rewardedId) { _rewardedId = rewardedId; }
    engine::Button* Button();
    /// Listens for loaded ads and refreshes; the screen calls it when it opens.
    void ShowIfAvailable();
    /// Stops listening; the screen calls it while it hides.
    void Hide();
    void HideTimePanel();
    void SetButtonInteractable(bool interactable);
    /// Asks for the ad; `onCompleted` hears how it went, then the button refreshes.
    void TryShowRewarded(std::function<void(AdButtonResult)> onCompleted);
    void UpdateButton();
    /// While no ad is loaded, a waiting overlay covers the button; it goes once one has loaded.
    void WaitForAd();

    void OnAnyAdUnitStateLoaded(ManageEntity* entity, const std::string& unitId, const AdType& adType, bool result) override;
    void Update() override;
    void OnDestroy() override { Hide(); }
    std::string TypeName() const override { return "AdsButtonBehaviour"; }

    /// The label: "▶" with an ad loaded, "▷" without, then the caption, then "1/3" when owed.
    static std::string Label(const std::string& caption, bool ready, const CoreRewardedAdState& state);

private:
    ManageEntity* _listener = nullptr;
    bool _pausing = false;
    bool _refreshNextFrame = false;
};

/// Puts the widget on a button of a screen template: its child "Label" shows the caption, the
/// icon and the views owed.
AdsButtonBehaviour* AddAdsButton(engine::GameObject* button, const std::string& placement, const std::string& caption);
/// The widget on the object at `path` under `root`; null when there is none.
AdsButtonBehaviour* FindAdsButton(engine::GameObject* root, const std::string& path);

}  // namespace qb
