/*
 * Builds the popups around a level and runs them: the start window, its win-streak gift variant,
 * the undo offer and the power-up shop. RegisterLevelPopupScreens ties screen ids to builders, and
 * the controllers later find most parts by path, such as "Frame/SlotButton/Price", so a name
 * changed in a builder must change in its controller too. Each showing starts in OnPropertiesSet,
 * which clears what the last showing left and fills the widgets. In the start, gift and shop
 * windows a button stores its result before asking to close, and a one-time handler reads it after
 * closing and calls the record's callback. Bought slots and power-ups enter the profile as new
 * entities flagged as rewards.
 */
#include "core_game/popups/level_popups.h"
#include "core_game/popups/ads_button.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/base/log.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_settings.h"
#include "economy/goods/profile_context_extension.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "app/services/basic_services.h"
#include "model/manage/services.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/options/OptionsContext.h"
#include "levels/packs/level_pack.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "services/service_interfaces.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/text_effect.h"
#include "ui/widgets/ui_skeleton.h"

namespace qb {

using namespace qb::engine;
using namespace qb::popup_kit;

namespace {

constexpr const char* kTag = "LevelPopups";
constexpr int kMaxOffers = 3;
/// Centre to centre of two offer cards.
constexpr float kOfferStep = 290.f;

// Two currencies are told apart: coins get the coin, and any other type, a null one included, gets
// the gem.
std::string GoodsIcon(qb::ecs::Type type) {
    return type == WithGoodsItem::ClassOf(WithGoodsItem::GoodsItemType::CoinsComponent) ? "🪙" : "💎";
}

std::string Amount(const std::string& icon, int amount) { return std::to_string(amount) + " " + icon; }

// The emoji is picked by component name, so renaming a component silently turns its picture into
// the gift. A null type has an empty name and ends at the gift as well.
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

// A path without a text is skipped silently, so a misspelt path shows up only as a label that
// never changes.
void SetText(GameObject* root, const std::string& path, const std::string& text) {
    if (Text* t = FindText(root, path)) t->text(text);
}

constexpr float kTitleDelay = 0.01f;

/// The record's level, when it names one, into the title widget (found under root the first
/// time); the widget itself shows the player's level otherwise.
void OverrideTitleOf(GameObject* root, const UILevelStartPopupProperties* props,
                     Handle<CurrentLevelController>& widget) {
    // The search runs only while the handle is empty. If the title or its widget is not there, the
    // handle stays empty and the next call looks again.
    if (!widget) {
        Transform* title = root->transform()->Find("Frame/TitleBand/Title");
        if (title) widget = title->gameObject()->GetComponent<CurrentLevelController>();
    }
    // This test stands after the search on purpose: a call with null props still fills the handle,
    // which SetLevelNumber relies on.
    if (!widget || !props || !props->overrideLevel || !props->overrideLevel->levelIndex) return;
    widget->SetLevelNumber(*props->overrideLevel->levelIndex, props->overrideLevel->levelPack);
}

/// The title comes in letter by letter each time the popup opens.
void PlayTitleEffect(GameObject* root) {
    if (Transform* title = root->transform()->Find("Frame/TitleBand/Title"))
        if (auto* effect = title->gameObject()->GetComponent<TextEffect>()) effect->PlayAnimation();
}

ProfileEntity* CurrentProfile() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // The current entity is asked for only after isCurrent confirms there is one, so callers get
    // null when no player is current and must test for it.
    return profile.isCurrent() ? profile.currentEntity() : nullptr;
}

/// The battle pass's doubled keys are running: the current player's pass, else the profile's
/// one entity with a pass.
bool DoubledKeysRunning() {
    ProfileEntity* current = CurrentProfile();
    // The current player's pass decides alone: when its doubling has not started the answer is
    // false, even if another entity has a pass that is doubling.
    if (current && current->hasBattlePass()) return current->battlePass()._x2Started;
    for (ProfileEntity* e : Contexts::sharedInstance().profile().GetGroup(ProfileMatcher::BattlePass()).GetEntities())
        return e->battlePass()._x2Started;
    return false;
}

UIFrame* FrameAbove(GameObject* object) { return object ? object->GetComponentInParent<UIFrame>(true) : nullptr; }

constexpr float kSlideIn = 0.3f;
constexpr float kSlideOut = 0.15f;
const Vector3 kPanelAway{0.f, -700.f, 0.f};
/// How far the arrow's graphic sits from the tile copy's centre, canvas units.
constexpr float kArrowReach = 150.f;

// A group added here starts transparent, so a fade to 1 that follows is visible. A group that
// already exists keeps its alpha, so a fade-out begun halfway through the fade-in continues from
// the value reached instead of jumping.
CanvasGroup* FadingGroup(GameObject* object) {
    if (CanvasGroup* g = object->GetComponent<CanvasGroup>()) return g;
    CanvasGroup* g = object->AddComponent<CanvasGroup>();
    g->alpha(0.f);
    return g;
}

/// Fades the group to `to`; the tween is the group's own (a later fade replaces it).
tween::TweenPtr Fade(CanvasGroup* group, float to, float seconds) {
    // The tween holds a handle, not the bare pointer, because the object can be destroyed while
    // the tween still runs; the setter then does nothing.
    Handle<CanvasGroup> g(group);
    tween::Tweens::Kill(group);
    auto t = tween::Tweens::To<float>([g] { return g ? g->alpha() : 0.f; },
                                      [g](const float& v) {
                                          if (g) g->alpha(v);
                                      },
                                      to, seconds);
    // SetTarget is what lets the Kill above find this tween when the next fade of the same group
    // begins.
    t->SetEase(tween::Ease::Linear).SetUpdate(true).SetTarget(group);
    return t;
}

// Moves from wherever the transform stands now, so a caller that wants a fixed starting point must
// set the position first. As with Fade, a new move replaces the running one on the same transform.
tween::TweenPtr MoveLocal(Transform* transform, Vector3 to, float seconds, tween::Ease ease) {
    Handle<Transform> h(transform);
    tween::Tweens::Kill(transform);
    auto t = tween::Tweens::To<Vector3>([h] { return h ? h->localPosition() : Vector3{}; },
                                        [h](const Vector3& v) {
                                            if (h) h->localPosition(v);
                                        },
                                        to, seconds);
    t->SetEase(ease).SetUpdate(true).SetTarget(transform);
    return t;
}

}  // namespace

