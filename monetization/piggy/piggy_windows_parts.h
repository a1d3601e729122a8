/*
 * Gives the piggy files inline helpers for finding nodes and the UI frame, for tweening, and for
 * building the piggy widget and its diamonds. The tween helpers take a target apart from the value
 * they change, so an owner can stop its tweens with one Tweens::Kill on that target. MoveLocal and
 * Fade hold handles, so a node destroyed midway is skipped. ShowTopPanel and HideTopPanel work as
 * a pair through a flag the window keeps.
 */
#pragma once
// Shared by the piggy windows' files: the glyphs, the tweens and the small builders they all use.
#include "monetization/piggy/piggy_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/base/log.h"
#include "core/time/clock.h"
#include "core/values/date_time.h"
#include "core_game/popups/popup_kit.h"
#include "economy/goods/goods_ids.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/profile_flags.h"
#include "model/root/Contexts.h"
#include "monetization/piggy/piggy_settings.h"
#include "monetization/piggy/piggy_systems.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/l10n/l10n.h"
#include "platform/sdk/vibration.h"
#include "platform/tween/tween.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_frame.h"
#include "ui/triggers/trigger_rules.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/toggle_widget.h"

namespace qb {
namespace piggy_parts {

using namespace engine;
using namespace popup_kit;
using tween::Ease;
using tween::Tweens;

constexpr const char* kTag = "Piggy";

/// Shows the goods bar while the window is up; true when this window showed it.
inline bool ShowTopPanel(GameObject* window) {
    UIFrame* frame = window ? window->GetComponentInParent<UIFrame>(true) : nullptr;
    // A panel that is already open was not shown by this window: false keeps the caller's flag
    // down, and HideTopPanel then leaves that panel alone.
    if (!frame || frame->IsPanelOpen("TopPanel", true)) return false;
    return frame->ShowPanel("TopPanel") != nullptr;
}

inline void HideTopPanel(GameObject* window, bool& shown) {
    if (!shown) return;
    shown = false;
    if (UIFrame* frame = window ? window->GetComponentInParent<UIFrame>(true) : nullptr) frame->HidePanel("TopPanel");
}
constexpr const char* kEmptyGlyph = "🐷";
constexpr const char* kFullGlyph = "💰";
constexpr const char* kDiamondGlyph = "💎";

inline std::string PiggyText(const std::string& key, const l10n::Args& args = {}) {
    l10n::Localization* strings = ui::Strings();
    // Without a strings table or the key the result is an empty string, so a missing text leaves
    // its label blank.
    if (!strings || !strings->GetRaw("piggy", key)) return {};
    return strings->Get("piggy", key, args);
}

inline UIFrame* FrameOf(GameObject* go) { return go ? go->GetComponentInParent<UIFrame>(true) : nullptr; }

/// A tween of a float from 0 to 1 on `target` that calls `apply` with the linear progress.
inline tween::TweenPtr Progress(const void* target, float duration, std::function<void(float)> apply) {
    // The getter returns 0, so the value runs from 0 to 1, and the linear ease leaves any curve to
    // apply, as TossY brings its own. What apply captures must outlive the tween or be held by
    // handle.
    auto t = Tweens::To<float>([] { return 0.f; }, [apply](const float& k) { apply(k); }, 1.f, duration);
    t->SetEase(Ease::Linear);
    t->SetTarget(target);
    return t;
}

inline tween::TweenPtr MoveLocal(Transform* t, Vector3 to, float duration, const void* target) {
    Handle<Transform> h(t);
    auto tw = Tweens::To<Vector3>([h] { return h.get() ? h->localPosition() : Vector3{}; },
                                  [h](const Vector3& v) { if (Transform* x = h.get()) x->localPosition(v); }, to, duration);
    tw->SetTarget(target);
    return tw;
}

inline tween::TweenPtr Fade(CanvasGroup* g, float to, float duration, const void* target) {
    Handle<CanvasGroup> h(g);
    auto tw = Tweens::To<float>([h] { return h.get() ? h->alpha() : 0.f; },
                                [h](const float& a) { if (CanvasGroup* x = h.get()) x->alpha(a); }, to, duration);
    tw->SetTarget(target);
    return tw;
}

inline CanvasGroup* GroupAt(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<CanvasGroup>() : nullptr;
}

inline Transform* At(GameObject* root, const std::string& path) { return root ? root->transform()->Find(path) : nullptr; }

/// The piggy: its two pictures, the bar with its floor, and the value over the bar.
inline Piggy* BuildPiggy(RectTransform* parent, Vector2 at) {
    RectTransform* rect = ui::AnchoredRect("Piggy", parent, {0.5f, 0.5f}, at, {520.f, 460.f});
    RectTransform* empty = ui::AnchoredRect("Empty", rect, {0.5f, 0.5f}, {0.f, 60.f}, {320.f, 300.f});
    ui::AddLabel(empty, kEmptyGlyph, 240.f);
    auto* emptyGroup = empty->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* full = ui::AnchoredRect("Full", rect, {0.5f, 0.5f}, {0.f, 60.f}, {320.f, 300.f});
    ui::AddLabel(full, kFullGlyph, 240.f);
    auto* fullGroup = full->gameObject()->AddComponent<CanvasGroup>();
    // Both pictures fill the same spot and differ in alpha, so the empty one shows at first and a
    // swap is a change of two alphas.
    fullGroup->alpha(0.f);
    RectTransform* bar = ui::AnchoredRect("Bar", rect, {0.5f, 0.f}, {0.f, 50.f}, {480.f, 70.f});
    Image* track = ui::AddImage(bar, Color::white(), false);
    track->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0x6B4A35), kBorder, 4));
    track->type(Image::Type::Sliced);
    RectTransform* fill = ui::StretchRect("Fill", bar);
    Image* fillImg = ui::AddImage(fill, Color::white(), false);
    fillImg->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0x59C1F0), Color(0.f, 0.f, 0.f, 0.f), 0));
    fillImg->type(Image::Type::Sliced);
    auto* slider = bar->gameObject()->AddComponent<SmoothSlider>();
    slider->fillRect = fill;
    slider->interactable(false);
    RectTransform* label = ui::StretchRect("Label", bar);
    ui::AddLabel(label, " ", 44.f, Color::white());
    auto* piggy = rect->gameObject()->AddComponent<Piggy>();
    // Piggy reaches its bar, label and pictures through these handles, so they are set here,
    // before a controller gives it a limit and a value.
    piggy->_progress = slider;
    piggy->_label = label->gameObject()->GetComponent<Text>();
    piggy->_emptyImage = emptyGroup;
    piggy->_fullImage = fullGroup;
    piggy->_emptyRect = empty;
    piggy->_fullRect = full;
    return piggy;
}

