#pragma once
// The play field of the core scene: it owns the level being played, the spawned tiles and the
// tray, and runs the game on them frame by frame: availability, taps and swipes, collection and
// undo in the level structure, move counting, combos and score, the win and the loss. Every move
// enters as a tap value (`TapMove`), so the player's touches, replays and scripted play drive the
// same code. The field is a plain object; the core scene's driver calls Awake, Start and Update.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/field/field_interfaces.h"
#include "board/framework/tile_event_observer.h"
#include "board/framework/tile_feature_listener.h"
#include "board/locks/state_lockers.h"
#include "board/tile/tile_view_constants.h"
#include "core/random/rand.h"
#include "core_game/dropfield/drop_field_collector.h"
#include "core_game/field/core_game_hooks.h"
#include "core_game/hud/stars_bar.h"
#include "levels/packs/level_pack.h"
#include "levels/spawner/level_spawner.h"
#include "core_game/field/tap_zone.h"
#include "core_game/field/tile.h"
#include "core_game/field/tile_tap_behaviour.h"
#include "levels/structure/level_structure.h"
#include "model/bot/bot_components.h"
#include "model/types/forward.h"
#include "platform/tween/tween.h"

namespace qb {

namespace engine {
class Transform;
}
class IDevoVarizSettings;

/// One touch as the field reads it: a phase and where it is, or the tile it names directly.
struct TapMove {
    enum class Phase : int { Down = 0, Move = 1, Up = 2 };
    Phase phase = Phase::Down;
    /// The touch in screen pixels and on the field's plane in world units (the tap rectangle
    /// reads the world point).
    Vec2 screen;
    Vec2 world;
    /// >= 0: the touch lands on this tile of the field's list and on nothing else (solver,
    /// replays, scripted play); the screen point is not checked against the tap rectangle then,
    /// but an empty rectangle still stops it.
    int tileIndex = -1;

    static TapMove OnTile(int index, Phase phase = Phase::Down) {
        TapMove m;
        m.phase = phase;
        m.tileIndex = index;
        return m;
    }
    static TapMove At(Vec2 screen, Vec2 world, Phase phase) {
        TapMove m;
        m.phase = phase;
        m.screen = screen;
        m.world = world;
        return m;
    }
    bool operator==(const TapMove&) const = default;
};

/// Where the scene places the field and what the camera shows.
struct FieldPlacement {
    float orthographicSize = 5.f;
    float aspect = 9.f / 16.f;
    /// The top of the safe area, as a world y.
    float safeAreaTop = 5.f;
    /// Local y of the power-up panel (above the tray) and of the tray object.
    float panelY = 3.9f;
    float trayY = -3.6f;
    /// The field's world x and z.
    float x = 0.f;
    float z = 0.f;
};

/// A turn about z, its cosine and sine worked out once (a touch tests many tiles with one turn).
struct FieldTurn {
    explicit FieldTurn(float degrees);
    Vec3 operator()(Vec3 v) const { return turned ? Vec3{v.X * c - v.Y * s, v.X * s + v.Y * c, v.Z} : v; }
    bool turned;
    float c = 1.f, s = 0.f;
};

/// Whether a touch falls in a tile's rectangle: the tile's pose placed by the field (at, scaled,
/// turned), the rectangle upright in world units. A cheap look in the field's own units first
/// sets aside the tiles the touch is surely far from; only the rest get the exact test.
class TouchHitTest {
public:
    TouchHitTest(Vec2 touch, Vec3 at, Vec3 scale, float degrees);
    bool Hits(const TilePose& pose) const { return !SurelyMisses(pose) && HitsExactly(pose); }
    /// The rectangle test itself (what Field::TileWorldPosition and TileWorldHalfSize give).
    bool HitsExactly(const TilePose& pose) const;
    /// True only where HitsExactly is false: a bound on the rectangle's reach, with room for
    /// rounding. NaNs never set a tile aside. A tile scaled below zero on an axis has a
    /// rectangle nothing falls in, so its scale is taken as it is (no absolute value).
    bool SurelyMisses(const TilePose& pose) const {
        return SurelyMisses(pose.position.X, pose.position.Y, pose.scale.X, pose.scale.Y);
    }
    bool SurelyMisses(float x, float y, float sx, float sy) const {
        return std::fabs(local_.X - x) > sx * own_ + sy * crossX_ + slackX_ ||
               std::fabs(local_.Y - y) > sy * own_ + sx * crossY_ + slackY_;
    }
    /// True only where SurelyMisses is true for every tile whose centre lies in [x0, x1] x
    /// [y0, y1] and whose scales are at most sx and sy (the reach grows with the scale).
    bool SurelyMissesAll(float x0, float x1, float y0, float y1, float sx, float sy) const {
        const float reachX = sx * own_ + sy * crossX_ + slackX_;
        const float reachY = sy * own_ + sx * crossY_ + slackY_;
        return x0 - local_.X > reachX || local_.X - x1 > reachX || y0 - local_.Y > reachY || local_.Y - y1 > reachY;
    }

private:
    Vec2 touch_;
    Vec3 at_, scale_;
    FieldTurn turn_;
    // The touch in the field's own units and the reach per unit of the tile's scale.
    Vec2 local_;
    float own_ = 0.f, crossX_ = 0.f, crossY_ = 0.f, slackX_ = 0.f, slackY_ = 0.f;
};

class Field final : public IField, public ITileOwner {
public:
    enum class FieldState : std::int32_t {
        Initialize = 0, Appear = 1, Active = 2, Locked = 3, WaitForAction = 4, WaitForDropField = 5,
        WaitForComplete = 6, Complete = 7, WaitForFail = 8, Failed = 9, WaitForRecover = 10, Closed = 11,
    };
    enum class LevelFinishResult : int { Win = 0, Lose = 1, Leave = 2, Restart = 3, CloseGame = 4 };

