/*
 * Runs the chest panel as a chain of tweens and callbacks, and builds, feeds and registers it. A
 * caller fills the properties; OnPropertiesSet turns them into chests and hidden plates, and the
 * end of the in-transition starts OpenChests. Each chest then reaches ThrowItems by its figure's
 * event or by a plain swell, and reports to OnAnimationsFinished, which enables the tap once the
 * last chest has reported. UI_Close sends the rewards off and hides the panel, and AfterClosed
 * drops the chests. Callbacks find a chest by its index in _helpers, so they check that index, and
 * the window's own tweens carry it as target so they can be killed together.
 */
#include "ui/goods/open_present.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numbers>

#include "core/base/log.h"
#include "economy/goods/with_goods_item.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/helpers/engine_object_helpers.h"
#include "platform/engine/render/text.h"
#include "platform/engine/skeleton/skeleton_animation.h"
#include "platform/skeleton/skeleton.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "platform/tween/tween.h"
#include "ui/framework/popup_scaling.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_settings.h"
#include "ui/goods/chest_figure.h"
#include "ui/goods/drop_effect.h"
#include "ui/goods/reward_fx.h"
#include "ui/goods/reward_plate.h"
#include "ui/widgets/label_behaviour.h"
#include "ui/widgets/text_effect.h"

namespace qb {

using namespace qb::engine;

namespace {

constexpr const char* kTag = "OpenPresent";
// Distance between the centres of neighbouring plates in a row. Five plates put the outer centres
// 4 * 190 = 760 apart, which fits the 1000 wide slots panel built below.
constexpr float kPlateStep = 190.f;
constexpr int kPlatesPerRow = 5;

// Gives an empty string while no localization is available, so the panel can still be built, with
// blank labels.
std::string Text_(const char* key) {
    l10n::Localization* strings = ui::Strings();
    return strings ? strings->Get("goods", key) : std::string();
}

// Picture used under or instead of the skeletal figure. None gives an empty label, and every type
// other than None and Giftbox shares the toolbox.
const char* ChestGlyph(PresentType type) {
    switch (type) {
        case PresentType::None: return "";
        case PresentType::Giftbox: return "🎁";
        default: return "🧰";
    }
}

RewardPlate* MakePlate(Transform* parent) { return MakeRewardPlate(parent); }

}  // namespace

// Leaves chestTransform empty, so this chest has no flight and stands in its row from the start.
void UIOpenPresentProperties::AddPresent(PresentType presentType, std::vector<ProfileEntity*> rewards) {
    PresentDescription d;
    d.presentType = presentType;
    d.Rewards = std::move(rewards);
    Presents.push_back(std::move(d));
}

void UIOpenPresentProperties::AddPresent(PresentType presentType, Transform* chestTransform,
                                         std::vector<ProfileEntity*> rewards) {
    PresentDescription d;
    d.presentType = presentType;
    d.Rewards = std::move(rewards);
    // The frame is looked up from the chest's own parents, so the chest must still sit in a live
    // screen when this is called. A null chest skips the whole branch and gives the same result as
    // the overload without one, with no warning.
    UIFrame* frame = chestTransform ? chestTransform->gameObject()->GetComponentInParent<UIFrame>(true) : nullptr;
    IUIPanelController* effects = frame ? frame->ShowPanel("EffectsPanel", std::make_shared<UIEffectsPanelProperties>()) : nullptr;
    if (effects && effects->screenObject()) {
        // The copy, not the caller's chest, goes into the description, so the caller may hide or
        // destroy its own picture right after this call.
        GameObject* copy = GameObject::Instantiate(chestTransform->gameObject(), effects->screenObject()->transform(), true);
        auto* group = copy->GetComponent<CanvasGroup>();
        if (!group) group = copy->AddComponent<CanvasGroup>();
        // The copy keeps its own alpha whatever groups stand above it, and lets touches through to
        // what lies beneath.
        group->ignoreParentGroups(true);
        group->blocksRaycasts(false);
        // A chest figure keeps the size it has now and stands still on its frame.
        for (SkeletonFit* fit : copy->GetComponentsInChildren<SkeletonFit>(true)) Object::DestroyImmediate(fit);
        for (SkeletonAnimation* spine : copy->GetComponentsInChildren<SkeletonAnimation>(true)) {
            // Slowed to almost nothing rather than stopped: at this scale a minute of waiting
            // advances the animation by 0.00006 s, so the pose does not visibly change.
            spine->freeze = false;
            spine->timeScale = 0.000001f;
        }
        d.chestTransform = copy->transform();
    } else if (chestTransform) {
        Log::Warning(kTag, "no effects panel for the chest's flight; it appears in place");
    }
    // Reached on every path: a failed copy costs only the flight, never the present and its
    // rewards.
    Presents.push_back(std::move(d));
}

// From three chests on, the scale keeps the row inside the 900 wide placeholder. Chests are 280
// wide and 300 apart, so n of them span 300n - 20 and, scaled by 3 / n, 900 - 60 / n: three take
// 880, six take 890. Two chests at 1.2 take 580 * 1.2 = 696. The check also keeps a count of zero
// away from the division.
float UIOpenPresentWindow::ChestRowScale(int chests) { return chests >= 3 ? 3.f / static_cast<float>(chests) : 1.2f; }

// Null both for an index past the end and for a chest that fell back to its glyph.
SkeletonAnimation* UIOpenPresentWindow::ChestFigure(std::size_t index) const {
    return index < _helpers.size() ? _helpers[index].spine.get() : nullptr;
}

// Plates come chest by chest, in reward order within each; ones already destroyed are left out, so
// a position in the result need not match the reward's position.
std::vector<RewardPlate*> UIOpenPresentWindow::Plates() const {
    std::vector<RewardPlate*> out;
    for (const Chest& c : _helpers)
        for (const auto& p : c.items)
            if (p.get()) out.push_back(p.get());
    return out;
}

// Opening waits for the in-transition to end and clearing for the out-transition. The handlers
// hold a Handle instead of the raw pointer, so an event that outlives the window does nothing.
void UIOpenPresentWindow::AddListeners() {
    Handle<UIOpenPresentWindow> self(this);
    inFinished_ = InTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UIOpenPresentWindow* w = self.get()) w->OpenChests();
    });
    outFinished_ = OutTransitionFinished().Subscribe([self](IUIScreenController*) {
        if (UIOpenPresentWindow* w = self.get()) w->AfterClosed();
    });
}

