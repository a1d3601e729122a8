#include "core_game/popups/more_lives_popup.h"

#include "core_game/popups/ads_button.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/base/log.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "economy/hearts/hearts_rules.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/goods/top_panel.h"
#include "ui/widgets/control_widgets.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "MoreLives";
constexpr const char* kSource = "more_lives";

/// Table "core" with arguments; the key when there are no strings.
std::string LivesText(const std::string& key, const l10n::Args& args = {}) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("core", key, args) : key;
}

std::string PriceCaption(const IWithGoodsItem& price) {
    if (price.isFree()) return CoreText("core.price.free");
    const bool coins = price.Type() == WithGoodsItem::ClassOf(WithGoodsItem::GoodsItemType::CoinsComponent);
    return std::to_string(price.Amount()) + " " + (coins ? "🪙" : "💎");
}

void SetText(GameObject* root, const std::string& path, const std::string& text) {
    if (Text* t = FindText(root, path)) t->text(text);
}

ProfileEntity* CurrentProfile(Contexts* contexts) {
    if (!contexts) return nullptr;
    ProfileContext& profile = contexts->profile();
    return profile.isCurrent() ? profile.currentEntity() : nullptr;
}

int HeartsOf(const ProfileEntity* e) { return e && e->hasHearts() ? e->hearts().amount : 0; }

/// The second of the wall clock now: the captions change at most once per second.
std::int64_t WallSecond() { return DateTime::Now().Ticks() / TimeSpan::TicksPerSecond; }

}  // namespace

// ---- record ----------------------------------------------------------------------------------

const IWithGoodsItem& UIMoreLivesPopupWindowProperties::Price() const { return EconomySettings::GoodsBalans().More_Lives(); }

// ---- controller ------------------------------------------------------------------------------

UIMoreLivesPopupController::UIMoreLivesPopupController()
    : _panelsMemento(std::make_unique<PanelsMemento>(std::vector<std::string>{"BottomPanel", "TopRightPanel", "TopLeftPanel"})) {}

UIMoreLivesPopupController::~UIMoreLivesPopupController() = default;

IUIFrame* UIMoreLivesPopupController::Frame() const {
    return gameObject() ? gameObject()->GetComponentInParent<UIFrame>(true) : nullptr;
}

void UIMoreLivesPopupController::AddListeners() {
    Bind(this, "Frame/RefillButton", [](UIMoreLivesPopupController& c) { c.UI_Refill(); });
    Bind(this, "Frame/AdsButton", [](UIMoreLivesPopupController& c) { c.UI_WatchAds(); });
    Bind(this, "Frame/CloseButton", [](UIMoreLivesPopupController& c) { c.UI_Close(); });
    Handle<UIMoreLivesPopupController> self(this);
    InTransitionStarting().Subscribe([self](IUIScreenController*) {
        UIMoreLivesPopupController* c = self.get();
        if (!c) return;
        c->_panelsMemento->Push(c->Frame());
        // The top panel's timer entry says the next heart's time: the countdown under the
        // hearts stands aside meanwhile.
        c->ShowHeartsCountdown(false);
    });
    InTransitionFinished().Subscribe([self](IUIScreenController*) {
        UIMoreLivesPopupController* c = self.get();
        if (!c || !c->_closeWhenShown) return;
        c->_closeWhenShown = false;
        c->Close();
    });
    OutTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UIMoreLivesPopupController* c = self.get()) c->OnOutTransitionFinished();
    });
}

void UIMoreLivesPopupController::OnOutTransitionFinished() {
    // Shown again while still hiding, the window completes that hiding inside the new showing:
    // the closing is the earlier one's, and the panels stay hidden for the new showing.
    const bool stale = _reshowing;
    _reshowing = false;
    // A hiding without a transition ends before WhileHiding could keep its closing.
    Closing closing = _pending ? std::move(*_pending) : Closing{_result, Props(), _withActions};
    _pending.reset();
    if (!stale) {
        _result = Result::Undefined;
        // The panels are back before the opener acts.
        _panelsMemento->Pop(Frame());
    }
    AfterClosing(closing);
}

void UIMoreLivesPopupController::SetProperties(std::shared_ptr<IScreenProperties> props) {
    WindowController<UIMoreLivesPopupWindowProperties>::SetProperties(std::move(props));
    _recordGiven = true;
}

