#include "core_game/popups/daily_bonus_popup.h"

#include "core/base/log.h"
#include "core/time/clock.h"
#include "core_game/popups/ads_button.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/popup_kit.h"
#include "core_game/popups/reward_goods_caption.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/goods/chest_figure.h"
#include "ui/goods/open_present.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "DailyBonus";
constexpr const char* kWindow = "DailyBonusBasePopup";
constexpr const char* kChestsPanel = "DailyBonusOneChest";
constexpr float kChestStep = 280.f;

std::string BonusText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("daily_bonus", key) : key;
}

IUIFrame* FrameOf(const Behaviour* b) {
    return b && b->gameObject() ? b->gameObject()->GetComponentInParent<UIFrame>(true) : nullptr;
}

/// The chest-opening panel's record for rewards already on the reward road: the queue goes on
/// when it closes.
std::shared_ptr<UIOpenPresentProperties> PresentsProps(std::function<void()> onClose) {
    auto p = std::make_shared<UIOpenPresentProperties>();
    // Over the map's own panels.
    p->priority = PanelPriority::Prioritary;
    p->OnClose(std::move(onClose));
    // The day counts from the player's tap; it was stored with the rewards already, so a quit
    // before the tap cannot pay the day twice.
    p->OnRewardGiven = [] {
        ProfileContext& profile = Contexts::sharedInstance().profile();
        if (profile.isCurrent()) profile.currentEntity()->ReplaceDailyBonusDate(DateTime::Now());
    };
    return p;
}

RectTransform* Chests(RectTransform* frame, float y) {
    RectTransform* row = ui::AnchoredRect("Chests", frame, {0.5f, 0.5f}, {0.f, y}, {840.f, 260.f});
    for (int i = 0; i < 3; ++i) {
        RectTransform* chest = ui::AnchoredRect("Chest" + std::to_string(i), row, {0.5f, 0.5f},
                                                {(static_cast<float>(i) - 1.f) * kChestStep, 0.f}, {240.f, 240.f});
        ui::AddLabel(chest, "🎁", 170.f);
        // The gift box is the chest figure, shut until the chest window opens it.
        AddChestFigure(chest, PresentType::Giftbox, true);
    }
    return row;
}

}  // namespace

const DailyBonusSettingsSO& DailyBonusSettings() {
    static const DailyBonusSettingsSO settings = [] {
        std::optional<nlohmann::json> json = AssetStore::Current().LoadJson(DailyBonusSettingsSO::kAsset);
        if (!json) Log::Error(kTag, std::string(DailyBonusSettingsSO::kAsset) + " cannot be read; the built-in chests are used");
        return DailyBonusSettingsSO::FromJson(json ? *json : nlohmann::json(), DailyBonusSettingsSO::kAsset);
    }();
    return settings;
}

// ---- the queue's step ------------------------------------------------------------------------

bool ShowDailyBonus::HandleAction(ManageEntity*, std::function<void()> onCompleted) {
    IUIFrame* ui = _ui();
    if (!ui || ui->CurrentWindow()) return false;
    ProfileContext& profile = contexts().profile();
    const DateTime now = DateTime::Now();
    if (!daily_bonus::IsDueFor(profile, DailyBonusSettings(), now)) return false;
    ManageEntity* placement = contexts().manage().GetEntityWithAdSettings(daily_bonus::kPlacement);
    if (placement && placement->isAdActive()) {
        auto props = std::make_shared<UIDailyBonusPopupProperties>();
        props->OnClose(std::move(onCompleted));
        return ui->OpenWindow(kWindow, props) != nullptr;
    }
    const std::vector<WithGoodsItem> rewards = DailyBonusSettings().Get1ChestRandomReward();
    // The day is stored with the rewards, so a quit before the tap cannot pay it twice.
    auto props = PresentsProps(std::move(onCompleted));
    props->OpenPresentPrefabId = kChestsPanel;
    props->AddPresent(PresentType::Giftbox, daily_bonus::GiveRewards(profile, rewards, false, now));
    if (!ui->ShowPanel(kChestsPanel, props)) {
        // Paid all the same; the queue must go on.
        Log::Error(kTag, "the chest window could not be shown");
        if (props->OnClose()) props->OnClose()();
    }
    return true;
}

// ---- the choice window -----------------------------------------------------------------------

void UIDailyBonusController::AddListeners() {
    Bind(this, "Frame/OpenOneButton", [](UIDailyBonusController& c) { c.UI_OpenOne(); });
    Bind(this, "Frame/OpenAllButton", [](UIDailyBonusController& c) { c.UI_OpenAll(); });
    Bind(this, "Frame/CloseButton", [](UIDailyBonusController& c) { c.UI_Close(); });
}

void UIDailyBonusController::OnPropertiesSet() {
    // Back from under the ad that paid the chests: the choice stands and the window goes.
    if (_chosen && !_chosenFor.expired() && _chosenFor.lock() == Props()) {
        SetButtonsEnabled(false);
        if (_closeIn < 0.f) _closeIn = kCloseDelay;
        return;
    }
    _chosen = false;
    _chosenFor.reset();
    _closeIn = -1.f;
    // The open-all button shows while its placement is on offer, and follows it while the
    // window is up.
    if (AdsButtonBehaviour* ads = OpenAllButton()) ads->ShowIfAvailable();
    SetButtonsEnabled(true);
    for (int i = 0; i < 3; ++i) SetActive(gameObject(), "Frame/Chests/Chest" + std::to_string(i), true);
}

void UIDailyBonusController::WhileHiding() {
    if (AdsButtonBehaviour* ads = OpenAllButton()) ads->Hide();
}

