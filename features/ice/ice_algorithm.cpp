/*
 * Counts a tile's ice down to zero and keeps its "locked" tag in step. Every change of the counter
 * goes through SetCounter, whether from loading, the end of a turn, a hint or pickaxe, or a soft
 * lock.
 */
#include "features/ice/ice_algorithm.h"

namespace qb {

void IceAlgorithm::Init(ITileFeature* feature, IField*, ITile* tile) const {
    if (auto* data = dynamic_cast<IceMemento*>(feature ? feature->Data() : nullptr)) SetCounter(tile, *data, data->counter);
}

void IceAlgorithm::SetCounter(ITile* tile, IceMemento& data, int counter) {
    // The memento's address is the holder, so the release at 0 must come from the same memento
    // that took the lock.
    HoldLocked(tile, &data, counter > 0);
    data.counter = counter;
    IIceFeature* view = FindOnTile<IIceFeature>(tile);
    if (!view) return;
    if (counter <= 0) {
        // Stops listening before OnRemove, which can take the feature off the tile; the view is
        // not touched afterwards.
        tile->Model()->Listeners().RemoveFeatureListener(view);
        view->OnRemove();
    } else {
        view->OnUnlocked(counter);
    }
}

void IceAlgorithm::ActivateAction(ITileFeature* feature, IField*, ITile* tile, const ActivateReason* reason) const {
    auto* data = dynamic_cast<IceMemento*>(feature ? feature->Data() : nullptr);
    if (data && IsHintOrPickaxReason(reason)) {
        SetCounter(tile, *data, 0);
        return;
    }
    throw CancelPropagationException();
}

void IceAlgorithm::OnAvailability(IceMemento& data, bool available) {
    if (available) data.movedThisTurn = true;
}

Propagation IceAlgorithm::OnEndTurnAction(IceMemento& data, IField*, ITile* tile) {
    // Runs before the flag is cleared. Ice at 4 on a tile freed in this move stays at 4, and drops
    // to 3 at the end of the next one if the tile is still free.
    UnlockOnce(tile, data);
    data.movedThisTurn = false;
    return Propagation::Cancel;
}

void IceAlgorithm::UnlockOnce(ITile* tile, IceMemento& data) {
    if (tile && tile->IsAvailable() && !data.movedThisTurn && data.counter > 0) SetCounter(tile, data, data.counter - 1);
}

void IceAlgorithm::ResolveSoftlock(IceMemento& data, IField* field, ITile* tile) {
    // Melting one drops its lock, so the next ice to ask may find the field no longer soft-locked
    // and stay.
    if (tile && tile->IsAvailable() && data.counter > 0 && CheckIfSoftLocked(field)) SetCounter(tile, data, 0);
}

IFeatureAlgorithm* IceFeatureModel::Algorithm() { return const_cast<IceAlgorithm*>(FeatureAlgorithm::Find<IceAlgorithm>()); }

}  // namespace qb