void UIOpenPresentWindow::FlyChestsIn() {
    // Positions are read below, so the layout has to be up to date first; the pictures were
    // created only a moment ago.
    Canvas::ForceUpdateCanvases();
    bool flying = false;
    for (Chest& chest : _helpers) {
        Transform* copy = chest.copy.get();
        RectTransform* target = chest.chest.get();
        if (!copy || !target) continue;
        flying = true;
        // Clearing the handle makes the flight a one-time thing: a second call finds no copy and
        // skips this chest.
        chest.copy.reset();
        // Moving the copy under the target's parent while keeping its world place puts both ends
        // of the flight in the same local space, so from and to can be blended directly.
        copy->SetParent(target->parent(), true);
        Handle<Transform> c(copy);
        Handle<RectTransform> t(target);
        const Vector3 from = copy->localPosition();
        const Vector3 fromScale = copy->localScale();
        const Vector3 to = target->localPosition();
        const Vector3 toScale = target->localScale();
        auto* group = copy->gameObject()->GetComponent<CanvasGroup>();
        Handle<CanvasGroup> g(group);
        const float startAlpha = group ? group->alpha() : 1.f;
        auto fly = tween::Tweens::To<float>([] { return 0.f; },
                                            [c, g, from, to, fromScale, toScale, startAlpha](const float& k) {
                                                Transform* x = c.get();
                                                if (!x) return;
                                                // The two axes use different curves, which bends the
                                                // path. InBack goes below zero at first, so the copy
                                                // backs away vertically before heading for its
                                                // place, while the horizontal move and the scale
                                                // follow InCubic and do not back up.
                                                const float ey = tween::Evaluate(tween::Ease::InBack, k);
                                                const float ex = tween::Evaluate(tween::Ease::InCubic, k);
                                                x->localPosition({from.x + (to.x - from.x) * ex, from.y + (to.y - from.y) * ey, to.z});
                                                x->localScale(fromScale + (toScale - fromScale) * ex);
                                                if (CanvasGroup* group = g.get()) group->alpha(startAlpha + (1.f - startAlpha) * k);
                                            },
                                            1.f, 0.5f);
        fly->SetEase(tween::Ease::InSine);
        fly->SetTarget(this);
        // The swap happens on landing: the copy goes and the real chest, kept at alpha 0 since
        // OnPropertiesSet, appears in the same spot at the same scale.
        fly->OnComplete([c, t] {
            if (Transform* x = c.get()) Object::Destroy(x->gameObject());
            if (RectTransform* chestRect = t.get())
                if (auto* group = chestRect->gameObject()->GetComponent<CanvasGroup>()) group->alpha(1.f);
        });
    }
    if (!flying) return;
    reward_fx::PlaySound(gameObject(), "chest_fly");
    _chestFly.Invoke();
    _chestLand.Invoke();
}

