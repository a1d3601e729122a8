/*
 * Drives the core scene's popups: builds their widgets, records which button was pressed and turns
 * that choice into a purchase, a rewarded ad or a callback. Buttons store a result and request a
 * close; a hook set in OnPropertiesSet reads the result after the closing and calls the opener.
 * Paid offers differ: UseSpendActionProtocol keeps the window open until the spend or ad succeeds,
 * reports it, then force-closes without a second report. Controllers find widgets by path, so the
 * builders' names must match the bound paths. The shared rewarded-ad function must be set before
 * an offer opens for its ad button to show.
 */
#include "core_game/popups/core_popups.h"
#include "core_game/popups/ads_button.h"

#include "core/base/log.h"
#include "core/time/clock.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/goods/goods_ids.h"
#include "model/liveops/level_stats.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/popups/daily_bonus_popup.h"
#include "core_game/popups/level_celebration.h"
#include "core_game/popups/wheel_of_fortune_popup.h"
#include "core_game/popups/level_popups.h"
#include "core_game/popups/consent_window.h"
#include "core_game/popups/notifications_popup.h"
#include "ui/widgets/animation_sequence.h"
#include "ui/widgets/ui_skeleton.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "CorePopups";

// One slot shared by the setter, the query and the offers. Being a function-local static, it is
// constructed on first use, so a caller running during static initialisation still finds a valid,
// empty function.
std::function<void(const std::string&, std::function<void(bool)>)>& RewardedAds() {
    static std::function<void(const std::string&, std::function<void(bool)>)> show;
    return show;
}

// A free price gives the localised word with no number. Otherwise the amount precedes the icon:
// 900 of the coins type gives "900 🪙", and a type other than coins gets the gem.
std::string PriceText(const IWithGoodsItem& price) {
    if (price.isFree()) return CoreText("core.price.free");
    const std::string icon = price.Type() == WithGoodsItem::ClassOf(WithGoodsItem::GoodsItemType::CoinsComponent) ? "🪙" : "💎";
    return std::to_string(price.Amount()) + " " + icon;
}

// Shared layout of the offer windows. The names "Frame", "AcceptButton", "Price" and "AdsButton"
// are a contract with UIPopupWithSpendActionController, which looks them up by path; renaming one
// here leaves its button unbound or its text unset.
template <class TController>
IUIScreenController* BuildOffer(const ScreenSpec& spec, Transform* parent, const std::string& titleKey,
                                const std::string& textKey, const std::string& emoji, const std::string& adPlacement) {
    RectTransform* root = ui::StretchRect(spec.id + "(Clone)", parent);
    RectTransform* frame = Frame(root, {900.f, 1000.f}, CoreText(titleKey), true);
    Line(frame, "Picture", 170.f, 240.f, emoji, 180.f);
    Line(frame, "Text", -40.f, 180.f, CoreText(textKey), 50.f);
    Action(frame, "AcceptButton", {0.f, 290.f}, {520.f, 150.f}, kGreen, "");
    // Starts empty because the price belongs to the properties, which arrive later;
    // OnPropertiesSet fills it through "Frame/AcceptButton/Price". The button's own caption is
    // empty for the same reason.
    Line(static_cast<RectTransform*>(frame->Find("AcceptButton")), "Price", 0.f, 140.f, "", 60.f, Color::white());
    Button* ads = Action(frame, "AdsButton", {0.f, 110.f}, {520.f, 130.f}, kBlue, "▶ " + CoreText("core.offer.watchAd"));
    AddAdsButton(ads->gameObject(), adPlacement, CoreText("core.offer.watchAd"));
    auto* c = Finish<TController>(root, spec);
    return c;
}

}  // namespace

std::string CoreText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("core", key) : key;
}

void SetCoreRewardedAds(std::function<void(const std::string&, std::function<void(bool)>)> show) {
    RewardedAds() = std::move(show);
}

