/*
 * Reads the glued pair's stored side and hides or shows a generator's tile as it enters or leaves
 * the tray.
 */
#include "features/generator/generator_algorithm.h"

#include "board/tile/tile_model.h"
#include "core/base/log.h"

namespace qb {

void GluedFeatureMemento::FromJson(const std::string& json) {
    // Starts from the current side, so JSON without a usable "paired" passes the check and changes
    // nothing.
    int side = static_cast<int>(paired);
    ReadInt(json, "paired", "glued memento", side);
    // Checked before the cast, because a cast to the enum accepts any int: a 4 is logged and the
    // old side stays.
    if (side < 0 || side > 3) {
        Log::Error("Glued", "paired side " + std::to_string(side) + " is not one of 0..3; kept " +
                                std::to_string(static_cast<int>(paired)));
        return;
    }
    paired = static_cast<PairedSide>(side);
}

void GeneratorFeatureModel::CollectedWith(ITileCollector*) {
    if (auto* t = dynamic_cast<TileModel*>(tile_)) t->SetActive(false);
}

void GeneratorFeatureModel::DroppedFromCollector(ITileCollector*) {
    if (auto* t = dynamic_cast<TileModel*>(tile_)) t->SetActive(true);
    // The lock is taken just to be released, with the tile already active by then; the release is
    // skipped when the lock was not obtained.
    if (field_ && field_->AcquireStateLock(tile_)) field_->ReleaseStateLock(tile_, true);
    if (field_) field_->FieldReaction("bulk2", 0.5f);
}

IFeatureAlgorithm* GeneratorFeatureModel::Algorithm() {
    return const_cast<GeneratorAlgorithm*>(FeatureAlgorithm::Find<GeneratorAlgorithm>());
}

IFeatureAlgorithm* GluedFeatureModel::Algorithm() {
    return const_cast<GluedAlgorithm*>(FeatureAlgorithm::Find<GluedAlgorithm>());
}

}  // namespace qb
