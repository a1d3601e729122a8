#include "core_game/popups/level_popups.h"

#include <algorithm>

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "LevelPopups";
constexpr int kMaxOffers = 3;

std::string GoodsIcon(qb::ecs::Type type) {
    return type == WithGoodsItem::ClassOf(WithGoodsItem::GoodsItemType::CoinsComponent) ? "🪙" : "💎";
}

std::string Amount(const std::string& icon, int amount) { return std::to_string(amount) + " " + icon; }

std::string PowerupEmoji(qb::ecs::Type type) {
    const std::string name = type ? type->name() : std::string();
    if (name == "PowerupUndoComponent") return "↩️";
    if (name == "PowerupHintComponent") return "💡";
    if (name == "PowerupRandComponent") return "🔀";
    if (name == "PowerupDrop3Component") return "🧲";
    if (name == "PowerupSlotComponent") return "➕";
    return "🎁";
}

/// Table "Powerups" of the localisation service, the key when missing.
std::string PowerupText(const std::string& key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("Powerups", key) : key;
}

void SetText(GameObject* root, const std::string& path, const std::string& text) {
    if (Text* t = FindText(root, path)) t->text(text);
}

/// The level-start title: the record's level when it names one.
void OverrideTitleOf(GameObject* root, const UILevelStartPopupProperties* props) {
    if (!props || !props->overrideLevel || !props->overrideLevel->levelIndex) return;
    SetText(root, "Frame/TitleBand/Title",
            CoreText("core.levelStart.title") + " " + std::to_string(*props->overrideLevel->levelIndex));
}

ProfileEntity* CurrentProfile() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    return profile.isCurrent() ? profile.currentEntity() : nullptr;
}

}  // namespace

// ---- records ---------------------------------------------------------------------------------

UILevelStartPopupWindowProperties::UILevelStartPopupWindowProperties()
    : Price(EconomySettings::GoodsBalans().LevelStart_AddSlotPrice()) {}

UILevelStartPopupWindowProperties::UILevelStartPopupWindowProperties(const UILevelStartPopupProperties& flow)
    : UILevelStartPopupProperties(flow), Price(EconomySettings::GoodsBalans().LevelStart_AddSlotPrice()) {}

UILevelUndoPopupProperties::UILevelUndoPopupProperties(bool isLastTile) : IsLastTile(isLastTile) {
    Price = WithGoodsItem(EconomySettings::GoodsBalans().Level_UndoPrice(isLastTile));
    SpendSource = "bar_undo";
}

// ---- level start -----------------------------------------------------------------------------

void UILevelStartPopupController::AddListeners() {
    Bind(this, "Frame/StartButton", [](UILevelStartPopupController& c) { c.UI_Start(); });
    Bind(this, "Frame/CloseButton", [](UILevelStartPopupController& c) { c.UI_Close(); });
    Bind(this, "Frame/SlotButton", [](UILevelStartPopupController& c) { c.UI_BuyExtraSlot(); });
}

void UILevelStartPopupController::OnPropertiesSet() {
    _result = Result::Unknown;
    OnceAfterClosing(this, [](UILevelStartPopupController& c) {
        const Result r = c._result;
        c._result = Result::Unknown;
        auto p = c.Props();
        if (!p) return;
        if (r == Result::Start && p->OnStart) p->OnStart();
        else if (r == Result::Cancel && p->OnCancel) p->OnCancel();
    });
    RemoveSlotListener();
    ProfileEntity* current = CurrentProfile();
    if (current) {
        current->AddPowerupSlotListener(this);
        _listening = current;
    }
    SetSlotState(current && current->hasPowerupSlot() && current->powerupSlot().amount > 0);
    SetActive(gameObject(), "Frame/X2Keys", false);  // no battle pass with doubled keys here
    OverrideTitle();
}

void UILevelStartPopupController::OverrideTitle() { OverrideTitleOf(gameObject(), Props().get()); }

void UILevelStartPopupController::SetSlotPrice(int price) {
    auto p = Props();
    const std::string icon = GoodsIcon(p ? p->Price.Type() : nullptr);
    SetText(gameObject(), "Frame/SlotButton/Price", Amount(icon, price));
}

