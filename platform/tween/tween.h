#pragma once
// Tweens and sequences stepped by the frame clock (or by hand in tests).
//
// A tween created through `Tweens` plays at once and is killed when it completes, unless told
// otherwise. Values are read when the tween first starts (after its delay), so a tween appended
// to a sequence starts from wherever the previous one left the value.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/ease.h"

namespace qb::tween {

enum class LoopType { Restart, Yoyo, Incremental };

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0.f);
    /// Seconds before the first loop starts.
    Tween& SetDelay(float seconds);
    /// -1 loops for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// True: steps with unscaled time, unaffected by any time scale.
    Tween& SetUpdate(bool independentOfTimeScale);
    Tween& SetTarget(const void* target);
    Tween& SetId(std::string id);
    Tween& SetAutoKill(bool autoKill);
    /// An ambient loop (a pulse, a sway): while Tweens::AmbientResting() it ends its current
    /// loop and holds there, at its rest value, until the player comes back. A yoyo rests at
    /// its start, or with `yoyoRestsAtEnd` at its far end (a mark that should stay visible).
    Tween& SetAmbient(bool ambient = true, bool yoyoRestsAtEnd = false);
    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnStepComplete(Callback callback);
    Tween& OnComplete(Callback callback);
    Tween& OnKill(Callback callback);

    void Play();
    void Pause();
    /// Stops the tween; with `complete` it first jumps to the end and calls OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end (loops included; infinite loops end their current loop).
    void Complete();
    /// Back to the start, delay included, and plays.
    void Restart();

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
    bool IsComplete() const { return complete_; }
    bool ambient() const { return ambient_; }
    /// Held at a loop's end while ambient loops rest.
    bool resting() const { return resting_; }
    /// One loop's duration, or all loops (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    /// Seconds played, delay excluded, loops included.
    float Elapsed() const { return position_; }
    int CompletedLoops() const;
    const void* target() const { return target_; }
    const std::string& id() const { return id_; }
    float delay() const { return delay_; }

    /// Multiplies this tween's own step.
    float timeScale = 1.f;

    /// Advances by a frame's time; called by `Tweens::Update` or by an owning sequence.
    void Step(float scaledDelta, float unscaledDelta);
    bool independentUpdate() const { return independent_; }

protected:
    explicit Tween(float duration) : duration_(duration < 0.f ? 0.f : duration) {}
    /// Reads start values; called once, when the tween first starts.
    virtual void Startup() {}
    /// Shows the tween at `eased` progress of loop `loop` (0-based); `local` is seconds into the loop.
    virtual void Apply(float local, float eased, int loop) = 0;

public:
    /// A killed tween lets go of its callbacks (and a sequence of its items), so that an owner
    /// they capture is not kept alive by it. Tweens calls it when no callback can be running.
    virtual void ReleaseCallbacks();

protected:
    /// Moves the playhead to `position` (seconds, loops included) and applies it.
    void GotoPosition(float position, bool fireCallbacks);
    void EnsureStarted();
    LoopType loopType() const { return loopType_; }

    float duration_;
    Ease ease_ = kDefaultEase;
    float overshoot_ = kDefaultOvershoot;
    float period_ = 0.f;

private:
    friend class Sequence;
    friend class Tweens;
    float delay_ = 0.f;
    float delayElapsed_ = 0.f;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool independent_ = false;
    const void* target_ = nullptr;
    std::string id_;
    bool autoKill_ = true;
    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool nested_ = false;
    bool ambient_ = false;
    bool yoyoRestsAtEnd_ = false;
    bool resting_ = false;
    float position_ = 0.f;
    Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

using TweenPtr = std::shared_ptr<Tween>;

/// A tween between a start value read through `getter` and an end value written through `setter`.
/// T needs +, - and * float (float, vectors, colours).
template <typename T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Tweener(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    /// The end value is added to the start value.
    Tweener& SetRelative(bool relative = true) {
        relative_ = relative;
        return *this;
    }
    /// Plays from the given value (or from the end value when none) to the current one.
    Tweener& From() {
        from_ = true;
        return *this;
    }
    Tweener& From(T value) {
        from_ = true;
        fromValue_ = value;
        hasFromValue_ = true;
        return *this;
    }
    /// Shapes the motion as start + offset(t) instead of an interpolation (punch, shake, jump).
    Tweener& SetOffset(std::function<T(float t, const T& start, const T& end)> offset) {
        offset_ = std::move(offset);
        return *this;
    }

protected:
    void Startup() override {
        T current = getter_();
        if (from_) {
            T origin = hasFromValue_ ? fromValue_ : (relative_ ? current + end_ : end_);
            start_ = origin;
            change_ = current - origin;
            setter_(start_);
        } else {
            start_ = current;
            change_ = relative_ ? end_ : end_ - current;
        }
    }
    void Apply(float local, float eased, int loop) override {
        (void)local;
        if (offset_) {
            setter_(start_ + offset_(eased, start_, start_ + change_));
            return;
        }
        T value = start_ + change_ * eased;
        if (loop > 0 && incremental()) value = value + change_ * static_cast<float>(loop);
        setter_(value);
    }

private:
    bool incremental() const { return loopType() == LoopType::Incremental; }
    Getter getter_;
    Setter setter_;
    T end_;
    T start_{};
    T change_{};
    T fromValue_{};
    bool hasFromValue_ = false;
    bool relative_ = false;
    bool from_ = false;
    std::function<T(float, const T&, const T&)> offset_;
    friend class Tweens;
};

