/*
 * Runs the life of a bonus tile's pawn and ties it to the field's state lock. The Fly functions
 * take the lock, turn the tile into a pawn and give it a landing action that releases the lock
 * again. The pawn's Update advances one progress value, from which place, size and turn are
 * computed, and tells the host about each mark. Dissolving uses the same clock at another rate and
 * takes no lock.
 */
#include "features/bonus/bonus_pawn.h"

#include <algorithm>
#include <cmath>

#include "board/framework/feature_algorithm.h"
#include "board/tile/tile_model.h"

namespace qb {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kShrinkSpeed = 5.f;  // progress per second: a pawn shrinks away in 0.2 s

float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
// Like the eases below, maps 0..1 onto 0..1 and clamps its input, because the last frame usually
// carries progress past 1.
float EaseInOutQuad(float t) {
    t = Clamp01(t);
    return t < 0.5f ? 2.f * t * t : t * (4.f - 2.f * t) - 1.f;
}
float EaseOutCubic(float t) {
    t = Clamp01(t) - 1.f;
    return t * t * t + 1.f;
}
float EaseInOutCubic(float t) {
    t = Clamp01(t);
    return t < 0.5f ? 4.f * t * t * t : (t - 1.f) * (2.f * t - 2.f) * (2.f * t - 2.f) + 1.f;
}
float EaseInOutQuart(float t) {
    t = Clamp01(t);
    if (t < 0.5f) return 8.f * t * t * t * t;
    const float u = t - 1.f;
    return 1.f - 8.f * u * u * u * u;
}
float EaseInOutQuint(float t) {
    t = Clamp01(t);
    if (t < 0.5f) return 16.f * t * t * t * t * t;
    const float u = t - 1.f;
    return 16.f * u * u * u * u * u + 1.f;
}
// Half-open, so growing progress fires a mark once: a step from 0.5 to 0.75 does not cross 0.75,
// the next step does.
bool Crossed(float t0, float t1, float mark) { return t0 <= mark && mark < t1; }

// A used bonus tile leaves the field even when nothing draws its pawn; left shown it could be
// tapped again and would hold up the level's end.
void HideTile(ITile* tile) {
    if (auto* model = dynamic_cast<TileModel*>(tile)) model->SetActive(false);
}

// The tile is hidden here only when no pawn came back; otherwise the factory has already hidden
// it.
IBonusPawn* MakePawn(ITile* tile, IBonusPawnFactory* pawns) {
    IBonusPawn* pawn = pawns ? pawns->TileToSpecialTile(tile, Vec3::Zero) : nullptr;
    if (!pawn) HideTile(tile);
    return pawn;
}

}  // namespace

// A call during flight replaces the action without restarting the clock. Once the pawn is
// shrinking, the action is stored but does not run.
void SpecialTilePawn::Activate(std::function<void()> action) {
    _activator = std::move(action);
    if (_state == State::Idle) _state = State::Active;
}

// Ignored once the pawn flies or shrinks. The pause becomes negative progress: 0.4 s gives -2,
// which reaches 0 after 0.4 s and 1 after 0.6 s. A negative pause counts as none.
void SpecialTilePawn::Destroy(float pauseBefore) {
    if (_state != State::Idle) return;
    // Progress runs at kShrinkSpeed per second; the pause is given in seconds.
    _t = -std::max(pauseBefore, 0.f) * kShrinkSpeed;
    _state = State::Destroy;
}

// Fixes the start values that Position, Scale and Rotation interpolate from, so it has to run
// before they are read. The pawn turns against the sign of its swing; a swing of zero turns it by
// -1.
void SpecialTilePawn::Begin(Vec3 localPosition, float localScaleX, float divpower) {
    attachedPos_ = localPosition;
    _fromPos = Vec3(localPosition.X, localPosition.Y, localPosition.Z - 10.f);
    _fromSize = localScaleX;
    _toSize = localScaleX * 0.5f;
    _divpower = std::clamp(divpower, -_deflectionForceInFlight, _deflectionForceInFlight);
    _rotatedir = _divpower < 0.f ? 1.f : -1.f;
}

void SpecialTilePawn::Update(float dt, bool paused) {
    if (paused || finished_) return;
    if (_state == State::Active) {
        const float t0 = _t;
        _t = _t + dt * _flightSpeed;
        // One long frame can cross several marks: at speed 2.5, 0.5 s takes progress from 0 to
        // 1.25, giving effect, ripple and landing in this order.
        if (Crossed(t0, _t, 0.95f) && host_) host_->SpawnEffect();
        if (Crossed(t0, _t, 0.75f) && host_) host_->SpawnRipple(_toPos);
        if (Crossed(t0, _t, 1.f)) {
            // Set before any callback, so an Update made from within one does nothing.
            finished_ = true;
            if (host_) host_->Landed();
            // The action may end the level; the pawn is gone either way.
            std::function<void()> action = std::move(_activator);
            // A moved-from std::function has an unspecified value, hence the explicit reset.
            _activator = nullptr;
            if (action) action();
            if (host_) {
                host_->Collected();
                host_->Finished();
            }
        }
    } else if (_state == State::Destroy) {
        _t = _t + dt * kShrinkSpeed;
        if (_t >= 1.f) {
            finished_ = true;
            if (host_) {
                host_->Dissolved();
                host_->Collected();
                host_->Finished();
            }
        }
    }
}