// ---- records ---------------------------------------------------------------------------------

UILevelStartPopupWindowProperties::UILevelStartPopupWindowProperties()
    : Price(EconomySettings::GoodsBalans().LevelStart_AddSlotPrice()) {}

// Only the flow part is copied from the argument; the price is read from the balance settings at
// the moment the record is made.
UILevelStartPopupWindowProperties::UILevelStartPopupWindowProperties(const UILevelStartPopupProperties& flow)
    : UILevelStartPopupProperties(flow), Price(EconomySettings::GoodsBalans().LevelStart_AddSlotPrice()) {}

// The undo price depends on whether the tile is the last one and is fixed here, so changing
// IsLastTile on a finished record would leave the old price in place.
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
    // The result is copied out and cleared before the callback runs, so a callback that opens this
    // popup again does not meet the old choice. A popup closed without either button still has
    // Unknown, and then neither OnStart nor OnCancel is called.
    OnceAfterClosing(this, [](UILevelStartPopupController& c) {
        const Result r = c._result;
        c._result = Result::Unknown;
        auto p = c.Props();
        if (!p) return;
        if (r == Result::Start && p->OnStart) p->OnStart();
        else if (r == Result::Cancel && p->OnCancel) p->OnCancel();
    });
    // Dropped before a new one is added, because the popup can be shown again with another current
    // player, and _listening remembers a single entity.
    RemoveSlotListener();
    ProfileEntity* current = CurrentProfile();
    if (current) {
        current->AddPowerupSlotListener(this);
        _listening = current;
    }
    // The slot's state at opening is read here directly; later changes arrive through
    // OnPowerupSlot.
    SetSlotState(current && current->hasPowerupSlot() && current->powerupSlot().amount > 0);
    SetActive(gameObject(), "Frame/X2Keys", DoubledKeysRunning());
    // The title waits a moment so that what the opener still sets up this frame is in place.
    CancelInvoke("OverrideTitle");
    // The call goes by name, so the string must equal the one registered with Message in the
    // constructor. The pending call is cancelled first, which keeps two quick openings from
    // queuing two of them.
    Invoke("OverrideTitle", kTitleDelay);
    PlayTitleEffect(gameObject());
}

UILevelStartPopupController::UILevelStartPopupController() {
    Message("OverrideTitle", &UILevelStartPopupController::OverrideTitle);
}

void UILevelStartPopupController::OverrideTitle() { OverrideTitleOf(gameObject(), Props().get(), _currentLevel); }

void UILevelStartPopupController::SetLevelNumber(int levelIndex, const std::optional<std::string>& levelPack) {
    // Null props change no number here; the call only makes sure _currentLevel is found.
    OverrideTitleOf(gameObject(), nullptr, _currentLevel);
    // If the delayed OverrideTitle is still waiting and the record names a level, that level will
    // replace this number when it runs, so call this after the delay to have the last word.
    if (_currentLevel) _currentLevel->SetLevelNumber(levelIndex, levelPack);
}

// Only the currency icon comes from the record; the number is the caller's. Without a record the
// type is null and the icon is the gem.
void UILevelStartPopupController::SetSlotPrice(int price) {
    auto p = Props();
    const std::string icon = GoodsIcon(p ? p->Price.Type() : nullptr);
    SetText(gameObject(), "Frame/SlotButton/Price", Amount(icon, price));
}

// Redraws the whole slot button for one of two states: bought, which is grey and locked with a
// check mark, or for sale, which is blue with a plus, a price and perhaps a discount.
// OnPropertiesSet and OnPowerupSlot both come through here, so the parts cannot disagree.
void UILevelStartPopupController::SetSlotState(bool hasSlot) {
    _hasSlot = hasSlot;
    auto p = Props();
    const int price = hasSlot || !p ? 0 : p->Price.Amount();
    SetSlotPrice(price);
    // The discount compares the price here with what the same slot costs inside the level. With 60
    // here and 100 there, 1 - 60/100 hands 0.4 to RoundDiscount. An in-level price of zero skips
    // the division and gives no discount.
    const int inLevel = EconomySettings::GoodsBalans().Level_AddSlotPrice().Amount();
    const int discount =
        inLevel > 0 && p ? RoundDiscount(1.f - static_cast<float>(p->Price.Amount()) / static_cast<float>(inLevel)) : 0;
    // A price above the in-level one makes the discount negative; it is raised to 0, and 0 hides
    // the badge, as does an owned slot.
    _saleBadge = hasSlot ? 0 : std::max(0, discount);
    SetActive(gameObject(), "Frame/SlotButton/SaleBadge", _saleBadge > 0);
    SetText(gameObject(), "Frame/SlotButton/SaleBadge/Percent", "-" + std::to_string(_saleBadge) + "%");
    if (Button* b = FindButton(gameObject(), "Frame/SlotButton")) {
        // Locking the button stops further presses once the slot is owned; UI_BuyExtraSlot tests
        // _hasSlot as well for calls that do not come from the button.
        b->interactable(!hasSlot);
        if (auto* bg = b->gameObject()->GetComponent<Image>())
            bg->sprite(ArtKit::RoundedPanel(36, hasSlot ? kGrey : kBlue, Color(0.f, 0.f, 0.f, 0.25f), 5));
    }
    SetActive(gameObject(), "Frame/SlotButton/CheckMark", hasSlot);
    SetActive(gameObject(), "Frame/SlotButton/Plus", !hasSlot);
    SetActive(gameObject(), "Frame/SlotButton/Price", !hasSlot);
}

// The entity is ignored because the popup listens to a single one, the player who was current when
// it opened.
void UILevelStartPopupController::OnPowerupSlot(ProfileEntity*, int amount) { SetSlotState(amount > 0); }