void UIMoreLivesPopupController::OnPropertiesSet() {
    // Reopened without a record, the window keeps the last one: its actions belong to an earlier
    // opening and must not run for this one.
    _withActions = _recordGiven;
    _recordGiven = false;
    _contexts = &Contexts::sharedInstance();
    SetActive(gameObject(), "Frame/AdsButton", HasCoreRewardedAds());
    // The ad button follows its placement's rules while the window is up.
    if (auto* ads = AdsButton(); ads && HasCoreRewardedAds()) ads->ShowIfAvailable();
    RemoveHeartsListener();
    if (ProfileEntity* current = CurrentProfile(_contexts)) {
        current->AddHeartsListener(this);
        _listening = current;
    }
    auto p = Props();
    const IWithGoodsItem& refill = p ? p->Price() : EconomySettings::GoodsBalans().More_Lives();
    SetText(gameObject(), "Frame/RefillButton/Price", PriceCaption(refill));
    if (Text* price = FindText(gameObject(), "Frame/RefillButton/Price")) ShowGoodsPrice(*price, refill);
    _result = Result::Undefined;
    _closeWhenShown = false;
    _reshowing = IsAnimated() && IsVisible();
    _blockPress = false;
    RefreshNextHeart();
}

void UIMoreLivesPopupController::AfterClosing(const Closing& closing) {
    // Closed by something else (another window took the foreground, all windows closed): the
    // opener is not told; a window coming back from the history is told when it closes then.
    if (closing.result == Result::Undefined || !closing.withActions) return;
    const std::shared_ptr<UIMoreLivesPopupWindowProperties>& p = closing.props;
    if (!p) return;
    // The hearts decide, not the way the window closed.
    const bool hasHeart = HeartsOf(CurrentProfile(_contexts)) >= 1;
    std::function<void()> action = hasHeart ? p->onHeartAvailable : p->onCancel;
    if (action) action();
}

void UIMoreLivesPopupController::ShowHeartsCountdown(bool shown) {
    if (IUIFrame* frame = Frame())
        if (IUIPanelController* top = frame->GetPanel("TopPanel"); top && top->screenObject())
            if (auto* goods = top->screenObject()->GetComponentInChildren<TopPanelGoods>(true)) goods->ShowHeartsCountdown(shown);
}

void UIMoreLivesPopupController::WhileHiding() {
    ShowHeartsCountdown(true);
    if (auto* ads = AdsButton()) ads->Hide();
    RemoveHeartsListener();
    // The closing as it stands when the hiding starts, for the end of its transition.
    if (IsAnimated()) {
        _pending = Closing{_result, Props(), _withActions};
    }
}

AdsButtonBehaviour* UIMoreLivesPopupController::AdsButton() {
    engine::Transform* t = gameObject()->transform()->Find("Frame/AdsButton");
    return t ? t->gameObject()->GetComponent<AdsButtonBehaviour>() : nullptr;
}

void UIMoreLivesPopupController::OnDestroy() {
    RemoveHeartsListener();
    WindowController<UIMoreLivesPopupWindowProperties>::OnDestroy();
}

void UIMoreLivesPopupController::RemoveHeartsListener() {
    if (!_listening) return;
    // The entity may have gone with its context; only a live one is touched.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (profile.HasEntity(_listening) && _listening->hasHeartsListener()) _listening->RemoveHeartsListener(this);
    _listening = nullptr;
}

void UIMoreLivesPopupController::Close() {
    // The layer takes a close request only from a window that has come in.
    if (IsAnimated() && !IsVisible()) {
        _closeWhenShown = true;
        return;
    }
    CloseRequest().Invoke(this);
}

void UIMoreLivesPopupController::UI_Close() {
    _result = Result::Cancel;
    Close();
}

void UIMoreLivesPopupController::OnHearts(ProfileEntity*, int) {
    RefreshNextHeart();
    if (!_contexts || !ProfileContextExtension::IsHeartsFull(_contexts->profile())) return;
    _result = Result::AddHeart;
    Close();
}

void UIMoreLivesPopupController::UI_Refill() {
    if (!_contexts) return;
    ProfileContext& profile = _contexts->profile();
    if (ProfileContextExtension::IsHeartsFull(profile)) {
        _result = Result::AddHeart;
        Close();
        return;
    }
    if (_blockPress) return;
    _blockPress = true;
    auto p = Props();
    const IWithGoodsItem& price = p ? p->Price() : EconomySettings::GoodsBalans().More_Lives();
    Handle<UIMoreLivesPopupController> self(this);
    ProfileContext* context = &profile;
    SceneObjectRef target;
    if (RectTransform* t = _effectTarget_SpendDiamonds.get()) target = static_cast<Transform*>(t);
    ProfileContextExtension::BuyFor(
        profile, price, kSource,
        [self, context] {
            if (UIMoreLivesPopupController* c = self.get()) c->_blockPress = false;
            // Paid is paid: the hearts come even when the window has gone meanwhile.
            if (ProfileEntity* reward = ProfileContextExtension::FillHeartsIntent(*context)) reward->AddRewardSource(kSource);
        },
        [self] {
            if (UIMoreLivesPopupController* c = self.get()) c->_blockPress = false;
        },
        std::move(target));
}

