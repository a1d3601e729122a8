#pragma once
// A field tile: the board's tile model plus the small timed animations it draws itself with
// (appearance, shade, press-in, wrong-tap shake, reaction bounce, reshuffle flip, move to a new
// place, idle picture motion). Each frame starts from the rest pose; the result is `pose()`,
// which the scene's tile view copies onto its sprites. No engine object is needed to play.
#include <cstdint>
#include <functional>

#include "board/tile/tile_model.h"
#include "core/random/rand.h"
#include "platform/tween/tween.h"

namespace qb {

/// What a tile shows this frame, in the field's local coordinates.
struct TilePose {
    Vec3 position;
    Vec3 scale;
    float rotation = 0.f;      ///< degrees about the depth axis
    float flip = 0.f;          ///< degrees of the reshuffle turn about an axis in the field plane
    float grey = 1.f;          ///< multiplier of every sprite colour
    float picOffsetY = 0.f;    ///< the picture's local offset, tile units
    float picScaleX = 1.f;
    float picScaleY = 1.f;
    float picRotation = 0.f;   ///< degrees
    bool visible = true;       ///< false while the appearance has not begun (scale zero)
};

class Tile final : public TileModel {
public:
    /// The picture's idle motion: the kind the tile's merged style names (Random without one).
    using PicAnim = qb::PicAnim;
    /// Per-frame extra motion (dynamic levels): runs after the tile's own animations with the
    /// seconds since the game started.
    using AnimationDelegateFn = std::function<void(Tile& tile, float time)>;

    // Tuning values.
    float _emersionSpeed = 1.4f;
    float _changeColorSpeed = 2.f;
    float _wrongAnimationSpeed = 4.f;
    float _wrongAnimationAmplitude = 0.1f;
    float _reshuffleSpeed = 2.f;
    float _reshuffleZoom = 0.15f;
    float _reshuffleDivPower = 0.5f;
    float _speedReact = 3.f;

    /// rnd feeds the idle animation's timers; it must outlive the tile.
    Tile(Vec3 position, Vec3 scale, ITileOwner* owner, Rand* rnd);

    /// One frame of dt seconds; time is the seconds since the game started. A tile at rest
    /// only moves its clocks (the board's free tiles mostly are: this runs for each, each frame).
    void Update(float dt, float time) { Step(dt, time, kAskOwner); }
    /// The same, from an owner that tells whether the tile is off its board (removed), which
    /// spares asking it back for each tile each frame.
    void Update(float dt, float time, bool removed) { Step(dt, time, removed ? kRemoved : kOnBoard); }
    const TilePose& pose() const { return pose_; }
    /// Counts the frames whose step worked the pose out again: a view that saw this count has
    /// nothing new to show. A tile at rest keeps it.
    unsigned poseVersion() const { return poseVersion_; }
    /// An effect shows the tile elsewhere for now (a copy in flight): its field view hides.
    bool viewHidden() const { return viewHidden_; }
    void viewHidden(bool value) {
        viewHidden_ = value;
        Touched();
    }
    /// The last step found the tile at rest with no clock of its own running (no idle picture
    /// waiting): until something changes it, stepping it again changes nothing.
    bool CanSleep() const { return atRest_ && !idleWaiting_; }
    /// The pose's local position (written by the dynamic motion).
    Vec3& animatedPosition() {
        restKnown_ = false;
        return pose_.position;
    }
    /// The last step kept the pose: the tile was at rest (asleep or waiting on its idle clock).
    bool steppedAtRest() const { return atRest_; }
    /// The last step found a free tile waiting on its idle picture and nothing else of it
    /// changed since: until its model changes, that clock is all that moves, and its owner may
    /// keep it (`idleClock`) and hand it back before the tile steps again. The appearance
    /// clock it then skips is past its end, where it shows nothing.
    bool WaitsOnIdleClockOnly() const { return atRest_ && restKnown_ && idleWaiting_ && idleChanges_ == changeCount(); }
    float idleClock() const { return _picAnimTimer; }
    void idleClock(float value) { _picAnimTimer = value; }
    /// The idle clock's step, as the tile takes it while it waits.
    static float IdleClockStep(float clock, float dt) { return clock + 1.2f * dt; }

    void AnimationDelegate(AnimationDelegateFn fn) {
        animationDelegate_ = std::move(fn);
        Touched();
    }
    bool HasAnimationDelegate() const { return static_cast<bool>(animationDelegate_); }
    PicAnim picAnimType() const { return _picAnimType; }
    void picAnimType(PicAnim kind) {
        _picAnimType = kind;
        Touched();
    }

    /// The appearance has come to its end: _timerStart + _timerStartAdd >= 1.
    bool IsAppeared() const override;
    /// Appeared and the shade at its target (within 0.001).
    bool IsAnimationDone() const;
    bool IsMoving() const override { return _toTimer < 1.f; }
    bool IsWrongTapRunning() const { return _timerWrong < 1.f; }
    bool IsReacting() const { return _timerReact < 1.f; }
    float tapReactTimer() const { return _tapReactTimer; }
    float reshufflePhase() const { return _reshufflePhase; }