void UIOpenPresentWindow::OnDestroy() {
    // The tweens have this window as their target, so they are stopped before the base class tears
    // it down.
    tween::Tweens::Kill(this);
    PanelController<UIOpenPresentProperties>::OnDestroy();
}

// Rebuilds the whole panel for a new set of properties, and so also has to undo whatever an
// earlier showing left behind. Old tweens are killed first, because their callbacks address chests
// by index and would otherwise act on the new ones.
void UIOpenPresentWindow::OnPropertiesSet() {
    tween::Tweens::Kill(this);
    // Taps stay blocked from here until OnAnimationsFinished has faded the hint in.
    if (Button* tap = _tapButton.get()) tap->interactable(false);
    _helpers.clear();
    _finishedAnimationsCount = 0;
    _opened = false;
    _closing = false;
    TransformExtensions::DestroyChildren(_slotsPanel.get());
    for (auto& trail : _trails)
        if (GameObject* t = trail.get()) Object::Destroy(t);
    _trails.clear();
    TransformExtensions::DestroyChildren(_presentPlaceholder.get());
    auto props = Props();
    const std::vector<PresentDescription> presents = props ? props->Presents : std::vector<PresentDescription>{};
    if (presents.empty()) Log::Error(kTag, "a chest window without a present; it closes on the first tap");
    const int chests = static_cast<int>(presents.size());
    int plateCount = 0;
    // Null and disabled rewards are counted too, since each still gets a plate below; this total
    // and the running k must agree for the rows to come out centred.
    for (const PresentDescription& d : presents) plateCount += static_cast<int>(d.Rewards.size());
    const int perRow = std::min(std::max(plateCount, 1), kPlatesPerRow);
    // Rounds up: 5 plates give (5 + 4) / 5 = 1 row, 6 give 2, and none give 0, in which case the
    // plate loop never runs.
    const int rows = (plateCount + kPlatesPerRow - 1) / kPlatesPerRow;
    int k = 0;
    for (int h = 0; h < chests; ++h) {
        const PresentDescription& d = presents[static_cast<std::size_t>(h)];
        Chest chest;
        // Centres the row on the placeholder: three chests stand at -300, 0 and 300, two at -150
        // and 150, before the row's scale is applied.
        RectTransform* picture = ui::AnchoredRect("Chest" + std::to_string(h), _presentPlaceholder.get(), {0.5f, 0.5f},
                                                  {(static_cast<float>(h) - (chests - 1) / 2.f) * 300.f, 0.f},
                                                  {280.f, 280.f});
        ui::AddLabel(picture, ChestGlyph(d.presentType), 220.f);
        chest.chest = picture;
        // The chest is a skeletal figure; the glyph stays only when its asset cannot be read.
        // Standing on the first frame of its opening until its turn comes.
        if (RectTransform* rig = AddChestFigure(picture, d.presentType, false)) {
            // The list is consumed from the front by PlayNextAnimation: the opening runs once,
            // then idle loops.
            chest.spine = rig->gameObject()->GetComponent<SkeletonAnimation>();
            chest.animationList = {"open", "idle"};
        }
        // The rewards leave from the chest's mouth.
        chest.flySource = ui::AnchoredRect("FlySource", picture, {0.5f, 0.5f}, {0.f, 40.f}, {10.f, 10.f});
        if (Transform* copy = d.chestTransform.get()) {
            // Hidden by alpha rather than deactivated, so the picture still has a place for its
            // copy to fly to. FlyChestsIn brings it back when the copy lands.
            picture->gameObject()->AddComponent<CanvasGroup>()->alpha(0.f);
            chest.copy = copy;
        }
        for (ProfileEntity* reward : d.Rewards) {
            RewardPlate* plate = MakePlate(_slotsPanel.get());
            const int row = k / kPlatesPerRow, col = k % kPlatesPerRow;
            // Full rows use perRow and the last one only what is left, so it is centred by itself.
            // Seven plates: the first row has x from -380 to 380 at y 115, the second has two
            // plates at -95 and 95 at y -115.
            const int inRow = row + 1 < rows ? perRow : plateCount - row * kPlatesPerRow;
            auto* rect = static_cast<RectTransform*>(plate->transform());
            rect->anchoredPosition({(static_cast<float>(col) - (inRow - 1) / 2.f) * kPlateStep,
                                    ((rows - 1) / 2.f - static_cast<float>(row)) * 230.f});
            // A null or disabled reward leaves its plate unfilled but still takes a slot and is
            // thrown like the others.
            if (reward && reward->isEnabled()) {
                plate->SetReward(*reward);
                plate->ApplyDrop(*reward);
            }
            // Scaled to nothing, the plate is invisible yet already stands at its final place,
            // which ThrowItems reads as the landing point.
            rect->localScale({0.f, 0.f, 1.f});
            chest.items.emplace_back(plate);
            // Runs on across chests, so all chests share one grid of plates instead of starting a
            // row each.
            ++k;
        }
        _helpers.push_back(std::move(chest));
    }
    const float s = ChestRowScale(chests);
    if (RectTransform* p = _presentPlaceholder.get()) p->localScale({s, s, 1.f});
    if (CanvasGroup* hint = _textFader.get()) hint->alpha(0.f);
    if (Text* caption = _caption.get()) caption->gameObject()->SetActive(false);
    // Chests shown by the caller fly in a moment after the panel appears.
    Handle<UIOpenPresentWindow> self(this);
    tween::Tweens::Delay(0.2f, [self] {
        if (UIOpenPresentWindow* w = self.get()) w->FlyChestsIn();
    })->SetTarget(this);
}