void UILevelStartPopupController::SetSlotState(bool hasSlot) {
    _hasSlot = hasSlot;
    auto p = Props();
    const int price = hasSlot || !p ? 0 : p->Price.Amount();
    SetSlotPrice(price);
    const int inLevel = EconomySettings::GoodsBalans().Level_AddSlotPrice().Amount();
    const int discount =
        inLevel > 0 && p ? RoundDiscount(1.f - static_cast<float>(p->Price.Amount()) / static_cast<float>(inLevel)) : 0;
    _saleBadge = hasSlot ? 0 : std::max(0, discount);
    SetActive(gameObject(), "Frame/SlotButton/SaleBadge", _saleBadge > 0);
    SetText(gameObject(), "Frame/SlotButton/SaleBadge/Percent", "-" + std::to_string(_saleBadge) + "%");
    if (Button* b = FindButton(gameObject(), "Frame/SlotButton")) {
        b->interactable(!hasSlot);
        if (auto* bg = b->gameObject()->GetComponent<Image>())
            bg->sprite(ArtKit::RoundedPanel(36, hasSlot ? kGrey : kBlue, Color(0.f, 0.f, 0.f, 0.25f), 5));
    }
    SetActive(gameObject(), "Frame/SlotButton/CheckMark", hasSlot);
    SetActive(gameObject(), "Frame/SlotButton/Plus", !hasSlot);
    SetActive(gameObject(), "Frame/SlotButton/Price", !hasSlot);
}

void UILevelStartPopupController::OnPowerupSlot(ProfileEntity*, int amount) { SetSlotState(amount > 0); }

void UILevelStartPopupController::UI_BuyExtraSlot() {
    auto p = Props();
    if (!p || _hasSlot) return;
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileContextExtension::BuyFor(profile, p->Price, "levelstart_add_slot", [&profile] {
        ProfileEntity* reward = profile.CreateEntity();
        reward->AddPowerupSlot(1);
        reward->AddRewardSource("levelstart_add_slot");
        reward->isReward(true);
    });
}

void UILevelStartPopupController::UI_Start() {
    _result = Result::Start;
    WindowController::UI_Close();
}

void UILevelStartPopupController::UI_Close() {
    _result = Result::Cancel;
    WindowController::UI_Close();
}

void UILevelStartPopupController::RemoveSlotListener() {
    if (!_listening) return;
    // The entity may have been destroyed with its context; look it up among the live ones.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (profile.HasEntity(_listening) && _listening->hasPowerupSlotListener()) _listening->RemovePowerupSlotListener(this);
    _listening = nullptr;
}

void UILevelStartPopupController::WhileHiding() { RemoveSlotListener(); }

void UILevelStartPopupController::OnDestroy() {
    RemoveSlotListener();
    WindowController::OnDestroy();
}

// ---- win-streak gift -------------------------------------------------------------------------

void UILevelStartCatsGiftInfoPopup::AddListeners() {
    Bind(this, "Frame/StartButton", [](UILevelStartCatsGiftInfoPopup& c) { c.UI_Start(); });
    Bind(this, "Frame/CloseButton", [](UILevelStartCatsGiftInfoPopup& c) { c.UI_Close(); });
}

void UILevelStartCatsGiftInfoPopup::OnPropertiesSet() {
    _result = Result::None;
    l10n::Localization* strings = ui::Strings();
    const int amount = EconomySettings::Level().winStreakForGift();
    SetText(gameObject(), "Frame/Text",
            strings ? strings->Get("core", "core.levelStartGift.text", l10n::Args().Set("amount", std::to_string(amount)))
                    : "core.levelStartGift.text");
    OnceAfterClosing(this, [](UILevelStartCatsGiftInfoPopup& c) {
        const Result r = c._result;
        c._result = Result::None;
        auto p = c.Props();
        if (!p) return;
        if (r == Result::Start && p->OnStart) p->OnStart();
        else if (r == Result::Cancel && p->OnCancel) p->OnCancel();
    });
    SetActive(gameObject(), "Frame/X2Keys", false);
    OverrideTitleOf(gameObject(), Props().get());
}

void UILevelStartCatsGiftInfoPopup::UI_Start() {
    _result = Result::Start;
    WindowController::UI_Close();
}

void UILevelStartCatsGiftInfoPopup::UI_Close() {
    _result = Result::Cancel;
    WindowController::UI_Close();
}