// Buying leaves the popup open and does not redraw it. The button changes only when the
// listened-to entity reports its new slot amount through OnPowerupSlot.
void UILevelStartPopupController::UI_BuyExtraSlot() {
    auto p = Props();
    if (!p || _hasSlot) return;
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // The callback holds the profile context by reference, which works because the context belongs
    // to the shared Contexts instance and not to this popup.
    ProfileContextExtension::BuyFor(profile, p->Price, "levelstart_add_slot", [&profile] {
        ProfileEntity* reward = profile.CreateEntity();
        reward->AddPowerupSlot(1);
        reward->AddRewardSource("levelstart_add_slot");
        // The reward flag goes on last, so whatever reacts to it finds the amount and the source
        // already in place.
        reward->isReward(true);
    });
}

void UILevelStartPopupController::UI_Start() {
    // Stored before closing starts, because the handler set up in OnPropertiesSet reads it once
    // the popup has closed.
    _result = Result::Start;
    WindowController::UI_Close();
}

void UILevelStartPopupController::UI_Close() {
    _result = Result::Cancel;
    // The base class must be named here: a plain UI_Close() would call this method again without
    // end.
    WindowController::UI_Close();
}

void UILevelStartPopupController::RemoveSlotListener() {
    if (!_listening) return;
    // The entity may have been destroyed with its context; look it up among the live ones.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // The order of the two tests matters: the stored pointer may be stale, so it is followed only
    // after HasEntity has found it among the live entities.
    if (profile.HasEntity(_listening) && _listening->hasPowerupSlotListener()) _listening->RemovePowerupSlotListener(this);
    _listening = nullptr;
}

void UILevelStartPopupController::WhileHiding() { RemoveSlotListener(); }

// Covers a popup destroyed without having been hidden. After a normal hiding _listening is already
// null and the removal does nothing.
void UILevelStartPopupController::OnDestroy() {
    RemoveSlotListener();
    WindowController::OnDestroy();
}

// ---- win-streak gift -------------------------------------------------------------------------

void UILevelStartCatsGiftInfoPopup::AddListeners() {
    Bind(this, "Frame/StartButton", [](UILevelStartCatsGiftInfoPopup& c) { c.UI_Start(); });
    Bind(this, "Frame/CloseButton", [](UILevelStartCatsGiftInfoPopup& c) { c.UI_Close(); });
}

// Follows the same course as the level-start popup without the slot: clear the result, arm the
// closing handler, then set the delayed title. The text is made anew each time because it carries
// the streak length from the settings.
void UILevelStartCatsGiftInfoPopup::OnPropertiesSet() {
    _result = Result::None;
    l10n::Localization* strings = ui::Strings();
    const int amount = EconomySettings::Level().winStreakForGift();
    SetText(gameObject(), "Frame/Text",
            strings ? strings->Get("core", "core.levelStartGift.text", l10n::Args().Set("amount", std::to_string(amount)))
                    : "core.levelStartGift.text");
    // Only a stored Start or Cancel reaches the record. Clearing the field before the callback
    // keeps an immediate reopening from inheriting the choice.
    OnceAfterClosing(this, [](UILevelStartCatsGiftInfoPopup& c) {
        const Result r = c._result;
        c._result = Result::None;
        auto p = c.Props();
        if (!p) return;
        if (r == Result::Start && p->OnStart) p->OnStart();
        else if (r == Result::Cancel && p->OnCancel) p->OnCancel();
    });
    SetActive(gameObject(), "Frame/X2Keys", DoubledKeysRunning());
    CancelInvoke("OverrideTitle");
    Invoke("OverrideTitle", kTitleDelay);
    PlayTitleEffect(gameObject());
}

UILevelStartCatsGiftInfoPopup::UILevelStartCatsGiftInfoPopup() {
    // Registers the name that OnPropertiesSet passes to Invoke; the two strings must stay equal.
    Message("OverrideTitle", &UILevelStartCatsGiftInfoPopup::OverrideTitle);
}

void UILevelStartCatsGiftInfoPopup::OverrideTitle() { OverrideTitleOf(gameObject(), Props().get(), _currentLevel); }

void UILevelStartCatsGiftInfoPopup::UI_Start() {
    _result = Result::Start;
    WindowController::UI_Close();
}

void UILevelStartCatsGiftInfoPopup::UI_Close() {
    _result = Result::Cancel;
    WindowController::UI_Close();
}

// ---- undo ------------------------------------------------------------------------------------

RectTransform* UILevelUndoPopupController::ConvertToUI(Transform* source, Transform* destination, const ToUI& toUI) {
    // Rebuilds a world object as UI objects under the destination, one copy per node, going down
    // through the children. A node without a sprite still gets an empty rect, so the children keep
    // their parent. Null is returned when the source, the destination or the mapping is missing.
    if (!source || !destination || !toUI) return nullptr;
    GameObject* copy = GameObject::Create(source->gameObject()->name(), destination);
    auto* rect = copy->AddComponent<RectTransform>();
    const Vector3 at = source->position();
    // Two steps: toUI maps the world point to a point of the canvas in world space, and the
    // inverse transform turns that into the parent's local space. The depth is then dropped so
    // that the copy lies flat in its parent.
    Vector3 local = destination->InverseTransformPoint(toUI(at));
    local.z = 0.f;
    rect->localPosition(local);
    if (auto* sr = source->gameObject()->GetComponent<SpriteRenderer>()) {
        // Extents are half the size, so twice the extents away from the centre is one full width
        // and height. For a sprite at (2, 3) with extents of 0.5 the second point is (3, 4); if
        // one world unit maps to 100 local units, the two points differ by 100 and the image
        // becomes 100 by 100.
        const Vector3 corner = destination->InverseTransformPoint(toUI(at + sr->bounds().extents * 2.f));
        // Absolute values, because a size must stay positive even if the mapping turns an axis
        // round.
        rect->sizeDelta({std::fabs(corner.x - local.x), std::fabs(corner.y - local.y)});
        Image* image = copy->AddComponent<Image>();
        image->sprite(sr->sprite());
        image->color(sr->color());
        image->raycastTarget(false);  // a picture over the popup, never in the way of its buttons
    }
    // A child's position is mapped on its own, then into the new parent's space.
    for (int i = 0; i < source->childCount(); ++i) {
        Transform* child = source->GetChild(i);
        // Inactive children are copied too and then switched off, so the copy hides the same parts
        // as the source. The active state of the topmost source is not carried over.
        if (RectTransform* c = ConvertToUI(child, rect, toUI)) c->gameObject()->SetActive(child->gameObject()->activeSelf());
    }
    return rect;
}

