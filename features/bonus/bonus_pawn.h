#pragma once
// The pawn a bonus tile turns into when it is used or discarded: the tile hides, the pawn flies
// to a target and fires the bonus's action on landing, or shrinks away on the spot. The model
// (SpecialTilePawn) keeps the flight's clock and marks; the engine object that draws it and the
// effects it leaves live with the view, behind IBonusPawnHost.
#include <functional>
#include <memory>

#include "board/field/field_interfaces.h"
#include "board/framework/tile_feature_listener.h"
#include "board/tile/tile_interfaces.h"
#include "core/values/vec.h"

namespace qb {

/// What a feature asks of its pawn.
class IBonusPawn {
public:
    virtual ~IBonusPawn() = default;
    /// The flight end, in the coordinates of the pawn's parent (the field's tile container).
    virtual void TargetFieldPos(Vec3 target) = 0;
    /// Remembers the action; when idle, the flight starts. The action runs on landing.
    virtual void Activate(std::function<void()> action) = 0;
    /// When idle: keeps still for pauseBefore seconds, then shrinks away unspent.
    virtual void Destroy(float pauseBefore) = 0;
};

/// Makes pawns from tiles (TileToSpecialTile). The view layer provides the engine version; tests
/// and the solver use a model one.
class IBonusPawnFactory {
public:
    virtual ~IBonusPawnFactory() = default;
    /// Hides the tile and puts a pawn in its place, flight end at target; null for no tile.
    virtual IBonusPawn* TileToSpecialTile(ITile* tile, Vec3 target) = 0;
};

/// What the pawn model tells its view while it flies and when it ends.
class IBonusPawnHost {
public:
    virtual ~IBonusPawnHost() = default;
    /// Progress crossed 0.95: the landing effect (a vibration of 8 ms in any case).
    virtual void SpawnEffect() {}
    /// Progress crossed 0.75: the ripple at the flight end.
    virtual void SpawnRipple(Vec3 /*target*/) {}
    /// Landed: the "bulk2" reaction; the action runs after this.
    virtual void Landed() {}
    /// Shrunk away unspent: the leftover effect, a vibration of 8 ms, 100 points at the pawn.
    virtual void Dissolved() {}
    /// The bonus is spent, landed (after its action) or dissolved: the analytics count.
    virtual void Collected() {}
    /// The pawn's object is to be destroyed at the end of the frame.
    virtual void Finished() {}
};

/// The pawn's flight model: state, progress and the marks at 0.75, 0.95 and 1.
class SpecialTilePawn final : public IBonusPawn {
public:
    enum class State : int { Idle = 0, Active = 1, Destroy = 2 };

    float _deflectionForceInFlight = 0.7f;
    float _flightSpeed = 2.5f;  // progress per second
    float _flightZoom = 0.5f;

    explicit SpecialTilePawn(IBonusPawnHost* host = nullptr) : host_(host) {}

    void TargetFieldPos(Vec3 target) override { _toPos = target; }
    void Activate(std::function<void()> action) override;
    void Destroy(float pauseBefore) override;

    /// The first frame: the attached place and size, and this flight's sideways swing, drawn by
    /// the caller uniformly in [-_deflectionForceInFlight, +_deflectionForceInFlight] (clamped to it).
    void Begin(Vec3 localPosition, float localScaleX, float divpower);
    /// One frame of dt seconds; nothing while the core is paused.
    void Update(float dt, bool paused);

    State state() const { return _state; }
    float progress() const { return _t; }
    bool finished() const { return finished_; }
    Vec3 fromPos() const { return _fromPos; }
    Vec3 toPos() const { return _toPos; }
    float rotateDir() const { return _rotatedir; }
    float divpower() const { return _divpower; }
    /// Local position, uniform scale and z turn (degrees) at the current progress. Idle and
    /// shrinking, the pawn stays where it was attached.
    Vec3 Position() const;
    float Scale() const;
    float Rotation() const;

private:
    IBonusPawnHost* host_;
    Vec3 attachedPos_;
    Vec3 _fromPos;
    Vec3 _toPos;
    float _fromSize = 1.f;
    float _toSize = 0.5f;
    float _t = 0.f;
    State _state = State::Idle;
    float _rotatedir = -1.f;
    float _divpower = 0.f;
    std::function<void()> _activator;
    bool finished_ = false;
};

/// Pickaxe activations pass over every bonus tile. The pickaxe's algorithm is known here by its
/// registry name, as the regular tile knows it.
bool IsPickaxReason(const ActivateReason* reason);

/// Flies the tile's pawn to target and runs onFinish on landing, holding the field's state lock
/// keyed by the tile until then (released with fieldModified, also when onFinish throws). Without
/// a pawn the tile hides and onFinish runs at once.
void FlyBonusTile(IField* field, ITile* tile, IBonusPawnFactory* pawns, Vec3 target, std::function<void()> onFinish);
/// As FlyBonusTile, but on landing the lock is released only in the first frame in which condition
/// holds (the field keeps the condition).
void FlyBonusTileUntil(IField* field, ITile* tile, IBonusPawnFactory* pawns, Vec3 target, std::function<void()> onFinish,
                       std::function<bool()> condition);
/// The tile's pawn (TileToSpecialTile); without a factory or a pawn the tile hides and null is returned.
IBonusPawn* MakeBonusPawn(ITile* tile, IBonusPawnFactory* pawns);
/// Lets the tile's pawn shrink away unspent after delay seconds; without a pawn the tile just hides.
void DissolveBonusTile(ITile* tile, IBonusPawnFactory* pawns, float delay);

}  // namespace qb