AdsButtonBehaviour* UIDailyBonusController::OpenAllButton() const {
    Transform* t = gameObject()->transform()->Find("Frame/OpenAllButton");
    return t ? t->gameObject()->GetComponent<AdsButtonBehaviour>() : nullptr;
}

bool UIDailyBonusController::OpenAllOffered() {
    const CoreRewardedAdState ad = CoreRewardedAdStateOf(kAdsPlacement);
    return HasCoreRewardedAds() && ad.offered && ad.ready && ad.pausedUntil <= DateTime::Now();
}

void UIDailyBonusController::SetButtonsEnabled(bool enabled) {
    _buttonsEnabled = enabled;
    if (Button* b = FindButton(gameObject(), "Frame/OpenOneButton")) b->interactable(enabled);
    if (AdsButtonBehaviour* ads = OpenAllButton()) ads->enabled(enabled);
    RefreshOpenAll();
}

void UIDailyBonusController::RefreshOpenAll() {
    // Pressable only with an ad to show; it wakes when one loads.
    if (Button* b = FindButton(gameObject(), "Frame/OpenAllButton")) {
        const bool on = _buttonsEnabled && OpenAllOffered();
        if (b->interactable() != on) b->interactable(on);
    }
}

void UIDailyBonusController::UI_OpenOne() {
    if (!_buttonsEnabled) return;
    SetButtonsEnabled(false);
    GiveRewards(DailyBonusSettings().Get1ChestRandomReward(), false);
}

void UIDailyBonusController::UI_OpenAll() {
    if (!_buttonsEnabled || !OpenAllOffered()) return;
    SetButtonsEnabled(false);
    Handle<UIDailyBonusController> self(this);
    const bool asked = ShowCoreRewardedAd(kAdsPlacement, [self](bool completed) {
        UIDailyBonusController* c = self.get();
        if (completed) {
            Log::Info(kTag, "Просмотр рекламы успешный, открыть все сундуки");
            // Watched is paid, whether the window still shows (the ad covered it) or has gone.
            if (c) c->GiveRewards(DailyBonusSettings().GetAllChestsRandomReward(), true);
            else
                daily_bonus::GiveRewards(Contexts::sharedInstance().profile(), DailyBonusSettings().GetAllChestsRandomReward(),
                                         true, DateTime::Now());
            return;
        }
        // Not shown: the player may still take the free chest.
        Log::Error(kTag, "Ошибка получения награды за просмотр рекламы");
        if (c) c->SetButtonsEnabled(true);
    });
    if (!asked) SetButtonsEnabled(true);
}

void UIDailyBonusController::GiveRewards(const std::vector<WithGoodsItem>& rewards, bool forVideo) {
    if (_chosen) {
        Log::Error(kTag, "the chests of this bonus are paid already");
        return;
    }
    _chosen = true;
    _chosenFor = Props();
    SetButtonsEnabled(false);
    Contexts& contexts = Contexts::sharedInstance();
    const std::vector<ProfileEntity*> paid = daily_bonus::GiveRewards(contexts.profile(), rewards, forVideo, DateTime::Now());
    // The queue goes on when the chests panel closes, not with this window.
    auto props = PresentsProps({});
    if (auto p = Props()) {
        props->OnClose(p->OnClose());
        p->OnClose({});
    }
    const int n = static_cast<int>(paid.size());
    for (int i = 0; i < n; ++i) {
        // Each reward's chest flies from where the player saw it into the chest row.
        const std::string chest = "Frame/Chests/Chest" + std::to_string(daily_bonus::ChestIndexFor(n, i));
        Transform* at = gameObject()->transform()->Find(chest);
        props->AddPresent(PresentType::Giftbox, at, {paid[static_cast<std::size_t>(i)]});
        SetActive(gameObject(), chest, false);
    }
    IUIFrame* ui = FrameOf(this);
    if (!ui || !ui->ShowPanel("OpenPresent", props)) {
        Log::Error(kTag, "the chest window could not be shown");
        if (props->OnClose()) props->OnClose()();
    }
    _closeIn = kCloseDelay;
}

bool UIDailyBonusController::OnTop() const {
    IUIFrame* ui = FrameOf(this);
    return ui != nullptr && ui->CurrentWindow() == ScreenId();
}

void UIDailyBonusController::Update() {
    RefreshOpenAll();
    if (_closeIn < 0.f) return;
    // A close asked while the window is covered or still moving would be dropped: wait.
    if (!IsVisible() || IsAnimated() || !OnTop()) return;
    _closeIn -= Clock().unscaledDeltaTime();
    if (_closeIn > 0.f) return;
    _closeIn = -1.f;
    UI_Close();
}

// ---- registry --------------------------------------------------------------------------------

void RegisterDailyBonusScreens(ScreenFactoryRegistry& registry) {
    registry.Register(kWindow, [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        RectTransform* frame = popup_kit::Frame(root, {940.f, 1100.f}, BonusText("daily_bonus.title"), true);
        Line(frame, "Text", 260.f, 160.f, BonusText("daily_bonus.text"), 50.f);
        Chests(frame, 20.f);
        Action(frame, "OpenOneButton", {0.f, 290.f}, {560.f, 150.f}, kGreen, BonusText("daily_bonus.openOne"));
        Button* openAll = Action(frame, "OpenAllButton", {0.f, 110.f}, {560.f, 140.f}, kBlue, "▶ " + BonusText("daily_bonus.openAll"));
        auto* ads = openAll->gameObject()->AddComponent<AdsButtonBehaviour>();
        ads->_rewardedId = UIDailyBonusController::kAdsPlacement;
        ads->_caption = BonusText("daily_bonus.openAll");
        ads->_buttonText = FindText(openAll->gameObject(), "Label");
        return Finish<UIDailyBonusController>(root, s);
    });
}

}  // namespace qb
