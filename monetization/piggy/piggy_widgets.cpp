// The piggy with its bar, and the thrown diamonds.
#include "monetization/piggy/piggy_windows.h"

#include "monetization/piggy/piggy_windows_parts.h"
#include "ui/goods/reward_fx.h"

namespace qb {

using namespace engine;
using namespace popup_kit;
using namespace piggy_parts;
using tween::Ease;
using tween::Tweens;

// Splits the diamonds of a win into flying pieces: up to ten fly singly, and beyond that the
// number grows with the square root. For 100, n = 10 + 9 = 19, so each piece carries 100 / 19 = 5
// and 20 pieces fly. Nothing to add returns the plan's defaults, which also keeps the divisions
// below away from zero.
DiamondFlightPlan PlanDiamondFlight(int add) {
    DiamondFlightPlan plan;
    if (add <= 0) return plan;
    const int head = std::min(add, 10);
    const int n = head + static_cast<int>(std::sqrt(static_cast<double>(add - head)));
    plan.per = n == 0 ? 1 : std::max(1, add / n);
    // Rounds up so the pieces cover the whole amount: 103 at 5 each needs 21 pieces, the last one
    // standing for only 3.
    plan.count = (add + plan.per - 1) / plan.per;
    // Keeps the launches within about 0.3 s whatever the amount: 20 pieces with a pause of 0.015
    // s.
    plan.pause = static_cast<float>(plan.per) * 0.3f / static_cast<float>(add);
    return plan;
}

// Piggy.

void Piggy::Show() {
    if (SmoothSlider* s = _progress.get()) {
        s->minValue(0.f);
        // At least 1, so a limit of 0 does not leave the slider with an empty range.
        s->maxValue(static_cast<float>(std::max(1, _progressMax)));
        s->value(static_cast<float>(_progressVal));
    }
    if (Text* t = _label.get()) t->text(PiggyText("piggy.progress", {l10n::Value(Value()), l10n::Value(Max())}));
}

void Piggy::Value(int value) {
    // The stored value includes the floor `_min`, so an empty piggy still shows some bar: with a
    // limit of 1000 it stands at 150.
    _progressVal = value + _min;
    Show();
}

// Changes the limit without changing the savings. Going from 1000 to 2000 moves the floor from 150
// to 300, and a stored 650 becomes 800, which is still 500 saved. The final clamp cuts savings
// that exceed the new limit and redraws the bar.
void Piggy::Max(int limit) {
    limit = std::max(0, limit);
    const int floor = limit * 15 / 100;
    _progressVal += floor - _min;
    _min = floor;
    _progressMax = limit;
    Value(std::clamp(Value(), 0, limit));
}

void Piggy::Add(int amount) {
    const bool wasFull = IsFull();
    Value(std::min(Value() + amount, Max()));
    // The images cross-fade only when this addition changes the full state, not on each diamond
    // that lands.
    if (IsFull() != wasFull) SwapFilledImage(IsFull(), 0.2f);
}

void Piggy::SwapFilledImage(bool isFull, float duration) {
    CanvasGroup* full = _fullImage.get();
    CanvasGroup* empty = _emptyImage.get();
    // Both images stay switched on and differ only in alpha, which is what lets them cross-fade.
    if (full) full->gameObject()->SetActive(true);
    if (empty) empty->gameObject()->SetActive(true);
    if (duration <= 0.f) {
        if (full) full->alpha(isFull ? 1.f : 0.f);
        if (empty) empty->alpha(isFull ? 0.f : 1.f);
        return;
    }
    if (full) Fade(full, isFull ? 1.f : 0.f, duration, this);
    if (empty) Fade(empty, isFull ? 0.f : 1.f, duration, this);
}

// Lets the denied sound play once more and sets the images at once, without a fade.
void Piggy::Reset() {
    _deniedPlayed = false;
    SwapFilledImage(IsFull(), 0.f);
}

// Jolts the piggy as a diamond hits it. The running punch is completed, not just stopped, because
// the next one starts from the current position or scale and would otherwise build on a
// half-finished offset.
void Piggy::PunchMoneybox() {
    // One punch at a time: a running one is finished before the next starts.
    if (_punching) Tweens::Kill(&_punching, true);
    Transform* t = IsFull() ? static_cast<Transform*>(_fullRect.get()) : static_cast<Transform*>(_emptyRect.get());
    if (!t) return;
    Handle<Transform> h(t);
    _punching = true;
    tween::TweenPtr punch;
    // A full piggy is knocked downwards and plays the denied sound once until Reset; one with room
    // left is squashed a little instead.
    if (IsFull()) {
        if (!_deniedPlayed) reward_fx::PlaySound(gameObject(), _deniedSound);
        _deniedPlayed = true;
        punch = Tweens::Punch<Vector3>([h] { return h.get() ? h->localPosition() : Vector3{}; },
                                       [h](const Vector3& v) { if (Transform* x = h.get()) x->localPosition(v); },
                                       Vector3{0.f, -10.f, 0.f}, 0.15f, 10, 0.5f);
    } else {
        punch = Tweens::Punch<Vector3>([h] { return h.get() ? h->localScale() : Vector3{1.f, 1.f, 1.f}; },
                                       [h](const Vector3& v) { if (Transform* x = h.get()) x->localScale(v); },
                                       Vector3{0.04f, -0.04f, 0.f}, 0.15f, 0, 0.f);
    }
    Handle<Piggy> self(this);
    // The flag's address serves as the punch's own target, so a punch can be ended without
    // touching the piggy's other tweens. OnDestroy therefore needs a second Kill for it.
    punch->SetTarget(&_punching);
    punch->OnKill([self] { if (Piggy* p = self.get()) p->_punching = false; });
}

void Piggy::OnDestroy() {
    Tweens::Kill(this);
    Tweens::Kill(&_punching);
}

// FlyingDiamond.

void FlyingDiamond::PlaySound(const std::string& name) {
    // Played on the parent because the diamond destroys its own object after its last animation.
    Transform* parent = transform()->parent();
    reward_fx::PlaySound(parent ? parent->gameObject() : gameObject(), name);
}

namespace {

// The landing: with sounds, a clink and a short buzz, then whatever follows.
std::function<void()> Landed(Handle<FlyingDiamond> self, bool playSounds, std::function<void()> done) {
    // `done` runs even if the diamond is gone by then, so a caller counting landings still gets
    // its call. Only the sound and the buzz need the diamond.
    return [self, playSounds, done = std::move(done)] {
        if (FlyingDiamond* d = self.get(); d && playSounds) {
            d->PlaySound(d->_landingSound);
            sdk::Vibration::Vibrate(2);
        }
        if (done) done();
    };
}

}  // namespace

// `a` is both the final scale and the share of the flight in which it is reached, so it must be
// above 0. With 0.5 the diamond shrinks to half size and finishes its turn by the middle of the
// flight, then keeps both until it lands.
void FlyingDiamond::JumpAnimation(Vector3 end, float d, float a, float height, float angle, bool playSounds,
                                  std::function<void()> done) {
    if (playSounds) PlaySound(_flySound);
    Transform* t = transform();
    const Vector3 from = t->localPosition();
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    Handle<Transform> h(t);
    Handle<CanvasGroup> g(group);
    auto tw = Progress(this, d, [h, g, from, end, height, a, angle](float k) {
        Transform* x = h.get();
        if (!x) return;
        x->localPosition({from.x + (end.x - from.x) * k, TossY(from.y, end.y, height, k), end.z});
        const float ks = std::min(1.f, k / a);
        ScaleRect(x, 1.f + (a - 1.f) * ks);
        Turn(x, angle * tween::Evaluate(Ease::InCubic, ks));
        if (CanvasGroup* c = g.get()) c->alpha(std::min(1.f, k / 0.1f));
    });
    tw->OnComplete(Landed(this, playSounds, std::move(done)));
}

void FlyingDiamond::FallAnimation(Vector3 end, float d, float a, float angle, bool playSounds, std::function<void()> done) {
    if (playSounds) PlaySound(_flySound);
    Transform* t = transform();
    const Vector3 from = t->localPosition();
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    // Hidden and shrunk to nothing before the first tween step, so the diamond does not appear at
    // full size at its start point.
    if (group) group->alpha(0.f);
    ScaleRect(t, 0.f);
    Handle<Transform> h(t);
    Handle<CanvasGroup> g(group);
    auto tw = Progress(this, d, [h, g, from, end, a, angle](float k) {
        Transform* x = h.get();
        if (!x) return;
        x->localPosition({from.x + (end.x - from.x) * k, TossY(from.y, end.y, 0.f, k), end.z});
        // Full size comes after 14% of the flight and full opacity only at 70%, while the turn
        // takes all of it.
        ScaleRect(x, a * std::min(1.f, k / 0.14f));
        Turn(x, angle * tween::Evaluate(Ease::InCubic, k));
        if (CanvasGroup* c = g.get()) c->alpha(std::min(1.f, k / 0.7f));
    });
    tw->OnComplete(Landed(this, playSounds, std::move(done)));
}

// Bounces the diamond away from where it is now. The target is the start minus `dx` and `dy`;
// `end` supplies only the depth and, through the height difference, the size of the hop.
void FlyingDiamond::StartAnimationFall(Vector3 end, float d, float dx, float dy, float angle, std::function<void()> done) {
    Transform* t = transform();
    const Vector3 from = t->localPosition();
    const Vector3 to{from.x - dx, from.y - dy, end.z};
    const float jump = (from.y - end.y) * 0.7f;
    // Scale and angle are taken as the flight left them, so the bounce carries on without a jump.
    const float scale0 = t->localScale().x;
    const float angle0 = t->localEulerAngles().z;
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    Handle<Transform> h(t);
    Handle<CanvasGroup> g(group);
    auto tw = Progress(this, d, [h, g, from, to, jump, scale0, angle0, angle](float k) {
        Transform* x = h.get();
        if (!x) return;
        // A parabola that is 0 at both ends and peaks at `jump` halfway: from y 300 with an end of
        // 100 it adds 140 at k = 0.5.
        const float hop = 4.f * jump * k * (1.f - k);
        x->localPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k + hop, to.z});
        Turn(x, angle0 + angle * k);
        if (k > 0.2f) ScaleRect(x, scale0 + (0.3f - scale0) * tween::Evaluate(Ease::InCubic, (k - 0.2f) / 0.8f));
        if (CanvasGroup* c = g.get(); c && k > 0.75f) c->alpha(1.f - (k - 0.75f) / 0.25f);
    });
    Handle<FlyingDiamond> self(this);
    // The callback runs before the diamond is destroyed, and the handle is read only after it, in
    // case the callback has already removed the object.
    tw->OnComplete([self, done] {
        if (done) done();
        if (FlyingDiamond* f = self.get()) Object::Destroy(f->gameObject());
    });
}

void FlyingDiamond::StartAnimationInside(Vector3 destination, float d, std::function<void()> done) {
    Transform* t = transform();
    const Vector3 from = t->localPosition();
    const float scale0 = t->localScale().x;
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    Handle<Transform> h(t);
    Handle<CanvasGroup> g(group);
    auto tw = Progress(this, d, [h, g, from, destination, scale0](float k) {
        Transform* x = h.get();
        if (!x) return;
        x->localPosition(from + (destination - from) * k);
        // Runs twice as fast as the move, so the diamond has shrunk and vanished halfway, yet
        // `done` still waits for the full duration.
        const float half = std::min(1.f, k * 2.f);
        ScaleRect(x, scale0 + (0.3f - scale0) * half);
        if (CanvasGroup* c = g.get()) c->alpha(1.f - half);
    });
    Handle<FlyingDiamond> self(this);
    tw->OnComplete([self, done] {
        if (done) done();
        if (FlyingDiamond* f = self.get()) Object::Destroy(f->gameObject());
    });
}

void FlyingDiamond::OnDestroy() { Tweens::Kill(this); }

}  // namespace qb
