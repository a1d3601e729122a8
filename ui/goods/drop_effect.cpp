/*
 * Flies pieces that look like a start object to a target and reports a growing amount as they
 * land. An effect is created through DropEffectsSO, which it copies, then Build measures the
 * places and lays out one paused sequence of flights and landing callbacks, and Play starts it.
 * Cancel settles an effect that is not playing by reporting its whole value. Landings go through
 * Land, which passes the amount to the value action, and the finish action runs at most once
 * whichever way the effect ends. Positions are kept in the local space of the holder the pieces
 * are drawn in.
 */
#include "ui/goods/drop_effect.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "core/base/log.h"
#include "core/random/rand.h"
#include "model/manage/services.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "services/vibration_service.h"
#include "ui/framework/ui_builders.h"
#include "ui/framework/ui_frame.h"
#include "ui/goods/goods_target_reaction.h"
#include "ui/widgets/label_behaviour.h"

namespace qb {

using namespace qb::engine;

namespace {

constexpr const char* kTag = "DropEffect";
constexpr const char* kEffectsPanel = "EffectsPanel";

// Gives 0 for a transform without a rectangle, which callers must replace or test before dividing
// by it.
float Diagonal(Transform* t) {
    auto* rect = dynamic_cast<RectTransform*>(t);
    if (rect == nullptr) return 0.f;
    const Rect r = rect->rect();
    return std::sqrt(r.width * r.width + r.height * r.height);
}

float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Empties the stored action before running it, so a call made from inside the action finds nothing
// and cannot run it twice. A standard exception is logged and goes no further.
void RunOnce(std::function<void()>& action) {
    if (!action) return;
    std::function<void()> run = std::move(action);
    action = nullptr;
    try {
        run();
    } catch (const std::exception& error) {
        Log::Error(kTag, std::string("a finish action failed: ") + error.what());
    }
}

void SetAlpha(GameObject* go, float alpha) {
    for (Graphic* g : go->GetComponentsInChildren<Graphic>(true)) {
        Color c = g->color();
        c.a = alpha;
        g->color(c);
    }
}

}  // namespace

UIFollower::UIFollower(Transform* target) : target_(target) {}

bool UIFollower::isValid() const { return hasPoint_ || target_.get() != nullptr; }

// A live target wins over the stored point. Once the target is gone the point answers even if none
// was given, so isValid has to be asked first.
Vector3 UIFollower::currentPosition() const {
    if (Transform* t = target_.get()) return t->position();
    return point_;
}

Transform* UIFollower::Target() const { return target_.get(); }

// Up to 15 goods fly one piece each; above that the count grows with the square root of the
// excess. A value of 100 gives 15 + 9 = 24 pieces, before the cap of maxAmount.
int DropEffectsSO::PieceCount(int value, unsigned maxAmount) {
    if (value <= 0) return 0;
    int n = value < 16 ? value : 15 + static_cast<int>(std::sqrt(static_cast<float>(value - 15)));
    return std::min<long long>(n, maxAmount);
}

// Spreads n values evenly over 0 to 1 and shuffles them with a fixed seed, so the same n gives the
// same order. Five pieces share 0, 0.25, 0.5, 0.75 and 1. One piece is answered apart because the
// spacing divides by n - 1.
std::vector<float> DropEffectsSO::Seeds(int n) {
    std::vector<float> seeds;
    if (n <= 0) return seeds;
    if (n == 1) return {0.f};
    for (int i = 0; i < n; ++i) seeds.push_back(static_cast<float>(i) / static_cast<float>(n - 1));
    Rand rand(13);
    for (int k = n - 1; k >= 1; --k) std::swap(seeds[static_cast<std::size_t>(k)], seeds[static_cast<std::size_t>(rand.Int(k + 1))]);
    return seeds;
}

std::shared_ptr<DropEffect> DropEffectsSO::InstantiateEffect(std::shared_ptr<IUIFollower> from,
                                                            std::shared_ptr<IUIFollower> to, int value,
                                                            std::function<void(int, float)> setResourceValue,
                                                            std::function<void()> onFinish) const {
    // The effect must be owned by a shared pointer, since Build and Play take weak and shared
    // pointers to it.
    return std::make_shared<DropEffect>(*this, std::move(from), std::move(to), value, std::move(setResourceValue),
                                        std::move(onFinish));
}

DropEffect::DropEffect(const DropEffectsSO& so, std::shared_ptr<IUIFollower> from, std::shared_ptr<IUIFollower> to,
                       int value, std::function<void(int, float)> setResourceValue, std::function<void()> onFinish)
    : _so(so),
      _from(std::move(from)),
      _to(std::move(to)),
      _value(value),
      _onFinish(std::move(onFinish)),
      _setResourceValue(std::move(setResourceValue)) {
    // Build divides its times by the speed. Only the effect's own copy of the settings is
    // corrected.
    if (_so._speed <= 0.f) _so._speed = 1.f;
}

DropEffect::~DropEffect() {
    if (_seq) _seq->Kill();
}

bool DropEffect::playing() const { return _seq && _seq->IsPlaying(); }

void DropEffect::Finish() {
    // The sequence is let go before the action runs, so playing() already answers false inside it.
    _seq.reset();
    RunOnce(_onFinish);
}

// Does nothing while the pieces fly; otherwise it also settles an effect that was never built. The
// sequence is dropped before Land is called, which keeps Land from drawing a burst, and piece 0 is
// passed so that the target does not react.
void DropEffect::Cancel() {
    if (playing()) return;
    if (_seq) {
        _seq->Kill();
        _seq.reset();
    }
    // Goods that will never fly have still arrived: a counter holding its old amount shows it.
    if (_setResourceValue && _value > 0 && !landed_) {
        landed_ = true;
        Land(0, _value);
    }
    RunOnce(_onFinish);
}

void DropEffect::InsertAfter(Transform* t, Transform* insertAfterTransform) {
    if (t == nullptr || insertAfterTransform == nullptr) return;
    t->SetSiblingIndex(insertAfterTransform->GetSiblingIndex() + 1);
}

// Finds the follower's place in the holder's space. For a target on a world-space canvas with a
// camera the way leads through screen coordinates; if that fails or does not apply, the world
// position is converted directly. Without a holder the world position comes back unchanged.
Vector3 DropEffect::Local(const IUIFollower& f) const {
    Transform* holder = holder_.get();
    const Vector3 world = f.currentPosition();
    // An object a world camera draws (a map building) is met where it shows on the screen.
    Transform* target = f.Target();
    const Canvas* canvas = target ? target->gameObject()->GetComponentInParent<Canvas>() : nullptr;
    auto* rect = dynamic_cast<RectTransform*>(holder);
    if (rect && canvas && canvas->renderMode() == RenderMode::WorldSpace && canvas->worldCamera()) {
        const Vector3 screen = canvas->worldCamera()->WorldToScreenPoint(world);
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, nullptr, local))
            return {local.x, local.y, 0.f};
    }
    return holder ? holder->InverseTransformPoint(world) : world;
}

