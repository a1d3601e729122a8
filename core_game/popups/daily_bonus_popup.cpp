#include "core_game/popups/daily_bonus_popup.h"

#include "core/base/log.h"
#include "core/time/clock.h"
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

std::shared_ptr<UIDailyBonusChestsProperties> ChestsFor(const std::vector<WithGoodsItem>& rewards) {
    auto p = std::make_shared<UIDailyBonusChestsProperties>();
    p->rewards = rewards;
    const int n = static_cast<int>(rewards.size());
    for (int i = 0; i < n; ++i) p->chests.push_back(daily_bonus::ChestIndexFor(n, i));
    return p;
}

RectTransform* Chests(RectTransform* frame, float y) {
    RectTransform* row = ui::AnchoredRect("Chests", frame, {0.5f, 0.5f}, {0.f, y}, {840.f, 260.f});
    for (int i = 0; i < 3; ++i) {
        RectTransform* chest = ui::AnchoredRect("Chest" + std::to_string(i), row, {0.5f, 0.5f},
                                                {(static_cast<float>(i) - 1.f) * kChestStep, 0.f}, {240.f, 240.f});
        ui::AddLabel(chest, "🎁", 170.f);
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
    auto chests = ChestsFor(rewards);
    chests->onClose = std::move(onCompleted);
    if (!ui->ShowPanel(kChestsPanel, chests)) return false;
    daily_bonus::GiveRewards(profile, rewards, false, now);
    return true;
}

// ---- the choice window -----------------------------------------------------------------------

void UIDailyBonusController::AddListeners() {
    Bind(this, "Frame/OpenOneButton", [](UIDailyBonusController& c) { c.UI_OpenOne(); });
    Bind(this, "Frame/OpenAllButton", [](UIDailyBonusController& c) { c.UI_OpenAll(); });
    Bind(this, "Frame/CloseButton", [](UIDailyBonusController& c) { c.UI_Close(); });
}

void UIDailyBonusController::OnPropertiesSet() {
    _closeIn = -1.f;
    SetButtonsEnabled(true);
    SetActive(gameObject(), "Frame/OpenAllButton", HasCoreRewardedAds());
    for (int i = 0; i < 3; ++i) SetActive(gameObject(), "Frame/Chests/Chest" + std::to_string(i), true);
}

void UIDailyBonusController::SetButtonsEnabled(bool enabled) {
    _buttonsEnabled = enabled;
    for (const char* path : {"Frame/OpenOneButton", "Frame/OpenAllButton"})
        if (Button* b = FindButton(gameObject(), path)) b->interactable(enabled);
}

void UIDailyBonusController::UI_OpenOne() {
    if (!_buttonsEnabled) return;
    SetButtonsEnabled(false);
    GiveRewards(DailyBonusSettings().Get1ChestRandomReward(), false);
}

void UIDailyBonusController::UI_OpenAll() {
    if (!_buttonsEnabled) return;
    SetButtonsEnabled(false);
    Handle<UIDailyBonusController> self(this);
    const bool asked = ShowCoreRewardedAd(kAdsPlacement, [self](bool completed) {
        UIDailyBonusController* c = self.get();
        if (!c || !c->IsVisible()) return;
        if (completed) {
            Log::Info(kTag, "Просмотр рекламы успешный, открыть все сундуки");
            c->GiveRewards(DailyBonusSettings().GetAllChestsRandomReward(), true);
        } else {
            // Not shown: the player may still take the free chest.
            Log::Error(kTag, "Ошибка получения награды за просмотр рекламы");
            c->SetButtonsEnabled(true);
        }
    });
    if (!asked) SetButtonsEnabled(true);
}

void UIDailyBonusController::GiveRewards(const std::vector<WithGoodsItem>& rewards, bool forVideo) {
    Contexts& contexts = Contexts::sharedInstance();
    daily_bonus::GiveRewards(contexts.profile(), rewards, forVideo, DateTime::Now());
    auto chests = ChestsFor(rewards);
    for (int chest : chests->chests) SetActive(gameObject(), "Frame/Chests/Chest" + std::to_string(chest), false);
    // The queue goes on when the chests panel closes, not with this window.
    if (auto p = Props()) {
        chests->onClose = p->OnClose();
        p->OnClose({});
    }
    if (IUIFrame* ui = FrameOf(this)) ui->ShowPanel(kChestsPanel, chests);
    _closeIn = kCloseDelay;
}

void UIDailyBonusController::Update() {
    if (_closeIn < 0.f) return;
    _closeIn -= Clock().unscaledDeltaTime();
    if (_closeIn < 0.f) UI_Close();
}

// ---- the opened chests -----------------------------------------------------------------------

void UIDailyBonusChestsController::AddListeners() {
    Bind(this, "Frame/CollectButton", [](UIDailyBonusChestsController& c) { c.UI_Collect(); });
}

void UIDailyBonusChestsController::OnPropertiesSet() {
    auto p = Props();
    for (int i = 0; i < 3; ++i) {
        const WithGoodsItem* goods = nullptr;
        if (p)
            for (std::size_t k = 0; k < p->rewards.size() && k < p->chests.size(); ++k)
                if (p->chests[k] == i) goods = &p->rewards[k];
        const std::string chest = "Frame/Chests/Chest" + std::to_string(i);
        SetActive(gameObject(), chest, goods != nullptr);
        if (!goods) continue;
        if (Text* t = FindText(gameObject(), chest)) t->text(RewardGoodsIcon(goods->priceType()));
        // The amount shows only when it is not 1.
        if (Text* t = FindText(gameObject(), chest + "/Amount"))
            t->text(goods->Amount() == 1 ? std::string() : std::to_string(goods->Amount()));
    }
}

void UIDailyBonusChestsController::UI_Collect() {
    if (IsVisible() && !IsAnimated()) Hide(true);
}

// ---- registry --------------------------------------------------------------------------------

void RegisterDailyBonusScreens(ScreenFactoryRegistry& registry) {
    registry.Register(kWindow, [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        RectTransform* frame = popup_kit::Frame(root, {940.f, 1100.f}, BonusText("daily_bonus.title"), true);
        Line(frame, "Text", 260.f, 160.f, BonusText("daily_bonus.text"), 50.f);
        Chests(frame, 20.f);
        Action(frame, "OpenOneButton", {0.f, 290.f}, {560.f, 150.f}, kGreen, BonusText("daily_bonus.openOne"));
        Action(frame, "OpenAllButton", {0.f, 110.f}, {560.f, 140.f}, kBlue, "▶ " + BonusText("daily_bonus.openAll"));
        return Finish<UIDailyBonusController>(root, s);
    });
    registry.Register(kChestsPanel, [](const ScreenSpec& s, Transform* p) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
        RectTransform* frame = popup_kit::Frame(root, {940.f, 900.f}, BonusText("daily_bonus.reward"), false);
        RectTransform* row = Chests(frame, 100.f);
        for (int i = 0; i < 3; ++i) {
            auto* chest = static_cast<RectTransform*>(row->Find("Chest" + std::to_string(i)));
            if (Text* icon = chest->gameObject()->GetComponent<Text>()) icon->fontSize(130.f);
            ui::AddLabel(ui::AnchoredRect("Amount", chest, {0.5f, 0.5f}, {0.f, -150.f}, {270.f, 80.f}), "", 64.f, kInk);
        }
        Action(frame, "CollectButton", {0.f, 120.f}, {560.f, 150.f}, kGreen, BonusText("daily_bonus.collect"));
        return Finish<UIDailyBonusChestsController>(root, s);
    });
}

}  // namespace qb