void UIMoreLivesPopupController::UI_WatchAds() {
    if (!_contexts) return;
    ProfileContext* context = &_contexts->profile();
    // The ad may end after the window has gone; what it gives does not depend on the window.
    if (!ShowCoreRewardedAd(kAdsPlacement, [context](bool completed) {
            OnAdsResult(*context, completed ? AdsResult::Completed : AdsResult::Failed);
        }))
        Log::Warning(kTag, "no rewarded ads to show");
}

void UIMoreLivesPopupController::OnAdsResult(ProfileContext& profile, AdsResult result) {
    switch (result) {
        case AdsResult::Failed:
            Log::Error(kTag, "Ошибка получения награды за просмотр рекламы");
            return;
        case AdsResult::PartiallyCompleted:
            return;
        case AdsResult::Completed: {
            Log::Info(kTag, "Просмотр рекламы успешный, выдать одно сердце");
            ProfileEntity* reward = profile.CreateEntity();
            reward->AddHearts(1);
            reward->AddRewardAdSource(kSource);
            reward->isReward(true);
            return;
        }
    }
}

void UIMoreLivesPopupController::Update() {
    if (WallSecond() != _shownSecond) RefreshNextHeart();
}

void UIMoreLivesPopupController::RefreshNextHeart() {
    _shownSecond = WallSecond();
    ProfileEntity* current = CurrentProfile(_contexts);
    std::string caption;
    std::string hearts;
    DateTime nextHeart = DateTime::Now();
    if (current && _contexts) {
        ProfileContext& profile = _contexts->profile();
        const int max = ProfileContextExtension::MaxHearts(profile);
        hearts = LivesText("core.moreLives.hearts", {std::to_string(HeartsOf(current)), std::to_string(max)});
        if (ProfileContextExtension::IsHeartsFull(profile)) {
            caption = LivesText("core.moreLives.full");
        } else if (current->hasHeartsSpendTimestamp()) {
            const std::optional<HeartsSchedule> s =
                ScheduleHearts(current->heartsSpendTimestamp().value, HeartsOf(current), max,
                               EconomySettings::Profile().heartRegenerateTimeout(), DateTime::Now());
            if (s) {
                caption = LivesText("core.moreLives.nextHeart", {FormatNextHeartTime(s->secondsToNextHeart)});
                nextHeart = DateTime::Now().AddSeconds(s->secondsToNextHeart);
            }
        }
    }
    _nextHeartShown = caption;
    SetText(gameObject(), "Frame/NextHeart", caption);
    SetText(gameObject(), "Frame/Hearts", hearts);
    // The top panel's timer entry, swapped in while the popup is up, counts down to the next heart.
    if (IUIFrame* frame = Frame())
        if (IUIPanelController* top = frame->GetPanel("TopPanel"); top && top->screenObject())
            if (auto* goods = top->screenObject()->GetComponentInChildren<TopPanelGoods>(true)) goods->SetTimerValue(nextHeart);
}

std::string FormatNextHeartTime(double seconds) {
    if (!(seconds > 0)) seconds = 0;  // NaN too
    const long long total = static_cast<long long>(std::ceil(seconds));
    const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
    char text[32];
    if (h > 0) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    else std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
    return text;
}

// ---- registry --------------------------------------------------------------------------------

void RegisterMoreLivesScreens(ScreenFactoryRegistry& registry) {
    registry.Register("MoreLivesPopup", [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        RectTransform* frame = popup_kit::Frame(root, {900.f, 1200.f}, LivesText("core.moreLives.title"), true);
        Line(frame, "Picture", 330.f, 260.f, "❤️", 200.f);
        Line(frame, "Hearts", 150.f, 90.f, "", 54.f);
        Line(frame, "NextHeart", 50.f, 90.f, "", 48.f);
        Button* refill = Action(frame, "RefillButton", {0.f, 340.f}, {680.f, 170.f}, kGreen, "");
        auto* refillRect = static_cast<RectTransform*>(refill->gameObject()->transform());
        Line(refillRect, "Label", 32.f, 80.f, LivesText("core.moreLives.refill"), 54.f, Color::white());
        RectTransform* price = Line(refillRect, "Price", -40.f, 80.f, "", 54.f, Color::white());
        Button* ads = Action(frame, "AdsButton", {0.f, 140.f}, {680.f, 140.f}, kBlue, "▶ " + LivesText("core.moreLives.watchAd"));
        auto* adsButton = ads->gameObject()->AddComponent<AdsButtonBehaviour>();
        adsButton->_rewardedId = UIMoreLivesPopupController::kAdsPlacement;
        adsButton->_caption = LivesText("core.moreLives.watchAd");
        if (Text* label = FindText(ads->gameObject(), "Label")) {
            label->fontSize(50.f);
            adsButton->_buttonText = label;
        }
        auto* c = Finish<UIMoreLivesPopupController>(root, s);
        c->_effectTarget_SpendDiamonds = price;
        return c;
    });
}

}  // namespace qb