// Adds an eased straight line, a sideways swing that is zero at both ends, and a depth offset.
// With d = (3, 4), side is (-0.8, 0.6); at progress 0.5 and _divpower 0.5 the swing is (-0.4, 0.3)
// and the depth -4.3.
Vec3 SpecialTilePawn::Position() const {
    if (_state != State::Active) return attachedPos_;
    const float t = _t;
    const Vec3 d = _toPos - _fromPos;
    Vec3 side(-d.Y, d.X, 0.f);  // cross((0, 0, 1), d)
    const float len = std::sqrt(side.X * side.X + side.Y * side.Y);
    // A target straight ahead in X and Y has no sideways direction; the swing is dropped rather
    // than divided by zero.
    side = len <= 0.00001f ? Vec3::Zero : side * (1.f / len);
    const Vec3 swing = side * (_divpower * std::sin(kPi * EaseInOutQuad(t)));
    const Vec3 depth(0.f, 0.f, -0.3f * std::sin(kPi * t) - 4.f);
    return _fromPos + d * EaseInOutCubic(t) + swing + depth;
}

// Goes from _fromSize to _toSize with two bumps on top. At zoom 0.5 the small one adds 0.1 near
// progress 0.21, the large one 0.5 near 0.71. While shrinking, size falls with the cube of
// progress: 0.875 of it is left halfway.
float SpecialTilePawn::Scale() const {
    const float t = _t;
    if (_state == State::Destroy) return t < 0.f ? _fromSize : (1.f - t * t * t) * _fromSize;
    const float e = std::sin(kPi * EaseOutCubic(t));
    return _fromSize + (_toSize - _fromSize) * EaseInOutQuart(t) +
           _flightZoom * std::sin(kPi * EaseInOutQuad(t * t)) + (_flightZoom / 5.f) * e * e;
}

float SpecialTilePawn::Rotation() const {
    if (_state != State::Active) return 0.f;
    return _rotatedir * EaseInOutQuint(_t) * 360.f;
}

bool IsPickaxReason(const ActivateReason* reason) {
    return reason && reason->algorithm() && reason->algorithm()->TypeName() == "PickaxAlgorithm";
}

void FlyBonusTile(IField* field, ITile* tile, IBonusPawnFactory* pawns, Vec3 target, std::function<void()> onFinish) {
    // Taken before the pawn is made, because without a pawn land runs at once and releases it.
    if (field) field->AcquireStateLock(tile);
    auto land = [field, tile, onFinish = std::move(onFinish)] {
        try {
            if (onFinish) onFinish();
        } catch (...) {
            if (field) field->ReleaseStateLock(tile, true);
            throw;
        }
        if (field) field->ReleaseStateLock(tile, true);
    };
    IBonusPawn* pawn = MakePawn(tile, pawns);
    if (!pawn) {
        land();
        return;
    }
    // MakePawn passed a zero target, so the real one must be set before the flight starts.
    pawn->TargetFieldPos(target);
    pawn->Activate(land);
}

void FlyBonusTileUntil(IField* field, ITile* tile, IBonusPawnFactory* pawns, Vec3 target, std::function<void()> onFinish,
                       std::function<bool()> condition) {
    if (field) field->AcquireStateLock(tile);
    auto land = [field, tile, onFinish = std::move(onFinish), condition = std::move(condition)] {
        try {
            if (onFinish) onFinish();
        } catch (...) {
            // A throwing action frees the lock at once, without waiting for the condition.
            if (field) field->ReleaseStateLock(tile, true);
            throw;
        }
        // An empty condition is replaced by one that always holds.
        if (field) field->ReleaseStateLockOnCondition(tile, condition ? condition : [] { return true; });
    };
    IBonusPawn* pawn = MakePawn(tile, pawns);
    if (!pawn) {
        land();
        return;
    }
    pawn->TargetFieldPos(target);
    pawn->Activate(land);
}

IBonusPawn* MakeBonusPawn(ITile* tile, IBonusPawnFactory* pawns) { return tile ? MakePawn(tile, pawns) : nullptr; }

void DissolveBonusTile(ITile* tile, IBonusPawnFactory* pawns, float delay) {
    if (!tile) return;
    IBonusPawn* pawn = MakePawn(tile, pawns);
    if (pawn) pawn->Destroy(delay);
}

}  // namespace qb
