/*
 * Fills the two registries that special tiles depend on: algorithms, registered by type, and
 * factories that build a feature model from a type name. RegisterSpecialTileAlgorithms first
 * registers the settings types, then the algorithms, then offers a plain model for each feature
 * kind through OfferModel. The models shown here hold no algorithm of their own but look it up
 * with FeatureAlgorithm::Find, so the two lists belong together and a new special tile normally
 * needs an entry in both.
 */
#include "features/feature_registry.h"

#include "features/automove/automove_algorithm.h"
#include "features/bonus/bonus_configs.h"
#include "features/boom9/boom9_algorithm.h"
#include "features/box/box_algorithm.h"
#include "features/curtain/curtain_algorithm.h"
#include "features/drop3/shelf_drop3_algorithm.h"
#include "features/flipper/flipper_algorithm.h"
#include "features/flycatcher/flycatcher_algorithm.h"
#include "features/generator/generator_algorithm.h"
#include "features/gift/gift_algorithm.h"
#include "features/hint/hint_algorithm.h"
#include "features/ice/ice_algorithm.h"
#include "features/pickax/pickax_algorithm.h"
#include "features/reshuffle/reshuffle_algorithm.h"
#include "features/rock/rock_algorithm.h"
#include "features/rock/stone_configs.h"
#include "features/rope/rope_algorithm.h"
#include "features/shelf_box/shelf_box_algorithm.h"
#include "features/spider/spider_algorithm.h"
#include "levels/tiles/feature_types.h"

namespace qb {
namespace {

// The feature models, for spawns without views (the solver's copies, tools); a class that
// already has a factory (the field's views) keeps it.
template <class TModel>
void OfferModel(const FeatureKind& kind) {
    // Leaves an existing factory alone, which also makes a repeated call harmless for the models.
    // A view factory has to be registered before this runs for the test to see it.
    if (FeatureTypes::CanCreate(kind.typeName)) return;
    FeatureTypes::Register(kind.typeName, [](const FeatureContext& c) -> std::unique_ptr<ITileFeature> {
        // TModel must be constructible from a field and a tile alone. Further parameters keep
        // their defaults: Boom9FeatureModel gets no pawn factory here and so acts at once, without
        // a flight.
        return std::make_unique<TModel>(c.field, c.tile);
    });
}

}  // namespace

void RegisterSpecialTileAlgorithms() {
    RegisterBonusConfigTypes();
    RegisterStoneConfigTypes();
    FeatureAlgorithm::RegisterType<HintAlgorithm>();
    FeatureAlgorithm::RegisterType<ReshuffleAlgorithm>();
    // The one algorithm in this list with no model offered below: drop-three is used through its
    // static Apply, and no tile carries it.
    FeatureAlgorithm::RegisterType<ShelfDrop3Algorithm>();
    FeatureAlgorithm::RegisterType<Boom9Algorithm>();
    FeatureAlgorithm::RegisterType<PickaxAlgorithm>();
    FeatureAlgorithm::RegisterType<RockAlgorithm>();
    FeatureAlgorithm::RegisterType<RockLockedAlgorithm>();
    FeatureAlgorithm::RegisterType<ShelfBoxAlgorithm>();
    FeatureAlgorithm::RegisterType<AutomoveAlgorithm>();
    FeatureAlgorithm::RegisterType<FlipperAlgorithm>();
    FeatureAlgorithm::RegisterType<IceAlgorithm>();
    FeatureAlgorithm::RegisterType<BoxAlgorithm>();
    FeatureAlgorithm::RegisterType<GiftAlgorithm>();
    FeatureAlgorithm::RegisterType<FlycatcherAlgorithm>();
    FeatureAlgorithm::RegisterType<CurtainAlgorithm>();
    FeatureAlgorithm::RegisterType<RopeAlgorithm>();
    FeatureAlgorithm::RegisterType<SpiderAlgorithm>();
    FeatureAlgorithm::RegisterType<GeneratorAlgorithm>();
    FeatureAlgorithm::RegisterType<GluedAlgorithm>();
    OfferModel<HintFeatureModel>(feature_kinds::Hint());
    OfferModel<ReshuffleFeatureModel>(feature_kinds::Reshuffle());
    // The kind passed here must be the one that the model's own Kind() returns, because its type
    // name becomes the key under which the factory is found. A mismatched pair would still compile
    // and build the wrong feature for that name.
    OfferModel<Boom9FeatureModel>(feature_kinds::Boom9());
    OfferModel<PickaxFeatureModel>(feature_kinds::Pickax());
    OfferModel<RockFeatureModel>(feature_kinds::Rock());
    OfferModel<RockLockedFeatureModel>(feature_kinds::RockLocked());
    OfferModel<ShelfBoxFeatureModel>(feature_kinds::ShelfBox());
    OfferModel<AutomoveFeatureModel>(feature_kinds::Automove());
    OfferModel<FlipperFeatureModel>(feature_kinds::Flipper());
    OfferModel<IceFeatureModel>(feature_kinds::Ice());
    OfferModel<BoxFeatureModel>(feature_kinds::Box());
    OfferModel<GiftFeatureModel>(feature_kinds::Gift());
    OfferModel<FlycatcherFeatureModel>(feature_kinds::Flycatcher());
    OfferModel<CurtainFeatureModel>(feature_kinds::Curtain());
    OfferModel<RopeFeatureModel>(feature_kinds::Rope());
    OfferModel<SpiderFeatureModel>(feature_kinds::Spider());
    OfferModel<GeneratorFeatureModel>(feature_kinds::Generator());
    OfferModel<GluedFeatureModel>(feature_kinds::Glued());
}

}  // namespace qb