// When this answers false, done is never called, so the caller must handle that case itself rather
// than wait for the callback.
bool ShowCoreRewardedAd(const std::string& placement, std::function<void(bool)> done) {
    if (!RewardedAds()) return false;
    RewardedAds()(placement, std::move(done));
    return true;
}

bool HasCoreRewardedAds() { return static_cast<bool>(RewardedAds()); }

// The price is read from the balance when the record is constructed, so a record kept for later
// shows and charges the price of that moment.
UILevelAddSlotPopupProperties::UILevelAddSlotPopupProperties() {
    Price = WithGoodsItem(EconomySettings::GoodsBalans().Level_AddSlotPrice());
    SpendSource = "add_slot";
}

UILevelCleanupPopupProperties::UILevelCleanupPopupProperties() {
    Price = WithGoodsItem(EconomySettings::GoodsBalans().Level_CleanPrice());
    SpendSource = "cleanup";
}

// Copies the callback, price, source and Payable out of props, so fill those fields before calling
// this; later changes to them do not reach OnChoose. The profile is kept as a plain pointer and
// must outlive the window's use of it.
void UseSpendActionProtocol(ProfileContext* profile, UIPopupWithSpendActionProperties& props) {
    // The record outlives neither the window nor the opener; hold it weakly through a copy of
    // what the choice needs.
    auto onSpend = std::make_shared<std::function<void(bool)>>(props.OnSpendAction);
    const WithGoodsItem price = props.Price;
    const std::string source = props.SpendSource;
    const std::function<bool()> payable = props.Payable;
    // Called at two moments: with the window when a button is pressed, where the answer decides
    // whether it closes, and with null after the closing. A refusal goes through both: the first
    // call returns true at the window check, the second reports false to the opener.
    props.OnChoose = [profile, onSpend, price, source, payable](IUIWindowWithSpendAction* window,
                                                                UIPopupWithSpendActionProperties::Result result) {
        using R = UIPopupWithSpendActionProperties::Result;
        // Checked before any charge or ad. Returning true closes the window with its Purchase or
        // Ads result, and the null-window call after the closing then returns without reporting
        // anything.
        if ((result == R::Purchase || result == R::Ads) && window && payable && !payable()) {
            Log::Warning(kTag, "the offer's level has ended; nothing is charged");
            return true;
        }
        if (result == R::Purchase) {
            if (!window) return true;
            if (!profile) {
                Log::Error(kTag, "an offer without a profile cannot be paid");
                return false;
            }
            // The window may be gone when the spend answers; ForceClose then does nothing.
            auto* ctl = dynamic_cast<Behaviour*>(window);
            // The raw window pointer is used in the callback only after this handle says the
            // object still exists, as the handle tracks the behaviour and the interface pointer
            // alone cannot tell.
            Handle<Behaviour> alive(ctl);
            // The success callback reports true first and closes afterwards, so the opener hears
            // of a payment while the window may still be up. Without enough goods nothing is
            // reported and the window stays open for another choice.
            ProfileContextExtension::BuyFor(
                *profile, price, source,
                [onSpend, alive, window] {
                    if (*onSpend) (*onSpend)(true);
                    if (alive) window->ForceClose();
                },
                [] { Log::Info(kTag, "Алмазов не хватает, открыть магазин"); });
            // False stops ChooseAndAccept from closing or storing the result; from here only the
            // success callback's ForceClose ends the window on behalf of this purchase.
            return false;
        }
        if (result == R::Ads) {
            if (!window) return true;
            auto* ctl = dynamic_cast<Behaviour*>(window);
            Handle<Behaviour> alive(ctl);
            window->AdsButton([onSpend, alive, window](bool completed) {
                // An uncompleted ad is not a refusal: nothing is reported and the offer stays
                // open, so the player can still pay, try again or close.
                if (!completed) return;
                if (*onSpend) (*onSpend)(true);
                if (alive) window->ForceClose();
            });
            return false;
        }
        if (window) return true;
        if (*onSpend) (*onSpend)(false);
        return true;
    };
}