// Chooses how world points reach the UI: through the camera service when there is one, otherwise
// through the main camera and the root canvas above the destination. The canvas is held by a
// handle and may be null if the destination has none above it.
UILevelUndoPopupController::ToUI UILevelUndoPopupController::CameraToUI(Transform* destination) {
    if (ICameraService* camera = ServicesInstance::Camera())
        return [camera](Vector3 world) {
            const Vec3 ui = camera->WorldToUI({world.x, world.y, world.z});
            return Vector3{ui.X, ui.Y, ui.Z};
        };
    Canvas* canvas = destination ? destination->gameObject()->GetComponentInParent<Canvas>(true) : nullptr;
    Handle<Canvas> root(canvas ? canvas->rootCanvas() : nullptr);
    return [root](Vector3 world) {
        const Vec3 ui = WorldToUIPoint(engine::Camera::main(), root.get(), {world.x, world.y, world.z});
        return Vector3{ui.X, ui.Y, ui.Z};
    };
}

// Gives the turn in degrees that makes a picture pointing straight down point from one place to
// the other, positive to the right. From (0, 0) to (100, -100) the unit vector is (0.707, -0.707),
// acos(0.707) is 45 and x is not negative, so the result is 45; towards (-100, -100) it is -45.
float UILevelUndoPopupController::ArrowAngle(Vector2 from, Vector2 to) {
    Vector2 v{to.x - from.x, to.y - from.y};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Points that coincide have no direction; the zero vector avoids a division by zero and leads
    // to an angle of 90.
    v = length < 1e-5f ? Vector2{0.f, 0.f} : Vector2{v.x / length, v.y / length};
    // Rounding can push a unit vector's part just past 1, where acos would return NaN; the clamp
    // prevents that. Acos alone covers 0 to 180, so the side comes from the sign of x.
    const float angle = std::acos(std::clamp(-v.y, -1.f, 1.f)) * 180.f / 3.14159265358979f;
    return v.x < 0.f ? -angle : angle;
}

// Fills only the handles that are still empty, so parts already assigned by BuildUndo are kept and
// the paths serve a popup put together in another way.
void UILevelUndoPopupController::BindParts() {
    auto find = [this](const std::string& path) -> Transform* { return gameObject()->transform()->Find(path); };
    if (!_panel) _panel = dynamic_cast<RectTransform*>(find("Frame"));
    if (!_arrow)
        if (Transform* t = find("Arrow")) _arrow = t->gameObject();
    if (!_arrowTarget) _arrowTarget = find("ArrowTarget");
    if (!_acceptUndoSkin)
        if (Transform* t = find("Frame/AcceptButton/UndoSkin")) _acceptUndoSkin = t->gameObject();
    if (!_acceptBuySkin)
        if (Transform* t = find("Frame/AcceptButton/Price")) _acceptBuySkin = t->gameObject();
}

void UILevelUndoPopupController::OnPropertiesSet() {
    UIPopupWithSpendActionController<UILevelUndoPopupProperties>::OnPropertiesSet();
    BindParts();
    auto p = Props();
    // The presence of the UseUndo callback is what makes the undo free; there is no separate flag.
    // It decides the button's skin, the goods panel and whether the ad button may show.
    const bool useUndo = p && p->UseUndo;
    UIFrame* frame = FrameAbove(gameObject());
    _topPanelShown = false;
    // Remembers whether this popup really got the panel up, since WhileHiding must give back only
    // what was shown here.
    if (!useUndo && frame) _topPanelShown = frame->ShowPanel("TopPanel") != nullptr;
    if (_acceptUndoSkin) _acceptUndoSkin->SetActive(useUndo);
    if (_acceptBuySkin) _acceptBuySkin->SetActive(!useUndo);
    if (useUndo) {
        // Nothing to pay: the ad button neither shows nor wakes on a loaded ad.
        if (AdsButtonBehaviour* ads = FindAdsButton(gameObject(), "Frame/AdsButton")) ads->Hide();
        SetActive(gameObject(), "Frame/AdsButton", false);
    }
    // A showing that never closed keeps no second closing handler.
    if (_closingStart) OutTransitionStarting().Unsubscribe(*_closingStart);
    // The way out needs its own hook because the panel and the tile copy must move while the popup
    // closes; the token is kept so that a later opening can drop a handler that never fired.
    _closingStart = Once(this, &IUIScreenController::OutTransitionStarting,
                         [](UILevelUndoPopupController& c) { c.OnClosingStarted(); });
    ShowTileCopy();
    if (RectTransform* panel = _panel.get()) {
        // Placed below first, because MoveLocal starts from the current position; without this
        // line a panel already at rest would not slide in.
        panel->localPosition(kPanelAway);
        MoveLocal(panel, Vector3{0.f, 0.f, 0.f}, kSlideIn, tween::Ease::OutBack);
    }
}