GameObject* DropEffect::MakeTemplate(Transform* holder, Transform* start) {
    // An invisible stand-in at the start with two copies of the start's picture: a dark shadow
    // and the icon.
    RectTransform* rect = ui::AnchoredRect("DropPiece", holder, {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 96.f});
    GameObject* go = rect->gameObject();
    rect->position(start->position());
    Vector2 size{96.f, 96.f};
    if (auto* startRect = dynamic_cast<RectTransform*>(start)) {
        const Rect r = startRect->rect();
        // The piece takes the start's size, each side capped at 160; an empty rectangle keeps 96
        // by 96.
        if (r.width > 0.f && r.height > 0.f) size = {std::min(r.width, 160.f), std::min(r.height, 160.f)};
    }
    rect->sizeDelta(size);
    auto visual = [&](const char* name, Color tint) {
        RectTransform* r = ui::StretchRect(name, rect);
        GameObject* child = r->gameObject();
        const Image* startImage = start->gameObject()->GetComponent<Image>();
        // A sprite on the start wins. Without one a label is used, showing pieceGlyph or, if that
        // is empty, the start's own text.
        if (startImage != nullptr && startImage->sprite()) {
            auto* image = child->AddComponent<Image>();
            image->sprite(startImage->sprite());
            image->raycastTarget(false);
            image->color(tint);
        } else {
            std::string glyph = pieceGlyph;
            if (glyph.empty())
                if (const Text* startText = start->gameObject()->GetComponent<Text>()) glyph = startText->text();
            ui::AddLabel(r, glyph, std::max(24.f, size.y * 0.7f), tint);
        }
    };
    visual("shadow", Color(0.f, 0.f, 0.f, 0.f));
    visual("icon", pieceColor);
    SetAlpha(go->transform()->Find("icon")->gameObject(), 0.f);
    return go;
}