    void TapDownTile() override {
        _tapReactDir = 1.f;
        Touched();
    }
    void TapUpTile() override {
        // Every tap releases every tile: one already released has nothing to tell, and telling
        // would wake the whole board and send every view through its sync.
        if (_tapReactDir < 0.f) return;
        _tapReactDir = -1.f;
        Touched();
    }
    /// Starts the shake along v unless one is running.
    void WrongTap(Vec3 v) override;
    /// Always restarts the bounce.
    void React(Vec3 v, float speed) override;
    void RepositionToTop(Vec3 v, PromisePtr promise, bool immediate) override;
    void ShuffleWith(ITile* tileB, float phaseA, float phaseB) override;

    /// Jumps every running animation to its end (tests, level tools).
    void FinishAppearance() {
        _timerStart = 1.f - _timerStartAdd;
        Touched();
    }

private:
    void Appearance(Vec3 restPos, Vec3 restScale);
    void PictureIdle(float dt);
    /// The step of a tile at rest: its pose stays, only the clocks move. False when it must be
    /// worked out in full.
    enum Placement : int { kAskOwner = -1, kOnBoard = 0, kRemoved = 1 };
    void Step(float dt, float time, Placement placement) {
        atRest_ = StepAtRest(dt, placement);
        restKnown_ = atRest_;
        if (!atRest_) StepInFull(dt, time);
    }
    bool AvailableAs(Placement placement) const {
        if (placement == kAskOwner) return TileModel::IsAvailable();
        return placement == kOnBoard && darkColorTo() > kDarkColorTile && owner();
    }
    bool StepAtRest(float dt, Placement placement) {
        // A free tile waiting on its idle picture, with nothing of its own or of its model changed
        // since the last step found it so: only its clocks move (most of the board, each frame).
        if (restKnown_ && idleWaiting_ && idleChanges_ == changeCount() && AvailableAs(placement))
            return StepIdleClocks(dt);
        // At rest: appeared, shade at its target, nothing running, and the pose is the rest pose
        // of the tile's place and size as they are now (a step in full would give it again).
        // The tile's own clocks and pose are checked only after something of its own changed;
        // what the model's setters change (they tell the field, not the tile) every time.
        if (!restKnown_ && !OwnStateAtRest()) return false;
        const TilePose& p = pose_;
        if (_timerStart < 1.f || darkColor() != darkColorTo() || p.grey != darkColor() ||
            !(p.position == TileModel::fieldPosition()) || !(p.scale == TileModel::fieldScale()))
            return false;
        // The picture's idle motion (free tiles only): a special one always moves; the others
        // wait on their timer, which must run every frame, and stands still while ambient
        // loops rest (as PictureIdle does).
        idleWaiting_ = false;
        if (_picAnimType != PicAnim::Disabled && AvailableAs(placement)) {
            if (_picAnimType == PicAnim::Special) return false;
            idleChanges_ = changeCount();
            return StepIdleClocks(dt);
        }
        _timerStart += dt * _emersionSpeed;
        return true;
    }
    bool StepIdleClocks(float dt) {
        if (!tween::Tweens::AmbientResting()) {
            const float next = IdleClockStep(_picAnimTimer, dt);
            if (next >= 0.f) {
                idleWaiting_ = false;
                return false;
            }
            _picAnimTimer = next;
        }
        idleWaiting_ = true;
        _timerStart += dt * _emersionSpeed;
        return true;
    }
    bool OwnStateAtRest() const;
    void StepInFull(float dt, float time);
    /// Every change to the tile's own clocks and pose goes through here: the next rest step
    /// checks them all again before it trusts the pose.
    void Touched() {
        restKnown_ = false;
        Changed();
    }

    Rand* rnd_;
    TilePose pose_;
    unsigned poseVersion_ = 0;
    AnimationDelegateFn animationDelegate_;
    bool firstFrame_ = true;
    bool viewHidden_ = false;
    bool atRest_ = false;
    // The last step was at rest and nothing of the tile's own has changed since: its clocks and
    // pose need no checking, only what others can change (place, size, shade).
    bool restKnown_ = false;
    bool idleWaiting_ = false;  // at rest, the idle picture's timer running
    unsigned idleChanges_ = 0;  // the model's change count when idleWaiting_ was last found
    float _timerStart = 0.f;
    float _timerStartAdd = 0.f;
    float _timerWrong = 1.f;
    Vec3 _vectorWrong{1.f, 0.f, 0.f};
    float _timerReact = 1.f;
    Vec3 _vectorReact;
    float _reshufflePhase = 1.f;
    Vec3 _vectorTo;
    float _toTimer = 1.f;
    float _tapReactTimer = 0.f;
    float _tapReactDir = -1.f;
    float _picAnimTimer = -50.f;
    PicAnim _picAnimType = PicAnim::Random;
    float _specialAnimTimer = 0.f;
    float _specialAwake = 1.f;  ///< the special motion's strength, down to 0 while ambient loops rest
    float specialRate_ = 1.f;
};

}  // namespace qb