// Shows a picture of the tray tile in the effects panel with an arrow towards the popup. It is an
// extra: with no tile, frame or effects panel the method leaves early and the popup works without
// it.
void UILevelUndoPopupController::ShowTileCopy() {
    // A copy from an earlier showing may still be there, perhaps halfway through its fade, and
    // goes before a new one is made.
    if (RectTransform* old = _tile.get()) Object::Destroy(old->gameObject());
    _tile.reset();
    _arrowCopy.reset();
    auto p = Props();
    UIFrame* frame = FrameAbove(gameObject());
    if (!p || !p->Tile || !frame) return;
    IUIPanelController* effects = frame->ShowPanel("EffectsPanel");
    GameObject* effectsObject = effects ? effects->screenObject() : nullptr;
    if (!effectsObject) {
        Log::Warning(kTag, "no EffectsPanel to show the tray tile in");
        return;
    }
    Transform* destination = effectsObject->transform();
    // The canvas places its root for the screen as it is now, before points are mapped into it.
    if (Canvas* canvas = effectsObject->GetComponentInParent<Canvas>(true)) canvas->rootCanvas()->UpdateCanvas(engine::Camera::ScreenSize());
    RectTransform* tile = ConvertToUI(p->Tile, destination, CameraToUI(destination));
    if (!tile) return;
    _tile = tile;

    if (GameObject* arrow = _arrow.get()) {
        Vector2 to{tile->localPosition().x, tile->localPosition().y};
        if (Transform* target = _arrowTarget.get()) {
            // The target is brought into the effects panel's space, where the tile's local
            // position is already given; the angle would be wrong if the two points came from
            // different parents.
            const Vector3 t = destination->InverseTransformPoint(target->position());
            to = {t.x, t.y};
        }
        const float z = ArrowAngle({tile->localPosition().x, tile->localPosition().y}, to);
        // As a child of the tile copy, the arrow fades with the copy's group and is destroyed
        // together with it.
        GameObject* copy = GameObject::Instantiate(arrow, tile->transform(), false);
        copy->SetActive(true);
        copy->transform()->localPosition({0.f, 0.f, 0.f});
        copy->transform()->localEulerAngles({0.f, 0.f, z});
        // The arrow grows about its pivot, which is the tile's centre, so it also moves outward:
        // its picture starts 0.3 * 150 = 45 units from the centre and ends at 150.
        copy->transform()->localScale({0.3f, 0.3f, 1.f});
        _arrowCopy = copy;
        Handle<Transform> h(copy->transform());
        auto grow = tween::Tweens::To<Vector3>([h] { return h ? h->localScale() : Vector3{}; },
                                               [h](const Vector3& v) {
                                                   if (h) h->localScale(v);
                                               },
                                               Vector3{1.f, 1.f, 1.f}, kSlideIn);
        grow->SetEase(tween::Ease::OutBack).SetUpdate(true).SetTarget(copy->transform());
    }
    Fade(FadingGroup(tile->gameObject()), 1.f, kSlideIn);
}

void UILevelUndoPopupController::OnClosingStarted() {
    // The one-time handler has fired, so its token is spent; keeping it would make the next
    // OnPropertiesSet unsubscribe something that is gone.
    _closingStart.reset();
    if (RectTransform* panel = _panel.get()) MoveLocal(panel, kPanelAway, kSlideOut, tween::Ease::InCubic);
    RectTransform* tile = _tile.get();
    if (!tile) return;
    // The copy can be destroyed before the fade ends, by a new showing or by OnDestroy, so the
    // completion step checks a handle. _tile is left set for the same reason: those two methods
    // still need to reach the copy.
    Handle<GameObject> copy(tile->gameObject());
    Fade(FadingGroup(tile->gameObject()), 0.f, kSlideOut)->OnComplete([copy] {
        if (GameObject* o = copy.get()) Object::Destroy(o);
    });
}

void UILevelUndoPopupController::WhileHiding() {
    UIPopupWithSpendActionController<UILevelUndoPopupProperties>::WhileHiding();
    if (_topPanelShown)
        if (UIFrame* frame = FrameAbove(gameObject())) frame->HidePanel("TopPanel");
    _topPanelShown = false;
}

void UILevelUndoPopupController::OnDestroy() {
    // The copy lives in the effects panel, not under the popup.
    if (RectTransform* tile = _tile.get()) Object::Destroy(tile->gameObject());
    UIPopupWithSpendActionController<UILevelUndoPopupProperties>::OnDestroy();
}

// A free undo runs at once, before closing, and bypasses the purchase path. Without the callback
// the press goes on to ChooseAndAccept as a purchase.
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
    // The reward step may run long after this function has returned, when an ad ends or a payment
    // goes through, so the offer and the closing callback are captured by value. Only the profile
    // context is held by reference and must outlive the wait.
    auto reward = [&profile, powerupType, offer, closeWindow] {
        ProfileEntity* e = profile.CreateEntity();
        // Put refuses a type that is no power-up. The entity made for it is destroyed before it
        // gets a source or the reward flag, and the window stays open.
        if (!PowerupGoods::Put(*e, powerupType, offer.Amount)) {
            Log::Error(kTag, "a bought pack of a type that is no power-up");
            e->Destroy();
            return;
        }
        if (offer.ForAd) e->AddRewardAdSource("powerups_panel");
        else e->AddRewardSource("powerups_panel");
        e->isReward(true);
        // Closing comes after the reward is complete, so the window's OnAccept runs when the pack
        // is already in the profile context.
        if (closeWindow) closeWindow();
    };
    if (offer.ForAd) {
        ShowCoreRewardedAd(offer.RewardedId, [reward](bool completed) {
            // An ad that was not watched to the end gives nothing and leaves the window open for
            // another choice.
            if (completed) reward();
        });
        // False tells the caller not to close now. Each path of this function returns it, because
        // closing is left to the reward step.
        return false;
    }
    WithGoodsItem price;
    price.Type(offer.priceType);
    price.Amount(offer.priceAmount);
    // An offer that costs nothing is refused, since buying at a zero price would hand the pack out
    // for free.
    if (price.isFree()) {
        Log::Error(kTag, "a power-up offer without a price in goods; not sold");
        return false;
    }
    ProfileContextExtension::BuyFor(profile, price, PowerupGoods::SpendSourceFor(powerupType), reward);
    return false;
}