/// A timeline of tweens and callbacks played as one tween.
class Sequence : public Tween {
public:
    Sequence() : Tween(0.f) { ease_ = Ease::Linear; }
    /// After everything so far.
    Sequence& Append(const TweenPtr& tween);
    /// At the same start as the last appended or joined tween.
    Sequence& Join(const TweenPtr& tween);
    /// At `position` seconds.
    Sequence& Insert(float position, const TweenPtr& tween);
    Sequence& Append(Tween& tween) { return Append(tween.shared_from_this()); }
    Sequence& Join(Tween& tween) { return Join(tween.shared_from_this()); }
    Sequence& Insert(float position, Tween& tween) { return Insert(position, tween.shared_from_this()); }
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float position, Callback callback);

protected:
    void Apply(float local, float eased, int loop) override;

public:
    void ReleaseCallbacks() override;

protected:

private:
    struct Item {
        float start = 0.f;
        TweenPtr tween;      // empty for a callback
        Callback callback;
        bool reached = false;  // the tween started or the callback fired in this loop
    };
    void Add(float start, const TweenPtr& tween);
    std::vector<Item> items_;
    float lastStart_ = 0.f;
    int lastLoop_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

/// The running tweens and the factories that create them.
class Tweens {
public:
    template <typename T>
    static std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                          T end, float duration) {
        auto t = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, duration);
        Register(t);
        return t;
    }
    /// Plays from `from` to the value the getter gives at start.
    template <typename T>
    static std::shared_ptr<Tweener<T>> From(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                            T from, float duration) {
        auto t = To<T>(std::move(getter), std::move(setter), from, duration);
        t->From();
        return t;
    }
    /// A punch: oscillates around the start by up to `punch`, `vibrato` times, damping to rest.
    template <typename T>
    static std::shared_ptr<Tweener<T>> Punch(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                             T punch, float duration, int vibrato = 10, float elasticity = 1.f);
    /// A shake: deterministic pseudo-random offsets up to `strength`, fading out.
    template <typename T>
    static std::shared_ptr<Tweener<T>> Shake(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                             T strength, float duration, int vibrato = 10, unsigned seed = 1);
    /// A jump: moves to `end` while hopping `jumps` times `power` high along `up`.
    template <typename T>
    static std::shared_ptr<Tweener<T>> Jump(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                            T end, T up, float power, int jumps, float duration);
    static SequencePtr NewSequence();
    /// A tween that only waits (for callbacks).
    static TweenPtr Delay(float seconds, Tween::Callback callback);

    /// Steps every running tween. Kills and creations during the step take effect safely.
    static void Update(float deltaTime, float unscaledDeltaTime);
    /// Kills the tweens of a target; returns how many.
    static int Kill(const void* target, bool complete = false);
    static int KillById(const std::string& id, bool complete = false);
    static void KillAll(bool complete = false);
    /// Remembers a killed tween, to release its callbacks at the next update.
    static void ReleaseLater(std::weak_ptr<Tween> tween);
    static bool IsTweening(const void* target);
    static int ActiveCount();
    /// Active tweens that change on their own (resting ambient loops left out).
    static int MovingCount();
    /// Set by the engine each frame: the player left the game alone, ambient loops rest.
    static void AmbientResting(bool resting) { ambientResting_ = resting; }
    static bool AmbientResting() { return ambientResting_; }
    /// Global factor on scaled time.
    static float timeScale;

private:
    friend class Sequence;
    friend class Tween;
    static void Register(const TweenPtr& tween);
    static void Unregister(const Tween* tween);
    inline static bool ambientResting_ = false;
};

// ---- template definitions ----

float PunchOffset(float t, int vibrato, float elasticity);
float ShakeNoise(float t, int vibrato, unsigned seed, int axis);

template <typename T>
std::shared_ptr<Tweener<T>> Tweens::Punch(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                          T punch, float duration, int vibrato, float elasticity) {
    auto t = To<T>(std::move(getter), std::move(setter), T{}, duration);
    t->SetRelative(true);
    t->SetEase(Ease::Linear);
    t->SetOffset([punch, vibrato, elasticity](float p, const T&, const T&) {
        return punch * PunchOffset(p, vibrato, elasticity);
    });
    return t;
}

template <typename T>
std::shared_ptr<Tweener<T>> Tweens::Shake(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                          T strength, float duration, int vibrato, unsigned seed) {
    auto t = To<T>(std::move(getter), std::move(setter), T{}, duration);
    t->SetRelative(true);
    t->SetEase(Ease::Linear);
    t->SetOffset([strength, vibrato, seed](float p, const T&, const T&) {
        // One noise value for every axis keeps the template free of per-axis access.
        return strength * ShakeNoise(p, vibrato, seed, 0);
    });
    return t;
}

template <typename T>
std::shared_ptr<Tweener<T>> Tweens::Jump(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter,
                                         T end, T up, float power, int jumps, float duration) {
    auto t = To<T>(std::move(getter), std::move(setter), end, duration);
    t->SetEase(Ease::Linear);
    int n = jumps < 1 ? 1 : jumps;
    t->SetOffset([up, power, n](float p, const T& start, const T& finish) {
        float hop = p * static_cast<float>(n);
        hop -= static_cast<float>(static_cast<int>(hop));
        if (p >= 1.f) hop = 0.f;
        float height = power * 4.f * hop * (1.f - hop);
        return (finish - start) * p + up * height;
    });
    return t;
}

}  // namespace qb::tween
