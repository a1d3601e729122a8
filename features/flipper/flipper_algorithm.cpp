#include "features/flipper/flipper_algorithm.h"

#include "board/framework/feature_queries.h"
#include "features/bonus/bonus_pawn.h"

namespace qb {

void FlipperAlgorithm::ActivateAction(ITileFeature* feature, IField*, ITile* tile, const ActivateReason* reason) const {
    if (IsPickaxReason(reason) || !tile || !feature) return;
    tile->Model()->Listeners().RemoveFeatureListener(feature);
}

IFeatureAlgorithm* FlipperFeatureModel::Algorithm() {
    return const_cast<FlipperAlgorithm*>(FeatureAlgorithm::Find<FlipperAlgorithm>());
}

void FlipperFeatureModel::TurnOver() {
    if (turned_ || !tile_) return;
    turned_ = true;
    const ActivateReason why = ActivateReason::Description("CollectedWith");
    Algorithm()->ActivateAction(this, field_, tile_, &why);
    // Destroyed but left in the list, the flipper would keep its tags: a tile given back by undo
    // would still count as a flipper and an obstacle.
    tile_->Model()->RemoveFeature(this);
}

}  // namespace qb
