/*
 * Decides what activating a stone does: a pickaxe's reason breaks it, any other collects a flying
 * stone and is refused by a nailed one. A collected stone remembers its tray so that it can be
 * removed from there when the level goes on.
 */
#include "features/rock/rock_algorithm.h"

#include "features/bonus/bonus_pawn.h"

namespace qb {

void BreakStone(IField* field, ITile* tile) {
    if (field && tile) field->DestroyTile(tile->Model());
}

void CollectUnderLock(IField* field, ITile* tile) {
    if (!field || !tile) return;
    ScopedStateLock lock(*field, tile, true);
    // Without the lock the tap does nothing; with it, the lock lasts until the scope ends.
    if (lock.held()) field->Collect(tile->Model());
}

void RockAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile, const ActivateReason* reason) const {
    if (IsPickaxReason(reason)) {
        BreakStone(field, tile);
        if (auto* rock = dynamic_cast<IRockFeature*>(feature)) rock->DestroyRock(0.f);
        return;
    }
    CollectUnderLock(field, tile);
}

void RockLockedAlgorithm::ActivateAction(ITileFeature* feature, IField* field, ITile* tile,
                                         const ActivateReason* reason) const {
    if (!IsPickaxReason(reason)) throw WrongTapException();
    BreakStone(field, tile);
    if (auto* rock = dynamic_cast<IRockLockedFeature*>(feature)) rock->DestroyRock(0.f);
}

IFeatureAlgorithm* RockFeatureModel::Algorithm() {
    return const_cast<RockAlgorithm*>(FeatureAlgorithm::Find<RockAlgorithm>());
}

void RockFeatureModel::CollectedWith(ITileCollector* collector) {
    collector_ = collector;
    if (auto* t = dynamic_cast<TileModel*>(tile_)) t->SetActive(false);
}

void RockFeatureModel::OnLevelContinue() {
    ITileCollector* collector = collector_;
    // Cleared before DestroyTile, so a call back into the stone, or a second continue, finds no
    // tray to act on.
    collector_ = nullptr;
    if (collector && tile_) collector->DestroyTile(tile_->Model());
}

IFeatureAlgorithm* RockLockedFeatureModel::Algorithm() {
    return const_cast<RockLockedAlgorithm*>(FeatureAlgorithm::Find<RockLockedAlgorithm>());
}

}  // namespace qb
