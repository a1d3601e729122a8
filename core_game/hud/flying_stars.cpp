/*
 * Drives each star by one number, the phase _t, which a linear tween raises to 1. A negative phase
 * is the wait and 0 to 1 is the flight; position() and size() compute the pose from it on demand.
 * FlyingStars hands a new star its target, bend and arrival callback and owns it until RemoveDone
 * or Clear. The tween reaches the star through a raw pointer, so the star's destructor has to kill
 * it.
 */
#include "core_game/hud/flying_stars.h"

#include <algorithm>
#include <cmath>

#include "core_game/anim/anim_func.h"
#include "platform/tween/tween.h"

namespace qb {
namespace {
constexpr float kPi = 3.14159265358979f;
float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
}  // namespace

float FlyingStar::linear(float t) { return AnimFunc::linear(t); }
float FlyingStar::echeck(float t) { return AnimFunc::echeck(t); }
float FlyingStar::easeInQuad(float t) { return AnimFunc::easeInQuad(t); }
float FlyingStar::easeOutQuad(float t) { return AnimFunc::easeOutQuad(t); }
float FlyingStar::easeInOutQuad(float t) { return AnimFunc::easeInOutQuad(t); }
float FlyingStar::easeInCubic(float t) { return AnimFunc::easeInCubic(t); }
float FlyingStar::easeOutCubic(float t) { return AnimFunc::easeOutCubic(t); }
float FlyingStar::easeInOutCubic(float t) { return AnimFunc::easeInOutCubic(t); }
float FlyingStar::easeInQuart(float t) { return AnimFunc::easeInQuart(t); }
float FlyingStar::easeOutQuart(float t) { return AnimFunc::easeOutQuart(t); }
float FlyingStar::easeInOutQuart(float t) { return AnimFunc::easeInOutQuart(t); }
float FlyingStar::easeInQuint(float t) { return AnimFunc::easeInQuint(t); }
float FlyingStar::easeOutQuint(float t) { return AnimFunc::easeOutQuint(t); }
float FlyingStar::easeInOutQuint(float t) { return AnimFunc::easeInOutQuint(t); }
float FlyingStar::easeOutElastic(float t) { return AnimFunc::easeOutElastic(t); }

FlyingStar::~FlyingStar() {
    if (flight_) flight_->Kill(false);
}

void FlyingStar::InitStar(Vec3 from, Vec3 to, float delay, float speed, float divpower) {
    if (flight_) flight_->Kill(false);
    _fromPos = {from.X, from.Y, -10.f};
    _toPos = {to.X, to.Y, -10.f};
    _fromSize = _toSize = 0.f;
    _divpower = std::clamp(divpower, -_deflectionForceInFlight, _deflectionForceInFlight);
    // The wait is part of the phase, so a faster star also waits less: delay 0.5 at 2.5 phase per
    // second gives _t = -0.5 and a tween of 1.5 / 2.5 = 0.6 s, of which 0.2 s is waiting.
    _t = -std::fabs(delay);
    _flightSpeed *= speed;
    done_ = false;
    // A non-positive speed would never arrive: such a star lands at once.
    if (!(_flightSpeed > 0.f)) {
        _t = 1.f;
        done_ = true;
        if (onArrived) onArrived();
        return;
    }
    auto tw = tween::Tweens::To<float>([this] { return _t; }, [this](const float& v) { _t = v; }, 1.f,
                                       (1.f - _t) / _flightSpeed);
    tw->SetEase(tween::Ease::Linear);
    tw->SetTarget(this);
    tw->OnComplete([this] {
        done_ = true;
        if (onArrived) onArrived();
    });
    flight_ = tw;
}

void FlyingStar::Pause(bool paused) {
    if (!flight_ || done_) return;
    if (paused) flight_->Pause();
    else flight_->Play();
}

Vec3 FlyingStar::position() const {
    const float h = Clamp01(_t);
    const float l = easeInOutQuad(h);
    const Vec3 d = _toPos - _fromPos;
    Vec3 n;
    const float len = std::sqrt(d.X * d.X + d.Y * d.Y);
    if (len >= 0.00001f) n = {-d.Y / len, d.X / len, 0.f};
    // One full sine period bends the path into an S: out to one side, across the straight line at
    // eased phase 0.5, out to the other side, and back to 0 on arrival.
    const float m = std::sin(2.f * kPi * easeInOutQuint(_t));
    Vec3 p = _fromPos + Vec3(d.X * l, d.Y * l, d.Z * l) + Vec3(n.X * _divpower * m, n.Y * _divpower * m, 0.f);
    p.Z -= 0.3f * std::sin(kPi * std::max(_t, 0.f));
    return p;
}

float FlyingStar::size() const {
    if (_t < 0.f) return 0.f;
    const float h = Clamp01(_t);
    // InitStar sets both end sizes to 0, so the second term makes the size. Its twinkle swings
    // between 0.4 and 1.2 six times per flight, under an envelope that peaks near h = 0.29 and is
    // 0 at h = 1. At h = 0.5 the size is 0.8 * 0.707 * 0.5 = 0.28.
    return _fromSize + (_toSize - _fromSize) * easeInOutQuart(h) +
           (0.4f * std::sin(12.f * kPi * _t) + 0.8f) * std::sin(kPi * h * (2.f - h)) * _flightZoom;
}

FlyingStar& FlyingStars::AddStar(Vec3 from, float delay, float speed) {
    auto star = std::make_unique<FlyingStar>();
    // Set before InitStar, which calls it at once when the speed is not positive.
    star->onArrived = onArrived;
    const Vec3 to = target ? target() : from;
    const float b = bend ? std::clamp(bend(), -1.f, 1.f) : 0.f;
    star->InitStar(from, to, delay, speed, b * star->_deflectionForceInFlight);
    stars_.push_back(std::move(star));
    return *stars_.back();
}

// Call it outside onArrived: done_ is already true there, so the star whose callback is running
// would be destroyed.
void FlyingStars::RemoveDone() {
    stars_.erase(std::remove_if(stars_.begin(), stars_.end(), [](const auto& s) { return s->done(); }), stars_.end());
}

}  // namespace qb