// ---- undo ------------------------------------------------------------------------------------

void UILevelUndoPopupController::OnPropertiesSet() {
    UIPopupWithSpendActionController<UILevelUndoPopupProperties>::OnPropertiesSet();
    auto p = Props();
    const bool useUndo = p && p->UseUndo;
    SetActive(gameObject(), "Frame/AcceptButton/UndoSkin", useUndo);
    SetActive(gameObject(), "Frame/AcceptButton/Price", !useUndo);
    if (useUndo) SetActive(gameObject(), "Frame/AdsButton", false);
}

void UILevelUndoPopupController::UI_Accept() {
    auto p = Props();
    if (p && p->UseUndo) {
        p->UseUndo();
        UI_Close();
        return;
    }
    ChooseAndAccept(Result::Purchase);
}

// ---- power-up buy window ---------------------------------------------------------------------

bool BuyPowerupOffer(ProfileContext& profile, qb::ecs::Type powerupType, const PowerupOffer& offer,
                     const std::function<void()>& closeWindow) {
    auto reward = [&profile, powerupType, offer, closeWindow] {
        ProfileEntity* e = profile.CreateEntity();
        if (!PowerupGoods::Put(*e, powerupType, offer.Amount)) {
            Log::Error(kTag, "a bought pack of a type that is no power-up");
            e->Destroy();
            return;
        }
        if (offer.ForAd) e->AddRewardAdSource("powerups_panel");
        else e->AddRewardSource("powerups_panel");
        e->isReward(true);
        if (closeWindow) closeWindow();
    };
    if (offer.ForAd) {
        ShowCoreRewardedAd(offer.RewardedId, [reward](bool completed) {
            if (completed) reward();
        });
        return false;
    }
    WithGoodsItem price;
    price.Type(offer.priceType);
    price.Amount(offer.priceAmount);
    if (price.isFree()) {
        Log::Error(kTag, "a power-up offer without a price in goods; not sold");
        return false;
    }
    ProfileContextExtension::BuyFor(profile, price, PowerupGoods::SpendSourceFor(powerupType), reward);
    return false;
}

void UIBuyPowerupWindowController::AddListeners() {
    Bind(this, "Frame/CloseButton", [](UIBuyPowerupWindowController& c) { c.UI_Close(); });
    for (int i = 0; i < kMaxOffers; ++i)
        Bind(this, "Frame/Offers/Offer" + std::to_string(i) + "/BuyButton",
             [i](UIBuyPowerupWindowController& c) { c.ChooseAndAccept(i); });
}

void UIBuyPowerupWindowController::OnPropertiesSet() {
    _result.reset();
    OnceAfterClosing(this, [](UIBuyPowerupWindowController& c) {
        std::optional<PowerupOffer> r = std::move(c._result);
        c._result.reset();
        auto p = c.Props();
        if (!p) return;
        if (r) {
            if (p->OnAccept) p->OnAccept(*r);
        } else if (p->OnDiscard) {
            p->OnDiscard();
        }
    });
    auto p = Props();
    const qb::ecs::Type type = p ? p->powerupType : nullptr;
    const std::string typeName = type ? type->name() : std::string("Unknown");
    SetText(gameObject(), "Frame/TitleBand/Title", PowerupText(typeName + ".Title"));
    SetText(gameObject(), "Frame/Description", PowerupText(typeName + ".Description"));
    SetText(gameObject(), "Frame/Picture", PowerupEmoji(type));
    const size_t count = p ? p->offers.size() : 0;
    if (count > static_cast<size_t>(kMaxOffers)) Log::Warning(kTag, "more power-up offers than the window shows");
    for (int i = 0; i < kMaxOffers; ++i) {
        const std::string path = "Frame/Offers/Offer" + std::to_string(i);
        const bool has = static_cast<size_t>(i) < count;
        // An ad offer shows only while the ad button can show.
        const bool shown = has && (!p->offers[i].ForAd || HasCoreRewardedAds());
        SetActive(gameObject(), path, shown);
        if (!shown) continue;
        const PowerupOffer& offer = p->offers[i];
        SetText(gameObject(), path + "/Image", PowerupEmoji(type));
        SetText(gameObject(), path + "/Count", "x" + std::to_string(offer.Amount));
        SetText(gameObject(), path + "/Title", offer.Title);
        SetActive(gameObject(), path + "/SaleBadge", offer.Discount > 0);
        SetText(gameObject(), path + "/SaleBadge/Percent", "-" + std::to_string(offer.Discount) + "%");
        SetText(gameObject(), path + "/BuyButton/Price",
                offer.ForAd ? "▶ " + CoreText("core.offer.watchAd") : Amount(GoodsIcon(offer.priceType), offer.priceAmount));
    }
}

