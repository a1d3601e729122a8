/*
 * Turns a prize wheel, animates the prizes in its slots and clicks a flapper as the pins pass. The
 * reel keeps the wheel's angle in _z: rolls change it through SetZ, and each Update turns it into
 * an angle relative to the pointer, passes that through the tracker and hands angle and speed to
 * the flapper. Awake has to run first, because the slots it collects set the sector size that the
 * angle sums rest on. Tweens that may be interrupted carry a target object so that a later
 * animation can kill them, and they hold handles instead of raw pointers because their object may
 * be destroyed while they run.
 */
#include "core_game/popups/wheel_reel.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "core/time/clock.h"
#include "core/values/vm_extensions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "ui/goods/reward_fx.h"
#include "ui/widgets/control_widgets.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/label_behaviour.h"

namespace qb {

using namespace qb::engine;
using tween::Ease;
using tween::Tweens;

namespace {

constexpr const char* kTag = "WheelOfFortune";
constexpr float kPi = std::numbers::pi_v<float>;

// Draws from the global generator when there is one, otherwise from a throwaway generator with a
// new seed, so it works before the global one is set up.
float Uniform(float lo, float hi) {
    if (Rand::HasGlobal()) return Rand::global().Float(lo, hi);
    Rand fresh(Rand::NextSeed());
    return fresh.Float(lo, hi);
}

// These three curves map 0..1 to 0..1 and are applied by hand to the linear x that Progress
// delivers.
float InSine(float x) { return 1.f - std::cos(x * kPi / 2.f); }
float InOutSine(float x) { return -(std::cos(kPi * x) - 1.f) / 2.f; }
float OutSine(float x) { return std::sin(x * kPi / 2.f); }

/// Degrees into [0, 360).
float Wrap360(float a) {
    float r = std::fmod(a, 360.f);
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here.
    if (r < 0.f) r += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360 in a float; returning 0 keeps the
    // upper bound exclusive.
    return r >= 360.f ? 0.f : r;
}

/// The shortest signed turn from a to b, degrees.
float DeltaAngle(float a, float b) {
    // From 350 to 10 the raw difference is -340, which the second correction turns into +20: a
    // short turn forward through 0.
    float d = std::fmod(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

template <class G>
float AlphaOf(const G* g) {
    return g ? g->color().a : 0.f;
}
template <class G>
void SetAlpha(G* g, float a) {
    if (!g) return;
    Color c = g->color();
    c.a = a;
    g->color(c);
}

/// A 0..1 progress tween whose setter applies `apply` (eased by the caller's curve).
std::shared_ptr<tween::Tweener<float>> Progress(float duration, std::function<void(float)> apply) {
    // The getter and the setter share this value on the heap, because both outlive this call.
    auto p = std::make_shared<float>(0.f);
    auto t = Tweens::To<float>([p] { return *p; },
                               [p, apply = std::move(apply)](const float& v) {
                                   *p = v;
                                   apply(v);
                               },
                               1.f, duration);
    // Kept linear so that a curve inside apply isn't combined with a second one from the tween.
    t->SetEase(Ease::Linear);
    return t;
}

CanvasGroup* EnsureGroup(GameObject* go) {
    if (!go) return nullptr;
    auto* g = go->GetComponent<CanvasGroup>();
    // The flags are set on a newly added group only; one that already exists keeps its own
    // settings.
    if (!g) {
        g = go->AddComponent<CanvasGroup>();
        g->interactable(true);
        g->blocksRaycasts(true);
    }
    return g;
}

// The tween has no target yet. A caller that wants to kill it later must set one or place it in a
// sequence that has one.
tween::TweenPtr FadeGroup(CanvasGroup* group, float to, float duration) {
    Handle<CanvasGroup> g(group);
    return Tweens::To<float>([g] { return g ? g->alpha() : 0.f; },
                             [g](const float& a) {
                                 if (CanvasGroup* c = g.get()) c->alpha(a);
                             },
                             to, duration);
}

tween::TweenPtr ScaleTo(Transform* t, float to, float duration) {
    Handle<Transform> h(t);
    return Tweens::To<Vector3>([h] { return h ? h->localScale() : Vector3{1.f, 1.f, 1.f}; },
                               [h](const Vector3& s) {
                                   if (Transform* x = h.get()) x->localScale(s);
                               },
                               Vector3{to, to, to}, duration);
}

}  // namespace

// ---- RotationConstraint ------------------------------------------------------------------------

std::optional<float> RotationConstraint::WeightedAngle() const {
    float sum = 0.f, weights = 0.f;
    for (const auto& [source, weight] : _sources) {
        Transform* s = source.get();
        if (!s || weight <= 0.f) continue;
        float z = s->eulerAngles().z;
        // Angles move to -180..180 before averaging, so sources at 350 and 10 with equal weights
        // give 0 and not 180.
        if (z > 180.f) z -= 360.f;
        sum += z * weight;
        weights += weight;
    }
    if (weights <= 0.f) return std::nullopt;
    return sum / weights;
}

void RotationConstraint::LateUpdate() {
    if (!constraintActive) return;
    // Writes the world rotation, which cancels whatever turn the parents have made. Without a
    // usable source the last rotation stays.
    if (std::optional<float> z = WeightedAngle()) transform()->rotation(Quaternion::Euler(0.f, 0.f, *z));
}

// ---- Wof_Lightbulb_Behaviour -------------------------------------------------------------------

void Wof_Lightbulb_Behaviour::Start() {
    Tweens::Kill(_lightOn.get());
    SetAlpha(_lightOn.get(), 0.f);
}

// Reads the live alpha, so during a fade the answer flips halfway through.
bool Wof_Lightbulb_Behaviour::isOn() const { return AlphaOf(_lightOn.get()) > 0.5f; }

void Wof_Lightbulb_Behaviour::isOn(bool on) {
    if (on) TurnOn(kOnSeconds);
    else TurnOff(kOffSeconds);
}

void Wof_Lightbulb_Behaviour::TurnOn(float duration) { FadeTo(1.f, duration); }
void Wof_Lightbulb_Behaviour::TurnOff(float duration) { FadeTo(0.f, duration); }

void Wof_Lightbulb_Behaviour::Toggle() {
    // The running fade has to be dealt with before isOn reads the alpha, or a half-finished fade
    // could be taken for the wrong state.
    Tweens::Kill(_lightOn.get(), true);
    isOn(!isOn());
}

void Wof_Lightbulb_Behaviour::FadeTo(float alpha, float duration) {
    Image* image = _lightOn.get();
    if (!image) return;
    Tweens::Kill(image, true);
    Handle<Image> h(image);
    // The fade starts from the alpha found on the image, and the image is its target so that
    // Start, Toggle and the next FadeTo can find it.
    Tweens::To<float>([h] { return AlphaOf(h.get()); }, [h](const float& a) { SetAlpha(h.get(), a); }, alpha, duration)
        ->SetEase(Ease::Linear)
        .SetTarget(image);
}

// ---- Wof_Slot_Behaviour ------------------------------------------------------------------------

CanvasGroup* Wof_Slot_Behaviour::Group() { return EnsureGroup(gameObject()); }

Transform* Wof_Slot_Behaviour::Icon() const {
    Image* i = _iconImage.get();
    return i ? i->transform() : nullptr;
}

bool Wof_Slot_Behaviour::shown() const {
    Transform* icon = Icon();
    return icon && icon->gameObject()->activeSelf();
}

void Wof_Slot_Behaviour::IconOn(bool on) {
    if (Transform* icon = Icon()) icon->gameObject()->SetActive(on);
    if (Text* glyph = _icon.get()) glyph->gameObject()->SetActive(on);
    // The amount depends on _item, so _item must be set before the icon is switched on, as
    // SetReward does.
    if (LabelBehaviour* label = _label.get()) label->gameObject()->SetActive(on && _item && _item->Amount() != 1);
}

// With a delay of 0.5 s on a visible slot, the old prize is gone at 0.8 s, the goods are swapped
// at scale 0, and the new prize is full size at 1.1 s. The second half brings scale and alpha back
// to 1, also after an animated Hide has left both at 0.
void Wof_Slot_Behaviour::Set(const Wof_WeightAndReward& entry, float delay) {
    Tweens::Kill(this, true);
    // The glow loop targets the glow image and not the slot, so killing the slot's tweens doesn't
    // reach it.
    Tweens::Kill(_iconGlow.get());
    SetAlpha(_iconGlow.get(), 0.f);
    const bool animated = gameObject()->activeInHierarchy();
    // A slot that isn't active in the hierarchy has nothing to be seen shrinking, so the old prize
    // goes in no time.
    const float pop = animated ? kPopSeconds : 0.f;
    Handle<Wof_Slot_Behaviour> self(this);
    // Taken by value now, because the callback runs after the delay, when entry may no longer
    // exist.
    const WithGoodsItem reward = entry.Reward();
    auto seq = Tweens::NewSequence();
    seq->SetTarget(this);
    seq->AppendInterval(delay);
    seq->Append(ScaleTo(transform(), 0.f, pop)->SetEase(Ease::InBack).shared_from_this());
    seq->Join(FadeGroup(Group(), 0.f, pop));
    seq->AppendCallback([self, reward] {
        if (Wof_Slot_Behaviour* s = self.get()) {
            // Puts the prize upright while the slot is at scale 0, so the jump can't be seen.
            s->AlignToCenter(false, true);
            s->SetReward(reward);
        }
    });
    seq->Append(ScaleTo(transform(), 1.f, kPopSeconds)->SetEase(Ease::OutBack).shared_from_this());
    seq->Join(FadeGroup(Group(), 1.f, kPopSeconds));
    // A random wait of up to 4 s keeps the slots' glows from breathing in step.
    seq->AppendInterval(Uniform(0.f, 4.f));
    seq->AppendCallback([self] {
        if (Wof_Slot_Behaviour* s = self.get()) s->StartGlowLoop();
    });
}

void Wof_Slot_Behaviour::StartGlowLoop() {
    Image* glow = _iconGlow.get();
    if (!glow) return;
    Handle<Image> h(glow);
    // Up to 0.35 and back down over 2 s, then 2 s of rest.
    auto breathe = Progress(2.f, [h](float x) { SetAlpha(h.get(), 0.35f * std::sin(kPi * x)); });
    auto loop = Tweens::NewSequence();
    loop->Append(breathe);
    loop->AppendInterval(2.f);
    loop->SetLoops(-1);
    // Set and Hide stop this endless loop by killing the tweens of the glow.
    loop->SetTarget(glow);
    loop->SetAmbient(true);
}

void Wof_Slot_Behaviour::SetReward(const WithGoodsItem& item) {
    _item = item;
    // Goes before the glow's sprite is copied from the icon, so that the glow picks up the icon as
    // it stands after the change.
    SetGoodsItem(item.Type(), item.Amount());
    if (Image* glow = _iconGlow.get())
        if (Image* icon = _iconImage.get()) glow->sprite(icon->sprite());
    IconOn(true);
    EmbossOff();
}

void Wof_Slot_Behaviour::Hide(bool instant) {
    Tweens::Kill(this, true);
    Tweens::Kill(_iconGlow.get());
    SetAlpha(_iconGlow.get(), 0.f);
    if (instant) {
        EmbossOn();
        IconOn(false);
        return;
    }
    Transform* icon = Icon();
    // With no icon showing there is nothing to animate; IconOn(false) still switches off the glyph
    // and the amount.
    if (!icon || !icon->gameObject()->activeSelf()) {
        IconOn(false);
        return;
    }
    Handle<Wof_Slot_Behaviour> self(this);
    auto seq = Tweens::NewSequence();
    seq->SetTarget(this);
    seq->AppendCallback([self] {
        if (Wof_Slot_Behaviour* s = self.get()) s->EmbossOn();
    });
    seq->Append(FadeGroup(Group(), 0.f, kPopSeconds));
    seq->Join(ScaleTo(transform(), 0.f, kPopSeconds));
    seq->AppendCallback([self] {
        if (Wof_Slot_Behaviour* s = self.get()) s->IconOn(false);
    });
}

void Wof_Slot_Behaviour::EmbossOn() {
    Image* icon = _iconImage.get();
    if (!icon) return;
    // A print that is already there is reused, so hiding a slot twice doesn't stack a second one
    // on it.
    EmbossEffect* copy = _emboss.get();
    if (!copy) {
        copy = EmbossEffect::MakeImposter(icon);
        if (!copy) return;
        copy->transform()->SetSiblingIndex(icon->transform()->GetSiblingIndex());
        copy->gameObject()->name(icon->gameObject()->name() + "Print");
        _emboss = copy;
    } else {
        copy->gameObject()->SetActive(true);
        copy->enabled(true);
    }
    copy->sprite(icon->sprite());
}

void Wof_Slot_Behaviour::EmbossOff() {
    // The whole object made for the print is destroyed, not just its component, and the handle is
    // cleared so the next EmbossOn makes a new one.
    if (EmbossEffect* copy = _emboss.get()) Object::Destroy(copy->gameObject());
    _emboss = nullptr;
}

void Wof_Slot_Behaviour::OnDestroy() { EmbossOff(); }

void Wof_Slot_Behaviour::FadeText(float alpha, float duration) {
    LabelBehaviour* label = _label.get();
    if (!label) return;
    CanvasGroup* g = EnsureGroup(label->gameObject());
    // The label's own group is the target, so text fades and the slot's pop or hide animations
    // don't cancel each other.
    Tweens::Kill(g);
    FadeGroup(g, alpha, duration)->SetTarget(g);
}

// The slot itself is turned by its LookAtConstraint2D, and the upright child either follows the
// slot (enable) or is held by its RotationConstraint. Just one of these may govern the child at a
// time, which is why constraintActive is the opposite of enable.
void Wof_Slot_Behaviour::AlignToCenter(bool enable, bool instant) {
    Transform* child = _upright.get();
    auto* constraint = child ? child->gameObject()->GetComponent<RotationConstraint>() : nullptr;
    auto* lookAt = GetComponent<LookAtConstraint2D>();
    if (instant) {
        if (constraint) constraint->constraintActive = !enable;
        if (enable && child) child->localRotation(Quaternion::identity());
        transform()->localEulerAngles({0.f, 1.f, 0.f});
        // Both constraints are run by hand so the result shows without waiting for a frame. The
        // slot goes first: turning it afterwards would carry the child's world rotation away with
        // it.
        if (lookAt) lookAt->Update();
        if (constraint && !enable) constraint->LateUpdate();
        return;
    }
    if (!child) return;
    Tweens::Kill(child);
    // Both constraints pause during the turn, since they would overwrite the angles the tween
    // writes.
    if (constraint) constraint->constraintActive = false;
    if (lookAt) lookAt->enabled(false);
    Handle<Transform> h(child);
    Handle<Wof_Slot_Behaviour> self(this);
    Handle<RotationConstraint> c(constraint);
    // Empty until the first tick, so the turn starts from the angle the child has at that moment.
    auto from = std::make_shared<std::optional<float>>();
    auto turn = Progress(kTurnSeconds, [h, c, from, enable](float x) {
        Transform* t = h.get();
        if (!t) return;
        if (enable) {
            // Radial: no turn of its own against the slot.
            if (!*from) {
                // A local angle of 350 is taken as -10, so the child turns back 10 degrees and not
                // 350; halfway through it stands at -5.
                float z = t->localEulerAngles().z;
                *from = z > 180.f ? z - 360.f : z;
            }
            t->localEulerAngles({0.f, 0.f, **from * (1.f - x)});
            return;
        }
        if (!*from) *from = t->eulerAngles().z;
        // The target is read again on each tick because the sources may move meanwhile. DeltaAngle
        // picks the short way, so from 350 to 10 the child passes through 360.
        const float target = c ? c->WeightedAngle().value_or(0.f) : 0.f;
        t->rotation(Quaternion::Euler(0.f, 0.f, **from + DeltaAngle(**from, target) * x));
    });
    auto seq = Tweens::NewSequence();
    seq->SetTarget(child);
    seq->Append(turn);
    // Hands control back to the constraints once the child has arrived where they would hold it.
    seq->AppendCallback([c, self, enable] {
        if (RotationConstraint* k = c.get()) k->constraintActive = !enable;
        if (Wof_Slot_Behaviour* s = self.get())
            if (auto* l = s->GetComponent<LookAtConstraint2D>()) l->enabled(true);
    });
}

// ---- Wof_Flapper_Behaviour ---------------------------------------------------------------------

void Wof_Flapper_Behaviour::FlapperAngle(float degrees) {
    _flapper.angle = degrees;
    transform()->localEulerAngles({0.f, 0.f, degrees});
}

void Wof_Flapper_Behaviour::UpdateFlapper(float a, int sectors, float speed) {
    // At least one sector, because Sector divides by this count.
    SectorCount = std::max(1, sectors);
    ReelSpeed = speed;
    // A value means that a pin passed in this frame, and gives the strength of the click. The bump
    // is counted even when the cool-down mutes its sound.
    const std::optional<float> power = _flapper.Update(a, SectorCount, speed);
    ReelAngle = _flapper.reelAngle;
    BumpedThisFrame = power.has_value();
    if (power) {
        ++_bumps;
        EmitBumpAudio(*power);
    }
    FlapperAngle(_flapper.angle);
}

bool Wof_Flapper_Behaviour::EmitBumpAudio(float power) {
    const float now = Clock().unscaledTime();
    // The comparison includes equality, so even a cool-down of 0 refuses a second click at the
    // same clock reading. The first click passes because no time is stored yet, and muted clicks
    // don't extend the wait.
    if (_lastBumpTime && now - *_lastBumpTime <= _bumpCooldown) return false;
    _lastBumpTime = now;
    reward_fx::PlaySound(gameObject(), _pinBumpSound, _flapper.Pitch(power));
    return true;
}

// ---- Wof_Reel_Behaviour ------------------------------------------------------------------------

void Wof_Reel_Behaviour::Awake() {
    // Cleared first so that a second run can't list a slot twice. The order of the children
    // becomes the slot index.
    _items.clear();
    _lightbulbs.clear();
    if (Transform* items = _itemsContainer.get())
        for (Transform* c : items->children())
            if (auto* s = c->gameObject()->GetComponent<Wof_Slot_Behaviour>()) _items.emplace_back(s);
    if (Transform* bulbs = _lightbulbsContainer.get())
        for (Transform* c : bulbs->children())
            if (auto* b = c->gameObject()->GetComponent<Wof_Lightbulb_Behaviour>()) _lightbulbs.emplace_back(b);
    if (Transform* w = _wheel.get()) {
        _z = Wrap360(w->localEulerAngles().z);
        // Has to follow the slot collection, since CurrentAngle snaps the pointer to a sector size
        // taken from n(). Storing the real angle gives the tracker a true starting point.
        _tracker.prevAngle = CurrentAngle();
    }
}

void Wof_Reel_Behaviour::Update() {
    const float cur = _tracker.Step(CurrentAngle(), Clock().unscaledDeltaTime());
    if (Wof_Flapper_Behaviour* f = _flapper.get()) f->UpdateFlapper(cur, std::max(1, n()), _tracker.speed());
}

float Wof_Reel_Behaviour::PointerAngle() const {
    Transform* w = _wheel.get();
    Wof_Flapper_Behaviour* f = _flapper.get();
    if (!w || !f) return 0.f;
    const Vector3 d = f->transform()->position() - w->position();
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    float angle = 0.f;
    // The length check avoids dividing by zero when pointer and hub coincide, and the clamp keeps
    // rounding from pushing the value outside the range of acos, which would give NaN.
    if (len * 1.f >= 1e-15f) angle = std::acos(std::clamp(d.y / len, -1.f, 1.f)) * 180.f / kPi;
    return -VmExtensions::Snap(angle, Sector());
}

float Wof_Reel_Behaviour::WheelZ() const { return Wrap360(_z); }

void Wof_Reel_Behaviour::SetZ(float z) {
    // _z is stored unwrapped and may pass 360 or go below 0 during a roll; WheelZ gives the
    // wrapped value. Turning the transform directly would leave _z behind, and the next SetZ would
    // undo that turn.
    _z = z;
    if (Transform* w = _wheel.get()) w->localEulerAngles({0.f, 0.f, z});
}

Wof_Slot_Behaviour* Wof_Reel_Behaviour::CurrentSlot() const {
    const int i = CurrentIndex();
    // On an empty reel the index is worked out as if there were one slot, so the range check is
    // what yields null.
    return i >= 0 && i < n() ? _items[static_cast<std::size_t>(i)].get() : nullptr;
}

void Wof_Reel_Behaviour::SetItems(const WofSettingsSO& table, float revealSeconds) {
    if (!enabled() || n() == 0) return;
    const int c = CurrentIndex();
    const int count = static_cast<int>(table._items.size());
    for (int i = 0; i < n(); ++i) {
        // With 16 slots and slot 5 at the pointer, i = 0 gives slot 6 and i = 15 gives slot 5, so
        // the current slot changes last.
        const int j = (n() + c + 1 + i) % n();
        Wof_Slot_Behaviour* slot = _items[static_cast<std::size_t>(j)].get();
        if (!slot) continue;
        // With 16 slots and a reveal of 1 s, the starts lie 0.0625 s apart and the last is at
        // 0.9375 s; each slot's own pop comes on top of that. Slots beyond the table hide at once,
        // without a delay.
        if (j < count) slot->Set(table._items[static_cast<std::size_t>(j)], revealSeconds / static_cast<float>(n()) * static_cast<float>(i));
        else slot->Hide(false);
    }
}

void Wof_Reel_Behaviour::HideItems(bool instant) {
    if (!enabled()) return;
    for (auto& s : _items)
        if (Wof_Slot_Behaviour* slot = s.get()) slot->Hide(instant);
}

void Wof_Reel_Behaviour::ShowText(bool enable, float duration, std::function<void()> then) {
    for (auto& s : _items)
        if (Wof_Slot_Behaviour* slot = s.get()) slot->FadeText(enable ? 1.f : 0.f, duration);
    // Runs as soon as the fades have been started, not when they end.
    if (then) then();
}

void Wof_Reel_Behaviour::AlignToCenter(bool enable, std::function<void()> then) {
    for (auto& s : _items)
        if (Wof_Slot_Behaviour* slot = s.get()) slot->AlignToCenter(enable, false);
    // Also called right after the turns start; they go on for kTurnSeconds.
    if (then) then();
}

tween::TweenPtr Wof_Reel_Behaviour::AddRoll(float angle, float duration, bool snap) {
    if (snap) {
        const float z = WheelZ();
        // The roll ends at Snap(z) - angle + PointerAngle. With 22.5 degree sectors, the pointer
        // at 0, z = 50 and angle = 45, the roll becomes 50 and the wheel stops at 0, on the grid.
        angle = z + angle - VmExtensions::Snap(z, Sector()) - PointerAngle();
    }
    Handle<Wof_Reel_Behaviour> self(this);
    auto last = std::make_shared<float>(0.f);
    auto t = Tweens::To<float>([last] { return *last; },
                               [self, last](const float& v) {
                                   Wof_Reel_Behaviour* r = self.get();
                                   if (!r) return;
                                   // Relative: it adds to whatever else turns the wheel.
                                   r->SetZ(r->_z - (v - *last));
                                   *last = v;
                               },
                               angle, duration);
    t->SetEase(Ease::InOutSine);
    t->SetTarget(this);
    return t;
}

tween::TweenPtr Wof_Reel_Behaviour::RotateTo(float target, float duration, std::function<float(float)> ease) {
    Handle<Wof_Reel_Behaviour> self(this);
    auto from = std::make_shared<std::optional<float>>();
    return Progress(duration, [self, from, target, ease = std::move(ease)](float x) {
        Wof_Reel_Behaviour* r = self.get();
        if (!r) return;
        // From the angle as the engine reports it, to the target without wrapping.
        if (!*from) *from = r->WheelZ();
        // The wheel lands exactly on the target if the ease returns 1 at x = 1.
        const float e = ease ? ease(x) : x;
        r->SetZ(**from + (target - **from) * e);
    });
}

tween::SequencePtr Wof_Reel_Behaviour::RollTo(int slot, float duration, float overshoot, bool bounce) {
    const int count = std::max(1, n());
    // Slot 21 on a reel of 16 is one whole turn plus slot 5: 360 + 112.5 = 472.5 degrees. Negative
    // slots work too: -3 has no whole turn and its remainder becomes 13.
    const float turns = static_cast<float>(slot / count) * 360.f;
    const float a = turns + static_cast<float>(((slot % count) + count) % count) * 360.f / static_cast<float>(count);
    return RollToAngle(a, duration, overshoot, bounce);
}

tween::SequencePtr Wof_Reel_Behaviour::RollToAngle(float angle, float duration, float overshoot, bool bounce) {
    reward_fx::PlaySound(gameObject(), _startSpinSound);
    // Taking off the pointer's angle makes the slot stop under the pointer and not at the top. The
    // wheel's z runs against the roll, hence the -a below: 472.5 with the pointer at 0 ends at z =
    // -472.5, which CurrentAngle reads as slot 5.
    float a = VmExtensions::Snap(angle, Sector()) - PointerAngle();
    auto seq = Tweens::NewSequence();
    seq->timeScale = _timeScale;
    seq->SetTarget(this);
    if (overshoot != 0.f) {
        const float sign = a < 0.f ? -1.f : 1.f;
        // With 472.5 and an overshoot of 30 the wheel goes to -502.5. A bounce spends the last
        // tenth of the duration rolling back to -472.5; without one the wheel stays 30 degrees
        // past the slot.
        a += sign * overshoot;
        const float b = bounce ? 0.1f : 0.f;
        seq->Append(RotateTo(-a, (1.f - b) * duration, _rotationEase));
        if (bounce) seq->Append(AddRoll(-sign * overshoot, b * duration, false));
    } else {
        seq->Append(RotateTo(-a, duration, _rotationEase));
    }
    Handle<Wof_Reel_Behaviour> self(this);
    // _celebration is looked up when the roll ends, so it can be set or replaced during the roll,
    // while the rotation ease was copied at the start.
    seq->AppendCallback([self] {
        if (Wof_Reel_Behaviour* r = self.get())
            if (r->_celebration) r->_celebration();
    });
    return seq;
}

void Wof_Reel_Behaviour::PlayFlyAnimation(std::function<void()> onFinished, std::function<void()> onHalfTime) {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    CanvasGroup* group = EnsureGroup(gameObject());
    // Lets the reel show at its own alpha even while a parent group is faded; landing or
    // ResetToDefault puts this back.
    group->ignoreParentGroups(true);
    group->alpha(0.f);
    // Position and scale are read before the flight changes them. The height is restored on
    // landing, whereas the scale grows to 1 whatever it was before.
    const float restY = rect ? rect->anchoredPosition().y : 0.f;
    const Vector3 scale = transform()->localScale();
    transform()->localScale({scale.x * 0.15f, scale.y * 0.15f, scale.z});
    Handle<Wof_Reel_Behaviour> self(this);
    Handle<RectTransform> r(rect);
    auto y = [r](float value) {
        if (RectTransform* t = r.get()) t->anchoredPosition({t->anchoredPosition().x, value});
    };
    const Vector3 from = transform()->localScale();
    auto grow = Progress(kFlySeconds, [self, from](float x) {
        Wof_Reel_Behaviour* s = self.get();
        if (!s) return;
        const float e = s->_sCurve ? s->_sCurve(x) : x;
        s->transform()->localScale(from + (Vector3{1.f, 1.f, 1.f} - from) * e);
    });
    const float third = kFlySeconds / 3.f;
    auto hop = Tweens::NewSequence();
    // Up by kFlyHop in the first third and down in the second, where 1 - InOutSine starts at 1 so
    // the halves meet without a jump. The last third has growth alone.
    hop->Append(Progress(third, [y, restY](float x) { y(restY + kFlyHop * InSine(x)); }));
    hop->Append(Progress(third, [y, restY](float x) { y(restY + kFlyHop * (1.f - InOutSine(x))); }));
    Handle<CanvasGroup> g(group);
    auto fade = Progress(0.5f, [g](float x) {
        if (CanvasGroup* c = g.get()) c->alpha(OutSine(x));
    });
    auto seq = Tweens::NewSequence();
    seq->SetTarget(this);
    seq->Append(grow);
    seq->Join(hop);
    seq->Join(fade);
    // _landing runs before onFinished, and onFinished is called even if the reel is gone by then.
    seq->OnComplete([self, g, y, restY, onFinished] {
        y(restY);
        Wof_Reel_Behaviour* s = self.get();
        if (s && s->_landing) s->_landing();
        if (CanvasGroup* c = g.get()) c->ignoreParentGroups(false);
        if (onFinished) onFinished();
    });
    // A separate timer, not part of the sequence, but with the same target, so killing the reel's
    // tweens stops both.
    Tweens::Delay(0.5f, [onHalfTime] {
        if (onHalfTime) onHalfTime();
    })->SetTarget(this);
    if (Transform* items = _itemsContainer.get()) {
        CanvasGroup* ig = EnsureGroup(items->gameObject());
        ig->alpha(0.f);
        FadeGroup(ig, 1.f, 2.f / 3.f)->SetEase(Ease::Linear).SetTarget(this);
    }
}

void Wof_Reel_Behaviour::ResetToDefault() {
    if (auto* g = GetComponent<CanvasGroup>()) g->ignoreParentGroups(false);
}

// ---- Wof_RewardPlate ---------------------------------------------------------------------------

void Wof_RewardPlate::ApplyEmboss() {
    Image* icon = _iconImage.get();
    if (!icon) {
        Log::Error(kTag, "a reward plate without an icon has no print to lay");
        return;
    }
    EmbossEffect* copy = EmbossEffect::MakeImposter(icon);
    if (!copy) return;
    copy->transform()->SetSiblingIndex(icon->transform()->GetSiblingIndex());
    _emboss = copy;
}

void Wof_RewardPlate::Fly(float pause) {
    Handle<Wof_RewardPlate> self(this);
    // The parts are looked up after the pause, so the fades act on what the plate holds then, and
    // a missing part is skipped.
    Tweens::Delay(pause, [self] {
        Wof_RewardPlate* p = self.get();
        if (!p) return;
        if (LabelBehaviour* label = p->_label.get()) {
            label->SetValue(0);
            FadeGroup(EnsureGroup(label->gameObject()), 0.f, 0.1f);
        }
        if (Text* icon = p->_icon.get()) {
            Handle<Text> h(icon);
            Tweens::To<float>([h] { return AlphaOf(h.get()); }, [h](const float& a) { SetAlpha(h.get(), a); }, 0.f, 0.1f);
        }
        if (Image* icon = p->_iconImage.get()) {
            Handle<Image> h(icon);
            Tweens::To<float>([h] { return AlphaOf(h.get()); }, [h](const float& a) { SetAlpha(h.get(), a); }, 0.f, 0.1f);
        }
        if (Transform* extended = p->_extendedIcon.get()) FadeGroup(EnsureGroup(extended->gameObject()), 0.f, 0.1f);
    })->SetTarget(this);
}

void Wof_RewardPlate::OnDisable() {
    // The print is a separate object that this plate made, so it is removed as soon as the plate
    // is disabled.
    if (EmbossEffect* copy = _emboss.get()) Object::Destroy(copy->gameObject());
    _emboss = nullptr;
}

}  // namespace qb
