/*
 * Moves a box from the field into the tray and destroys it when a match lands next to it.
 * CollectedWith remembers the tray and may subscribe at once; each match then passes through the
 * feature's OnTilesMatched to the static index test. Success, or the level going on after a loss,
 * ends in UnsubscribeFromCollector, which resets the tray pointer and token together.
 */
#include "features/shelf_box/shelf_box_algorithm.h"

#include <cstdlib>

#include "board/tile/tile_model.h"
#include "features/bonus/bonus_pawn.h"

namespace qb {

void ShelfBoxAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const {
    if (IsPickaxReason(reason)) {
        BreakStone(field, tile);
        if (auto* box = dynamic_cast<IShelfBoxFeature*>(feature)) box->DestroyShelfBox(0.f);
        return;
    }
    CollectUnderLock(field, tile);
}

// The indices must still be those of the match. With the box at 3 and matched tiles at 0, 1 and 2,
// the tile at 2 is one step away and the box goes; at 4 it would stay.
bool ShelfBoxAlgorithm::OnTilesMatched(ITileCollector* collector, ITileModel* box, const std::vector<ITileModel*>& matched) {
    if (!collector || !box) return false;
    const int b = collector->GetIndex(box);
    if (b < 0) return false;
    for (ITileModel* m : matched) {
        const int i = collector->GetIndex(m);
        // A tile outside the tray has a negative index. Without the check, -1 would count as the
        // neighbour of a box at 0.
        if (i >= 0 && std::abs(i - b) == 1) {
            collector->DestroyTile(box);
            return true;
        }
    }
    return false;
}

IFeatureAlgorithm* ShelfBoxFeatureModel::Algorithm() {
    return const_cast<ShelfBoxAlgorithm*>(FeatureAlgorithm::Find<ShelfBoxAlgorithm>());
}

void ShelfBoxFeatureModel::CollectedWith(ITileCollector* collector) {
    if (auto* t = dynamic_cast<TileModel*>(tile_)) t->SetActive(false);
    // This comes before the new tray is stored: the old token belongs to the old tray, and a token
    // left over would make SubscribeToCollector return early.
    UnsubscribeFromCollector();
    collector_ = collector;
    if (!waitsForLanding_) SubscribeToCollector();
}

void ShelfBoxFeatureModel::SubscribeToCollector() {
    if (!collector_ || token_) return;
    token_ = collector_->OnTilesMatched().Subscribe([this](const std::vector<ITileModel*>& matched) { OnTilesMatched(matched); });
}

bool ShelfBoxFeatureModel::OnTilesMatched(const std::vector<ITileModel*>& matched) {
    if (!ShelfBoxAlgorithm::OnTilesMatched(collector_, tile_ ? tile_->Model() : nullptr, matched)) return false;
    UnsubscribeFromCollector();
    return true;
}

void ShelfBoxFeatureModel::OnLevelContinue() {
    if (collector_ && tile_) collector_->DestroyTile(tile_->Model());
    UnsubscribeFromCollector();
}

void ShelfBoxFeatureModel::UnsubscribeFromCollector() {
    // The token is handed back while collector_ still names its tray. A repeated call finds null
    // and zero and does nothing.
    if (collector_ && token_) collector_->OnTilesMatched().Unsubscribe(token_);
    collector_ = nullptr;
    token_ = 0;
}

}  // namespace qb
