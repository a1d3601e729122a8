/*
 * Keeps a tile locked behind a counter that falls as its neighbours are removed. Counter changes
 * go through SetCounter, which updates the lock, the memento and the view together; at zero or
 * below the rope comes off. On an uncovered tile the counter is also cut to the neighbours that
 * still qualify, so it does not ask for more than remain.
 */
#include "features/rope/rope_algorithm.h"

#include <algorithm>
#include <unordered_set>

namespace qb {
namespace {

// The tile and every tile it covers, directly or not.
void Descendants(ITileModel* from, std::unordered_set<ITileModel*>& seen) {
    // The insert doubles as the visited test, so a tile covered by several others is walked once.
    if (!from || !seen.insert(from).second) return;
    for (ITileModel* child : from->Childs()) Descendants(child, seen);
}

}  // namespace

void RopeAlgorithm::Init(ITileFeature* feature, IField*, ITile* tile) const {
    if (auto* data = dynamic_cast<RopeFeatureMemento*>(feature ? feature->Data() : nullptr))
        SetCounter(tile, *data, data->counter);
}

void RopeAlgorithm::SetCounter(ITile* tile, RopeFeatureMemento& data, int counter) {
    HoldLocked(tile, &data, counter > 0);
    data.counter = counter;
    IRopeFeature* view = FindOnTile<IRopeFeature>(tile);
    if (!view) return;
    if (counter <= 0) {
        tile->Model()->Listeners().RemoveFeatureListener(view);
        view->OnRemoveRope();
    } else {
        view->OnTileUnlocked(counter);
    }
}

std::vector<ITileModel*> RopeAlgorithm::QualifyingNeighbours(ITile* tile) {
    std::vector<ITileModel*> out;
    if (!tile) return out;
    std::unordered_set<ITileModel*> under;
    Descendants(tile->Model(), under);
    for (ITileModel* n : tile->Model()->Neighbours()) {
        auto* live = dynamic_cast<ITile*>(n);
        if (!live || !live->activeSelf() || HasRope(*n) || under.count(n)) continue;
        out.push_back(n);
    }
    return out;
}

bool RopeAlgorithm::CheckNeighboursLimit(ITile* tile, RopeFeatureMemento& data) {
    if (!tile) return false;
    const int count = static_cast<int>(QualifyingNeighbours(tile).size());
    // With counter 3 and 2 neighbours left, an uncovered tile drops to 2 and a covered one keeps
    // 3; with none left the rope comes off either way. The floor of 1 keeps an empty neighbourhood
    // out of the true branch.
    if (count >= std::max(data.counter, 1)) return true;
    if (tile->IsAvailable() || count == 0) SetCounter(tile, data, count);
    return false;
}

void RopeAlgorithm::OnRestructure(ITile* tile, RopeFeatureMemento& data, const TileSet*, const TileSet* removed) {
    // A neighbour coming back (an undo) never raises the counter.
    if (!removed || !tile || data.counter <= 0) return;
    // False from the limit check means it has dealt with the counter, so nothing more is
    // subtracted. Otherwise counter 3 with one tile removed becomes 2.
    if (CheckNeighboursLimit(tile, data) && tile->IsAvailable())
        SetCounter(tile, data, data.counter - static_cast<int>(removed->size()));
}

void RopeAlgorithm::ActivateAction(ITileFeature* feature, IField*, ITile* tile, const ActivateReason* reason) const {
    auto* data = dynamic_cast<RopeFeatureMemento*>(feature ? feature->Data() : nullptr);
    if (data && IsHintOrPickaxReason(reason)) {
        SetCounter(tile, *data, 0);
        return;
    }
    throw CancelPropagationException();
}

IFeatureAlgorithm* RopeFeatureModel::Algorithm() { return const_cast<RopeAlgorithm*>(FeatureAlgorithm::Find<RopeAlgorithm>()); }

}  // namespace qb
