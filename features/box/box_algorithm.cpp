/*
 * Counts a boxed tile down at the end of each move while the tile is available, and refuses
 * activation until then. OnEndTurnAction goes through UnlockOnce, which lowers the memento's
 * counter and hands the new value to UpdateVisuals. A hint or pickaxe skips the countdown by
 * setting the counter to 0 itself.
 */
#include "features/box/box_algorithm.h"

namespace qb {

void BoxAlgorithm::UpdateVisuals(int counter, ITile* tile) {
    IBoxFeature* view = FindOnTile<IBoxFeature>(tile);
    if (!view) return;
    if (counter <= 0) {
        tile->Model()->Listeners().RemoveFeatureListener(view);
        view->OnRemove();
    } else {
        view->OnUnlocked(counter);
    }
}

void BoxAlgorithm::ActivateAction(ITileFeature* feature, IField*, ITile* tile, const ActivateReason* reason) const {
    auto* data = dynamic_cast<BoxFeatureMemento*>(feature ? feature->Data() : nullptr);
    if (data && IsHintOrPickaxReason(reason)) {
        data->counter = 0;
        UpdateVisuals(0, tile);
        return;
    }
    throw CancelPropagationException();
}

void BoxAlgorithm::OnEndTurnAction(BoxFeatureMemento& data, IField*, ITile* tile) {
    UnlockOnce(tile, data);
    // Cleared only after UnlockOnce has read it, so a set flag skips one countdown step and no
    // more.
    data.usedThisTurn = false;
}

void BoxAlgorithm::UnlockOnce(ITile* tile, BoxFeatureMemento& data) {
    // On an available tile a counter of 2 becomes 1 and reaches OnUnlocked(1), then becomes 0 and
    // leads to OnRemove; the last test keeps it from going below zero.
    if (!tile || !tile->IsAvailable() || data.usedThisTurn || data.counter <= 0) return;
    --data.counter;
    UpdateVisuals(data.counter, tile);
}

IFeatureAlgorithm* BoxFeatureModel::Algorithm() { return const_cast<BoxAlgorithm*>(FeatureAlgorithm::Find<BoxAlgorithm>()); }

}  // namespace qb
