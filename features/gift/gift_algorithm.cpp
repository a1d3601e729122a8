/*
 * Takes the gift off its tile, either when the tile becomes free or on activation, with
 * ForceRemove as the shared path.
 */
#include "features/gift/gift_algorithm.h"

namespace qb {

void GiftAlgorithm::ForceRemove(ITileFeature* feature, ITile* tile) {
    RemoveFromTile(tile, feature);
    if (auto* gift = dynamic_cast<IGiftFeature*>(feature)) gift->OnRemove();
}

void GiftAlgorithm::ActivateAction(ITileFeature* feature, IField*, ITile* tile, const ActivateReason* reason) const {
    ForceRemove(feature, tile);
    if (IsHintOrPickaxReason(reason)) return;
    // The gift is already off here, so a plain tap spends itself on unwrapping and the tile stays.
    throw CancelPropagationException();
}

void GiftAlgorithm::OnAvailability(bool available, ITileFeature* feature, ITile* tile) {
    if (available) ForceRemove(feature, tile);
}

IFeatureAlgorithm* GiftFeatureModel::Algorithm() { return const_cast<GiftAlgorithm*>(FeatureAlgorithm::Find<GiftAlgorithm>()); }

}  // namespace qb