inline FlyingDiamond* MakeDiamond(Transform* parent, Vector3 worldAt) {
    RectTransform* rect = ui::AnchoredRect("Diamond", parent, {0.5f, 0.5f}, {0.f, 0.f}, {90.f, 90.f});
    ui::AddLabel(rect, kDiamondGlyph, 70.f);
    auto* group = rect->gameObject()->AddComponent<CanvasGroup>();
    group->alpha(0.f);  // a new diamond is transparent until it is thrown
    // Flying diamonds must not catch taps meant for what lies beneath, such as the fill window's
    // TapArea.
    group->blocksRaycasts(false);
    // Overrides the anchored zero above: the diamond starts at a world point while local zero
    // stays its landing spot.
    rect->position(worldAt);
    return rect->gameObject()->AddComponent<FlyingDiamond>();
}

/// Height of a toss at progress k: up by `h` over the share f of the time, then down.
inline float TossY(float y0, float endY, float h, float k) {
    // The peak is h above the landing height, not above the start. From y0 -300 to endY 0 with h
    // 100, rise is 400 and f is 400 / 500 = 0.8: the diamond climbs to 100 until k 0.8, then drops
    // to 0 at k 1.
    const float rise = endY + h - y0;
    // Starting at or above the peak leaves nothing to climb, so this is a plain accelerating fall.
    if (rise <= 0.f) return y0 + (endY - y0) * tween::Evaluate(Ease::InQuad, k);
    const float f = rise / (rise + h);
    const float top = endY + h;
    if (k < f) return y0 + (top - y0) * tween::Evaluate(Ease::OutQuad, k / f);
    // With h 0 the share f is 1 and dividing by 1 - f would be a division by zero; the guard gives
    // endY instead.
    return top + (endY - top) * tween::Evaluate(Ease::InQuad, f >= 1.f ? 1.f : (k - f) / (1.f - f));
}

inline void ScaleRect(Transform* t, float s) {
    if (t) t->localScale({s, s, 1.f});
}

inline void Turn(Transform* t, float degrees) {
    if (t) t->localEulerAngles({0.f, 0.f, degrees});
}

inline void OpenBuyPopup(UIFrame* frame, std::function<void()> onClose) {
    auto props = std::make_shared<UIOfferFirstDealProperties>();
    props->offerId = MoneyboxSettingsSO::MoneyboxOfferId();
    props->OnClose(std::move(onClose));
    // If the popup does not open, there is no close to run onClose, so it is run here and the
    // caller's flow goes on.
    if (!frame || !frame->OpenWindow(UIPiggyBuyPopupController::kId, props)) {
        Log::Warning(kTag, "no frame for the piggy's buy popup");
        if (props->OnClose()) {
            auto next = props->OnClose();
            // The callback is copied and cleared before the call, so these props cannot run it a
            // second time.
            props->OnClose(nullptr);
            next();
        }
    }
}

}  // namespace piggy_parts
}  // namespace qb