// ---- offers ------------------------------------------------------------------------------------

template <class TProps>
void UIPopupWithSpendActionController<TProps>::ChooseAndAccept(Result result) {
    // The result is stored only once the close is allowed, so a purchase still waiting for its
    // answer leaves the earlier value in place. Without properties or OnChoose, the window closes
    // at once.
    auto props = this->Props();
    if (!props || !props->OnChoose || props->OnChoose(this, result)) {
        _result = result;
        this->CloseRequest().Invoke(this);
    }
}

template <class TProps>
void UIPopupWithSpendActionController<TProps>::ForceClose() {
    // Unknown makes the after-closing hook return early. Without this reset, an earlier stored
    // result could reach OnChoose after the opener had already been told of the payment.
    _result = Result::Unknown;
    // Paid while it still comes in (back from under the ad that paid it): a close during a
    // transition is not taken, so this one waits for the end of it.
    if (this->IsAnimated() && !this->IsVisible()) {
        // The retry goes through the virtual ForceClose, so a derived override runs again too and
        // must tolerate being run twice.
        Once(this, &IUIScreenController::InTransitionFinished, [](UIPopupWithSpendActionController<TProps>& c) { c.ForceClose(); });
        return;
    }
    this->CloseRequest().Invoke(this);
}

template <class TProps>
bool UIPopupWithSpendActionController<TProps>::AdsButton(std::function<void(bool)> done) {
    // False means that no ad was started and done will not be called; true means only that the
    // attempt was handed to the button, not that the ad was watched.
    AdsButtonBehaviour* ads = FindAdsButton(this->gameObject(), "Frame/AdsButton");
    if (!ads || !RewardedAds()) return false;
    // A view that leaves more views owed pays nothing yet.
    ads->TryShowRewarded([done](AdButtonResult result) {
        if (done) done(result == AdButtonResult::Completed);
    });
    return true;
}

template <class TProps>
void UIPopupWithSpendActionController<TProps>::AddListeners() {
    using Self = UIPopupWithSpendActionController<TProps>;
    Bind(static_cast<Self*>(this), "Frame/AcceptButton", [](Self& c) { c.UI_Accept(); });
    Bind(static_cast<Self*>(this), "Frame/AdsButton", [](Self& c) { c.UI_Ads(); });
    Bind(static_cast<Self*>(this), "Frame/CloseButton", [](Self& c) { c.UI_Close(); });
}

template <class TProps>
void UIPopupWithSpendActionController<TProps>::OnPropertiesSet() {
    // Clears the choice of an earlier showing before the hook below is set, so a window closed
    // without a button press reports nothing.
    _result = Result::Unknown;
    auto props = this->Props();
    if (Text* price = FindText(this->gameObject(), "Frame/AcceptButton/Price"))
        price->text(props ? PriceText(props->Price) : std::string());
    // The ad button follows its placement's rules while the window is up.
    if (AdsButtonBehaviour* ads = FindAdsButton(this->gameObject(), "Frame/AdsButton")) {
        if (RewardedAds()) {
            ads->ShowIfAvailable();
        } else {
            // With no way to show ads, the button is also deactivated, so it is neither visible
            // nor pressable.
            ads->Hide();
            ads->gameObject()->SetActive(false);
        }
    }
    // The result is copied and cleared before the opener is called, so code run from the callback
    // already finds Unknown. Without OnChoose, only a refusal is passed on to OnSpendAction.
    OnceAfterClosing(this, [](UIPopupWithSpendActionController<TProps>& c) {
        const Result r = c._result;
        c._result = Result::Unknown;
        if (r == Result::Unknown) return;
        auto p = c.Props();
        if (p && p->OnChoose) p->OnChoose(nullptr, r);
        else if (p && p->OnSpendAction && r == Result::Discard) p->OnSpendAction(false);
    });
}