    // Tuning (scene values).
    int _showPowerUpsFromLevel = 3;
    int _showCatFromLevel = 4;
    int _showStarsBarFromLevel = 4;
    float _maxTileSize = 0.285f;
    float _automoveSpeed = 0.27f;

    /// Half the tile's side in tile units: the tile art is 2.44 units across at scale 1.
    static constexpr float kTileHalfExtent = TileViewConstants::TilePositionConvert * 0.5f;

    /// packs: where levels are found by pack name; settings: the core settings (both not owned).
    Field(const ILevelPacks* packs, const IDevoVarizSettings* settings, ICoreGameHooks* hooks = nullptr);
    ~Field() override;
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    /// The shared event queue of every tile's listeners; made anew each time a field wakes.
    static TileFeatureActions* EventQueue();

    /// Makes the event queue; field tiles get the regular feature view from now on.
    void Awake();
    /// Level set-up: the tray, the level, the thresholds. Generation failures propagate.
    void Start(const FieldPlacement& placement, const DropFieldCollector::Placement& tray);
    /// One frame of dt seconds (nothing while the core screen is paused).
    void Update(float dt);
    /// The frame's field, tiles and tray in that order: what the scene's objects do in a frame.
    void Step(float dt);
    /// Queues a touch for the next frame's input reading.
    void Tap(const TapMove& move) { pendingTaps_.push_back(move); }

    // Level choice, before Start.
    void LevelsPackName(const std::string& name) { _levelsPackName = name; }
    std::string LevelsPackName() const;
    void LevelIndex(int index) { _levelIndex = index; }
    int LevelIndex() const { return _levelIndex; }
    /// Replaces the "--levelseed" launch argument (tests, replays).
    void LevelSeed(std::int32_t seed) { forcedSeed_ = seed; hasForcedSeed_ = true; }
    bool IsRegularLevel() const { return LevelsPackName() == "Levels"; }
    static bool Paused;

    // State.
    FieldState State() const { return _state; }
    /// Every change goes through here: entering or leaving Active switches the tap zone.
    void State(FieldState state);
    FieldState UnlockedState() const { return _unlockedState; }
    bool IsActive() const { return _state == FieldState::Active; }
    bool IsAppearing() const { return _state < FieldState::Active; }
    bool IsFailed() const { return _state == FieldState::Failed; }
    bool IsFirstMoveDone() const { return _bFirstMoveDone; }
    TapZone& tapZone() { return tapZone_; }

