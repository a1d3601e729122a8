#include "features/feature_registry.h"

#include "features/automove/automove_algorithm.h"
#include "features/bonus/bonus_configs.h"
#include "features/boom9/boom9_algorithm.h"
#include "features/drop3/shelf_drop3_algorithm.h"
#include "features/flipper/flipper_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/pickax/pickax_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"
#include "features/rock/rock_algorithm.h"
#include "features/shelf_box/shelf_box_algorithm.h"

namespace qb {

void RegisterSpecialTileAlgorithms() {
    RegisterBonusConfigTypes();
    FeatureAlgorithm::RegisterType<HintAlgorithm>();
    FeatureAlgorithm::RegisterType<ReshuffleAlgorithm>();
    FeatureAlgorithm::RegisterType<ShelfDrop3Algorithm>();
    FeatureAlgorithm::RegisterType<Boom9Algorithm>();
    FeatureAlgorithm::RegisterType<PickaxAlgorithm>();
    FeatureAlgorithm::RegisterType<RockAlgorithm>();
    FeatureAlgorithm::RegisterType<RockLockedAlgorithm>();
    FeatureAlgorithm::RegisterType<ShelfBoxAlgorithm>();
    FeatureAlgorithm::RegisterType<AutomoveAlgorithm>();
    FeatureAlgorithm::RegisterType<FlipperAlgorithm>();
}

}  // namespace qb