void UIBuyPowerupWindowController::AddListeners() {
    // The buttons of all three cards are bound whether or not an offer fills them; ChooseAndAccept
    // checks the index against the offers of the current showing.
    Bind(this, "Frame/CloseButton", [](UIBuyPowerupWindowController& c) { c.UI_Close(); });
    for (int i = 0; i < kMaxOffers; ++i)
        Bind(this, "Frame/Offers/Offer" + std::to_string(i) + "/BuyButton",
             [i](UIBuyPowerupWindowController& c) { c.ChooseAndAccept(i); });
}

void UIBuyPowerupWindowController::OnPropertiesSet() {
    _result.reset();
    // The goods bar shows what the player can pay with.
    UIFrame* frame = FrameAbove(gameObject());
    _topPanelShown = frame && frame->ShowPanel("TopPanel") != nullptr;
    OnceAfterClosing(this, [](UIBuyPowerupWindowController& c) {
        // Moved to a local and cleared first, so a callback that opens the window again starts
        // without a choice.
        std::optional<PowerupOffer> r = std::move(c._result);
        c._result.reset();
        auto p = c.Props();
        if (!p) return;
        // Closing in whatever way without a stored offer counts as a discard, unlike the start
        // popup, where a closing without a button calls nothing.
        if (r) {
            if (p->OnAccept) p->OnAccept(*r);
        } else if (p->OnDiscard) {
            p->OnDiscard();
        }
    });
    auto p = Props();
    const qb::ecs::Type type = p ? p->powerupType : nullptr;
    // The component's name is the first half of the text key, for example
    // "PowerupUndoComponent.Title". Without a type the keys begin with "Unknown".
    const std::string typeName = type ? type->name() : std::string("Unknown");
    SetText(gameObject(), "Frame/TitleBand/Title", PowerupText(typeName + ".Title"));
    SetText(gameObject(), "Frame/Description", PowerupText(typeName + ".Description"));
    SetText(gameObject(), "Frame/Picture", PowerupEmoji(type));
    const size_t count = p ? p->offers.size() : 0;
    if (count > static_cast<size_t>(kMaxOffers)) Log::Warning(kTag, "more power-up offers than the window shows");
    // Holds offer indices, not places in the row. With offers 0 and 2 shown it is {0, 2}, and the
    // cards stand at (0 - 0.5) * 290 = -145 and (1 - 0.5) * 290 = 145. When it is empty the
    // placing loop does not run, so size() - 1 is never taken from zero.
    std::vector<int> shownCards;
    for (int i = 0; i < kMaxOffers; ++i) {
        const std::string path = "Frame/Offers/Offer" + std::to_string(i);
        const bool has = static_cast<size_t>(i) < count;
        bool shown = has;
        if (AdsButtonBehaviour* ads = FindAdsButton(gameObject(), path + "/BuyButton")) {
            if (has && p->offers[i].ForAd && HasCoreRewardedAds()) {
                // An ad offer shows only while its ad button does.
                ads->OverrideRewardId(p->offers[i].RewardedId);
                ads->ShowIfAvailable();
                // Whether an ad can be had is read from the button itself after it was asked to
                // show; if it stayed hidden, the whole card goes and the others close up.
                shown = ads->gameObject()->activeSelf();
            } else {
                // The same button sells for goods here, so its ad side is put to rest first and
                // the button is then switched on again. The order matters: hiding last could leave
                // a card nobody can press. A reward id from an earlier showing is cleared too.
                ads->Hide();
                ads->OverrideRewardId("");
                ads->gameObject()->SetActive(true);
                ads->SetButtonInteractable(true);
                // An ad offer reaches this branch only when no rewarded ads can be had, and its
                // card is then hidden.
                shown = has && !p->offers[i].ForAd;
            }
        } else if (has && p->offers[i].ForAd) {
            // A button without the ad behaviour cannot follow a placement, so the general
            // availability of rewarded ads decides.
            shown = HasCoreRewardedAds();
        }
        SetActive(gameObject(), path, shown);
        if (shown) shownCards.push_back(i);
    }
    // The cards shown stand side by side, centred in the popup.
    for (std::size_t k = 0; k < shownCards.size(); ++k)
        if (auto* card = dynamic_cast<RectTransform*>(
                gameObject()->transform()->Find("Frame/Offers/Offer" + std::to_string(shownCards[k]))))
            card->anchoredPosition({(static_cast<float>(k) - 0.5f * static_cast<float>(shownCards.size() - 1)) * kOfferStep, 0.f});
    for (int i : shownCards) {
        const std::string path = "Frame/Offers/Offer" + std::to_string(i);
        // The record needs no null test here: an index enters shownCards only when the record has
        // an offer at that place.
        const PowerupOffer& offer = p->offers[i];
        SetText(gameObject(), path + "/Image", PowerupEmoji(type));
        SetText(gameObject(), path + "/Count", "x" + std::to_string(offer.Amount));
        SetText(gameObject(), path + "/Title", PowerupText(offer.Title));
        SetActive(gameObject(), path + "/SaleBadge", offer.Discount > 0);
        SetText(gameObject(), path + "/SaleBadge/Percent", "-" + std::to_string(offer.Discount) + "%");
        // An ad offer's label is its ad button's.
        if (!offer.ForAd) SetText(gameObject(), path + "/BuyButton/Price", Amount(GoodsIcon(offer.priceType), offer.priceAmount));
        else if (!FindAdsButton(gameObject(), path + "/BuyButton"))
            SetText(gameObject(), path + "/BuyButton/Price", "▶ " + CoreText("core.offer.watchAd"));
    }
}

// The ad buttons are put to rest with the window, so none of them acts on an ad that loads while
// it is closed.
void UIBuyPowerupWindowController::WhileHiding() {
    for (int i = 0; i < kMaxOffers; ++i)
        if (AdsButtonBehaviour* ads = FindAdsButton(gameObject(), "Frame/Offers/Offer" + std::to_string(i) + "/BuyButton"))
            ads->Hide();
    if (_topPanelShown)
        if (UIFrame* frame = FrameAbove(gameObject())) frame->HidePanel("TopPanel");
    _topPanelShown = false;
}

