#pragma once
// Goods flying on screen: an amount is split into pieces that leave a start object one after
// another, fly a bent path to a target and land there with a burst, a sound and a short
// vibration, reporting after each landing how much has arrived so far.
//
// Flying N goods to a place and hearing back (the road other screens use):
//
//   auto effect = GoodsFx::Rewards().InstantiateEffect(UIFollower(startRect), UIFollower(counterIcon),
//                                                      12, /*setResourceValue*/ {}, [] { /* arrived */ });
//   effect->Build();   // pieces made under "EffectsPanel", sequence paused
//   effect->Play();    // onFinish runs once when the last piece has landed
//
// A goods counter does this itself for every reward or spend request that carries an origin
// (`Transform` or `Translation`): give the request entity a transform and the goods fly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/render/color.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace qb::engine {
class AudioClip;
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb {

/// The start or target of a flight: a transform (followed while it moves) or a fixed point in
/// world space.
class IUIFollower {
public:
    virtual ~IUIFollower() = default;
    /// It could bind: a live transform or a point.
    virtual bool isValid() const = 0;
    /// World position now.
    virtual engine::Vector3 currentPosition() const = 0;
    /// The transform followed, or none for a point.
    virtual engine::Transform* Target() const = 0;
};

class UIFollower final : public IUIFollower {
public:
    UIFollower() = default;
    explicit UIFollower(engine::Transform* target);
    explicit UIFollower(engine::Vector3 point) : point_(point), hasPoint_(true) {}
    bool isValid() const override;
    engine::Vector3 currentPosition() const override;
    engine::Transform* Target() const override;

private:
    engine::Handle<engine::Transform> target_;
    engine::Vector3 point_{};
    bool hasPoint_ = false;
};

class DropEffect;

/// The settings of one kind of fly effect.
struct DropEffectsSO {
    float _minTime = 1.f;
    float _maxTime = 1.5f;
    tween::Ease _timeEase = tween::Ease::InQuart;
    float _emitTime = 0.5f;
    float _xOffsetMax = 1.f / 7.f;
    /// Weight of the sideways spread over the flight; none: no spread.
    std::function<float(float)> _xOffsetEaseCurve;
    bool _randomizeParticlesScale = false;
    /// Show a small burst where each piece lands.
    bool _endParticles = true;
    std::shared_ptr<engine::AudioClip> _flySound;
    std::shared_ptr<engine::AudioClip> _landingSource;
    /// Extra scale over the flight; none: no extra.
    std::function<float(float)> _scaleMul;
    bool invertCircularPath = false;
    float _circularPathPower = 1.f;
    float _speed = 1.f;
    unsigned _maxAmount = 100;

    float EmitTime() const { return _emitTime / _speed; }

    /// A new effect holding these; nothing is built yet.
    std::shared_ptr<DropEffect> InstantiateEffect(std::shared_ptr<IUIFollower> from, std::shared_ptr<IUIFollower> to,
                                                  int value, std::function<void(int, float)> setResourceValue,
                                                  std::function<void()> onFinish) const;

    /// Pieces for an amount: the amount up to 15, then 15 + floor(sqrt(amount - 15)); at most
    /// `maxAmount`; none for 0 or less.
    static int PieceCount(int value, unsigned maxAmount);
    /// i / (n - 1) for each piece (0 for one), shuffled the same way for every effect of n.
    static std::vector<float> Seeds(int n);
};

/// One fly effect: a paused sequence of timed steps built in one go, then played.
class DropEffect : public std::enable_shared_from_this<DropEffect> {
public:
    DropEffect(const DropEffectsSO& so, std::shared_ptr<IUIFollower> from, std::shared_ptr<IUIFollower> to, int value,
               std::function<void(int, float)> setResourceValue, std::function<void()> onFinish);
    ~DropEffect();
    DropEffect(const DropEffect&) = delete;
    DropEffect& operator=(const DropEffect&) = delete;

    /// Builds the paused sequence under `effectHolder` (none: the "EffectsPanel" of the UI frame
    /// above the start); pieces go after `insertAfterTransform` when given, and then leave in
    /// making order. A start that is not a transform, or no holder, cannot fly: logged, and the
    /// goods count as arrived at once.
    void Build(engine::Transform* effectHolder = nullptr, engine::Transform* insertAfterTransform = nullptr);
    /// Plays the built sequence; nothing when not built.
    void Play();
    /// Runs the finish action once when the effect is not playing (reporting the whole value
    /// first, when nothing has landed); a playing effect goes on.
    void Cancel();
    static void InsertAfter(engine::Transform* t, engine::Transform* insertAfterTransform);

    float EffectTime() const { return _pTime + _emitTime; }
    float ParticleTime() const { return _pTime; }
    float EmitTime() const { return _emitTime; }
    int Value() const { return _value; }
    int PieceCount() const { return pieceCount_; }
    bool built() const { return built_; }
    bool playing() const;

    /// The glyph a piece shows when the start object has no picture of its own (a goods icon).
    std::string pieceGlyph;
    engine::Color pieceColor = engine::Color::white();

private:
    void Finish();
    void Land(int piece, int reported);
    engine::Vector3 Local(const IUIFollower& f) const;
    engine::GameObject* MakeTemplate(engine::Transform* holder, engine::Transform* start);

    DropEffectsSO _so;
    std::shared_ptr<IUIFollower> _from, _to;
    int _value = 0;
    std::function<void()> _onFinish;
    std::function<void(int, float)> _setResourceValue;
    float _pTime = 0.f;
    float _emitTime = 0.f;
    tween::SequencePtr _seq;
    engine::Handle<engine::Transform> holder_;
    int pieceCount_ = 0;
    bool built_ = false;
    bool landed_ = false;
};

/// The game's two effect settings: goods flying to a counter and away from it.
struct GoodsFx {
    static const DropEffectsSO& Rewards();
    static const DropEffectsSO& Spends();
};

}  // namespace qb
