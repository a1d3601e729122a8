/*
 * Defines the fixed catalogue of feature kinds, each with its two names, its tags and a list of
 * the type names of other kinds. Each kind is a function-local static, built on first use and then
 * shared by reference, so its address can serve as its identity. The look-up by name scans the
 * full list and returns one of these same objects. Kinds refer to each other by plain strings,
 * which must match the type names letter for letter because nothing checks them at build time.
 */
#include "board/framework/feature_kind.h"

namespace qb::feature_kinds {
namespace {

// Shared by several kinds below. As a function-local static it is built before the first kind that
// uses it, whatever the order of calls.
const std::vector<std::string>& RopeBlends() {
    static const std::vector<std::string> blends{"RegularFeature", "Boom9Feature",  "HintFeature",
                                                 "ReshuffleFeature", "FlipperFeature", "PickaxFeature",
                                                 "RockFeature",    "RockLockedFeature", "ShelfBoxFeature"};
    return blends;
}

// Takes base by value, so the additions go to a copy and the shared list keeps its nine names: Ice
// ends up with ten, Gift with fourteen.
std::vector<std::string> With(std::vector<std::string> base, std::initializer_list<std::string> more) {
    base.insert(base.end(), more);
    return base;
}

// Literals rather than the FeatureTag constants: those live in another translation unit.
constexpr const char* kBasis = "foundation";
constexpr const char* kBonus = "bonus";
constexpr const char* kObstacle = "obstacle";
constexpr const char* kNeed = "need_basis";
constexpr const char* kGroupable = "is_groupable";
constexpr const char* kMatchable = "is_matchable";
constexpr const char* kShelfable = "is_shelfable";

}  // namespace

// The braced lists contain commas, which the preprocessor treats as argument separators;
// __VA_ARGS__ puts the pieces back together unchanged.
#define QB_FEATURE_KIND(Fn, ...)                     \
    const FeatureKind& Fn() {                        \
        static const FeatureKind kind{__VA_ARGS__};  \
        return kind;                                 \
    }

// The values follow the member order of FeatureKind, so they cannot be swapped freely. In this
// table a kind tagged "foundation" has an empty last list, and a kind without that tag names at
// least one other kind there.
QB_FEATURE_KIND(Regular, "RegularFeature", "IRegularFeature",
                {kBasis, kGroupable, kMatchable, kShelfable}, {})
QB_FEATURE_KIND(Boom9, "Boom9Feature", "IBoom9Feature", {kBasis, kBonus}, {})
QB_FEATURE_KIND(Hint, "HintFeature", "IHintFeature", {kBasis, kBonus}, {})
QB_FEATURE_KIND(Reshuffle, "ReshuffleFeature", "IReshuffleFeature", {kBasis, kBonus}, {})
QB_FEATURE_KIND(Pickax, "PickaxFeature", "IPickaxFeature", {kBasis, kBonus}, {})
QB_FEATURE_KIND(Automove, "AutomoveFeature", "IAutomoveFeature", {kBasis, kBonus}, {})
QB_FEATURE_KIND(Generator, "GeneratorFeature", "IGeneratorFeature", {kBasis}, {})
QB_FEATURE_KIND(Glued, "GluedFeature", "IGluedFeature", {kBasis}, {})
QB_FEATURE_KIND(Rock, "RockFeature", "IRockFeature", {kBasis, kObstacle, kShelfable}, {})
QB_FEATURE_KIND(RockLocked, "RockLockedFeature", "IRockLockedFeature", {kBasis, kObstacle}, {})
QB_FEATURE_KIND(ShelfBox, "ShelfBoxFeature", "IShelfBoxFeature", {kBasis, kObstacle, kShelfable}, {})
QB_FEATURE_KIND(Flipper, "FlipperFeature", "IFlipperFeature", {kObstacle}, {"RegularFeature"})
QB_FEATURE_KIND(Box, "BoxFeature", "IBoxFeature", {kObstacle, kNeed},
                {"RegularFeature", "Boom9Feature", "HintFeature", "ReshuffleFeature", "FlipperFeature"})
QB_FEATURE_KIND(Spider, "SpiderFeature", "ISpiderFeature", {kObstacle, kNeed},
                {"RegularFeature", "Boom9Feature", "HintFeature", "ReshuffleFeature", "FlipperFeature"})
QB_FEATURE_KIND(Rope, "RopeFeature", "IRopeFeature", {kObstacle, kNeed}, RopeBlends())
QB_FEATURE_KIND(Curtain, "CurtainFeature", "ICurtainFeature", {kObstacle, kNeed}, RopeBlends())
QB_FEATURE_KIND(Flycatcher, "FlycatcherFeature", "IFlycatcherFeature", {kObstacle, kNeed}, RopeBlends())
QB_FEATURE_KIND(Ice, "IceFeature", "IIceFeature", {kObstacle, kNeed}, With(RopeBlends(), {"FlycatcherFeature"}))
QB_FEATURE_KIND(Gift, "GiftFeature", "IGiftFeature", {kObstacle, kNeed},
                With(RopeBlends(),
                     {"RopeFeature", "CurtainFeature", "FlycatcherFeature", "SpiderFeature", "IceFeature"}))

#undef QB_FEATURE_KIND

const std::vector<const FeatureKind*>& All() {
    // A new kind must be added here as well as above, or FindByName will not find it. Taking the
    // addresses builds every kind on the first call.
    static const std::vector<const FeatureKind*> all{
        &Regular(), &Boom9(), &Hint(),  &Reshuffle(), &Pickax(),  &Automove(),   &Generator(),
        &Glued(),   &Rock(),  &RockLocked(), &ShelfBox(), &Flipper(), &Box(),   &Spider(),
        &Rope(),    &Curtain(), &Flycatcher(), &Ice(), &Gift()};
    return all;
}

const FeatureKind* FindByName(const std::string& name) {
    // Either name matches, exactly and with case: "IceFeature" and "IIceFeature" both give the Ice
    // kind. An unknown or empty name falls through to null, so callers must check.
    for (const FeatureKind* kind : All())
        if (kind->typeName == name || kind->interfaceName == name) return kind;
    return nullptr;
}

}  // namespace qb::feature_kinds