    // IFieldBase
    const std::vector<ITile*>& Tiles() const override { return tileList_; }
    bool AcquireStateLock(const void* locker) override;
    bool ReleaseStateLock(const void* locker, bool fieldModified) override;
    bool ReleaseStateLockOnCondition(const void* locker, std::function<bool()> condition) override;
    int GetLayer(ITile* tile) override;
    std::vector<ITile*> GetNeighbours(ITile* tile) override;
    PromisePtr MoveTileInStructureFinalizer(ITile* tile) override;
    ITileCollector* ShelfCollector() override { return collector_.get(); }
    std::vector<ITileCollector*> Collectors() override { return _collectors; }
    void ActivateTile(ITile* tile, const ActivateReason* reason) override;
    bool CheckLevelComplete() override;
    void SkipLevelFailed(const std::function<void()>& proc) override;
    bool IsLevelRecovering() override { return _oneMoveNoCheckFail && _state == FieldState::Failed; }
    void Collect(ITileModel* tile) override;
    void DestroyTile(ITileModel* tile) override;
    ITileCollector* GetCollectorTileIn(ITileModel* tile) override;

    // IFieldView
    bool IsReshuffleStatic() override;
    Vec3 position() const override { return worldPos_; }
    Vec3 scale() const override { return worldScale_; }
    Limits xLimits() const override { return _xlimit; }
    Limits yLimits() const override { return _ylimit; }
    void BringTileToTop(ITile* tile) override;
    void FieldReaction(const std::string& effectName, float power) override;

    // IField
    /// Robot moves are queued and not paused.
    bool IsRobotPlay() const override { return _robotMovesQueue.has_value() && _robotMovesEnable; }
    const ILevel* CurrentLevel() const override { return level_; }
    IReadOnlyLevelStructure* CurrentLevelStructure() override { return structure_.get(); }
    const LevelRuntimeBalance* CurrentBalance() const override { return level_ ? &balance_ : nullptr; }

    // ITileOwner
    int IndexOf(const ITileModel* tile) const override;
    bool IsRemoved(const ITileModel* tile) const override;
    bool IsRemovedAt(const ITileModel* tile, int indexHint) const override;
    void TileChanged(const ITileModel* tile, int indexHint) override;
    std::vector<ITileModel*> GetNeighbours(ITileModel* tile) override;
    std::vector<ITileModel*> GetParents(ITileModel* tile) override;
    std::vector<ITileModel*> GetChilds(ITileModel* tile) override;
    std::vector<ITile*> GetParents(ITile* tile);
    std::vector<ITile*> GetChilds(ITile* tile);

    // Presentation.
    Vec3 FieldCenter() const { return _fieldCenter; }
    /// The tile's place this frame in world units (the field's pose applied to the tile's pose).
    Vec3 TileWorldPosition(const Tile& tile) const;
    /// The tile's collider half-size in world units.
    Vec2 TileWorldHalfSize(const Tile& tile) const;
    float rotation() const { return worldRot_; }
    /// Places the safe-area objects: their world y offset (5 - top + aspect correction).
    static float SafeAreaShift(float safeAreaTop, float aspect);
    /// Moves each screen-edge object (null ones skipped) down by SafeAreaShift, in world y.
    static void PlaceSafeAreaObjects(const std::vector<engine::Transform*>& objects, float safeAreaTop, float aspect);
    /// Tiles' extent in the field's own unscaled coordinates.
    void MeasureTiles();
    void FitField(const FieldPlacement& placement);

    // Taps and scoring.
    /// The tap effect, sound and click of the field's tiles.
    TileTapBehaviour& tapBehaviour() { return tapBehaviour_; }
    /// Frames played since the level started.
    long FrameNumber() const { return frame_; }
    void ResetTap();
    bool WillBreakCombo(Tile& tile);
    void EffectMatch3(Vec3 position);
    void AddScore(int addscore, Vec3 position, int numcombo);
    /// The tray matched three of a colour.
    void OnTrayMatch(const std::string& colour);
    int Score() const { return _curScore; }
    int NumCombo() const { return _numCombo; }
    int AfterMatchCount() const { return _afterMatchCount; }
    int HowManyStars() const;
    struct StarThresholds {
        int one, two, three;
        bool operator==(const StarThresholds&) const = default;
    };
    static StarThresholds ComputeStarThresholds(int tileCount, int levelIndex, int showStarsBarFromLevel);
    StarThresholds Thresholds() const { return {_score1stars, _score2stars, _score3stars}; }
    /// Match sound index for a combo count (i = numCombo - 1; long combos cycle the last six).
    static int MatchSoundIndex(int numCombo, int soundCount);

