#pragma once
// Small effects made from settings: an effect asset makes a player for one scene object, which
// its owner starts, updates and stops. A sine player wobbles the object with the time its owner
// gives it each frame; a tween player plays once the tween its asset builds, then puts the
// object back where it was.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/tween/tween.h"

namespace qb::engine {
class GameObject;
class Transform;
}  // namespace qb::engine

namespace qb {

/// a · sin(s · t + p).
struct SineParams {
    float a = 0.f;
    float s = 0.f;
    float p = 0.f;
    SineParams() = default;
    SineParams(float amplitude, float phase, float speed) : a(amplitude), s(speed), p(phase) {}
    float At(float t) const;
};

class IFxPlayer {
public:
    virtual ~IFxPlayer() = default;
    virtual void startFx(std::function<void()> onComplete) = 0;
    virtual void stopFx(bool immidiate) = 0;
    virtual void updateFx(float time) = 0;
};

class ITweenProvider {
public:
    virtual ~ITweenProvider() = default;
    virtual tween::TweenPtr tween(engine::GameObject* target) const = 0;
};

class FxDataSO {
public:
    virtual ~FxDataSO() = default;
    virtual std::unique_ptr<IFxPlayer> createPlayer(engine::GameObject* target) const = 0;
};

using FxDataPtr = std::shared_ptr<const FxDataSO>;

class SineFxSO final : public FxDataSO, public std::enable_shared_from_this<SineFxSO> {
public:
    SineParams X, Y, Size, SizeX, SizeY, ZRotation, skewH, skewW, alpha, X2, Y2, Size2, ZRotation2;
    /// The second terms count only on their positive side.
    bool Abs = false;
    /// Seconds a gentle stop takes back to the start pose.
    float resetTime = 0.2f;

    std::unique_ptr<IFxPlayer> createPlayer(engine::GameObject* target) const override;
};

/// Moves, scales or rotates its object (relative, so that steps add up) in one step of a TweenFxSO.
struct FxInlined {
    enum class TweenType { moveBy = 0, scaleBy = 1, rotateBy = 2 };
    engine::Vector3 value;
    TweenType type = TweenType::moveBy;
    tween::Ease ease = tween::Ease::Linear;
    float duration = 1.f;
    float startDelay = 0.f;

    tween::TweenPtr tween(engine::Transform* target) const;
};

class TweenFxSO final : public FxDataSO, public ITweenProvider, public std::enable_shared_from_this<TweenFxSO> {
public:
    std::vector<FxInlined> fxList;
    int loops = -1;
    tween::LoopType type = tween::LoopType::Yoyo;

    std::unique_ptr<IFxPlayer> createPlayer(engine::GameObject* target) const override;
    tween::TweenPtr tween(engine::GameObject* target) const override;
};

/// A hop: the object squats, jumps stretched and falls back.
class TapFxSO final : public FxDataSO, public ITweenProvider, public std::enable_shared_from_this<TapFxSO> {
public:
    SineParams sin;
    float anticipatePower = 0.f;
    float anticipateDuration = 1.f;
    float actionDuration = 1.f;
    float actionPower = 1.f;
    float fallDuration = 1.f;

    std::unique_ptr<IFxPlayer> createPlayer(engine::GameObject* target) const override;
    tween::TweenPtr tween(engine::GameObject* target) const override;
    tween::TweenPtr anticipation(engine::GameObject* target) const;
    tween::TweenPtr jump(engine::GameObject* target) const;
    tween::TweenPtr fall(engine::GameObject* target) const;
};

/// A world move by (sin.p, sin.a) in 1 / sin.s seconds.
class CustomTweenSample final : public FxDataSO, public ITweenProvider,
                                public std::enable_shared_from_this<CustomTweenSample> {
public:
    SineParams sin;

    std::unique_ptr<IFxPlayer> createPlayer(engine::GameObject* target) const override;
    tween::TweenPtr tween(engine::GameObject* target) const override;
};

class SineFxPlayer final : public IFxPlayer {
public:
    SineFxPlayer(engine::GameObject* target, std::shared_ptr<const SineFxSO> data);
    ~SineFxPlayer() override;
    void startFx(std::function<void()> onComplete) override;
    void stopFx(bool immidiate) override;
    void updateFx(float time) override;
    bool active() const { return _active; }

private:
    class Render;
    engine::Handle<engine::Transform> _transform;
    std::unique_ptr<Render> render;
    std::shared_ptr<const SineFxSO> data;
    engine::Vector3 startPos, startScale, startRotation;
    float startAlpha = 1.f;
    bool _active = false;
    std::function<void()> _onComplete;
    /// The target of the tweens of a gentle stop.
    std::shared_ptr<int> _resetTarget = std::make_shared<int>(0);
};

class TweenFxPlayer final : public IFxPlayer {
public:
    TweenFxPlayer(engine::GameObject* target, std::shared_ptr<const ITweenProvider> provider);
    ~TweenFxPlayer() override;
    void startFx(std::function<void()> onComplete) override;
    void stopFx(bool immidiate) override;
    void updateFx(float) override {}
    bool started() const { return _started; }

private:
    engine::Handle<engine::GameObject> _target;
    std::shared_ptr<const ITweenProvider> tweenProvider;
    tween::TweenPtr _handle;
    std::function<void()> _onComplete;
    bool _started = false;
    engine::Vector3 _position, _scale;
    engine::Quaternion _rotation;
    /// Lets the tween's completion know the player is still there.
    std::shared_ptr<TweenFxPlayer*> _self = std::make_shared<TweenFxPlayer*>(this);
};

/// The show and hide of small icons: a pop in from nothing and a shrink away.
class IconsTweensSO {
public:
    float showHideTime = 0.2f;
    tween::SequencePtr showIcon(engine::GameObject* icon) const;
    tween::SequencePtr hideIcon(engine::GameObject* icon) const;
    static const IconsTweensSO& Default();
};

}  // namespace qb
