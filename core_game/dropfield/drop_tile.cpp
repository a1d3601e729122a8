#include "core_game/dropfield/drop_tile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "core/base/log.h"
#include "core_game/dropfield/drop_field_collector.h"
#include "core_game/features/drop_tile_dresser.h"
#include "core_game/dropfield/drop_tile_style.h"
#include "core_game/field/core_game_hooks.h"
#include "core_game/field/field.h"
#include "platform/tween/ease.h"

namespace qb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
float E(tween::Ease ease, float t) { return tween::Evaluate(ease, std::clamp(t, 0.f, 1.f)); }
float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
// The template's zoom and lift curves: a single bump over the flight.
float Bump(float t) { return std::sin(kPi * std::clamp(t, 0.f, 1.f)); }

/// Raises the event once and clears it, also when a listener throws.
void RaiseOnce(Event<>& e) {
    Event<> copy = e;
    e.Clear();
    copy.Invoke();
}

}  // namespace

DropTile::DropTile(DropFieldCollector* tray, Field* field, ICoreGameHooks* hooks, Rand* rnd)
    : tray_(tray), _field(field), hooks_(hooks), rnd_(rnd) {}

DropTile::~DropTile() { RealTile(nullptr); }

void DropTile::RealTile(Tile* tile) {
    _realTile = tile;
    if (!tile) return;
    lookVersion_ = tile->StyleVersion();
    if (std::shared_ptr<TileStyle> style = tile->Style()) FollowLook(*style);
}

void DropTile::FollowLatestLook() const {
    // Every style change re-applies the merged style and moves the version on: the latest
    // merged style is the look the view would have followed through them all.
    lookVersion_ = _realTile->StyleVersion();
    if (std::shared_ptr<TileStyle> style = _realTile->Style()) FollowLook(*style);
}

void DropTile::FollowLook(const TileStyle& merged) const {
    // The tile's look as it shows it: a plate or picture no layer gives is shown as none.
    // (What SetStyle makes of a look holding just those two, without building one.)
    back_ = merged.BackSprite();
    picture_ = merged.PictureSprite();
}

void DropTile::SetStyle(StyleInstance& style) {
    CatchUpLook();  // a style the tile applied before this one is followed first
    AbstractStyle_Ext::ConformsPrototype<DropTileStyle>(style, [this](const std::shared_ptr<DropTileStyle>& s) {
        s->IfBackSprite([this](const SpritePtr& v) { back_ = v; });
        s->IfPictureSprite([this](const SpritePtr& v) { picture_ = v; });
    });
}

void DropTile::State(ActionState state) {
    _actionState = state;
    if (state != ActionState::Undo && state != ActionState::MoveFromField) tapEnabled_ = true;
}

void DropTile::Start() {
    if (started_) return;
    started_ = true;
    // A last-coloured flight has chosen its spin already.
    if (_isLastColored) return;
    _divpower = rnd_ ? rnd_->Float(-_deflectionForceInFlight, _deflectionForceInFlight) : 0.f;
    const float roll = rnd_ ? rnd_->Float(0.f, 100.f) : 100.f;
    if (roll < _rotationProbability) _rotatedir = _divpower < 0.f ? -1.f : 1.f;
}

void DropTile::StartCollectMove(Vec3 from, float fromRot, float fromSize, Vec3 to, float toSize, bool isLastColored) {
    _actionState = ActionState::MoveFromField;
    tapEnabled_ = false;
    _from.Set(from, fromSize, fromRot);
    _to.Set(to, toSize, 0.f);
    _shelfPos = to.X;
    _timer = 0.f;
    _isLastColored = isLastColored;
    if (isLastColored) {
        const float r = rnd_ ? rnd_->Float(-_deflectionForceInFlight, _deflectionForceInFlight) : 0.f;
        _rotatedir = r < 0.f ? -1.f : 1.f;
        _divpower = r;
    }
    const float dx = to.X - from.X;
    Vec3 d = to - from;
    const float len = d.magnitude();
    d = len <= 0.00001f ? Vec3::Zero : d / len;
    const Vec3 turned = dx >= 0.f ? Vec3(-d.Y, d.X, 0.f) : Vec3(d.Y, -d.X, 0.f);
    _curveForce = turned * std::fabs(dx / (fromSize == 0.f ? 1.f : fromSize) / 7.f);
    // The flight's first pose is where it sets off from (every curve of the motion is 0 at its
    // start): the tap frame does not run the motion's code for it.
    pos_ = _from.Pos;
    size_ = _from.Size;
    rot_ = _from.Rotation;
    static const std::string kDropStart = "drop_start";  // every take: the name is made once
    if (hooks_) hooks_->PlaySound(kDropStart);
}

