#include "core_game/powerups/power_up.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "core_game/anim/anim_func.h"
#include "core_game/field/field.h"
#include "core_game/settings/devovariz_settings.h"

namespace qb {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

int PowerUp::UnlockLevel(int type, const IDevoVarizSettings* settings) {
    if (!settings) return type >= 0 && type <= 3 ? 0 : INT_MAX;
    switch (type) {
        case 0: return settings->unlockLevelPowerupUndo();
        case 1: return settings->unlockLevelPowerupRand();
        case 2: return settings->unlockLevelPowerupHint();
        case 3: return settings->unlockLevelPowerupDrop3();
        default: return INT_MAX;
    }
}

void PowerUp::Setup(int type, Field* field, PowerUps* panel, IPowerUpsSource* source, Vec3 position) {
    _type = type;
    _field = field;
    _powerupsfunc = panel;
    source_ = source;
    _fromPos = _toPos = position;
    _fromSize = _toSize = 1.f;
    Init();
}

void PowerUp::Init() {
    const int unlock = UnlockLevel(_type, _field ? _field->settings() : nullptr);
    if (_field && _field->LevelIndex() < unlock && _field->IsRegularLevel()) {
        _bAvailable = false;
        SetEnable(false);
        counterText_.clear();
    } else {
        _bAvailable = true;
        _divpower = _field ? _field->fxRandom().Float(-_deflectionForceInFlight, _deflectionForceInFlight) : 0.f;
        SetPowerUpNumber();
    }
    _t1 = 0.f;
    _toPos = _fromPos;
}

void PowerUp::SetEnable(bool enable) {
    enabled_ = enable && _bAvailable;
    _darkColorTo = enabled_ ? 1.f : _darkColorPowerUp;
}

void PowerUp::SetPowerUpNumber() {
    if (!_bAvailable) return;
    const int n = source_ ? source_->GetNumber(_type) : 0;
    counterText_ = "<cspace=-0.07em>" + (n < 1 ? std::string("+") : std::to_string(n)) + "</cspace>";
}

void PowerUp::Pressed() {
    if (!_field || _movingtype != 0 || !_field->Tray().IsStaticAll()) return;
    if ((_powerupsfunc && !_powerupsfunc->IsStaticAll()) || !_bAvailable) return;
    const Vec3 target = _field->IsPowerUpPossible(_type);
    if (target.X == -100.f) return;
    if (!source_ || !source_->AttemptUse(_type)) return;
    _field->WaitForPowerUp(_type);
    const Vec3 origin = _powerupsfunc ? _powerupsfunc->origin : Vec3::Zero;
    const float scale = _powerupsfunc && _powerupsfunc->scale != 0.f ? _powerupsfunc->scale : 1.f;
    SetMoving(_fromPos, (target - origin) * (1.f / scale));
    SetPowerUpNumber();
    if (onEffect) onEffect("tap", _fromPos);
}

void PowerUp::SetMoving(Vec3 from, Vec3 to) {
    _fromPos = from;
    _toPos = to;
    _movingtype = 1;
    _fromSize = 1.f;
    _toSize = 0.f;
    _t1 = 0.f;
    CalculateMoving2();
}

void PowerUp::CalculateMoving2() {
    const float t = AnimFunc::echeck(_t1);
    const Vec3 d = _toPos - _fromPos;
    Vec3 n(d.Y, -d.X, 0.f);
    const float len = std::sqrt(n.X * n.X + n.Y * n.Y);
    n = len < 1e-5f ? Vec3::Zero : n * (1.f / len);
    const float bend = _divpower * std::sin(kPi * AnimFunc::easeInOutQuad(t));
    const float q = AnimFunc::easeInOutQuart(t);
    flightPos_ = Vec3(_fromPos.X + d.X * q + n.X * bend, _fromPos.Y + d.Y * q + n.Y * bend, -10.f);
    const float e = std::sin(kPi * AnimFunc::easeOutCubic(t));
    flightSize_ = _fromSize + (_toSize - _fromSize) * q +
                  std::sin(kPi * AnimFunc::easeInOutQuad(AnimFunc::echeck(std::pow(t, 1.5f)))) * _flightZoom * 7.f +
                  e * e * e * _flightZoom / 3.f;
}

void PowerUp::Update(float dt) {
    if (!_bAvailable) return;
    if (_darkColor != _darkColorTo) {
        const float step = 2.f * dt;
        _darkColor = _darkColor < _darkColorTo ? std::min(_darkColor + step, _darkColorTo)
                                               : std::max(_darkColor - step, _darkColorTo);
    }
    if (_movingtype != 1) return;
    if (_t1 == 0.f && onEffect) onEffect("start", _fromPos);
    const float before = _t1;
    _t1 += dt * _flightSpeed;
    const bool reaction = before < 0.95f && _t1 >= 0.95f;
    const Vec3 target = _toPos;
    if (_t1 >= 1.f) {
        _t1 = 1.f;
        if (onEffect) onEffect("end", target);
        _movingtype = 0;
        Init();
        if (_field && _field->PowerUpGo(_type) && onEffect) onEffect("vibrate", target);
    }
    if (reaction && _field) {
        if (_type != 0) _field->FieldReaction("bulk2", 2.f);
        else _field->Tray().DropFieldReaction("bulk2");
        if (onEffect) onEffect("use", target);
    }
    if (_movingtype == 1) CalculateMoving2();
}

bool PowerUps::IsStaticAll() const {
    if (hidden_) return true;
    for (const PowerUp& b : buttons_)
        if (!b.IsStaticAndVisible()) return false;
    return true;
}

void PowerUps::Update(float dt) {
    for (PowerUp& b : buttons_) b.Update(dt);
    if (_t_finish >= 0.f) {
        _t_finish = std::min(_t_finish + dt, 1.f);
        offsetY_ = 30.f * _t_finish * _t_finish;
        return;
    }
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