int UIBuyPowerupWindowController::shownOffers() const {
    int n = 0;
    for (int i = 0; i < kMaxOffers; ++i)
        if (Transform* t = gameObject()->transform()->Find("Frame/Offers/Offer" + std::to_string(i)))
            if (t->gameObject()->activeSelf()) ++n;
    return n;
}

void UIBuyPowerupWindowController::ChooseAndAccept(int offerIndex) {
    auto p = Props();
    if (!p || offerIndex < 0 || static_cast<size_t>(offerIndex) >= p->offers.size()) return;
    if (!IsVisible() || IsAnimated()) return;  // one choice per showing
    const PowerupOffer offer = p->offers[offerIndex];
    Handle<UIBuyPowerupWindowController> self(this);
    auto close = [self, offer] {
        UIBuyPowerupWindowController* c = self.get();
        if (!c || !c->IsVisible() || c->IsAnimated()) return;
        c->_result = offer;
        c->CloseRequest().Invoke(c);
    };
    const bool closeNow = p->OnChoose ? p->OnChoose(offer, close)
                                      : BuyPowerupOffer(Contexts::sharedInstance().profile(), p->powerupType, offer, close);
    if (closeNow) {
        _result = offer;
        CloseRequest().Invoke(this);
    }
}

void UIBuyPowerupWindowController::UI_Close() {
    _result.reset();
    WindowController::UI_Close();
}

// ---- registry --------------------------------------------------------------------------------