// Prepares the whole effect once but does not start it. When there is no start or no holder, the
// finish action runs here and built_ stays false, so a later Play does nothing.
void DropEffect::Build(Transform* effectHolder, Transform* insertAfterTransform) {
    if (built_) return;
    Transform* start = _from ? _from->Target() : nullptr;
    if (start == nullptr) {
        Log::Error(kTag, "DropEffect: from.Target must be Transform");
        RunOnce(_onFinish);
        return;
    }
    Transform* holder = effectHolder;
    if (holder == nullptr) {
        // The frame is looked for above the start first, then above the target, as either may lie
        // outside the UI tree.
        UIFrame* frame = start->gameObject()->GetComponentInParent<UIFrame>(true);
        if (frame == nullptr && _to && _to->Target()) frame = _to->Target()->gameObject()->GetComponentInParent<UIFrame>(true);
        IUIPanelController* panel = frame ? frame->ShowPanel(kEffectsPanel) : nullptr;
        if (panel != nullptr && panel->screenObject() != nullptr) holder = panel->screenObject()->transform();
    }
    if (holder == nullptr) {
        // Nowhere to draw: the goods count as arrived, so no counter stays on its old amount.
        Log::Warning(kTag, "no effects panel to fly " + std::to_string(_value) + " goods in");
        if (_setResourceValue && _value > 0) _setResourceValue(_value, 0.f);
        RunOnce(_onFinish);
        return;
    }
    holder_ = holder;
    built_ = true;
    // Places are measured now, so the layout must be current.
    Canvas::ForceUpdateCanvases();
    const int n = DropEffectsSO::PieceCount(_value, _so._maxAmount);
    pieceCount_ = n;
    const Vector3 fromLocal = Local(*_from);
    // Without a target the pieces end where they began, and the flight lasts the minimum time.
    const Vector3 toLocal = _to ? Local(*_to) : fromLocal;
    float holderDiagonal = Diagonal(holder);
    if (holderDiagonal <= 0.f) holderDiagonal = 1.f;
    // Flight time grows with distance: the holder's full diagonal takes _maxTime, and short ways
    // are held at _minTime. With times 0.6 and 1 at speed 1, three quarters of the diagonal takes
    // 0.75 and half of it takes 0.6, not 0.5.
    _pTime = std::max(_so._minTime, Length(toLocal - fromLocal) * _so._maxTime / holderDiagonal) / _so._speed;
    _emitTime = n > 1 ? _so._emitTime / _so._speed : 0.f;
    // Departures are spaced so that the last falls on _emitTime: four pieces over 0.3 leave 0.1
    // apart. A single piece has no spacing and leaves at once.
    const float step = n > 1 ? _emitTime / static_cast<float>(n - 1) : 0.f;
    const std::vector<float> seeds = DropEffectsSO::Seeds(n);

    _seq = tween::Tweens::NewSequence();
    _seq->SetTarget(this);
    // Paused until Play, which also lets Cancel see a built effect as not playing.
    _seq->Pause();
    if (n == 0) return;

    GameObject* pieceTemplate = MakeTemplate(holder, start);
    const float templateDiagonal = Diagonal(pieceTemplate->transform());
    float toScale = 0.5f;
    if (Transform* target = _to ? _to->Target() : nullptr) {
        const float targetDiagonal = Diagonal(target);
        // Pieces end at the target's size, at most 1.5 times their own. A piece of 96 by 96 flying
        // to a target of 48 by 48 shrinks to 0.5, which is also the value when the target has no
        // measurable rectangle.
        if (targetDiagonal > 0.f && templateDiagonal > 0.f) toScale = std::min(1.5f, targetDiagonal / templateDiagonal);
    }
    // The sequence belongs to the effect, so its callbacks hold the effect weakly; a shared
    // pointer here would keep an effect alive that is never played.
    std::weak_ptr<DropEffect> weak = weak_from_this();
    for (int i = 0; i < n; ++i) {
        // With an anchor piece 0 leaves first, without one it leaves last. For four pieces over
        // 0.3 the pauses are 0, 0.1, 0.2, 0.3 or the reverse.
        const float pause = insertAfterTransform ? static_cast<float>(i) * step : _emitTime - static_cast<float>(i) * step;
        // The template itself flies as piece 0, so n pieces need n - 1 clones.
        GameObject* piece = i == 0 ? pieceTemplate : GameObject::Instantiate(pieceTemplate, holder, false);
        piece->name("DropPiece");
        InsertAfter(piece->transform(), insertAfterTransform);
        Handle<Transform> pieceT(piece->transform());

        // The landing: burst, sound on every third piece, vibration, the value so far.
        const bool landingSound = _so._landingSource && (n < 6 || i % 3 == 0);
        // Piece 0 carries the full value, others a share by departure time. Four goods without an
        // anchor report 0, 1, 3 and 4 in order of landing. Piece 0 also skips the division, as
        // _emitTime is 0 for a single piece.
        const int reported =
            i == 0 ? _value
                   : static_cast<int>(RoundHalfToEven(static_cast<double>(_value) * pause / static_cast<double>(_emitTime)));
        _seq->InsertCallback(pause + _pTime, [weak, i, reported, landingSound] {
            auto self = weak.lock();
            if (!self) return;
            if (landingSound)
                if (Transform* h = self->holder_.get()) {
                    // The source sits on the holder and is reused, because the piece is destroyed
                    // when its flight ends.
                    auto* source = h->gameObject()->GetComponent<AudioSource>();
                    if (!source) source = h->gameObject()->AddComponent<AudioSource>();
                    source->PlayOneShot(self->_so._landingSource, 1.f);
                }
            if (IVibrationService* vibration = ServicesInstance::Vibration()) vibration->Vibrate(2);
            self->Land(i, reported);
        });
        if (_so._flySound && (n < 4 || i % 5 == 0)) {
            auto clip = _so._flySound;
            _seq->InsertCallback(pause, [pieceT, clip] {
                if (Transform* t = pieceT.get()) {
                    auto* source = t->gameObject()->AddComponent<AudioSource>();
                    source->PlayOneShot(clip, 0.55f);
                }
            });
        }

        // The flight.
        const float seed = std::clamp(seeds[static_cast<std::size_t>(i)], 0.f, 1.f);
        const Vector3 startScale = piece->transform()->localScale();
        const float pieceDiagonal = std::max(1.f, templateDiagonal);
        // Holds the eased progress, shared by the tween that writes it and the update below that
        // reads it.
        auto progress = std::make_shared<float>(0.f);
        const bool first = i == 0;
        if (first) SetAlpha(piece->transform()->Find("icon")->gameObject(), 1.f);
        const DropEffectsSO so = _so;
        auto flight = tween::Tweens::To<float>([progress] { return *progress; },
                                               [progress](const float& v) { *progress = v; }, 1.f, _pTime);
        flight->SetEase(_so._timeEase);
        flight->OnUpdate([weak, pieceT, progress, fromLocal, seed, startScale, toScale, pieceDiagonal, first, so] {
            auto self = weak.lock();
            Transform* t = pieceT.get();
            if (!self || !t) return;
            const float e = *progress;
            // An ease may overshoot 0 to 1. The clamped value drives the straight way and the
            // scale, the raw one the sideways bends.
            const float c = std::clamp(e, 0.f, 1.f);
            // The target is measured again on each update, so pieces follow it while it moves. If
            // it is lost, the path shrinks to the start point.
            const Vector3 to = self->_to && self->_to->isValid() ? self->Local(*self->_to) : fromLocal;
            const Vector3 d = to - fromLocal;
            const float D = so._xOffsetMax * Length(d);
            // The bow goes towards the target's side on the way up and to the opposite side on the
            // way down; invertCircularPath swaps the two.
            float s = d.y < 0.f ? -d.x : d.x;
            if (so.invertCircularPath) s = -s;
            const float weight = so._xOffsetEaseCurve ? so._xOffsetEaseCurve(e) : 0.f;
            const float pi = std::numbers::pi_v<float>;
            Vector3 p = fromLocal + d * c;
            // Two sideways offsets join the straight line. The bow peaks halfway: with s = 200 and
            // power 1 it adds 100 there and nothing at the ends. The spread maps seeds 0, 0.5 and
            // 1 to -D, 0 and +D times the curve's weight, so a piece with seed 0.5 gets no spread.
            p.x += 0.5f * so._circularPathPower * s * std::sin(pi * e) + weight * D * (2.f * seed - 1.f);
            t->localPosition(p);
            // Grows or shrinks to the target's size, with the optional bumps.
            float k = 1.f + (toScale - 1.f) * tween::Evaluate(tween::Ease::InSine, c);
            // Varies the size in mid-flight by seed: at halfway, seed 0 or 1 takes off about 0.35
            // and seed 0.5 adds 0.5. The second sine brings this back to nothing at both ends.
            if (so._randomizeParticlesScale) k += 0.5f * std::sin(seed * 3.f * pi / 2.f - pi / 4.f) * std::sin(pi * e);
            if (so._scaleMul) k += so._scaleMul(c);
            t->localScale({startScale.x * k, startScale.y * k, startScale.z});
            // Later pieces fade in with distance, fully shown after a seventh of their diagonal:
            // about 19 units for a piece of 96 by 96. The first is visible from the start.
            if (!first) {
                const float travelled = Length(p - fromLocal);
                if (Transform* icon = t->Find("icon")) SetAlpha(icon->gameObject(), std::min(1.f, travelled / (pieceDiagonal / 7.f)));
            }
            if (Transform* shadow = t->Find("shadow")) {
                // The shadow darkens and sinks towards mid-flight, up to alpha 0.35 and a third of
                // the diagonal below, as if the piece rose and came down again.
                const float bump = std::sin(pi * std::clamp(e, 0.f, 1.f));
                SetAlpha(shadow->gameObject(), 0.35f * bump);
                shadow->localPosition({0.f, -pieceDiagonal / 3.f * bump, 0.f});
            }
        });
        flight->OnComplete([pieceT] {
            if (Transform* t = pieceT.get()) Object::Destroy(t->gameObject());
        });
        _seq->Insert(pause, flight);
    }
}