// Counts the cards by their own active flag, so the number does not depend on whether the popup
// around them is active.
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
    // A copy, because the payment or the ad can end later, when the record may hold other offers.
    const PowerupOffer offer = p->offers[offerIndex];
    Handle<UIBuyPowerupWindowController> self(this);
    // Handed to the purchase as its closing step. The window may be gone, hidden or already moving
    // by then; in those cases nothing is stored and no second closing is asked for.
    auto close = [self, offer] {
        UIBuyPowerupWindowController* c = self.get();
        if (!c || !c->IsVisible() || c->IsAnimated()) return;
        c->_result = offer;
        // The request is raised directly because UI_Close would clear the result just stored and
        // turn the purchase into a discard.
        c->CloseRequest().Invoke(c);
    };
    // A record with OnChoose takes over the purchase: it returns true to close at once, or false
    // and calls close later. Without it, BuyPowerupOffer sells the pack and uses the second way.
    const bool closeNow = p->OnChoose ? p->OnChoose(offer, close)
                                      : BuyPowerupOffer(Contexts::sharedInstance().profile(), p->powerupType, offer, close);
    if (closeNow) {
        _result = offer;
        CloseRequest().Invoke(this);
    }
}

void UIBuyPowerupWindowController::UI_Close() {
    // An empty result is what the closing handler reads as a discard.
    _result.reset();
    WindowController::UI_Close();
}

// ---- registry --------------------------------------------------------------------------------

namespace {

/// The win streak's row between the picture and the text: a bar, the count and the gift mark.
WinStreakCountController* WinStreakRow(RectTransform* frame) {
    RectTransform* row = ui::AnchoredRect("WinStreak", frame, {0.5f, 0.5f}, {0.f, 135.f}, {700.f, 50.f});
    auto* c = row->gameObject()->AddComponent<WinStreakCountController>();
    RectTransform* fire = ui::AnchoredRect("Fire", row, {0.f, 0.5f}, {40.f, 0.f}, {70.f, 60.f});
    ui::AddLabel(fire, "🔥", 44.f);
    RectTransform* track = ui::AnchoredRect("Bar", row, {0.f, 0.5f}, {310.f, 0.f}, {440.f, 32.f});
    Image* back = ui::AddImage(track, Color::white(), false);
    back->sprite(ArtKit::RoundedPanel(14, Color::FromHex(0xE6D5B8), kBorder, 3));
    back->type(Image::Type::Sliced);
    RectTransform* fill = ui::StretchRect("Fill", track);
    Image* fillImage = ui::AddImage(fill, Color::white(), false);
    fillImage->sprite(ArtKit::RoundedPanel(14, Color::FromHex(0xF0A030), kBorder, 3));
    fillImage->type(Image::Type::Sliced);
    auto* bar = track->gameObject()->AddComponent<Slider>();
    bar->fillRect = fill;
    // The slider only displays progress; locked, it cannot be dragged by the player.
    bar->interactable(false);
    RectTransform* count = ui::AnchoredRect("Count", row, {1.f, 0.5f}, {-135.f, 0.f}, {130.f, 50.f});
    c->_progressText = ui::AddLabel(count, "", 40.f, kInk);
    // Both marks are made in the same spot and handed to the row's controller, so only one of them
    // should be active at a time.
    for (bool on : {false, true}) {
        RectTransform* mark = ui::AnchoredRect(on ? "CheckerOn" : "CheckerOff", row, {1.f, 0.5f}, {-35.f, 0.f}, {70.f, 60.f});
        ui::AddLabel(mark, on ? "🎁" : "🔒", 44.f);
        (on ? c->_checkerOn : c->_checkerOff) = mark->gameObject();
    }
    c->_progressBar = bar;
    return c;
}

// One builder for two popups: gift selects the picture, the layout below it and the controller
// class. Both share the title widgets and the streak row, so a change to those touches both
// screens.
IUIScreenController* BuildLevelStart(const ScreenSpec& s, Transform* p, bool gift) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {900.f, 1100.f}, CoreText("core.levelStart.title"), true);
    RectTransform* picture = Line(frame, "Picture", 260.f, 240.f, gift ? "😻" : "🐱", 190.f);
    if (!gift) AddSkeletonFigure(picture, "skeletons/cat.json", {"in_greeting", "idle1", "in_happy1", "idle2"});
    WinStreakCountController* streak = WinStreakRow(frame);
    if (Transform* title = frame->Find("TitleBand/Title")) {
        // OverrideTitleOf and PlayTitleEffect look for these two components on the title and do
        // nothing if they are missing.
        title->gameObject()->AddComponent<CurrentLevelController>();
        title->gameObject()->AddComponent<TextEffect>()->_textEffectSO = TextEffectSO::Find("level_title");
    }
    if (gift) {
        Line(frame, "Text", 30.f, 200.f, "", 50.f);
        RectTransform* x2 = Line(frame, "X2Keys", -140.f, 90.f, "🔑 x2", 54.f);
        // Hidden until OnPropertiesSet knows whether the doubled keys are running.
        x2->gameObject()->SetActive(false);
        Action(frame, "StartButton", {0.f, 130.f}, {560.f, 150.f}, kGreen, CoreText("core.levelStart.play"));
        // The controller comes after the named children, since its AddListeners looks the buttons
        // up by path.
        auto* giftPopup = Finish<UILevelStartCatsGiftInfoPopup>(root, s);
        giftPopup->winStreakProgress = streak;
        return giftPopup;
    }
    Line(frame, "Text", 60.f, 120.f, CoreText("core.levelStart.slotOffer"), 48.f);
    RectTransform* x2 = Line(frame, "X2Keys", 430.f, 80.f, "🔑 x2", 50.f);
    x2->gameObject()->SetActive(false);
    // The button's own label is empty because its face is made of the children below, which
    // SetSlotState switches: plus and price together, or the check mark alone.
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
    auto* popup = Finish<UILevelStartPopupController>(root, s);
    popup->winStreakProgress = streak;
    return popup;
}

