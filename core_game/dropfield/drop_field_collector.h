#pragma once
// The collector tray of the core scene: a shelf collector of 7 slots (8 with the extra slot)
// shown on 8 layout slots. It holds one drop tile per tile it holds, matches three alike
// neighbours once they have landed, gives tiles back to the field (undo) and clears room so a
// lost level can go on. A plain object: the scene's tray component calls Init and Update.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/shelf/history_shelf.h"
#include "board/shelf/shelf_collector.h"
#include "core/base/event.h"
#include "core/random/rand.h"
#include "core_game/dropfield/animated_tile_collector.h"
#include "core_game/dropfield/drop_tile.h"

namespace qb {

class Field;
class ICoreGameHooks;

class DropFieldCollector final : public ShelfCollector<std::string>, public IAnimatedTileCollector {
public:
    enum class eState : int { Start = 0, Play = 1, EndLevelAnimations = 2, ReadyToFinish = 3, Finish = 4, ContinueAfterFailed = 5, None = 6 };

    /// Where the tray stands: its anchor's world position (the body sits on it, unscaled).
    struct Placement {
        Vec3 anchor{0.f, -3.6f, 0.f};
        float orthographicSize = 5.f;
        float aspect = 9.f / 16.f;
    };

    DropFieldCollector(Field* field, ICoreGameHooks* hooks, Rand* rnd);
    ~DropFieldCollector() override;

    /// At the tray's start: layout from the camera, state Start.
    void Init(const Placement& placement);
    /// One frame (the caller skips it while the core screen is paused).
    void Update(float dt);

    // Taking tiles.
    void AddDropTile(Tile* tile);
    void OnDropTileFinished(Tile* tile);

    // Matching.
    int Check3(bool mustBeStatic) const;
    bool HasMatches() const { return Check3(false) != -1; }
    void MatchAction(int matchIndex);

    // Giving back and destroying.
    bool DropTile(ITileModel* tile) override;
    bool UndoDropTile();
    bool GetDropTileForUndo(qb::DropTile*& droptile) const;
    void OnDropTileRemoved(qb::DropTile* dropTile);
    void RemoveDropTile(qb::DropTile* dt);
    void DestroyTile(ITileModel* tile) override;
    void DestroyTileWithDelay(float delay, ITileModel* tile);
    void ContinueGameAfterFailed();

    // Queries.
    int NumActiveTiles() const { return Limit(); }
    void NumActiveTiles(int value) { Limit(value); }
    int DropTilesCount() const { return static_cast<int>(_droptiles.size()); }
    bool HasFreeSpace() const { return DropTilesCount() < NumActiveTiles(); }
    bool IsExtraSlotActivated() const { return NumActiveTiles() == 8; }
    void ActivateExtraSlot();
    bool IsStaticAll() const;
    bool IsUndoStatic() const;
    bool IsReadyToFinish() const { return _state == eState::ReadyToFinish; }
    bool Is3DropTilesEnabled() const { return IsStaticAll() && DropTilesCount() > 3; }
    qb::DropTile* Get2DropTile() const { return DropTilesCount() < 2 ? nullptr : _droptiles[1]; }
    qb::DropTile* GetDropTile(int num) const;
    qb::DropTile* GetDropTile(const ITileModel* tile) const;
    /// The pose the scene draws the tile's view with this frame.
    std::optional<TileTransform> GetTileTransform(const ITileModel* tile) const override;
    TileTransform ViewTransform(const qb::DropTile& view) const;
    int GetNumInArray(const qb::DropTile* o) const;
    bool IsLastDropTile(const qb::DropTile* dt) const;
    int CountTilesWithType(const std::string& color) const;
    float GetDropTileWidth() const { return _dropTileWidth; }
    Vec3 GetPositionForDrop3() const;
    std::string GetPowerupHintType(int& missingTilesNum, bool fromLeft) const;
    std::string GetPowerupAutoMoveType() const;
    void DropFieldReaction(const std::string& type);
    void UpdateTilePositions();

    void StartEndLevelAnimations();
    void RemoveFromScreen();

    eState State() const { return _state; }
    void State(eState state) { _state = state; }
    void Timer(float seconds) { _timer = seconds; }
    float Timer() const { return _timer; }
    /// The views in tray order.
    const std::vector<qb::DropTile*>& DropTiles() const { return _droptiles; }
    /// Every live view, those leaving the tray included (the scene draws them all).
    const std::vector<std::unique_ptr<qb::DropTile>>& OwnedViews() const { return views_; }
    HistoryShelf<Tile*, std::string>& History() { return *_history; }

    /// The tray's pose this frame: anchor world position and the body's scale (wobble).
    Vec3 AnchorWorldPosition() const { return anchorPos_; }
    Vec3 BodyWorldPosition() const { return anchorPos_; }
    float BodyScale() const { return bodyScale_; }
    float BodyParentScale() const { return 1.f; }
    float DropTileFrom() const { return _dropTileFrom; }
    int NumTiles() const { return _numTiles; }

    /// Raised when play resumes after a continued loss.
    Event<> OnLevelContinue;

private:
    void DestroyShelfBoxes(int count);
    void DestroyRocks(int count);
    std::vector<ITileModel*> ModelTilesWith(const FeatureTag& tag) const;

    Field* _field;
    ICoreGameHooks* hooks_;
    Rand* rnd_;
    std::unique_ptr<HistoryShelf<Tile*, std::string>> _history;
    int _numTiles = 8;
    std::vector<qb::DropTile*> _droptiles;
    std::vector<std::unique_ptr<qb::DropTile>> views_;  // owned, including views leaving the tray
    std::unique_ptr<qb::DropTile> spare_;  ///< the next take's view, made ahead (never shown yet)
    bool tookThisFrame_ = false;
    float _dropTileWidth = 0.72f;
    float _dropTileFrom = -2.f;
    float _t_gurgle1 = 1.f, _t_gurgle2 = 1.f;
    float _timer = 0.f;
    Vec3 _pos;
    Vec3 anchorPos_;
    float bodyScale_ = 1.f;
    eState _state = eState::None;
    std::vector<std::pair<float, ITileModel*>> delayed_;
};

}  // namespace qb