void DropTile::StartUndoMove(bool withEffect) {
    if (withEffect && !_undoParticle.empty() && hooks_) {
        // The burst sits where the tile leaves, just in front of it; the view comes over it.
        const Vec3 at = WorldPosition();
        hooks_->SpawnEffect(_undoParticle, Vec3(at.X, at.Y, at.Z - 0.01f));
        sortingOrderRaise_ = 2;
    }
    const float s = tray_ ? tray_->BodyParentScale() : 1.f;
    const Vec3 parent = tray_ ? tray_->BodyWorldPosition() : Vec3::Zero;
    _from.Pos = (WorldPosition() - parent) / s + Vec3(0.f, 0.f, -5.f);
    const Vec3 tileWorld = (_field && _realTile) ? _field->TileWorldPosition(*_realTile) : Vec3::Zero;
    _to.Pos = (tileWorld - parent) / s + Vec3(0.f, 0.f, -5.f);
    _from.Size = size_;
    _to.Size = (_realTile ? _realTile->fieldScale().X : 1.f) * (_field ? _field->scale().X : 1.f) / s;
    _from.Rotation = rot_;
    _to.Rotation = 0.f;
    _actionState = ActionState::Undo;
    tapEnabled_ = false;
    _timer = 0.f;
    if (hooks_) hooks_->PlaySound("undo_start");
    OrdinaryMotion(0.f);
}

void DropTile::StartDestroying(float delay, int indexFromMatchCenter) {
    _actionState = ActionState::Destroy;
    tapEnabled_ = true;
    _indexFromMatchCenter = indexFromMatchCenter;
    _timer = 0.f;
    // A feature that plays its own removal on the tray tile (a stone) holds the shrink until
    // its animation is over.
    if (!_realTile) return;
    if (!alive_) alive_ = std::make_shared<bool>(true);
    auto finished = std::make_shared<bool>(false);
    const bool held = StartDropTileDestroyAnimation(*_realTile, delay, [this, alive = std::weak_ptr<bool>(alive_), finished] {
        *finished = true;
        if (alive.lock() && _actionState == ActionState::Destroy) _timer = 0.f;
    });
    if (held && !*finished) _timer = -1.f;
}

void DropTile::SlideToNewShelfPos(float toX) {
    const float tolerance = 0.001f * std::max(std::fabs(toX), std::fabs(_shelfPos));
    if (std::fabs(toX - _shelfPos) <= tolerance) return;
    _shelfPos = toX;
    _slideAlongShelfTimer = 0.f;
}

float DropTile::GetFlyRatio() const {
    const float total = Distance(_from.Pos, _to.Pos);
    if (total == 0.f) return 0.f;
    return Distance(pos_, _to.Pos) / total;
}

Vec3 DropTile::WorldPosition() const {
    const float s = tray_ ? tray_->BodyParentScale() : 1.f;
    return (tray_ ? tray_->BodyWorldPosition() : Vec3::Zero) + pos_ * s;
}

void DropTile::OrdinaryMotion(float t) {
    const float e = E(tween::Ease::OutQuad, t);
    const float c = Bump(t);
    pos_ = _from.Pos + (_to.Pos - _from.Pos) * e + Vec3(0.f, _upForce * c, -0.3f * std::sin(kPi * t));
    pos_ += _curveForce * std::sin(kPi * E(tween::Ease::InOutQuad, t));
    size_ = _from.Size + (_to.Size - _from.Size) * std::clamp(E(tween::Ease::InOutQuart, t), 0.f, 1.f) +
            _flightZoom * _from.Size * Bump(t) * 0.5f;
    rot_ = _from.Rotation + (_to.Rotation - _from.Rotation) * t + _rotatedir * 360.f * E(tween::Ease::InOutQuint, t);
}