void UIOpenPresentWindow::OpenChests() {
    // The in-transition may report more than once for the same content; only the first report
    // opens the chests. OnPropertiesSet resets the flag.
    if (_opened) return;
    _opened = true;
    // With nothing to open no chest would ever report, so the finish is reported here and the
    // player can still tap the panel away.
    if (_helpers.empty()) {
        OnAnimationsFinished();
        return;
    }
    Handle<UIOpenPresentWindow> self(this);
    for (std::size_t i = 0; i < _helpers.size(); ++i) {
        Chest& chest = _helpers[i];
        auto seq = tween::Tweens::NewSequence();
        seq->SetTarget(this);
        // Each chest waits its turn on its first frame, then opens; its event throws.
        if (SkeletonAnimation* spine = chest.spine.get()) {
            // The pose held so far is dropped before the real opening is queued, and the event
            // handler is in place before that animation starts.
            spine->AnimationState().ClearTrack(0);
            spine->AnimationState().Event = [self, i](skeleton::TrackEntry&, const skeleton::EventData&) {
                if (UIOpenPresentWindow* w = self.get()) w->ThrowItems(i);
            };
            PlayNextAnimation(i);
            // Set after PlayNextAnimation so the opening is already on the track but barely moves;
            // the callback below restores normal speed at the chest's turn, 0, 0.2, 0.4 s and so
            // on.
            spine->timeScale = 0.000001f;
            Handle<SkeletonAnimation> figure(spine);
            seq->AppendInterval(0.2f * static_cast<float>(i));
            seq->AppendCallback([figure, self] {
                if (SkeletonAnimation* f = figure.get()) f->timeScale = 1.f;
                if (UIOpenPresentWindow* w = self.get()) reward_fx::PlaySound(w->gameObject(), "chest_open");
            });
            continue;
        }
        // Without its figure a chest swells open, then throws.
        seq->AppendInterval(0.2f * static_cast<float>(i));
        Handle<RectTransform> picture = chest.chest;
        auto open = tween::Tweens::To<float>([] { return 0.f; },
                                             [picture](const float& t) {
                                                 // Half a sine wave: the scale goes from 1 to 1.25 at
                                                 // the middle and back to 1. With the 0.2 s stagger,
                                                 // the third chest swells from 0.4 s and throws at
                                                 // 0.8 s.
                                                 const float k = 1.f + 0.25f * std::sin(std::numbers::pi_v<float> * t);
                                                 if (RectTransform* c = picture.get()) c->localScale({k, k, 1.f});
                                             },
                                             1.f, 0.4f);
        seq->Append(open);
        seq->AppendCallback([self, i] {
            if (UIOpenPresentWindow* w = self.get()) w->ThrowItems(i);
        });
    }
    _chestOpen.Invoke();
    // The caption rises letter by letter as the chests open.
    if (Text* caption = _caption.get()) {
        caption->gameObject()->SetActive(true);
        if (auto* effect = caption->GetComponent<TextEffect>()) effect->PlayAnimation();
    }
}