template <class TProps>
void UIPopupWithSpendActionController<TProps>::WhileHiding() {
    if (AdsButtonBehaviour* ads = FindAdsButton(this->gameObject(), "Frame/AdsButton")) ads->Hide();
}

// The template's members are defined in this source file, so other sources can link only against
// the instantiations listed here. An offer with a new properties type needs its own line.
template class UIPopupWithSpendActionController<UILevelAddSlotPopupProperties>;
template class UIPopupWithSpendActionController<UILevelCleanupPopupProperties>;
template class UIPopupWithSpendActionController<UILevelUndoPopupProperties>;

void UILevelAddSlotPopupController::OnPropertiesSet() {
    UIPopupWithSpendActionController<UILevelAddSlotPopupProperties>::OnPropertiesSet();
    UIFrame* frame = gameObject()->GetComponentInParent<UIFrame>(true);
    // When the panel cannot be shown, the hiding hook is not set either, so this popup hides the
    // goods bar only after a successful show.
    if (!frame || !frame->ShowPanel("TopPanel")) return;
    Once(this, &IUIScreenController::OutTransitionStarting, [](UILevelAddSlotPopupController& c) {
        // The frame is looked up again from the controller instead of capturing the pointer found
        // when the properties were set.
        if (UIFrame* f = c.gameObject()->GetComponentInParent<UIFrame>(true)) f->HidePanel("TopPanel");
    });
}

void UILevelCleanupPopupController::ForceClose() {
    // Set before the base call, since that may request the close immediately and whoever reacts to
    // the closing must already see the flag.
    if (auto p = Props()) p->CloseMinishop = true;
    UIPopupWithSpendActionController<UILevelCleanupPopupProperties>::ForceClose();
}

// ---- level lost, exit warning, pause ---------------------------------------------------------

void UILevelLostPopupController::AddListeners() {
    Bind(this, "Frame/ReplayButton", [](UILevelLostPopupController& c) { c.UI_Replay(); });
    Bind(this, "Frame/HomeButton", [](UILevelLostPopupController& c) { c.UI_Exit(); });
}

void UILevelLostPopupController::OnPropertiesSet() {
    _result = Result::Unknown;
    // The hook must be set at each showing, because it serves one closing. Unknown matches neither
    // branch, so a close without a choice runs no callback.
    OnceAfterClosing(this, [](UILevelLostPopupController& c) {
        const Result r = c._result;
        c._result = Result::Unknown;
        auto p = c.Props();
        if (!p) return;
        if (r == Result::Replay && p->OnReplay) p->OnReplay();
        else if (r == Result::Exit && p->OnExit) p->OnExit();
    });
}

void UILevelLostPopupController::UI_Replay() {
    _result = Result::Replay;
    // Analytics are sent at the press, while OnReplay waits for the closing. The result is set
    // before UI_Close so that the hook finds it.
    AnalyticsHelpers::Field_ResultWindow(Contexts::sharedInstance(), {}, AnalyticsHelpers::ResultWindow::Lose,
                                         AnalyticsHelpers::ResultAction::Restart);
    UI_Close();
}

void UILevelLostPopupController::UI_Exit() {
    _result = Result::Exit;
    AnalyticsHelpers::Field_ResultWindow(Contexts::sharedInstance(), {}, AnalyticsHelpers::ResultWindow::Lose,
                                         AnalyticsHelpers::ResultAction::ReturnHome);
    UI_Close();
}

void UILevelExitHeartPopupController::AddListeners() {
    Bind(this, "Frame/ExitButton", [](UILevelExitHeartPopupController& c) { c.UI_Exit(); });
    Bind(this, "Frame/CloseButton", [](UILevelExitHeartPopupController& c) { c.UI_Close(); });
}

