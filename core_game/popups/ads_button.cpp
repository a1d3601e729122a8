/*
 * Keeps a button in step with the state of its rewarded placement. That state comes from an
 * installed hook, or from a plain is-an-ad-loaded check when there is none. UpdateButton is the
 * one place that turns the state into visibility, label, countdown and overlay; a loaded ad, a
 * finished wait, the end of an ad and ShowIfAvailable all lead to it. Update handles what has to
 * happen later: the postponed refresh and the end of a pause.
 */
#include "core_game/popups/ads_button.h"

#include "core/base/format.h"
#include "core_game/popups/core_popups.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/widgets/click_guard.h"
#include "ui/widgets/lock_and_wait_widget.h"

namespace qb {
namespace {

// A function-local static is built on first use, so the hook can be installed or asked during
// static initialisation too.
std::function<CoreRewardedAdState(const std::string&)>& StateHook() {
    static std::function<CoreRewardedAdState(const std::string&)> hook;
    return hook;
}

}  // namespace

void SetCoreRewardedAdState(std::function<CoreRewardedAdState(const std::string& placement)> state) {
    StateHook() = std::move(state);
}

CoreRewardedAdState CoreRewardedAdStateOf(const std::string& placement) {
    // Without a hook the defaults stand: on offer, no pause, no view counter. Passing an empty
    // function to SetCoreRewardedAdState brings this back.
    if (StateHook()) return StateHook()(placement);
    CoreRewardedAdState state;
    state.ready = HasCoreRewardedAds();
    return state;
}

std::string AdsButtonBehaviour::Label(const std::string& caption, bool ready, const CoreRewardedAdState& state) {
    std::string label = ready ? "▶ " : "▷ ";
    label += caption;
    // A counter makes sense from two views up: caption "Double" with 1 of 3 views gives "▶ Double
    // 1/3", while viewsNeeded 1 adds nothing.
    if (state.viewsNeeded >= 2) label += Format(" {0}/{1}", state.views, state.viewsNeeded);
    return label;
}

engine::Button* AdsButtonBehaviour::Button() { return gameObject()->GetComponent<engine::Button>(); }

void AdsButtonBehaviour::ShowIfAvailable() {
    // Guarded, so that opening the screen again refreshes the button without registering a second
    // listener.
    if (!_listener) {
        _listener = Contexts::sharedInstance().manage().CreateEntity();
        _listener->AddAnyAdUnitStateLoadedListener(static_cast<IAnyAdUnitStateLoadedListener*>(this));
    }
    UpdateButton();
}

// Also runs from OnDestroy, so the listener entity does not keep a pointer to a destroyed button.
// A second call finds _listener null and does nothing more.
void AdsButtonBehaviour::Hide() {
    _pausing = false;
    _refreshNextFrame = false;
    if (_listener) _listener->Destroy();
    _listener = nullptr;
}

void AdsButtonBehaviour::HideTimePanel() {
    if (TimePanel* panel = _timePanel.get()) panel->gameObject()->SetActive(false);
}

void AdsButtonBehaviour::SetButtonInteractable(bool interactable) {
    if (engine::Button* button = Button()) button->interactable(interactable);
}

void AdsButtonBehaviour::UpdateButton() {
    _pausing = false;
    HideTimePanel();
    const CoreRewardedAdState state = _rewardedId.empty() ? CoreRewardedAdState{} : CoreRewardedAdStateOf(_rewardedId);
    // Switched once, not off and on again: a refresh leaves a shown button and its click guard be.
    if (_rewardedId.empty() || !state.offered) {
        if (_hideButtonIfNoAds) gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    // The default pausedUntil is DateTime::MinValue, which is not later than now and so means no
    // pause.
    const bool pausing = state.pausedUntil > DateTime::Now();
    if (pausing) {
        // Counts down to the end of the pause; the button wakes up when it ends.
        if (TimePanel* panel = _timePanel.get()) {
            panel->gameObject()->SetActive(true);
            panel->SetValue(state.pausedUntil);
        }
        _pausing = true;
    }
    if (engine::Text* text = _buttonText.get()) text->text(Label(_caption, state.ready, state));
    SetButtonInteractable(!pausing && state.ready);
    // During a pause the countdown explains the disabled button, so the overlay is used just when
    // the missing ad is the sole obstacle.
    if (!pausing && !state.ready) WaitForAd();
}

void AdsButtonBehaviour::WaitForAd() {
    // One overlay at a time: a second one would record the dimmed look as the one to restore.
    if (gameObject()->GetComponentInChildren<LockAndWaitWidget>(true)) return;
    LockAndWaitWidget* overlay = LockAndWaitWidget::InstantiateFor(transform());
    if (!overlay) return;
    // The overlay's callback holds a handle and not this, because the button may be gone when the
    // condition is met.
    engine::Handle<AdsButtonBehaviour> self(this);
    overlay->OnConditionMet.Subscribe([self]() {
        if (AdsButtonBehaviour* button = self.get()) button->UpdateButton();
    });
    const std::string placement = _rewardedId;
    overlay->HideOnCondition([placement]() { return CoreRewardedAdStateOf(placement).ready; });
}

void AdsButtonBehaviour::TryShowRewarded(std::function<void(AdButtonResult)> onCompleted) {
    engine::Handle<AdsButtonBehaviour> self(this);
    const std::string placement = _rewardedId;
    const bool asked = ShowCoreRewardedAd(placement, [self, placement, onCompleted](bool paid) {
        AdButtonResult result = AdButtonResult::Failed;
        if (paid) {
            // The state is read after the ad, so the outcome depends on the counter as it stands
            // then: 1 of 3 views gives PartiallyCompleted, while a counter at 0, or a placement
            // without one, gives Completed.
            const CoreRewardedAdState state = CoreRewardedAdStateOf(placement);
            result = state.views > 0 ? AdButtonResult::PartiallyCompleted : AdButtonResult::Completed;
        }
        if (onCompleted) onCompleted(result);
        // The refresh waits for the next Update, after onCompleted has returned. That callback may
        // have destroyed the button, so the handle is checked only now.
        if (AdsButtonBehaviour* button = self.get()) button->_refreshNextFrame = true;
    });
    // A refused request is reported here, so the caller still gets an answer.
    if (!asked && onCompleted) onCompleted(AdButtonResult::Failed);
}

void AdsButtonBehaviour::OnAnyAdUnitStateLoaded(ManageEntity*, const std::string&, const AdType& adType, bool) {
    // Reacts to any rewarded unit, whatever its id or result, because UpdateButton reads this
    // placement's own state again.
    if (adType == AdType::Rewarded) UpdateButton();
}

void AdsButtonBehaviour::Update() {
    if (_refreshNextFrame) {
        _refreshNextFrame = false;
        UpdateButton();
        return;
    }
    // Asks for the state afresh, so a pause that the rules extend meanwhile keeps the button
    // disabled.
    if (_pausing && !(CoreRewardedAdStateOf(_rewardedId).pausedUntil > DateTime::Now())) {
        // The pause is over: the button may be pressed even before an ad has loaded.
        _pausing = false;
        HideTimePanel();
        SetButtonInteractable(true);
    }
}

AdsButtonBehaviour* AddAdsButton(engine::GameObject* button, const std::string& placement, const std::string& caption) {
    if (!button) return nullptr;
    auto* ads = button->AddComponent<AdsButtonBehaviour>();
    // A second press while the first asks for its ad asks for nothing.
    if (!button->GetComponent<StopSpamClicksState>()) button->AddComponent<StopSpamClicksState>();
    ads->_rewardedId = placement;
    ads->_caption = caption;
    // The label is optional: without it _buttonText stays empty and UpdateButton skips the text.
    // The time panel is not set here, so a caller that wants the countdown has to assign
    // _timePanel.
    if (engine::Transform* t = button->transform()->Find("Label"))
        if (auto* label = t->gameObject()->GetComponent<engine::Text>()) ads->_buttonText = label;
    return ads;
}

AdsButtonBehaviour* FindAdsButton(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<AdsButtonBehaviour>() : nullptr;
}

}  // namespace qb