// Takes the next name off the chest's list and plays it, then chains itself through the track's
// Complete callback until the list is empty.
void UIOpenPresentWindow::PlayNextAnimation(std::size_t index) {
    // Complete can arrive after AfterClosed has emptied _helpers, so the index is checked on each
    // call.
    if (index >= _helpers.size()) return;
    Chest& chest = _helpers[index];
    SkeletonAnimation* spine = chest.spine.get();
    if (!spine || chest.animationList.empty()) return;
    const std::string name = chest.animationList.front();
    chest.animationList.erase(chest.animationList.begin());
    // Judged after the name is removed: the final entry loops and gets no Complete handler, as
    // nothing follows it.
    const bool last = chest.animationList.empty();
    skeleton::TrackEntry* entry = spine->AnimationState().SetAnimation(0, name, last);
    if (!entry) {
        Log::Error(kTag, "the chest figure has no animation " + name);
        return;
    }
    spine->freeze = false;
    if (last) return;
    Handle<UIOpenPresentWindow> self(this);
    entry->Complete = [self, index](skeleton::TrackEntry&) {
        if (UIOpenPresentWindow* w = self.get()) w->PlayNextAnimation(index);
    };
}

// Builds one sequence per chest: overlapping flights from the chest to the plates, then the report
// to OnAnimationsFinished, then the fireworks. The report comes before the fireworks, so the last
// ones may still go off once the tap is enabled.
void UIOpenPresentWindow::ThrowItems(std::size_t index) {
    if (index >= _helpers.size()) return;
    Chest& chest = _helpers[index];
    RectTransform* source = chest.chest.get();
    if (!source) return;
    Canvas::ForceUpdateCanvases();
    const Vector3 start = chest.flySource ? chest.flySource->position() : source->position();
    Handle<UIOpenPresentWindow> self(this);
    auto seq = tween::Tweens::NewSequence();
    seq->SetTarget(this);
    for (std::size_t k = 0; k < chest.items.size(); ++k) {
        Handle<RewardPlate> plate = chest.items[k];
        RewardPlate* p = plate.get();
        if (!p) continue;
        // A trail of sparkles follows each reward from the chest to its plate.
        Handle<RectTransform> trail;
        if (RectTransform* droplets = _dropletsParent.get()) {
            RectTransform* t = ui::AnchoredRect("Trail", droplets, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
            t->position(start);
            _trails.emplace_back(t->gameObject());
            trail = t;
        }
        // The plate's place in the row is where it lands.
        const Vector3 end = p->transform()->position();
        // Shared through a pointer so that the count carries on between calls of the setter, even
        // if the tween copies it.
        auto steps = std::make_shared<int>(0);
        auto fly = tween::Tweens::To<float>([] { return 0.f; },
                                            [plate, start, end, trail, steps](const float& t) {
                                                RewardPlate* q = plate.get();
                                                if (!q) return;
                                                // OutBack runs past 1 before it settles. The clamp
                                                // stops the plate at its slot instead of letting it
                                                // overshoot.
                                                const float c = std::clamp(t, 0.f, 1.f);
                                                q->transform()->position(start + (end - start) * c);
                                                // The size is 0.3 at the start, 1 + 0.3 + 0.35 =
                                                // 1.65 halfway and 1 at the end. The sine takes the
                                                // unclamped value, so while the ease is past 1 it
                                                // turns negative and the plate dips below full size
                                                // before settling: at 1.1 the scale is about 0.69.
                                                const float s = std::sin(std::numbers::pi_v<float> * t) + 0.3f + 0.7f * c;
                                                q->transform()->localScale({s, s, s});
                                                RectTransform* tr = trail.get();
                                                if (!tr) return;
                                                tr->position(q->transform()->position());
                                                // One spark on updates 0, 3, 6 and so on, so the
                                                // density of the trail follows the frame rate.
                                                if ((*steps)++ % 3 == 0)
                                                    reward_fx::SparkBurst(tr->parent(), tr->anchoredPosition(), 1, 30.f, 0.35f);
                                            },
                                            1.f, _flyTime);
        fly->SetEase(tween::Ease::OutBack);
        // Flights overlap, each starting 0.05 s after the one before: with five rewards the last
        // leaves at 0.2 s and lands at 0.55 s at the default fly time.
        seq->Insert(0.05f * static_cast<float>(k), fly);
    }
    seq->AppendCallback([self] {
        if (UIOpenPresentWindow* w = self.get()) w->OnAnimationsFinished();
    });
    for (int f = 0; f < kFireworks; ++f) {
        seq->AppendCallback([self, index, f] {
            UIOpenPresentWindow* w = self.get();
            if (!w || index >= w->_helpers.size()) return;
            RectTransform* picture = w->_helpers[index].chest.get();
            RectTransform* droplets = w->_dropletsParent.get();
            if (!picture || !droplets) return;
            Canvas::ForceUpdateCanvases();
            // Around the chest: left, right, above.
            const Vector2 offsets[kFireworks] = {{-260.f, 120.f}, {260.f, 160.f}, {0.f, 300.f}};
            // A throwaway rect translates the chest's world position into the droplets layer's own
            // coordinates. The offsets are added there, so the chest row's scale does not shrink
            // or stretch them.
            RectTransform* at = ui::AnchoredRect("FireworkAt", droplets, {0.5f, 0.5f}, {0.f, 0.f}, {1.f, 1.f});
            at->position(picture->position());
            const Vector2 place = at->anchoredPosition() + offsets[f];
            Object::Destroy(at->gameObject());
            reward_fx::SparkBurst(droplets, place, 14, 200.f, 0.9f);
            reward_fx::PlaySound(w->gameObject(), "chest_firework");
        });
        seq->AppendInterval(0.3f);
    }
}

void UIOpenPresentWindow::OnAnimationsFinished() {
    ++_finishedAnimationsCount;
    // One report is expected per chest, and one in all when there are none.
    if (_finishedAnimationsCount < static_cast<int>(std::max<std::size_t>(_helpers.size(), 1))) return;
    Handle<UIOpenPresentWindow> self(this);
    Handle<CanvasGroup> hint = _textFader;
    auto fade = tween::Tweens::To<float>([hint] { return hint ? hint->alpha() : 1.f; },
                                         [hint](const float& a) {
                                             if (hint) hint->alpha(a);
                                         },
                                         1.f, 0.2f);
    fade->SetTarget(this);
    // The button wakes only after the hint is fully visible, so a tap is not accepted before the
    // player is told about it.
    fade->OnComplete([self] {
        if (UIOpenPresentWindow* w = self.get())
            if (Button* tap = w->_tapButton.get()) tap->interactable(true);
    });
}

void UIOpenPresentWindow::UI_TapToContinue() {
    Button* tap = _tapButton.get();
    // A disabled button also blocks calls that come from elsewhere; without a button the panel can
    // still be closed.
    if (tap && !tap->interactable()) return;
    UI_Close();
    if (tap) tap->interactable(false);
}

void UIOpenPresentWindow::UI_Close() {
    // A second close while the panel waits to hide would send the drops off again.
    if (_closing) return;
    _closing = true;
    if (auto props = Props())
        if (props->OnRewardGiven) {
            // Moved out and cleared before it is called, so the callback cannot run twice, even if
            // it leads back into this panel.
            std::function<void()> given = std::move(props->OnRewardGiven);
            props->OnRewardGiven = nullptr;
            given();
        }
    float pause = 0.f;
    for (Chest& chest : _helpers) {
        // Reward j of chest i leaves 0.15 * (i + j) s after the tap, so the chests' streams
        // overlap: the second reward of the first chest goes together with the first of the
        // second.
        float delay = pause;
        for (auto& plate : chest.items) {
            if (RewardPlate* p = plate.get()) p->AnimateDrop(delay);
            delay += 0.15f;
        }
        pause += 0.15f;
    }
    auto props = Props();
    // Taken by value for the delayed hide. A caller that shows the panel under its other
    // registered name has to set this id to match, or the hide goes to "OpenPresent".
    const std::string id = props ? props->OpenPresentPrefabId : std::string("OpenPresent");
    Handle<UIOpenPresentWindow> self(this);
    auto wait = tween::Tweens::Delay(pause + 0.15f, [self, id] {
        UIOpenPresentWindow* w = self.get();
        if (!w) return;
        if (UIFrame* frame = w->gameObject()->GetComponentInParent<UIFrame>(true)) frame->HidePanel(id);
        else w->Hide(true);
    });
    wait->SetTarget(this);
}

// Emptying _helpers also turns late callbacks into no-ops through their index checks. The plates
// stay in the slots panel until the next OnPropertiesSet removes them.
void UIOpenPresentWindow::AfterClosed() {
    for (Chest& chest : _helpers)
        if (RectTransform* c = chest.chest.get()) Object::Destroy(c->gameObject());
    _helpers.clear();
}

ShowPresentDialog::ShowPresentDialog(Contexts* contexts, std::string rewardSource,
                                     std::function<std::vector<PresentGoods>()> getGoods)
    : UITriggerActionHandler(contexts), _getGoods(std::move(getGoods)), _rewardSource(std::move(rewardSource)) {}

// Returns false when there is nothing to show, leaving onNext uncalled. On true, onNext has been
// handed to the panel's close or, if the panel did not appear, already called.
bool ShowPresentDialog::HandleAction(ManageEntity*, std::function<void()> onNext) {
    ProfileContext& profile = contexts().profile();
    if (profile.isMetaScenePresentGranted()) return false;
    IUIFrame* ui = _ui();
    // Checked before the flag is set and the goods are granted, so a missing UI uses nothing up
    // and the step can try again.
    if (!ui) {
        Log::Warning(kTag, "no UI to open the present in; it waits for the next visit");
        return false;
    }
    std::vector<std::shared_ptr<IWithGoodsItem>> goods;
    for (const PresentGoods& g : _getGoods ? _getGoods() : std::vector<PresentGoods>{}) {
        auto kind = WithGoodsItem::KindOf(g.kind);
        // An unknown kind costs only its own entry; the remaining goods are still given.
        if (!kind) {
            Log::Error(kTag, "a present of unknown goods '" + g.kind + "' left out");
            continue;
        }
        auto item = std::make_shared<WithGoodsItem>();
        item->Type(WithGoodsItem::ClassOf(*kind));
        item->Amount(g.amount);
        goods.push_back(item);
    }
    // Marked before the goods are turned into rewards, so the present is given once even if the
    // panel then fails to open.
    profile.isMetaScenePresentGranted(true);
    auto props = std::make_shared<UIOpenPresentProperties>();
    props->AddPresent(PresentType::Giftbox,
                      IWithGoodsItemListExtensions::ToProfileEntityRewardList(profile, goods, _rewardSource, true));
    props->OnClose(std::move(onNext));
    if (!ui->ShowPanel("OpenPresent", props)) {
        // The goods are granted all the same; the queue must go on.
        Log::Error(kTag, "the chest window could not be shown");
        if (props->OnClose()) props->OnClose()();
    }
    return true;
}

// Builds the panel's tree in code; siblings created later draw over earlier ones, so the order of
// these calls matters. The button sits on the full-screen root, which makes the whole panel the
// tap area.
void RegisterOpenPresentScreens(ScreenFactoryRegistry& registry) {
    const ScreenFactory build = [](const ScreenSpec& spec, Transform* parent) -> IUIScreenController* {
        RectTransform* root = ui::StretchRect(spec.id + "(Clone)", parent);
        ui::AddImage(root, Color(0.06f, 0.09f, 0.16f, 0.9f), true);
        auto* tap = root->gameObject()->AddComponent<Button>();
        RectTransform* caption = ui::AnchoredRect("Caption", root, {0.5f, 0.5f}, {0.f, 620.f}, {900.f, 140.f});
        Text* captionText = ui::AddLabel(caption, Text_("CHEST_CAPTION"), 80.f, Color::FromBytes(255, 214, 90));
        captionText->gameObject()->AddComponent<TextEffect>()->_textEffectSO = TextEffectSO::Find("chest_caption");
        RectTransform* presents = ui::AnchoredRect("Presents", root, {0.5f, 0.5f}, {0.f, 260.f}, {900.f, 360.f});
        RectTransform* slots = ui::AnchoredRect("Slots", root, {0.5f, 0.5f}, {0.f, -260.f}, {1000.f, 480.f});
        // Trails and fireworks draw over the chests and the plates.
        RectTransform* droplets = ui::StretchRect("Droplets", root);
        RectTransform* hint = ui::AnchoredRect("Hint", root, {0.5f, 0.f}, {0.f, 260.f}, {900.f, 100.f});
        auto* fader = hint->gameObject()->AddComponent<CanvasGroup>();
        ui::AddLabel(hint, Text_("CHEST_TAP"), 52.f);
        auto* c = root->gameObject()->AddComponent<UIOpenPresentWindow>();
        c->_tapButton = tap;
        c->_caption = captionText;
        c->_presentPlaceholder = presents;
        c->_slotsPanel = slots;
        c->_textFader = fader;
        c->_dropletsParent = droplets;
        Handle<UIOpenPresentWindow> self(c);
        tap->onClick().AddListener([self] {
            if (UIOpenPresentWindow* w = self.get()) w->UI_TapToContinue();
        });
        // Ensures the window has properties, if empty ones, before anyone shows it with real
        // content.
        if (!c->Props()) c->Properties(std::make_shared<UIOpenPresentProperties>());
        c->animInSO = spec.in;
        c->animOutSO = spec.out;
        return c;
    };
    registry.Register("OpenPresent", build);
    // The daily bonus's single chest opens on a second copy of the same panel.
    registry.Register("DailyBonusOneChest", build);
}

}  // namespace qb