void UILevelExitHeartPopupController::OnPropertiesSet() {
    _result = Result::Unknown;
    // The cross calls UI_Close without touching the result, so it stays Unknown and OnExit is
    // skipped; only UI_Exit sets Exit.
    OnceAfterClosing(this, [](UILevelExitHeartPopupController& c) {
        const Result r = c._result;
        c._result = Result::Unknown;
        auto p = c.Props();
        if (r == Result::Exit && p && p->OnExit) p->OnExit();
    });
}

void UILevelExitHeartPopupController::UI_Exit() {
    _result = Result::Exit;
    UI_Close();
}

void UIPauseCorePopupController::AddListeners() {
    // The base binds the settings popup's own controls; skipping this call would leave them dead,
    // as only the two added buttons are bound below.
    UIPauseMetaPopupControllerTPL<UIPauseMetaPopupProperties>::AddListeners();
    Bind(this, "Frame/RestartButton", [](UIPauseCorePopupController& c) { c.UI_Restart(); });
    Bind(this, "Frame/HomeButton", [](UIPauseCorePopupController& c) { c.UI_Exit(); });
}

void UIPauseCorePopupController::OnPropertiesSet() {
    UIPauseMetaPopupControllerTPL<UIPauseMetaPopupProperties>::OnPropertiesSet();
    _result = Result::Unknown;
    OnceAfterClosing(this, [](UIPauseCorePopupController& c) {
        const Result r = c._result;
        c._result = Result::Unknown;
        auto p = c.Props();
        if (!p) return;
        using A = ITracker::SettingsActionType;
        // Reported before the callbacks, which may leave or restart the level. Unlike the
        // level-lost popup, the report waits for the closing and depends on the properties still
        // being there.
        if (r == Result::Restart) ReportSettingsAction(A::PRESS_RESTART);
        else if (r == Result::Exit) ReportSettingsAction(A::PRESS_HOME);
        else if (r == Result::Continue) ReportSettingsAction(A::PRESS_CONTINUE);
        if (r == Result::Restart && p->OnRestart) p->OnRestart();
        else if (r == Result::Exit && p->OnExit) p->OnExit();
        else if (r == Result::Continue && p->OnContinue) p->OnContinue();
    });
}

// Stores the result before requesting the close, the order the after-closing hook relies on.
void UIPauseCorePopupController::Choose(Result result) {
    _result = result;
    UI_Close();
}
void UIPauseCorePopupController::UI_Restart() { Choose(Result::Restart); }
void UIPauseCorePopupController::UI_Exit() { Choose(Result::Exit); }
void UIPauseCorePopupController::UI_Continue() { Choose(Result::Continue); }

// ---- registry ----------------------------------------------------------------------------------