    // Flow.
    void MadeOneMove();
    /// The indices of the tiles with end-of-turn or softlock listeners, ascending; rebuilt
    /// only when such listeners came or went somewhere.
    const std::vector<int>& TurnTiles();
    /// Some tile has a listener that hears restructures (asked again only when such listeners
    /// came or went somewhere).
    bool TilesHearRestructure();
    /// The mascot drops a tile (see ICoreGameHooks::StartCatDropAnimation).
    bool StartCatDropAnimation(std::function<void()> onCatDrop, Vec3& tilePosition) {
        return hooks_->StartCatDropAnimation(std::move(onCatDrop), tilePosition);
    }
    void ContinueGameAfterFailed();
    void LevelFinishGracefully(LevelFinishResult result);
    int MovesMade() const { return moves_; }
    float Time() const { return _timer; }

    // Power-ups: 0 undo, 1 shuffle, 2 hint, 3 drop-3. A chosen power-up parks the field in
    // WaitForAction while its icon flies; applying it brings the field back to Active.
    static constexpr Vec3 kNotPossible{-100.f, -100.f, -100.f};
    /// Parks the field in WaitForAction (the type is not used).
    void WaitForPowerUp(int type);
    /// Where the power-up's effect would fly to (world units), or kNotPossible.
    Vec3 IsPowerUpPossible(int type);
    /// Applies the power-up; false (and nothing changed) for an unknown type.
    bool PowerUpGo(int type);
    void ReshuffleField();
    void HintPowerup(const std::string& color);
    void SetShelfDrop3();
    /// The last tile of the list, or null for an empty list.
    Tile* GetTopTile() const;
    /// From the end of the list, the first tile that is not coloured; null when none.
    Tile* GetTopSpecialTile() const;
    /// A uniform pick among the active (available) tiles; null when there is none.
    Tile* GetRandomTile(bool nospecial);
    Tile* GetRandomAvailableTile(bool nospecial);
    // Robot play: solver moves played on this field one tap at a time, `_automoveSpeed` apart.
    /// Queues the moves (the last one is played first) and makes the first tap due at once.
    void SetRobotPlay(const std::vector<ResultsComponent::Move>& moves);
    /// Moves are queued (paused or not).
    bool HasRobotMoves() const { return _robotMovesQueue.has_value(); }
    /// Moves still queued; 0 without robot play.
    int RobotMovesLeft() const { return _robotMovesQueue ? static_cast<int>(_robotMovesQueue->size()) : 0; }
    /// Pauses or resumes the queued moves; returns true when they now play.
    bool RobotPauseToggle();
    /// Stops robot play and drops the queue.
    void ResetRobotPlay();
    /// Hands this level to the bot: the structure of the field's tiles with their feature data
    /// and the current balance as its state data, and the tray as its collector state.
    void AddLevelInfo(ZRCRobotEntity& e);
    /// The field-list indices of the tiles in the tray, in tray order.
    std::vector<int> CollectorTilesIndexes() const;
    /// Instant win: every tile leaves and the stars bar shows `stars`.
    void Cheat_DestroyTiles(int stars);
    StarsBar& starsBar() { return starsBar_; }
    const StarsBar& starsBar() const { return starsBar_; }

    // The tray.
    qb::DropFieldCollector& Tray() { return *collector_; }
    const qb::DropFieldCollector& Tray() const { return *collector_; }
    /// The player brought an extra slot (read when the emitter's console variable is on).
    void ExtraSlotAtStart(bool value) { extraSlotAtStart_ = value; }
    Tile* GetTile(int index) const { return index >= 0 && index < static_cast<int>(_tiles.size()) ? _tiles[index].get() : nullptr; }
    int TileCount() const { return static_cast<int>(_tiles.size()); }
    /// Indices in sibling order (the last is on top for touches).
    const std::vector<int>& SiblingOrder() const { return siblingOrder_; }
    /// Runs the availability pass now.
    void CheckTilesIntersectNow();
    void CheckTilesIntersect() { _bCheckTilesIntersect = true; }
    void FieldModified();
    Rand& fxRandom() { return fxRand_; }
    /// The tiles whose look may have changed since the view last cleared the list: stepped in
    /// full, or changed in the model. A tile at rest and untouched is not in it.
    const std::vector<int>& ViewChangedTiles() const { return viewChanged_; }
    void ClearViewChangedTiles();
    /// Off: every waiting tile steps its idle clock itself (tests compare the two).
    void KeepIdleClocks(bool keep) {
        WakeAll();
        keepIdleClocks_ = keep;
    }
    /// A tile that rested with nothing of its own running is not stepped until it changes.
    bool IsTileAsleep(int index) const {
        return index >= 0 && index < static_cast<int>(tileAsleep_.size()) && tileAsleep_[static_cast<std::size_t>(index)];
    }
    /// The scene's sounds, vibration and reports (never null: a field without a scene has quiet ones).
    ICoreGameHooks& hooks() const { return *hooks_; }
    const Rand& seedRandom() const { return _seed; }

private:
    void LoadLevel();
    /// Loads and generates the level of `number`; false with the reason when it can't be played.
    bool TryLoadLevel(ILevelsPack& pack, int number, std::string& problem);
    void GenerateLevel(int repetitionCount);
    LevelTuningSettings TuningSettings() const;
    void UnlockState(bool fieldModified);
    void HandleStateLocks();
    void CheckFail();
    void RobotMove(float dt);
    void ReadTouches();
    void CheckTap(const TapMove& move);
    /// Releases the tiles pressed by earlier touches (Tile::TapUpTile).
    void ReleasePressedTiles();
    bool TapDownTake(Tile& tile);
    bool SwipeTake(Tile& tile);
    bool TapToTile(Tile& tile);
    void UpdateCombo(Tile& tile);
    void MoveInStructure(int index, bool removeNotAdd);
    void Restructure(int index, const std::vector<int>& oldSet, const std::vector<int>& newSet);
    void UpdateReactions(float dt);
    ITile* TileAt(int index) const { return tileList_[index]; }
    void ScoreWidgetText();

