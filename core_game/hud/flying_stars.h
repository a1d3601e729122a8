#pragma once
// The little stars that fly from a match to the stars bar, as numbers: each star waits its
// delay, then a linear phase tween (on the tween loop) carries it from the match to the bar
// along a sideways-bent path while it grows, twinkles and shrinks away. The scene draws them
// from `position()` and `size()` and removes a star's sprite once it is done.
#include <functional>
#include <memory>
#include <vector>

#include "core/values/vec.h"

namespace qb::tween {
class Tween;
}

namespace qb {

class FlyingStar {
public:
    FlyingStar() = default;
    FlyingStar(const FlyingStar&) = delete;
    FlyingStar& operator=(const FlyingStar&) = delete;
    /// The phase tween writes into this star: it must not outlive it.
    ~FlyingStar();

    float _deflectionForceInFlight = 0.7f;
    /// Phase per second.
    float _flightSpeed = 2.5f;
    float _flightZoom = 0.5f;

    /// Starts the flight from `from` to `to` after `delay` (its magnitude) seconds of phase time;
    /// `speed` multiplies the flight speed, `divpower` is the sideways bend (clamped to the
    /// deflection force).
    void InitStar(Vec3 from, Vec3 to, float delay, float speed, float divpower);

    /// The pose for the current phase: waiting stars have size 0.
    Vec3 position() const;
    float size() const;
    float t() const { return _t; }
    bool waiting() const { return _t < 0.f; }
    /// The flight reached the bar (the phase passed 1).
    bool done() const { return done_; }
    Vec3 fromPos() const { return _fromPos; }
    Vec3 toPos() const { return _toPos; }

    /// Holds the flight where it is (the core screen under a window) or lets it go on.
    void Pause(bool paused);

    /// The star arrived at the bar (its end sound).
    std::function<void()> onArrived;

    // The star's ease family (the game's own curves): each clamps t to [0, 1] first. Only the
    // in-out quad, quart and quint shapes drive the flight.
    static float linear(float t);
    static float echeck(float t);
    static float easeInQuad(float t);
    static float easeOutQuad(float t);
    static float easeInOutQuad(float t);
    static float easeInCubic(float t);
    static float easeOutCubic(float t);
    static float easeInOutCubic(float t);
    static float easeInQuart(float t);
    static float easeOutQuart(float t);
    static float easeInOutQuart(float t);
    static float easeInQuint(float t);
    static float easeOutQuint(float t);
    static float easeInOutQuint(float t);
    static float easeOutElastic(float t);

private:
    Vec3 _fromPos, _toPos;
    float _fromSize = 0.f, _toSize = 0.f;
    float _divpower = 0.f;
    float _t = 0.f;
    bool done_ = false;
    std::shared_ptr<tween::Tween> flight_;
};

/// The holder of the flying stars of the core screen.
class FlyingStars {
public:
    /// Where a new star flies to (the bar's target point, picked anew for each star).
    std::function<Vec3()> target;
    /// The sideways bend of a new star in [-1, 1] (times the deflection force); none: no bend.
    std::function<float()> bend;
    /// Given to every new star as its own onArrived (the end sound).
    std::function<void()> onArrived;

    /// One star from `from` after `delay` seconds, `speed` times the usual speed.
    FlyingStar& AddStar(Vec3 from, float delay, float speed);
    /// Holds or resumes every flight.
    void Pause(bool paused) {
        for (auto& s : stars_) s->Pause(paused);
    }
    /// Forgets the stars that arrived.
    void RemoveDone();
    const std::vector<std::unique_ptr<FlyingStar>>& stars() const { return stars_; }
    void Clear() { stars_.clear(); }

private:
    std::vector<std::unique_ptr<FlyingStar>> stars_;
};

}  // namespace qb