void DropTile::LastTileMotion(float t) {
    const float f = E(tween::Ease::InOutCubic, E(tween::Ease::OutCubic, t));
    pos_ = _from.Pos + (_to.Pos - _from.Pos) * f;
    pos_.Z -= 0.3f * std::sin(kPi * t);
    size_ = _from.Size + (_to.Size - _from.Size) * std::clamp(E(tween::Ease::InOutQuart, t), 0.f, 1.f) +
            _lastFlightZoom * _from.Size * Bump(t) * 0.5f;
    rot_ = _rotatedir * 360.f * E(tween::Ease::InOutQuint, t);
}

void DropTile::Update(float dt) {
    if (destroyed_) return;
    pos_ = _to.Pos;
    if ((_actionState == ActionState::Static || _actionState == ActionState::MoveFromField) &&
        _slideAlongShelfTimer < 1.f) {
        _slideAlongShelfTimer = std::min(1.f, _slideAlongShelfTimer + 2.5f * dt);
        const float u = _slideAlongShelfTimer;
        _to.Pos.Z = _shelfPos * -0.01f - 5.f;
        _to.Pos.X += (_shelfPos - _to.Pos.X) * u * u * u;
        if (u >= 1.f) {
            _to.Pos.X = _shelfPos;
            _to.Rotation = 0.f;
            rot_ = 0.f;
            size_ = _to.Size;
        }
        pos_ = _to.Pos;
    }
    switch (_actionState) {
        case ActionState::MoveFromField: {
            const float speed = _isLastColored ? _lastFlightSpeed : _flightSpeedToDrop;
            _timer = std::min(_timer + speed * dt, 1.f);
            if (_isLastColored) LastTileMotion(_timer);
            else OrdinaryMotion(_timer);
            if (_timer >= 1.f) {
                if (tray_) tray_->DropFieldReaction(_isLastColored ? "bulk" : "bulk2");
                State(ActionState::Static);
                pos_ = _to.Pos;
                size_ = _to.Size;
                rot_ = 0.f;
                if (hooks_) {
                    hooks_->PlaySound("drop_end");
                    hooks_->Vibrate(5);
                }
                {
                    // Once, and cleared first, as RaiseOnce does: the tray, then the handlers.
                    Event<> handlers = OnCollectMoveFinished;
                    OnCollectMoveFinished.Clear();
                    const bool tell = trayHearsLanding_;
                    trayHearsLanding_ = false;
                    if (tell && tray_) tray_->OnDropTileFinished(_realTile);
                    handlers.Invoke();
                }
            }
            break;
        }
        case ActionState::Destroy: {
            if (_timer < 0.f) break;
            _timer = std::min(_timer + _speedAfterMatch * dt, 1.f);
            const float u = _timer;
            size_ = (1.f - u * u * u) * _to.Size;
            if (u >= 1.f) EndOfRemoval();
            break;
        }
        case ActionState::Undo: {
            _timer = std::min(_timer + _flightSpeedUndo * dt, 1.f);
            OrdinaryMotion(_timer);
            if (_timer >= 1.f) {
                if (_realTile) _realTile->SetActive(true);
                if (tray_) tray_->OnDropTileRemoved(this);
                if (_field && _realTile) _field->MoveTileInStructureFinalizer(_realTile)->Use();
                RaiseOnce(OnUndoMoveFinished);
                if (hooks_) {
                    hooks_->PlaySound("undo_end");
                    hooks_->Vibrate(6);
                }
                State(ActionState::Static);
                destroyed_ = true;
            }
            break;
        }
        default:
            size_ = _to.Size;
            rot_ = 0.f;
            break;
    }
}

void DropTile::EndOfRemoval() {
    State(ActionState::Static);
    if (_indexFromMatchCenter == 0 && _field) _field->EffectMatch3(WorldPosition());
    destroyed_ = true;
}

}  // namespace qb