    const ILevelPacks* packs_;
    const IDevoVarizSettings* settings_;
public:
    const IDevoVarizSettings* settings() const { return settings_; }

private:
    ICoreGameHooks* hooks_;
    ICoreGameHooks noHooks_;

    std::unique_ptr<ILevelReference> _levelReference;
    const Level* level_ = nullptr;
    LevelRuntimeBalance balance_;
    std::shared_ptr<LevelStructureMutable> structure_;
    std::vector<std::unique_ptr<Tile>> _tiles;
    // Per tile: awake, asleep (not stepped until it changes) or waiting on its idle clock only,
    // which the field then keeps in idleClock_ (a dense walk instead of a visit to each tile);
    // and listed in viewChanged_.
    enum Rest : std::uint8_t { kAwake = 0, kAsleep = 1, kIdleClock = 2 };
    std::vector<std::uint8_t> tileAsleep_;
    std::vector<float> idleClock_;
    // Each tile's pose position and scale in the plane, copied whenever its step worked the pose
    // out again: the touch's first pass reads these instead of visiting every tile.
    struct PlaneBox {
        float x, y, sx, sy;
    };
    std::vector<PlaneBox> planeBoxes_;
    void CopyPlaneBox(std::size_t index) {
        const TilePose& p = _tiles[index]->pose();
        planeBoxes_[index] = {p.position.X, p.position.Y, p.scale.X, p.scale.Y};
        if (index / kBoxGroup < boxGroups_.size()) GrowBoxGroup(index / kBoxGroup, planeBoxes_[index]);
    }
    // The boxes of kBoxGroup tiles of consecutive index at a time: where they lie and the largest
    // scales. A touch passes over a group it is surely far from without reading its boxes. The
    // bounds only grow as tiles move; a tile that comes to rest tightens its group again.
    struct BoxGroup {
        float x0, x1, y0, y1, sx, sy;
        bool loose = false;  // grew since it was last worked out from its boxes
    };
    static constexpr std::size_t kBoxGroup = 8;
    std::vector<BoxGroup> boxGroups_;
    bool orderIsIndex_ = false;  // siblingOrder_[k] == k: the groups follow the touch's order
    static void GrowBoxGroup(BoxGroup& g, const PlaneBox& b);
    void GrowBoxGroup(std::size_t group, const PlaneBox& b) { GrowBoxGroup(boxGroups_[group], b); }
    void TightenBoxGroup(std::size_t group);
    void TightenBoxGroupOf(std::size_t index) {
        if (index / kBoxGroup < boxGroups_.size() && boxGroups_[index / kBoxGroup].loose) TightenBoxGroup(index / kBoxGroup);
    }
    bool keepIdleClocks_ = true;
    void Wake(std::size_t index);
    std::vector<std::uint8_t> viewChangedMark_;
    std::vector<int> viewChanged_;
    void WakeAll();
    void MarkViewChanged(int index);
    std::vector<ITile*> tileList_;
    std::unordered_map<const ITileModel*, int> indexOf_;
    std::vector<int> siblingOrder_;
    // Tiles a touch pressed and no later touch released yet (indices, any order).
    std::vector<int> pressed_;
    std::vector<int> turnTiles_;
    std::vector<ITileEvents::Action> turnActions_;  // MadeOneMove's list, kept for its capacity
    bool turnActionsBusy_ = false;
    // What the last availability pass saw: the structure and which tiles were active.
    const LevelStructureMutable* availabilityStructure_ = nullptr;
    std::vector<graph::BitWord> availabilityLastActive_;
    std::vector<graph::BitWord> availabilityActive_;  // the shown tiles, kept current once known
    bool activeKnown_ = false;
    std::vector<int> availabilityDirty_;
    unsigned turnTilesVersion_ = 0;
    bool turnTilesKnown_ = false;
    unsigned restructureVersion_ = 0;
    bool restructureKnown_ = false;
    bool restructureHeard_ = false;
    std::string _levelsPackName;
    bool hasPackName_ = false;
    int _levelIndex = 0;
    Rand _seed{0};
    Rand fxRand_{0};
    std::int32_t forcedSeed_ = 0;
    bool hasForcedSeed_ = false;
    std::unique_ptr<qb::DropFieldCollector> collector_;
    std::vector<ITileCollector*> _collectors;
    // Per tile index, the collect observer the tile's last take attached: it hears the tile
    // come back from the tray. One that left its tile waits for the next frame (it may be
    // mid-call); one on a matched tile stays with the tile.
    // It hears only the way back, so it is a bare listener: no events to subscribe to, no
    // turn actions, no restructures, one small object per take.
    class CollectWatch final : public ITileFeatureListener {
    public:
        CollectWatch(Field* field, Tile* tile, int index) : field_(field), tile_(tile), index_(index) {}
        void ListenersModified(ITileFeatureListener*, bool) override {}
        void ResolveSoftlock() override {}
        bool HasTurnActions() const override { return false; }
        void ActivateAction(const ActivateReason*) override {}
        void DroppedFromCollector(ITileCollector*) override { field_->CollectedTileBack(this); }
        void OnAvailability(bool) override {}
        Tile* tile() const { return tile_; }
        int index() const { return index_; }

