/*
 * Plays visual effects on scene objects: a sine wobble, tween sequences built from assets, and the
 * showing and hiding of icons. An asset creates a player, which notes the transform's pose at
 * start and puts it back at stop. The wobble is computed afresh from the time handed to it,
 * whereas tweens run by themselves and report their end through a callback. Relative tweens add
 * just the difference to their last step, so several can move one object together. Targets are
 * held by handle and looked up at each use, because an object can vanish while its effect runs.
 */
#include "ui/effects/fx_players.h"

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/rect_transform.h"

namespace qb {

using namespace qb::engine;

// Swings between -a and a. With a = 0 the result is 0, so an unused term changes nothing.
float SineParams::At(float t) const { return a * std::sin(s * t + p); }

namespace {

/// A relative change that adds only its own steps, so that tweens on one object blend.
tween::TweenPtr BlendBy(Handle<Transform> t, Vector3 by, float seconds, std::function<void(Transform*, Vector3)> add) {
    // Shared by getter and setter, as both outlive this call. The getter resets it, so the tween
    // runs from zero to the full change. Values 0, 3, 10 add 0, 3 and 7, which makes 10, whatever
    // other tweens add in between.
    auto last = std::make_shared<Vector3>();
    auto tw = tween::Tweens::To<Vector3>([last] { return *last = Vector3(); },
                                         [t, last, add](const Vector3& v) {
                                             if (Transform* x = t.get()) add(x, v - *last);
                                             *last = v;
                                         },
                                         by, seconds);
    // The transform serves as the key by which the tween can be killed.
    if (Transform* x = t.get()) tw->SetTarget(x);
    return tw;
}

void AddWorld(Transform* t, Vector3 d) { t->position(t->position() + d); }
void AddLocal(Transform* t, Vector3 d) { t->localPosition(t->localPosition() + d); }
void AddScale(Transform* t, Vector3 d) { t->localScale(t->localScale() + d); }
// Rotation steps are composed by multiplication, not by adding angles. Steps about a single axis
// still add up to the full turn.
void AddRotation(Transform* t, Vector3 d) { t->localRotation(t->localRotation() * Quaternion::Euler(d)); }

tween::TweenPtr Eased(tween::TweenPtr t, tween::Ease ease) {
    t->SetEase(ease);
    return t;
}

// Not clamped: a k outside 0 to 1 goes beyond the ends.
Vector3 Lerp(Vector3 a, Vector3 b, float k) { return a + (b - a) * k; }

/// The shortest way between two angles in degrees.
float DeltaAngle(float from, float to) {
    // The remainder lies between -360 and 360, so one correction is enough. From 350 to 10 gives
    // -340, then +20.
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

}  // namespace

// ---- sine wobble

/// The picture whose alpha the wobble changes: a sprite, else a UI graphic. Its own colour, so
/// that other objects drawn alike keep theirs.
class SineFxPlayer::Render {
public:
    explicit Render(GameObject* go) {
        // A sprite wins over a graphic. Both are kept as handles, so once the picture is destroyed
        // any() turns false.
        if (auto* sr = go->GetComponentInChildren<SpriteRenderer>(true)) sprite_ = sr;
        else if (auto* g = go->GetComponentInChildren<Graphic>(true)) graphic_ = g;
    }
    bool any() const { return sprite_.get() || graphic_.get(); }
    Color color() const {
        if (auto* s = sprite_.get()) return s->color();
        if (auto* g = graphic_.get()) return g->color();
        return Color::white();
    }
    void color(Color c) {
        if (auto* s = sprite_.get()) s->color(c);
        else if (auto* g = graphic_.get()) g->color(c);
    }
    void skew(float h, float w) {
        // Only a material of its own takes the skew; a shared one would bend every picture drawn with it.
        if (auto* s = sprite_.get()) {
            // A sprite without a material and a UI graphic stay unskewed.
            const MaterialPtr& m = s->material();
            if (m) {
                m->SetFloat("_SkewHorizontal", h);
                m->SetFloat("_SkewVertical", w);
            }
        }
    }

private:
    Handle<SpriteRenderer> sprite_;
    Handle<Graphic> graphic_;
};

// The player shares ownership of the asset, so the asset cannot go away under a running effect.
// This needs an asset that is itself held by a shared_ptr; otherwise shared_from_this throws.
std::unique_ptr<IFxPlayer> SineFxSO::createPlayer(GameObject* target) const {
    return std::make_unique<SineFxPlayer>(target, std::static_pointer_cast<const SineFxSO>(shared_from_this()));
}

SineFxPlayer::SineFxPlayer(GameObject* target, std::shared_ptr<const SineFxSO> d)
    : _transform(target ? target->transform() : nullptr), data(std::move(d)) {
    if (target) render = std::make_unique<Render>(target);
}

// Stops a return movement still under way.
SineFxPlayer::~SineFxPlayer() { tween::Tweens::Kill(_resetTarget.get()); }

void SineFxPlayer::startFx(std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    _active = true;
    // The return tween writes the same position, rotation and scale as updateFx, so the two must
    // not run together.
    tween::Tweens::Kill(_resetTarget.get());
    if (Transform* t = _transform.get()) {
        startPos = t->localPosition();
        startScale = t->localScale();
        startRotation = t->localEulerAngles();
    }
    // Without a picture the alpha counts as 1.
    startAlpha = render && render->any() ? render->color().a : 1.f;
}

// Each call starts from the saved pose, not from the last one, so the result depends on time alone
// and neither skipped frames nor rounding build up.
void SineFxPlayer::updateFx(float time) {
    Transform* t = _transform.get();
    if (!t || !data) return;
    const SineFxSO& d = *data;
    auto T = [time](const SineParams& s) { return s.At(time); };
    // With Abs the second terms swing to one side: -0.3 becomes 0.3, which turns a sway into a
    // bounce.
    auto T2 = [&](const SineParams& s) { return d.Abs ? std::fabs(T(s)) : T(s); };
    t->localPosition({startPos.x + T(d.X) + T2(d.X2), startPos.y + T(d.Y) + T2(d.Y2), startPos.z});
    // Each scale term is a factor around 1. Size at 0.1 and Size2 at 0 give 1.1; with SizeX at
    // -0.2 the x scale is 0.8 * 1.1 = 0.88 of its start.
    const float size = (T(d.Size) + 1.f) * (T2(d.Size2) + 1.f);
    t->localScale({startScale.x * (T(d.SizeX) + 1.f) * size, startScale.y * (T(d.SizeY) + 1.f) * size, startScale.z});
    t->localEulerAngles({startRotation.x, startRotation.y, startRotation.z + T(d.ZRotation) + T2(d.ZRotation2)});
    // A wobble without an alpha term leaves the colour to its owner.
    if (render && render->any() && d.alpha.a != 0.f) {
        Color c = render->color();
        // The clamp means the wobble can lower the alpha but not raise it above the start. A swing
        // of -0.4 on a start alpha of 0.5 gives 0.3, a swing of +0.4 leaves 0.5.
        c.a = std::clamp(T(d.alpha) + 1.f, 0.f, 1.f) * startAlpha;
        render->color(c);
    }
    if (render && (d.skewH.a != 0.f || d.skewW.a != 0.f)) render->skew(T(d.skewH), T(d.skewW));
}

void SineFxPlayer::stopFx(bool immidiate) {
    _active = false;
    Transform* t = _transform.get();
    if (!t) return;
    // Without a reset time there is nothing to animate, so the pose snaps back just as for an
    // immediate stop. A return already running is killed first, or it would move the object again.
    if (immidiate || !data || data->resetTime <= 0.f) {
        tween::Tweens::Kill(_resetTarget.get());
        t->localPosition(startPos);
        t->localEulerAngles(startRotation);
        t->localScale(startScale);
    } else {
        Handle<Transform> h(t);
        // Copies, so that the tween refers to the object's handle and these values but not to the
        // player.
        const Vector3 pos = startPos, scale = startScale, rot = startRotation;
        const Vector3 fromPos = t->localPosition(), fromScale = t->localScale(), fromRot = t->localEulerAngles();
        // Plain interpolation of angles could go the long way round: from 355 back to 0 it would
        // turn by 355 degrees, while this turns by 5.
        const Vector3 turn(DeltaAngle(fromRot.x, rot.x), DeltaAngle(fromRot.y, rot.y), DeltaAngle(fromRot.z, rot.z));
        auto back = tween::Tweens::To<float>([] { return 0.f; },
                                             [h, pos, scale, fromPos, fromScale, fromRot, turn](const float& k) {
                                                 Transform* x = h.get();
                                                 if (!x) return;
                                                 x->localPosition(Lerp(fromPos, pos, k));
                                                 x->localEulerAngles(fromRot + turn * k);
                                                 x->localScale(Lerp(fromScale, scale, k));
                                             },
                                             1.f, data->resetTime);
        // Sets the exact start values at the end. The turn can finish on an equivalent angle, such
        // as 355 + 5 = 360 for a start of 0.
        back->OnComplete([h, pos, scale, rot] {
            if (Transform* x = h.get()) {
                x->localPosition(pos);
                x->localEulerAngles(rot);
                x->localScale(scale);
            }
        });
        // A key of the player's own, so startFx and the destructor can kill the return without
        // touching other tweens on the transform.
        back->SetTarget(_resetTarget.get());
    }
    // The callback does not wait for the return movement. It is taken out of the member and the
    // member cleared before the call, so a callback that starts the effect again can store a new
    // one.
    if (auto done = std::move(_onComplete)) {
        _onComplete = nullptr;
        done();
    }
}

// ---- tween player

TweenFxPlayer::TweenFxPlayer(GameObject* target, std::shared_ptr<const ITweenProvider> provider)
    : _target(target), tweenProvider(std::move(provider)) {}

// Cleared before the kill, so that a completion arriving from then on finds no player to call.
TweenFxPlayer::~TweenFxPlayer() {
    *_self = nullptr;
    if (_handle) _handle->Kill(false);
}

void TweenFxPlayer::startFx(std::function<void()> onComplete) {
    // Ends an earlier run first, which calls its callback and restores its pose. Otherwise the
    // pose saved below would be one from the middle of that run.
    stopFx(true);
    GameObject* go = _target.get();
    if (!go) return;
    Transform* t = go->transform();
    _position = t->localPosition();
    _rotation = t->localRotation();
    _scale = t->localScale();
    _onComplete = std::move(onComplete);
    _started = true;
    // Without a tween the player still counts as started, and the callback waits for a call to
    // stopFx.
    _handle = tweenProvider ? tweenProvider->tween(go) : nullptr;
    if (!_handle) return;
    // A weak reference, since the tween may outlive the player.
    std::weak_ptr<TweenFxPlayer*> self = _self;
    _handle->OnComplete([self] {
        if (auto s = self.lock(); s && *s) (*s)->stopFx(false);
    });
}

// Reached from outside and from the tween's own completion. The flag makes a second call do
// nothing, so the callback runs at most once per start.
void TweenFxPlayer::stopFx(bool) {
    if (!_started) return;
    _started = false;
    // The local pointer keeps the tween alive while it is killed, even when the call comes from
    // its own completion.
    if (auto h = std::move(_handle)) {
        _handle = nullptr;
        h->Kill(false);
    }
    auto done = std::move(_onComplete);
    _onComplete = nullptr;
    // Runs before the pose is restored, so the callback sees the object as the tween left it.
    if (done) done();
    if (GameObject* go = _target.get()) {
        Transform* t = go->transform();
        t->localPosition(_position);
        t->localRotation(_rotation);
        t->localScale(_scale);
    }
}

// ---- tween assets

tween::TweenPtr FxInlined::tween(Transform* target) const {
    Handle<Transform> t(target);
    tween::TweenPtr tw;
    switch (type) {
        case TweenType::moveBy: tw = BlendBy(t, value, duration, AddWorld); break;
        case TweenType::scaleBy: tw = BlendBy(t, value, duration, AddScale); break;
        case TweenType::rotateBy: tw = BlendBy(t, value, duration, AddRotation); break;
        // A type without a case is refused loudly instead of playing nothing.
        default: throw NotImplementedException("FxInlined tween type " + std::to_string(static_cast<int>(type)));
    }
    tw->SetEase(ease);
    return tw;
}

std::unique_ptr<IFxPlayer> TweenFxSO::createPlayer(GameObject* target) const {
    return std::make_unique<TweenFxPlayer>(target, std::static_pointer_cast<const TweenFxSO>(shared_from_this()));
}

tween::TweenPtr TweenFxSO::tween(GameObject* target) const {
    auto seq = tween::Tweens::NewSequence();
    // Each step starts at its own delay, not after the one before. Steps of 0.5 s at 0 and 0.2
    // overlap for 0.3 s, which works because they are relative.
    for (const FxInlined& step : fxList) seq->Insert(step.startDelay, step.tween(target->transform()));
    seq->SetLoops(loops, type);
    seq->SetTarget(target->transform());
    return seq;
}

std::unique_ptr<IFxPlayer> TapFxSO::createPlayer(GameObject* target) const {
    return std::make_unique<TweenFxPlayer>(target, std::static_pointer_cast<const TapFxSO>(shared_from_this()));
}

// Squashes the object, wider by P and flatter by P, over 70 percent of the time, then holds it for
// the remaining 30.
tween::TweenPtr TapFxSO::anticipation(GameObject* target) const {
    Handle<Transform> t(target->transform());
    const float P = anticipatePower;
    auto seq = tween::Tweens::NewSequence();
    seq->Append(Eased(BlendBy(t, {P, -P, 0.f}, 0.7f * anticipateDuration, AddScale), tween::Ease::InCubic));
    seq->AppendInterval(0.3f * anticipateDuration);
    return seq;
}

// The rise takes 0.7 * A and the scaling all of A, so the object hangs at the top for 0.3 * A.
// With P = 0.1 the x offset goes from the squash's +0.1 to -0.3 and then to -0.1, with y mirrored.
// That rest is not undone by a tween; the player removes it when it restores the pose.
tween::TweenPtr TapFxSO::jump(GameObject* target) const {
    Handle<Transform> t(target->transform());
    const float P = anticipatePower, A = actionDuration, H = actionPower;
    auto seq = tween::Tweens::NewSequence();
    seq->Insert(0.f, Eased(BlendBy(t, {0.f, H, 0.f}, 0.7f * A, AddLocal), tween::Ease::OutCubic));
    seq->Insert(0.f, Eased(BlendBy(t, {-4.f * P, 4.f * P, 0.f}, 0.5f * A, AddScale), tween::Ease::OutCubic));
    seq->Insert(0.5f * A, Eased(BlendBy(t, {2.f * P, -2.f * P, 0.f}, 0.5f * A, AddScale), tween::Ease::OutCubic));
    return seq;
}

// Takes back exactly the height the jump added, so the vertical offset ends at 0.
tween::TweenPtr TapFxSO::fall(GameObject* target) const {
    Handle<Transform> t(target->transform());
    return Eased(BlendBy(t, {0.f, -actionPower, 0.f}, 0.5f * actionDuration, AddLocal), tween::Ease::InQuad);
}

// The parts run one after another, for anticipateDuration + 1.5 * actionDuration in all: 0.2 and
// 0.4 give 0.8 s.
tween::TweenPtr TapFxSO::tween(GameObject* target) const {
    auto seq = tween::Tweens::NewSequence();
    seq->Append(anticipation(target));
    seq->Append(jump(target));
    seq->Append(fall(target));
    seq->SetTarget(target->transform());
    return seq;
}

std::unique_ptr<IFxPlayer> CustomTweenSample::createPlayer(GameObject* target) const {
    return std::make_unique<TweenFxPlayer>(target, std::static_pointer_cast<const CustomTweenSample>(shared_from_this()));
}

tween::TweenPtr CustomTweenSample::tween(GameObject* target) const {
    // Here s sets the duration, 2 giving 0.5 s, while p and a are the distances in x and y. The
    // test avoids a division by zero.
    const float seconds = sin.s != 0.f ? 1.f / sin.s : 0.f;
    return BlendBy(Handle<Transform>(target->transform()), {sin.p, sin.a, 0.f}, seconds, AddWorld);
}

// ---- icons

namespace {

// One value drives both the scale and the alpha, so the icon grows as it fades in, and the
// reverse.
tween::SequencePtr IconTween(GameObject* icon, float from, float to, float seconds) {
    Handle<GameObject> h(icon);
    auto seq = tween::Tweens::NewSequence();
    auto value = tween::Tweens::To<float>([from] { return from; },
                                          [h](const float& k) {
                                              GameObject* go = h.get();
                                              if (!go) return;
                                              go->transform()->localScale({k, k, k});
                                              auto* group = go->GetComponent<CanvasGroup>();
                                              // The group is added on demand, since the alpha is
                                              // set through it.
                                              if (!group) group = go->AddComponent<CanvasGroup>();
                                              group->alpha(k);
                                              // The cast gives null for an icon without a parent
                                              // or with one that is no RectTransform, and the
                                              // rebuild is then skipped.
                                              if (auto* parent = dynamic_cast<RectTransform*>(go->transform()->parent()))
                                                  LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
                                          },
                                          to, seconds);
    value->SetEase(tween::Ease::Linear);
    seq->Append(value);
    // This is the key showIcon and hideIcon use to kill a running tween of the same icon.
    seq->SetTarget(icon->transform());
    return seq;
}

}  // namespace

const IconsTweensSO& IconsTweensSO::Default() {
    // Built on the first call and shared from then on, so the reference stays valid until the
    // program ends.
    static const IconsTweensSO icons;
    return icons;
}

tween::SequencePtr IconsTweensSO::showIcon(GameObject* icon) const {
    icon->SetActive(true);
    // A hide still running would otherwise go on shrinking the icon and switch it off at its end.
    tween::Tweens::Kill(icon->transform());
    return IconTween(icon, 0.f, 1.f, 0.2f);
}

tween::SequencePtr IconsTweensSO::hideIcon(GameObject* icon) const {
    tween::Tweens::Kill(icon->transform());
    auto seq = IconTween(icon, 1.f, 0.f, 0.2f);
    Handle<GameObject> h(icon);
    // The icon is switched off first and then set back to full scale and alpha, so the reset is
    // not seen, and code that merely activates it later gets a visible icon.
    seq->OnComplete([h] {
        if (GameObject* go = h.get()) {
            go->SetActive(false);
            go->transform()->localScale({1.f, 1.f, 1.f});
            if (auto* group = go->GetComponent<CanvasGroup>()) group->alpha(1.f);
        }
    });
    return seq;
}

}  // namespace qb
