/*
 * Carries a power-up button from press to effect, and moves the panel that holds the buttons.
 * Pressed gets a target from the field, spends one through the source and starts a flight; Update
 * advances that flight, fires its effects and, on landing, resets the button through Init before
 * the field applies the power-up. Button positions are in panel units, while the field's targets
 * and the effects use world units, so ToLocal and ToWorld stand between them.
 */
#include "core_game/powerups/power_up.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "core/base/log.h"
#include "core_game/anim/anim_func.h"
#include "core_game/field/field.h"
#include "core_game/settings/devovariz_settings.h"

namespace qb {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

int PowerUp::UnlockLevel(int type, const IDevoVarizSettings* settings) {
    // Without settings the four button types are open from level 0 and other types stay out of
    // reach.
    if (!settings) return type >= 0 && type <= 3 ? 0 : INT_MAX;
    switch (type) {
        case 0: return settings->unlockLevelPowerupUndo();
        case 1: return settings->unlockLevelPowerupRand();
        case 2: return settings->unlockLevelPowerupHint();
        case 3: return settings->unlockLevelPowerupDrop3();
        default: return INT_MAX;
    }
}

void PowerUp::CountsSubscription::Reset() {
    // The source may be gone before the button; the lock then fails and there is nothing left to
    // unsubscribe from.
    if (auto event = event_.lock()) event->Unsubscribe(token_);
    event_.reset();
    token_ = 0;
}

void PowerUp::CountsSubscription::Subscribe(IPowerUpsSource* source, PowerUp* button) {
    // Dropping the old subscription first keeps a repeated Setup from refreshing the button twice
    // per change. The handler holds the button's address, so the button must not move while
    // subscribed.
    Reset();
    if (!source) return;
    event_ = source->onChangedHandle();
    token_ = source->onChanged().Subscribe([button] { button->SetPowerUpNumber(); });
}

void PowerUp::Setup(int type, Field* field, PowerUps* panel, IPowerUpsSource* source, Vec3 position) {
    _type = type;
    _field = field;
    _powerupsfunc = panel;
    source_ = source;
    _fromPos = _toPos = position;
    _fromSize = _toSize = 1.f;
    rippleIn_ = -1.f;
    counts_.Subscribe(source, this);
    Init();
}

Vec3 PowerUp::ToWorld(Vec3 local) const { return _powerupsfunc ? _powerupsfunc->ToWorld(local) : local; }

void PowerUp::Init() {
    const int unlock = UnlockLevel(_type, _field ? _field->settings() : nullptr);
    // With an unlock level of 5, level index 4 is locked and 5 is open. Levels that are not
    // regular ignore the lock.
    if (_field && _field->LevelIndex() < unlock && _field->IsRegularLevel()) {
        _bAvailable = false;
        SetEnable(false);
        counterText_.clear();
    } else {
        _bAvailable = true;
        // Since Init also runs after a landing, each flight gets a new sideways bend, by default
        // between -0.7 and 0.7.
        _divpower = _field ? _field->fxRandom().Float(-_deflectionForceInFlight, _deflectionForceInFlight) : 0.f;
        SetPowerUpNumber();
    }
    _t1 = 0.f;
    _toPos = _fromPos;
}

void PowerUp::SetEnable(bool enable) {
    // A locked button stays disabled whatever is asked. Only the target brightness changes here;
    // Update fades towards it.
    enabled_ = enable && _bAvailable;
    _darkColorTo = enabled_ ? 1.f : _darkColorPowerUp;
}

void PowerUp::SetPowerUpNumber() {
    if (!_bAvailable) return;
    const int n = source_ ? source_->GetNumber(_type) : 0;
    counterText_ = "<cspace=-0.07em>" + (n < 1 ? std::string("+") : std::to_string(n)) + "</cspace>";
}

void PowerUp::Pressed() {
    // The spend comes after every check that can refuse the press, so a press during a flight, on
    // a moving tray or without a target costs nothing.
    if (!_field || _movingtype != 0 || !_field->Tray().IsStaticAll()) return;
    if ((_powerupsfunc && !_powerupsfunc->IsStaticAll()) || !_bAvailable) return;
    const Vec3 target = _field->IsPowerUpPossible(_type);
    // An X of exactly -100 is the field's answer for "no target".
    if (target.X == -100.f) return;
    if (!source_ || !source_->AttemptUse(_type)) return;
    _field->WaitForPowerUp(_type);
    SetMoving(_fromPos, _powerupsfunc ? _powerupsfunc->ToLocal(target) : target);
    SetPowerUpNumber();
    Emit("tap", ToWorld(_fromPos) - Vec3(0.f, 0.f, 1.f));
}

void PowerUp::SetMoving(Vec3 from, Vec3 to) {
    _fromPos = from;
    _toPos = to;
    _movingtype = 1;
    _fromSize = 1.f;
    _toSize = 0.f;
    // Progress of exactly 0 is what Update recognises as take-off.
    _t1 = 0.f;
    // At the default speed of 2.5 the ripple is due after 0.75 / 2.5 = 0.3 s.
    rippleIn_ = _type == 1 || _type == 2 ? rippleDelay() : -1.f;
    CalculateMoving2();
}

// Moves the icon along the line from start to target and pushes it sideways by a sine that is zero
// at both ends, so the bend never shifts the take-off or landing point. The sideways direction is
// the path turned a quarter: for d = (3, 4) it is (4, -3) / 5 = (0.8, -0.6).
void PowerUp::CalculateMoving2() {
    const float t = AnimFunc::echeck(_t1);
    const Vec3 d = _toPos - _fromPos;
    Vec3 n(d.Y, -d.X, 0.f);
    const float len = std::sqrt(n.X * n.X + n.Y * n.Y);
    // A start equal to the target has no direction; a zero vector avoids dividing by zero.
    n = len < 1e-5f ? Vec3::Zero : n * (1.f / len);
    const float bend = _divpower * std::sin(kPi * AnimFunc::easeInOutQuad(t));
    const float q = AnimFunc::easeInOutQuart(t);
    flightPos_ = Vec3(_fromPos.X + d.X * q + n.X * bend, _fromPos.Y + d.Y * q + n.Y * bend, -10.f);
    const float e = std::sin(kPi * AnimFunc::easeOutCubic(t));
    // The size runs from 1 down to 0, with two bumps on top that vanish at both ends. At the
    // default zoom of 0.5 the larger one adds up to 3.5.
    flightSize_ = _fromSize + (_toSize - _fromSize) * q +
                  std::sin(kPi * AnimFunc::easeInOutQuad(AnimFunc::echeck(std::pow(t, 1.5f)))) * _flightZoom * 7.f +
                  e * e * e * _flightZoom / 3.f;
}

void PowerUp::Update(float dt) {
    if (!_bAvailable) return;
    if (_darkColor != _darkColorTo) {
        // Fading from 1 to 0.6 takes 0.2 s. The min and max land exactly on the target, which the
        // comparison with 1 in IsEnable relies on.
        const float step = 2.f * dt;
        _darkColor = _darkColor < _darkColorTo ? std::min(_darkColor + step, _darkColorTo)
                                               : std::max(_darkColor - step, _darkColorTo);
    }
    if (_movingtype != 1) return;
    // Taken before the landing code, because Init sets _toPos back to the button and the closing
    // effects still need the target.
    const Vec3 target = ToWorld(_toPos);
    if (_t1 == 0.f) {
        const Vec3 button = ToWorld(_fromPos);
        Emit("start", button);
        Emit("vibrate", button);
    }
    if (rippleIn_ >= 0.f) {
        rippleIn_ -= dt;
        // A small allowance: frame times summed in floats land just short of the delay.
        if (rippleIn_ <= 1e-4f) {
            rippleIn_ = -1.f;
            Emit("ripple", target - Vec3(0.f, 0.f, 3.f));
        }
    }
    const float before = _t1;
    _t1 += dt * _flightSpeed;
    // Only the frame that crosses 0.95 counts, such as 0.94 to 0.98, so the reaction fires once.
    // It is worked out before the clamp, so a long frame that jumps past 1 still triggers it.
    const bool reaction = before < 0.95f && _t1 >= 0.95f;
    if (_t1 >= 1.f) {
        _t1 = 1.f;
        Emit("end", target);
        // The button is at rest and reset before the field acts, so whatever the field checks or
        // triggers no longer sees this icon flying.
        _movingtype = 0;
        Init();
        if (_field && _field->PowerUpGo(_type)) Emit("vibrate", target);
    }
    if (reaction && _field) {
        if (_type != 0) _field->FieldReaction("bulk2", 2.f);
        else _field->Tray().DropFieldReaction("bulk2");
        Emit("use", Vec3(target.X, target.Y, 0.f));
    }
    if (_movingtype == 1) CalculateMoving2();
}

float PowerUps::ScreenScale(float orthographicSize, float aspect) {
    return 2.f * orthographicSize * std::min(aspect, 0.6f) / 5.f;
}

void PowerUps::Start(float orthographicSize, float aspect) {
    const float k = ScreenScale(orthographicSize, aspect);
    // Written as a negated test so that NaN is refused along with zero and negative values;
    // isfinite refuses infinity.
    if (!(k > 0.f) || !std::isfinite(k)) {
        Log::Error("PowerUps", "no usable camera for the panel's scale; it keeps its own");
        return;
    }
    // The factor multiplies the present scale, so a second call would enlarge the panel again.
    scale *= k;
}

bool PowerUps::IsStaticAll() const {
    if (hidden_) return true;
    for (const PowerUp& b : buttons_)
        if (!b.IsStaticAndVisible()) return false;
    return true;
}

void PowerUps::Update(float dt) {
    for (PowerUp& b : buttons_) b.Update(dt);
    // A negative _t_finish means no exit has begun. Once begun, the exit overrides the entrance:
    // the offset is 7.5 after 0.5 s and stays at 30 from 1 s on.
    if (_t_finish >= 0.f) {
        _t_finish = std::min(_t_finish + dt, 1.f);
        offsetY_ = 30.f * _t_finish * _t_finish;
        return;
    }
    // The entrance lasts 1 / 1.25 = 0.8 s. Halfway, at t = 0.5, the offset is 2.5 + 0.2 = 2.7; the
    // sine adds a small sway that ends at zero.
    if (_t_start + 1.25f * dt < 1.f) {
        _t_start += 1.25f * dt;
        const float t = _t_start;
        offsetY_ = (1.f - t) * (1.f - t) * 10.f + std::sin(2.f * kPi * t * t) * 0.2f;
    } else {
        _t_start = 1.f;
        offsetY_ = 0.f;
    }
}

}  // namespace qb