    private:
        Field* field_;
        Tile* tile_;
        int index_;
    };
    std::vector<std::unique_ptr<CollectWatch>> collectObservers_;
    std::vector<std::unique_ptr<CollectWatch>> retiredObservers_;
    void AttachCollectObserver(int index, Tile* tile);
    void CollectedTileBack(CollectWatch* watch);

    FieldState _state = FieldState::Initialize;
    FieldState _unlockedState = FieldState::Initialize;
    StateLockers _lockers;
    bool _tilesListModified = true;
    bool _madeOneMoveFlag = false;
    bool _bCheckTilesIntersect = false;
    bool _bFirstMoveDone = false;
    bool _oneMoveNoCheckFail = false;
    TapZone tapZone_;
    std::vector<TapMove> pendingTaps_;

    std::string _lastTileColor;
    ITileModel* _lastTileTapMove = nullptr;
    int _numCombo = 0;
    int _afterMatchCount = 0;
    std::string _firstTileAfterMatchType;
    std::string _curTileType;
    int _curScore = 0;
    int _score1stars = 1000, _score2stars = 1000, _score3stars = 1000;
    int moves_ = 0;

    float _timer = 0.f;
    float _checkIntersectionCounter = 0.f;

    // Robot play: the queue's back is the next move; no queue means no robot play.
    bool _robotMovesEnable = false;
    std::optional<std::vector<ResultsComponent::Move>> _robotMovesQueue;
    float _automoveTimer = 0.f;
    bool firstPlayFrame_ = true;

    Limits _xlimit, _ylimit;
    Vec3 _fieldCenter;
    Vec3 _pos, _scale{1.f, 1.f, 1.f};
    float _rot = 0.f;
    Vec3 worldPos_, worldScale_{1.f, 1.f, 1.f};
    float worldRot_ = 0.f;
    float _t_boom1 = 1.f, _t_boom2 = 1.f, _t_gurgle1 = 1.f, _t_gurgle2 = 1.f;
    float _gurgle2_power = 0.f;
    tween::SequencePtr endSequence_;
    StarsBar starsBar_;
    bool started_ = false;
    bool tearingDown_ = false;
    bool extraSlotAtStart_ = false;
    float gameTime_ = 0.f;
    long frame_ = 0;
    TileTapBehaviour tapBehaviour_{this};
};

}  // namespace qb
