// Robot play: solver moves played on the live field through the players' own take path, one tap
// at a time at a fixed pace, and the hand-over of the level to the solver bot.
#include <memory>
#include <string>
#include <vector>

#include "core/base/format.h"
#include "core/base/log.h"
#include "core_game/field/field.h"
#include "levels/spawner/level_spawner.h"
#include "model/bot/ZRCRobotEntity.h"

namespace qb {
namespace {

constexpr const char* kTag = "Field";

}  // namespace

void Field::SetRobotPlay(const std::vector<ResultsComponent::Move>& moves) {
    _robotMovesEnable = true;
    // Pushed in order: the back, the last move handed, is played first.
    _robotMovesQueue = moves;
    _automoveTimer = _automoveSpeed + 1.f;
}

bool Field::RobotPauseToggle() {
    _robotMovesEnable = !_robotMovesEnable;
    return _robotMovesEnable;
}

void Field::ResetRobotPlay() {
    _robotMovesEnable = false;
    _robotMovesQueue.reset();
}

void Field::RobotMove(float dt) {
    const bool trayMoving = !collector_->IsStaticAll();
    if (trayMoving && collector_->DropTilesCount() >= collector_->NumActiveTiles() && _lockers.IsEmpty()) return;
    if (_state != FieldState::Active) return;
    if (_automoveTimer <= _automoveSpeed) {
        _automoveTimer += dt;
        return;
    }
    if (!_robotMovesEnable) return;
    if (_robotMovesQueue->empty()) {
        ResetRobotPlay();
        return;
    }

    const ResultsComponent::Move move = _robotMovesQueue->back();
    Tile* tile = GetTile(move.index);
    if (!tile) {
        Log::Error(kTag, Format("RobotMove: #{0} is not a tile of this field ({1} tiles); robot play stops", move.index,
                                TileCount()));
        ResetRobotPlay();
        return;
    }
    // A move that would break the running combo waits until the tray and the field are at rest.
    if (WillBreakCombo(*tile) && (trayMoving || !_lockers.IsEmpty())) return;

    Log::Info(kTag, Format("RobotMove: #{0} {1}", move.index, "Tile" + std::to_string(move.index)));
    if (tile->activeSelf() && tile->IsAvailable()) {
        _robotMovesQueue->pop_back();
        if (TapDownTake(*tile)) {
            _automoveTimer = 0.f;
        } else if (_robotMovesQueue) {
            // The tray turned the tile down (no room yet, undo moving): the move is tried again.
            _robotMovesQueue->push_back(move);
        }
    } else if (structure_->removed()[move.index]) {
        _robotMovesQueue->pop_back();
    } else {
        Log::Error(kTag, Format("RobotMove: #{0} is neither free nor removed: the bot's game and the tiles on the "
                                "field are out of sync; robot play stops",
                                move.index));
        ResetRobotPlay();
    }
}

std::vector<int> Field::CollectorTilesIndexes() const {
    std::vector<int> indexes;
    if (!collector_) return indexes;
    for (ITileModel* tile : collector_->Tiles()) {
        const int index = IndexOf(tile);
        if (index >= 0) indexes.push_back(index);
    }
    return indexes;
}

void Field::AddLevelInfo(ZRCRobotEntity& e) {
    if (!level_) {
        Log::Error(kTag, "AddLevelInfo before a level is loaded: nothing is handed to the bot");
        return;
    }
    std::vector<TileModel*> tiles;
    tiles.reserve(_tiles.size());
    for (auto& t : _tiles) tiles.push_back(t.get());
    std::shared_ptr<LevelStructureMutable> structure = LevelSpawner::ConstructStructure(tiles, true);
    e.ReplaceStateData(structure, std::make_shared<LevelRuntimeBalance>(balance_));
    e.ReplaceCollectorState(std::make_shared<CollectorState>(CollectorTilesIndexes()));
}

}  // namespace qb