void RegisterCoreScreens(ScreenFactoryRegistry& registry) {
    registry.Register("LevelAddSlotPopup", [](const ScreenSpec& s, Transform* p) {
        return BuildOffer<UILevelAddSlotPopupController>(s, p, "core.addSlot.title", "core.addSlot.text", "➕", "rewardedAddSlot");
    });
    // Five ids share one controller, title and ad placement and differ in text and picture. For
    // example, "LevelCleanupLoseHeart" uses the key "core.LevelCleanupLoseHeart.text" and the
    // broken heart.
    for (const char* id : {"LevelCleanupPopup", "LevelCleanupLoseHeart", "LevelCleanupLoseWinstreak",
                           "LevelCleanupLoseWinstreakProgress", "LevelCleanupLoseCompetitionProgress"}) {
        const std::string textKey = std::string("core.") + id + ".text";
        // The key is captured by value because the factory runs after this loop iteration, and its
        // local string, have ended.
        registry.Register(id, [textKey](const ScreenSpec& s, Transform* p) {
            const std::string picture = s.id == "LevelCleanupLoseHeart" ? "💔"
                                        : s.id == "LevelCleanupLoseWinstreak" || s.id == "LevelCleanupLoseWinstreakProgress" ? "🔥"
                                        : s.id == "LevelCleanupLoseCompetitionProgress" ? "🏆"
                                                                                        : "🧹";
            return BuildOffer<UILevelCleanupPopupController>(s, p, "core.cleanup.title", textKey, picture, "rewardedCleanup");
        });
    }
    registry.Register("LevelLostPopup", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        RectTransform* frame = Frame(root, {900.f, 1000.f}, CoreText("core.lost.title"), false);
        RectTransform* picture = Line(frame, "Picture", 170.f, 260.f, "😿", 200.f);
        // The mascot sulks in turn through its sad and cross idles.
        if (RectTransform* figure = AddSkeletonFigure(picture, "skeletons/cat.json", {})) {
            // Removed at once, before the replacement is added, so that two components do not
            // drive the same figure's animations.
            if (auto* idler = figure->gameObject()->GetComponent<AnimationSequence>()) Object::DestroyImmediate(idler);
            figure->gameObject()->AddComponent<SetLoopAnimations>()->_animationNames = "idle_sad1, idle_angry, idle_sad1, in_dontknow";
        }
        Line(frame, "Text", -40.f, 160.f, CoreText("core.lost.text"), 52.f);
        Action(frame, "ReplayButton", {0.f, 290.f}, {560.f, 150.f}, kGreen, CoreText("core.lost.replay"));
        Action(frame, "HomeButton", {0.f, 110.f}, {560.f, 130.f}, kBlue, CoreText("core.lost.home"));
        return Finish<UILevelLostPopupController>(root, s);
    });
    struct ExitWarning {
        const char* id;
        const char* textKey;
        const char* picture;
    };
    // Each factory copies its entry; the pointers inside refer to string literals, which live as
    // long as the program, so the copy stays valid after the loop.
    for (ExitWarning w : {ExitWarning{"LevelExitHeartPopup", "core.exitHeart.text", "💔"},
                          {"LevelExitLoseWinstreak", "core.LevelExitLoseWinstreak.text", "🎁"},
                          {"LevelExitLoseWinstreakProgress", "core.LevelExitLoseWinstreakProgress.text", "🔥"}}) {
        registry.Register(w.id, [w](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
            RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
            RectTransform* frame = Frame(root, {900.f, 860.f}, CoreText("core.exitHeart.title"), true);
            Line(frame, "Picture", 120.f, 240.f, w.picture, 180.f);
            Line(frame, "Text", -80.f, 160.f, CoreText(w.textKey), 50.f);
            Action(frame, "ExitButton", {0.f, 130.f}, {560.f, 150.f}, kRed, CoreText("core.exitHeart.exit"));
            return Finish<UILevelExitHeartPopupController>(root, s);
        });
    }
    registry.Register("PauseCorePopup", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* frame = BuildSettingsPopup(s, p, CoreText("core.pause.title"));
        // Centres 300 apart with a width of 290 leave a gap of 10 between the two buttons;
        // widening either by more than that makes them overlap.
        Action(frame, "RestartButton", {-150.f, 540.f}, {290.f, 130.f}, kBlue, CoreText("core.pause.restart"));
        Action(frame, "HomeButton", {150.f, 540.f}, {290.f, 130.f}, kRed, CoreText("core.pause.home"));
        // BuildSettingsPopup answers the inner frame, while Finish takes the screen's root, hence
        // the step up to the parent.
        return Finish<UIPauseCorePopupController>(static_cast<RectTransform*>(frame->parent()), s);
    });
    registry.Register("LevelCelebrationPopup", BuildLevelCelebrationPopup);
    RegisterLevelPopupScreens(registry);
    RegisterNotificationsPopup(registry);
    RegisterConsentWindow(registry);
    RegisterWheelOfFortuneScreens(registry);
    RegisterDailyBonusScreens(registry);
}

}  // namespace qb
