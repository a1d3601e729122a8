#include "features/feature_registry.h"

#include "features/drop3/shelf_drop3_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"

namespace qb {

void RegisterSpecialTileAlgorithms() {
    FeatureAlgorithm::RegisterType<HintAlgorithm>();
    FeatureAlgorithm::RegisterType<ReshuffleAlgorithm>();
    FeatureAlgorithm::RegisterType<ShelfDrop3Algorithm>();
}

}  // namespace qb