// Called by each landing callback and by Cancel. Piece 0 marks the full value as reported, which
// stops Cancel from reporting it again.
void DropEffect::Land(int piece, int reported) {
    if (piece == 0) landed_ = true;
    if (_so._endParticles && _seq)
        if (Transform* holder = holder_.get()) {
            // A small ring that swells and fades where the piece landed.
            RectTransform* rect = ui::AnchoredRect("DropBurst", holder, {0.5f, 0.5f}, {0.f, 0.f}, {70.f, 70.f});
            rect->localPosition(_to && _to->isValid() ? Local(*_to) : Local(*_from));
            ui::AddLabel(rect, "✨", 48.f);
            Handle<RectTransform> h(rect);
            // This tween is not part of _seq, so a burst can outlast the effect; it therefore
            // holds only a handle to its own rectangle.
            auto grow = tween::Tweens::To<float>([h] { return h ? h->localScale().x : 1.f; },
                                                 [h](const float& v) {
                                                     if (h) h->localScale({v, v, 1.f});
                                                 },
                                                 1.6f, 0.3f);
            grow->SetTarget(rect);
            grow->OnComplete([h] {
                if (h) Object::Destroy(h->gameObject());
            });
        }
    if (_setResourceValue) {
        // A failing value action is logged here, so the target's reaction below still runs.
        try {
            _setResourceValue(reported, 0.f);
        } catch (const std::exception& error) {
            Log::Error(kTag, std::string("a landing value action failed: ") + error.what());
        }
    }
    // Every landing after the first is the target's to answer (a building's flag punches).
    if (Transform* target = piece != 0 && _to ? _to->Target() : nullptr)
        if (auto* reaction = target->gameObject()->GetComponent<IGoodsItemTargetReaction>()) reaction->OnGoodsItemTargetReaction();
}