// Titles, pictures and prices are left empty here because they depend on the power-up and the
// offers, which arrive with the record in OnPropertiesSet.
IUIScreenController* BuildBuyPowerup(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    RectTransform* frame = Frame(root, {960.f, 1240.f}, "", true);
    Line(frame, "Picture", 380.f, 220.f, "", 170.f);
    Line(frame, "Description", 200.f, 130.f, "", 46.f);
    RectTransform* offers = ui::AnchoredRect("Offers", frame, {0.5f, 0.5f}, {0.f, -220.f}, {900.f, 620.f});
    for (int i = 0; i < kMaxOffers; ++i) {
        // The starting places are -290, 0 and 290. Cards 270 wide leave gaps of 20, and the row
        // takes 2 * 290 + 270 = 850 of the 900 available. OnPropertiesSet centres the row again
        // when fewer cards show.
        const float x = (static_cast<float>(i) - 1.f) * kOfferStep;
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
        // Inside the card's top-right corner, so it never reaches past the popup's edge.
        RectTransform* badge = ui::AnchoredRect("SaleBadge", card, {1.f, 1.f}, {-78.f, 8.f}, {140.f, 64.f});
        Image* badgeBg = ui::AddImage(badge, Color::white(), false);
        badgeBg->sprite(ArtKit::RoundedPanel(24, kRed, Color(0.f, 0.f, 0.f, 0.25f), 4));
        badgeBg->type(Image::Type::Sliced);
        ui::AddLabel(ui::StretchRect("Percent", badge), "", 40.f, Color::white());
        Button* buy = Action(card, "BuyButton", {0.f, 80.f}, {240.f, 120.f}, kGreen, "");
        Text* price = ui::AddLabel(ui::StretchRect("Price", static_cast<RectTransform*>(buy->gameObject()->transform())), "",
                                   48.f, Color::white());
        // An ad offer's button follows its placement; the card's placement comes with the offer.
        AdsButtonBehaviour* ads = AddAdsButton(buy->gameObject(), "", CoreText("core.offer.watchAd"));
        // The ad behaviour gets the card's price label as its own text, which is why
        // OnPropertiesSet writes no price there for an ad offer.
        ads->_buttonText = price;
    }
    return Finish<UIBuyPowerupWindowController>(root, s);
}

IUIScreenController* BuildUndo(const ScreenSpec& s, Transform* p) {
    RectTransform* root = ui::StretchRect(s.id + "(Clone)", p);
    // The height ties in with ArrowTarget below: a centred frame 1000 tall has its lower edge at
    // -500, so the two numbers must change together.
    RectTransform* frame = Frame(root, {900.f, 1000.f}, CoreText("core.undo.title"), true);
    Line(frame, "Picture", 170.f, 240.f, "↩️", 180.f);
    Line(frame, "Text", -40.f, 180.f, CoreText("core.undo.text"), 50.f);
    Button* accept = Action(frame, "AcceptButton", {0.f, 290.f}, {520.f, 150.f}, kGreen, "");
    RectTransform* acceptRect = static_cast<RectTransform*>(accept->gameObject()->transform());
    // The price and the free-undo text lie in the same place on the button, and OnPropertiesSet
    // activates exactly one of them.
    Line(acceptRect, "Price", 0.f, 140.f, "", 60.f, Color::white());
    RectTransform* undo = Line(acceptRect, "UndoSkin", 0.f, 140.f, CoreText("core.undo.use"), 60.f, Color::white());
    undo->gameObject()->SetActive(false);
    Button* ads = Action(frame, "AdsButton", {0.f, 110.f}, {520.f, 130.f}, kBlue, "▶ " + CoreText("core.offer.watchAd"));
    AddAdsButton(ads->gameObject(), "rewardedBarUndo", CoreText("core.offer.watchAd"));
    // The arrow turns about the tile copy's centre: its pivot is there, its picture hangs below
    // it, pointing down.
    constexpr float kArrowSize = 110.f;
    RectTransform* arrow = ui::AnchoredRect("Arrow", root, {0.5f, 0.5f}, {0.f, 0.f}, {kArrowSize, kArrowSize});
    // The pivot is 0.5 + 150 / 110, about 1.86 of the height, which lies above the picture. The
    // picture's centre therefore hangs 150 units below the turning point and swings round the tile
    // when the arrow is rotated.
    arrow->pivot({0.5f, 0.5f + kArrowReach / kArrowSize});
    Image* arrowImage = ui::AddImage(arrow, Color::white(), false);
    arrowImage->sprite(EmojiAtlas::Instance().Get("👇"));
    // This arrow is a template and stays hidden; ShowTileCopy clones it and activates the clone.
    arrow->gameObject()->SetActive(false);
    // Where the frame's lower edge rests: the arrow points there however the frame slides.
    ui::AnchoredRect("ArrowTarget", root, {0.5f, 0.5f}, {0.f, -500.f}, {0.f, 0.f});
    auto* c = Finish<UILevelUndoPopupController>(root, s);
    // Assigned directly, so BindParts finds these handles filled and skips its search by path.
    c->_panel = frame;
    c->_arrow = arrow->gameObject();
    c->_arrowTarget = root->Find("ArrowTarget");
    c->_acceptUndoSkin = undo->gameObject();
    c->_acceptBuySkin = acceptRect->Find("Price")->gameObject();
    return c;
}

}  // namespace

// The ids must match those in the screen specs. The first two share one builder and differ only in
// the gift flag.
void RegisterLevelPopupScreens(ScreenFactoryRegistry& registry) {
    registry.Register("LevelStartPopup", [](const ScreenSpec& s, Transform* p) { return BuildLevelStart(s, p, false); });
    registry.Register("LevelStartCatsGift", [](const ScreenSpec& s, Transform* p) { return BuildLevelStart(s, p, true); });
    registry.Register("LevelUndoPopup", [](const ScreenSpec& s, Transform* p) { return BuildUndo(s, p); });
    registry.Register("BuyPowerupPopup", [](const ScreenSpec& s, Transform* p) { return BuildBuyPowerup(s, p); });
}

}  // namespace qb
