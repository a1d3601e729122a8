/*
 * Returns up to three tray tiles to the field and remembers where they were put, so that later
 * drops in the same level land on top of them. Apply picks the tiles, asks
 * TileStacksData::AddTiles for their places and starts the moves; each tile leaves the tray when
 * its move's promise runs. The stacks are shared static state: OnStartLevel must have created them
 * before Apply can work, and OnFinishLevel discards them.
 */
#include "features/drop3/shelf_drop3_algorithm.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/values/vm_extensions.h"

namespace qb {
namespace {

constexpr float kPositionTolerance = 0.001f;

int IndexIn(const std::vector<ITile*>& tiles, const ITile* tile) {
    auto it = std::find(tiles.begin(), tiles.end(), tile);
    return it == tiles.end() ? -1 : static_cast<int>(it - tiles.begin());
}

}  // namespace

TileStacksData::TileStacksData(IField& field) : _stacks(ShelfDrop3Algorithm::StackWidth) {
    const std::vector<ITile*>& tiles = field.Tiles();
    // With a first tile of field scale x 0.4096 the step is 0.4096 * 2.44140625 = 1, so the stacks
    // stand at mid - 1, mid and mid + 1 and each further tile on a stack sits 0.2 higher. An empty
    // field falls back to the default scale.
    const float b = tiles.empty() || !tiles.front() ? ShelfDrop3Algorithm::TilePositionConvert * TileViewConstants::TileDefaultScale
                                                    : tiles.front()->fieldScale().X * ShelfDrop3Algorithm::TilePositionConvert;
    _stackShift = 0.2f * b;
    const float mid = field.xLimits().mid();
    const float bottom = field.yLimits().min();
    for (int i = 0; i < ShelfDrop3Algorithm::StackWidth; ++i)
        _stacks[i].Pos = Vec3(mid - b + b * static_cast<float>(i), bottom, 0.f);
}

void TileStacksData::Validate(IField& field) {
    const std::vector<ITile*>& tiles = field.Tiles();
    IReadOnlyLevelStructure* structure = field.CurrentLevelStructure();
    for (StackData& stack : _stacks) {
        auto& entries = stack._stackedTiles;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::pair<ITile*, Vec3>& e) {
                                         // The position in the field's list is also the index into
                                         // the structure's removed flags, so it has to be looked
                                         // up afresh here; the size test covers a flag list
                                         // shorter than the tile list.
                                         const int index = IndexIn(tiles, e.first);
                                         if (index < 0) return true;
                                         if (structure && index < static_cast<int>(structure->removed().size()) &&
                                             structure->removed()[index])
                                             return true;
                                         // Only X and Y are compared. The stored Z is the base's
                                         // 0, while Apply sends the tile to a Z of its own.
                                         const Vec3 now = e.first->fieldPosition();
                                         return !VmExtensions::ApproximatelyEqual(now.X, e.second.X, kPositionTolerance) ||
                                                !VmExtensions::ApproximatelyEqual(now.Y, e.second.Y, kPositionTolerance);
                                     }),
                      entries.end());
    }
}

Vec3 TileStacksData::GetTopPos(int stackIndex) const {
    const StackData& stack = _stacks.at(stackIndex);
    if (stack._stackedTiles.empty()) return stack.Pos;
    // The height follows the last remaining tile and not the number of tiles: with a shift of 0.2
    // and tiles left at 0 and 0.4 above the base, the next place is 0.6, even though the one at
    // 0.2 is gone.
    Vec3 top = stack._stackedTiles.back().second;
    top.Y += _stackShift;
    return top;
}

std::vector<Vec3> TileStacksData::AddTiles(IField& field, const std::vector<ITile*>& tiles) {
    // Stale entries must go first, or the new tiles would be stacked on places that are no longer
    // occupied.
    Validate(field);
    std::vector<Vec3> tops;
    for (int i = 0; i < ShelfDrop3Algorithm::StackWidth; ++i) tops.push_back(GetTopPos(i));
    std::vector<int> order(ShelfDrop3Algorithm::StackWidth);
    std::iota(order.begin(), order.end(), 0);
    // Tops at heights 0.4, 0 and 0.2 give the order 1, 2, 0. The heights are not updated while
    // tiles are handed out, so one call puts at most one tile on each stack.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return tops[a].Y < tops[b].Y; });
    std::vector<Vec3> result;
    const std::size_t taken = std::min(tiles.size(), order.size());
    for (std::size_t i = 0; i < taken; ++i) {
        const int s = order[i];
        _stacks[s]._stackedTiles.emplace_back(tiles[i], tops[s]);
        result.push_back(tops[s]);
    }
    return result;
}

void ShelfDrop3Algorithm::ActivateAction(ITileFeature*, IField*, ITile*, const ActivateReason*) const {
    throw NotImplementedException("The method or operation is not implemented.");
}

void ShelfDrop3Algorithm::OnStartLevel(IField* field) {
    if (!field) return;
    _tileStacks = std::make_unique<TileStacksData>(*field);
}

void ShelfDrop3Algorithm::OnFinishLevel() { _tileStacks.reset(); }

void ShelfDrop3Algorithm::Apply(IField* field, const ActivateReason*) {
    if (!field) return;
    if (!_tileStacks) {
        Log::Error("ShelfDrop3Algorithm", "drop-three used with no level running");
        return;
    }
    ITileCollector* shelf = field->ShelfCollector();
    if (!shelf || shelf->Tiles().empty()) {
        Log::Warning("ShelfDrop3Algorithm", "drop-three used with an empty tray");
        return;
    }
    const std::vector<ITileModel*>& held = shelf->Tiles();
    std::vector<ITile*> tiles;
    // Entries that are not ITile are passed over without using up one of the three places. The
    // limit of StackWidth also ensures that AddTiles returns a position for every tile, which the
    // indexing below relies on.
    for (auto it = held.rbegin(); it != held.rend() && static_cast<int>(tiles.size()) < StackWidth; ++it) {
        if (auto* tile = dynamic_cast<ITile*>(*it)) tiles.push_back(tile);
    }
    if (tiles.empty()) return;
    const std::vector<Vec3> positions = _tileStacks->AddTiles(*field, tiles);
    float z = std::numeric_limits<float>::infinity();
    // All dropped tiles share the smallest Z found among them.
    for (ITile* tile : tiles) z = std::min(z, tile->fieldPosition().Z);
    // Nudges a z of 0 just above the field; any other z stays as it is.
    z = z + -std::numeric_limits<float>::denorm_min();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        ITile* tile = tiles[i];
        // The tile is dropped from the tray through the promise, not here. The loop runs over its
        // own list, so it does not depend on the tray's list staying unchanged meanwhile.
        auto done = std::make_shared<Promise>([shelf, tile] { shelf->DropTile(tile->Model()); });
        tile->RepositionToTop(Vec3(positions[i].X, positions[i].Y, z), done, true);
    }
}

}  // namespace qb