void DropEffect::Play() {
    if (!built_) return;
    if (pieceCount_ == 0) {
        // Nothing to fly: done as soon as it plays.
        Finish();
        return;
    }
    // Empty once the effect has finished, so a second Play is ignored.
    if (!_seq) return;
    // A playing effect keeps itself alive until its last piece has landed.
    _seq->OnComplete([self = shared_from_this()] { self->Finish(); });
    _seq->Play();
}

const DropEffectsSO& GoodsFx::Rewards() {
    // Made on the first call and shared from then on; each effect works on its own copy.
    static const DropEffectsSO so = [] {
        DropEffectsSO s;
        // The curve is 0 at both ends and 1 halfway, so the pieces spread out on the way and meet
        // again at the target.
        s._xOffsetEaseCurve = [](float t) { return std::sin(std::numbers::pi_v<float> * std::clamp(t, 0.f, 1.f)); };
        s._flySound = AudioClip::Noise("goods_fly", 0.06f, 0.06f, 2);
        s._landingSource = AudioClip::Tone("goods_land", 990.f, 0.05f, 0.15f, AudioClip::Wave::Triangle);
        return s;
    }();
    return so;
}

const DropEffectsSO& GoodsFx::Spends() {
    static const DropEffectsSO so = [] {
        DropEffectsSO s;
        s._minTime = 0.6f;
        s._maxTime = 1.f;
        s._emitTime = 0.3f;
        // Bows the path to the other side from the rewards' default.
        s.invertCircularPath = true;
        s._xOffsetEaseCurve = [](float t) { return std::sin(std::numbers::pi_v<float> * std::clamp(t, 0.f, 1.f)); };
        s._flySound = AudioClip::Noise("goods_spend", 0.05f, 0.05f, 2);
        return s;
    }();
    return so;
}

}  // namespace qb
