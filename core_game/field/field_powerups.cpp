// The field's power-up operations and the queries the tutorials and effects make.
#include <vector>

#include "board/framework/feature_algorithm.h"
#include "board/framework/feature_queries.h"
#include "core/base/log.h"
#include "core_game/field/field.h"
#include "features/drop3/shelf_drop3_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"

namespace qb {

void Field::WaitForPowerUp(int) {
    if (_state != FieldState::WaitForAction) State(FieldState::WaitForAction);
}

// Gives the world point the effect should start from, or kNotPossible when the power-up must not
// be offered. It changes nothing, and any state but Active, or a tray still moving, rules out
// every type.
Vec3 Field::IsPowerUpPossible(int type) {
    if (_state != FieldState::Active || !collector_ || !collector_->IsStaticAll()) return kNotPossible;
    int active = 0;
    bool anyCovered = false;
    for (auto& t : _tiles) {
        if (!t->activeSelf()) continue;
        ++active;
        if (!t->IsAvailable()) anyCovered = true;
    }
    if (active == 0) return kNotPossible;
    // False in one case only: a single active tile that is already free. One covered tile gives
    // true, and so do two free ones.
    const bool canChange = anyCovered || active > 1;
    switch (type) {
        case 0: {
            qb::DropTile* view = nullptr;
            if (canChange && collector_->GetDropTileForUndo(view) && view)
                return collector_->AnchorWorldPosition() + view->localPosition();
            return kNotPossible;
        }
        case 1:
            return canChange && active > 3 ? _fieldCenter : kNotPossible;
        case 2: {
            if (!canChange) return kNotPossible;
            const std::vector<ITile*> hinted = HintAlgorithm::GetPotentialTiles(this, "").Enumerate();
            // Points at the first hinted tile. With no hint, or a first entry that is not a Tile,
            // the field centre stands in, so type 2 stays possible.
            if (!hinted.empty())
                if (auto* tile = dynamic_cast<Tile*>(hinted.front())) return TileWorldPosition(*tile);
            return _fieldCenter;
        }
        case 3:
            // canChange is not asked here: the tray alone decides whether and where this type
            // applies.
            return collector_->GetPositionForDrop3();
        default:
            return kNotPossible;
    }
}

// Does not ask IsPowerUpPossible, so true means only that the type was in range, not that the
// board changed. A wrong type returns before the state is touched.
bool Field::PowerUpGo(int type) {
    if (type < 0 || type > 3) return false;
    State(FieldState::Active);
    switch (type) {
        case 0: collector_->UndoDropTile(); break;
        case 1: ReshuffleField(); break;
        case 2: HintPowerup(""); break;
        case 3: SetShelfDrop3(); break;
    }
    // Runs after the operation, whichever it was: the tiles hear about the softlock, the queued
    // solver moves are dropped because they may no longer fit the board, and overlaps are checked
    // again.
    for (ITile* t : tileList_) t->Events().CallResolveSoftlock();
    ResetRobotPlay();
    CheckTilesIntersect();
    return true;
}

void Field::ReshuffleField() { ReshuffleAlgorithm::Activate(this); }

void Field::HintPowerup(const std::string& color) {
    // The reason lives on this stack frame, so the pointer is good only until Apply returns.
    const ActivateReason reason = ActivateReason::Algorithm<HintAlgorithm>();
    HintAlgorithm::Apply(this, &reason, color);
}

void Field::SetShelfDrop3() {
    const ActivateReason reason = ActivateReason::Algorithm<ShelfDrop3Algorithm>();
    ShelfDrop3Algorithm::Apply(this, &reason);
}

// Goes by the order of _tiles, not siblingOrder_, so a tile raised by BringTileToTop does not
// become the answer. Hidden tiles count as well.
Tile* Field::GetTopTile() const { return _tiles.empty() ? nullptr : _tiles.back().get(); }

Tile* Field::GetTopSpecialTile() const {
    for (auto it = _tiles.rbegin(); it != _tiles.rend(); ++it)
        if (!IsColored(**it)) return it->get();
    return nullptr;
}

// Draws evenly from the active tiles, or only the coloured ones with nospecial. An empty pool
// returns null before fxRand_ is used; otherwise the call advances the generator that score stars
// and mascot picks share.
Tile* Field::GetRandomTile(bool nospecial) {
    std::vector<Tile*> pool;
    for (auto& t : _tiles)
        if (t->activeSelf() && (!nospecial || IsColored(*t))) pool.push_back(t.get());
    if (pool.empty()) return nullptr;
    return pool[static_cast<std::size_t>(fxRand_.Int(0, static_cast<int>(pool.size())))];
}

Tile* Field::GetRandomAvailableTile(bool nospecial) {
    std::vector<Tile*> pool;
    for (auto& t : _tiles)
        if (t->activeSelf() && t->IsAvailable() && (!nospecial || IsColored(*t))) pool.push_back(t.get());
    if (pool.empty()) return nullptr;
    return pool[static_cast<std::size_t>(fxRand_.Int(0, static_cast<int>(pool.size())))];
}

void Field::Cheat_DestroyTiles(int stars) {
    // Tiles leave the play (their views hide); the next Active frame finds the level complete.
    for (auto& t : _tiles) t->SetActive(false);
    starsBar_.Cheat_SetStars(stars);
    Log::Info("Field", "instant win with " + std::to_string(stars) + " stars");
}

}  // namespace qb
