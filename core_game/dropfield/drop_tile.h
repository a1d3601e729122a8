#pragma once
// The tile shown in the tray for one field tile, from its take to its match, destruction or
// give-back: the flight in, the slide along the slots, the shrink and the flight back. Positions
// are local to the tray's body, sizes uniform scales, depth the third axis (smaller is nearer).
#include <functional>
#include <memory>
#include <string>

#include "board/tile/tile_style.h"
#include "core/base/event.h"
#include "core/random/rand.h"
#include "core_game/dropfield/flying_item.h"
#include "core_game/field/tile.h"

namespace qb {

class DropFieldCollector;
class Field;
class ICoreGameHooks;

class DropTile final : public IFlyingItem {
public:
    enum class ActionState : int { Static = 0, MoveFromField = 1, MoveFromDropPlace = 2, Destroy = 3, Undo = 4 };

    struct PhysicData {
        Vec3 Pos;
        float Size = 0.f;
        float Rotation = 0.f;  ///< degrees about the depth axis
        void Set(Vec3 pos, float size, float rotation) {
            Pos = pos;
            Size = size;
            Rotation = rotation;
        }
    };

    // Tuning (template values), the same for every tray tile: kept out of the object a take
    // makes and writes.
    static constexpr float _deflectionForceInFlight = 0.7f;
    static constexpr float _rotationProbability = 0.f;
    static constexpr float _flightSpeedToDrop = 2.5f;
    static constexpr float _flightSpeedUndo = 1.5f;
    static constexpr float _speedAfterMatch = 4.f;
    static constexpr float _flightZoom = 0.5f;
    static constexpr float _upForce = 0.f;
    static constexpr float _lastFlightSpeed = 5.f;
    static constexpr float _lastFlightZoom = 1.f;
    /// The effect that bursts where a tile sets off back to the field (empty: none).
    static inline const std::string _undoParticle = "✨";

    DropTile(DropFieldCollector* tray, Field* field, ICoreGameHooks* hooks, Rand* rnd);
    ~DropTile() override;
    DropTile(const DropTile&) = delete;
    DropTile& operator=(const DropTile&) = delete;

    Tile* RealTile() const { return _realTile; }
    /// Takes the tile and follows its look from now on (the old tile's is no longer followed).
    void RealTile(Tile* tile);
    /// Takes the back and the picture of a style shaped like a tray tile's; others change nothing.
    void SetStyle(StyleInstance& style);
    /// The look taken from the real tile (null: none given).
    const SpritePtr& backSprite() const {
        CatchUpLook();
        return back_;
    }
    const SpritePtr& pictureSprite() const {
        CatchUpLook();
        return picture_;
    }
    std::string Color() const { return _realTile ? _realTile->Color() : std::string(); }

    ActionState State() const { return _actionState; }
    void State(ActionState state);
    bool IsStatic() const { return _actionState != ActionState::MoveFromField && _actionState != ActionState::Undo; }
    bool IsUndoing() const { return _actionState == ActionState::Undo; }
    /// The tap component (the undo offer on a tap).
    bool tapEnabled() const { return tapEnabled_; }
    void SetEnable(bool value) { tapEnabled_ = value; }

    void StartCollectMove(Vec3 from, float fromRot, float fromSize, Vec3 to, float toSize, bool isLastColored);
    void StartUndoMove(bool withEffect);
    void StartDestroying(float delay, int indexFromMatchCenter);
    void SlideToNewShelfPos(float toX);
    float shelfPos() const { return _shelfPos; }
    /// Remaining distance to the target over the whole flight's distance.
    float GetFlyRatio() const override;

    /// The start after activation: chooses the spin of ordinary flights.
    void Start();
    /// One frame; nothing while the core screen is paused (the caller does not call it).
    void Update(float dt);

    /// The pose this frame, local to the tray's body.
    Vec3 localPosition() const { return pos_; }
    float localSize() const { return size_; }
    float localRotation() const { return rot_; }
    const PhysicData& to() const { return _to; }
    /// The view is gone (its object destroyed); the tray drops it at the end of its frame.
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }
    bool isLastColored() const { return _isLastColored; }
    /// Added to the view's drawing order: a flight back with its burst is drawn over it.
    int sortingOrderRaise() const { return sortingOrderRaise_; }

    /// The tray hears the landing of this flight (before OnCollectMoveFinished's handlers),
    /// without a handler of its own to make for every take.
    void TellTrayOnLanding() { trayHearsLanding_ = true; }
    Event<> OnCollectMoveFinished;
    Event<> OnUndoMoveFinished;

private:
    void FollowLook(const TileStyle& merged) const;
    /// The real tile's look as of its latest style change. The view reads the tile's style
    /// version instead of listening to its changes: a take subscribes nothing.
    void CatchUpLook() const {
        if (_realTile && _realTile->StyleVersion() != lookVersion_) FollowLatestLook();
    }
    void FollowLatestLook() const;
    void OrdinaryMotion(float t);
    void LastTileMotion(float t);
    void EndOfRemoval();
    Vec3 WorldPosition() const;

    DropFieldCollector* tray_;
    Field* _field;
    ICoreGameHooks* hooks_;
    Rand* rnd_;
    Tile* _realTile = nullptr;
    mutable unsigned lookVersion_ = 0;  ///< the real tile's style version the look follows
    mutable SpritePtr back_, picture_;
    PhysicData _from, _to;
    float _timer = 0.f;
    float _slideAlongShelfTimer = 1.f;
    float _shelfPos = 0.f;
    float _rotatedir = 0.f;
    float _divpower = 0.f;
    int _indexFromMatchCenter = -1;
    ActionState _actionState = ActionState::Static;
    Vec3 _curveForce;
    bool _isLastColored = false;
    bool tapEnabled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool trayHearsLanding_ = false;
    // A removal a feature plays on this tile may end after it: the handler checks this (made
    // with the first removal, not with every take).
    std::shared_ptr<bool> alive_;
    int sortingOrderRaise_ = 0;
    Vec3 pos_;
    float size_ = 0.f;
    float rot_ = 0.f;
};

}  // namespace qb