namespace {

IUIScreenController* BuildLevelStart(const ScreenSpec& s, Transform* p, bool gift) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1100.f}, CoreText("core.levelStart.title"), true);
    Line(frame, "Picture", 260.f, 240.f, gift ? "😻" : "🐱", 190.f);
    if (gift) {
        Line(frame, "Text", 30.f, 200.f, "", 50.f);
        RectTransform* x2 = Line(frame, "X2Keys", -140.f, 90.f, "🔑 x2", 54.f);
        x2->gameObject()->SetActive(false);
        Action(frame, "StartButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, CoreText("core.levelStart.play"));
        return Finish<UILevelStartCatsGiftInfoPopup>(root, s);
    }
    Line(frame, "Text", 60.f, 120.f, CoreText("core.levelStart.slotOffer"), 48.f);
    RectTransform* x2 = Line(frame, "X2Keys", 430.f, 80.f, "🔑 x2", 50.f);
    x2->gameObject()->SetActive(false);
    Button* slot = Action(frame, "SlotButton", {0.f, 390.f}, {420.f, 150.f}, kBlue, "");
    RectTransform* slotRect = static_cast<RectTransform*>(slot->gameObject()->transform());
    RectTransform* plus = ui::AnchoredRect("Plus", slotRect, {0.f, 0.5f}, {60.f, 0.f}, {100.f, 140.f});
    ui::AddLabel(plus, "+", 80.f, Color::white());
    RectTransform* check = ui::AnchoredRect("CheckMark", slotRect, {0.5f, 0.5f}, {0.f, 0.f}, {140.f, 140.f});
    ui::AddLabel(check, "✔", 90.f, Color::white());
    RectTransform* price = ui::AnchoredRect("Price", slotRect, {0.5f, 0.5f}, {40.f, 0.f}, {300.f, 140.f});
    ui::AddLabel(price, "", 60.f, Color::white());
    RectTransform* badge = ui::AnchoredRect("SaleBadge", slotRect, {1.f, 1.f}, {0.f, 0.f}, {150.f, 80.f});
    Image* badgeBg = ui::AddImage(badge, Color::white(), false);
    badgeBg->sprite(ArtKit::RoundedPanel(24, kRed, Color(0.f, 0.f, 0.f, 0.25f), 4));
    badgeBg->type(Image::Type::Sliced);
    RectTransform* badgeText = ui::StretchRect("Percent", badge);
    ui::AddLabel(badgeText, "", 44.f, Color::white());
    Action(frame, "StartButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, CoreText("core.levelStart.play"));
    return Finish<UILevelStartPopupController>(root, s);
}

IUIScreenController* BuildBuyPowerup(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {960.f, 1240.f}, "", true);
    Line(frame, "Picture", 380.f, 220.f, "", 170.f);
    Line(frame, "Description", 200.f, 130.f, "", 46.f);
    RectTransform* offers = ui::AnchoredRect("Offers", frame, {0.5f, 0.5f}, {0.f, -220.f}, {900.f, 620.f});
    for (int i = 0; i < kMaxOffers; ++i) {
        const float x = (static_cast<float>(i) - 1.f) * 290.f;
        RectTransform* card = ui::AnchoredRect("Offer" + std::to_string(i), offers, {0.5f, 0.5f}, {x, 0.f}, {270.f, 560.f});
        Image* bg = ui::AddImage(card, Color::white(), false);
        bg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xFFE7B8), kBorder, 5));
        bg->type(Image::Type::Sliced);
        RectTransform* title = ui::AnchoredRect("Title", card, {0.5f, 1.f}, {0.f, -50.f}, {250.f, 70.f});
        ui::AddLabel(title, "", 38.f, kInk);
        RectTransform* image = ui::AnchoredRect("Image", card, {0.5f, 0.5f}, {0.f, 80.f}, {200.f, 180.f});
        ui::AddLabel(image, "", 130.f);
        RectTransform* count = ui::AnchoredRect("Count", card, {0.5f, 0.5f}, {0.f, -60.f}, {250.f, 90.f});
        ui::AddLabel(count, "", 64.f, kInk);
        RectTransform* badge = ui::AnchoredRect("SaleBadge", card, {1.f, 1.f}, {-20.f, 10.f}, {140.f, 70.f});
        Image* badgeBg = ui::AddImage(badge, Color::white(), false);
        badgeBg->sprite(ArtKit::RoundedPanel(24, kRed, Color(0.f, 0.f, 0.f, 0.25f), 4));
        badgeBg->type(Image::Type::Sliced);
        ui::AddLabel(ui::StretchRect("Percent", badge), "", 40.f, Color::white());
        Button* buy = Action(card, "BuyButton", {0.f, 80.f}, {240.f, 120.f}, kGreen, "");
        ui::AddLabel(ui::StretchRect("Price", static_cast<RectTransform*>(buy->gameObject()->transform())), "", 48.f,
                     Color::white());
    }
    return Finish<UIBuyPowerupWindowController>(root, s);
}

IUIScreenController* BuildUndo(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1000.f}, CoreText("core.undo.title"), true);
    Line(frame, "Picture", 170.f, 240.f, "↩️", 180.f);
    Line(frame, "Text", -40.f, 180.f, CoreText("core.undo.text"), 50.f);
    Button* accept = Action(frame, "AcceptButton", {0.f, 290.f}, {520.f, 150.f}, kGreen, "");
    RectTransform* acceptRect = static_cast<RectTransform*>(accept->gameObject()->transform());
    Line(acceptRect, "Price", 0.f, 140.f, "", 60.f, Color::white());
    RectTransform* undo = Line(acceptRect, "UndoSkin", 0.f, 140.f, CoreText("core.undo.use"), 60.f, Color::white());
    undo->gameObject()->SetActive(false);
    Action(frame, "AdsButton", {0.f, 110.f}, {520.f, 130.f}, kBlue, "▶ " + CoreText("core.offer.watchAd"));
    return Finish<UILevelUndoPopupController>(root, s);
}

}  // namespace

void RegisterLevelPopupScreens(ScreenFactoryRegistry& registry) {
    registry.Register("LevelStartPopup", [](const ScreenSpec& s, Transform* p) { return BuildLevelStart(s, p, false); });
    registry.Register("LevelStartCatsGift", [](const ScreenSpec& s, Transform* p) { return BuildLevelStart(s, p, true); });
    registry.Register("LevelUndoPopup", [](const ScreenSpec& s, Transform* p) { return BuildUndo(s, p); });
    registry.Register("BuyPowerupPopup", [](const ScreenSpec& s, Transform* p) { return BuildBuyPowerup(s, p); });
}

}  // namespace qb
