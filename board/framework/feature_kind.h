#pragma once
// What the original declared with attributes on a feature view type, as C++ traits: the
// view's type name, its feature interface (the feature's own tag), its declared tags and the
// views it may share a tile with. Each concrete view specialises FeatureTraits.
#include <string>
#include <vector>

#include "board/framework/feature_tags.h"

namespace qb {

struct FeatureKind {
    std::string typeName;        // "IceFeature"
    std::string interfaceName;   // "IIceFeature": the feature's own tag
    std::vector<FeatureTag> tags;            // declared tags, in declaration order
    std::vector<std::string> blendsWith;     // view type names

    /// The declared tags as a read-only set (ExtractFrom).
    FeatureTags DeclaredTags() const { return FeatureTags(tags); }
    /// The tags a live tile holds for this feature: the interface name, then the declared tags.
    std::vector<FeatureTag> TileTags() const {
        std::vector<FeatureTag> all{FeatureTag(interfaceName)};
        all.insert(all.end(), tags.begin(), tags.end());
        return all;
    }
};

/// Specialise for every feature view type: static const FeatureKind& Kind().
template <typename TFeature>
struct FeatureTraits;

/// The declared tags of a feature view type (FeatureTagsAttribute.ExtractFrom).
template <typename TFeature>
FeatureTags ExtractFeatureTags() {
    return FeatureTraits<TFeature>::Kind().DeclaredTags();
}

/// The feature interface's name of a view type (TileFeaturesUtils.GetFeatureInterface).
template <typename TFeature>
const std::string& GetFeatureInterface() {
    return FeatureTraits<TFeature>::Kind().interfaceName;
}

/// The table of every feature view kind of the game, in the order level tools list them.
namespace feature_kinds {
const FeatureKind& Regular();
const FeatureKind& Boom9();
const FeatureKind& Hint();
const FeatureKind& Reshuffle();
const FeatureKind& Pickax();
const FeatureKind& Automove();
const FeatureKind& Generator();
const FeatureKind& Glued();
const FeatureKind& Rock();
const FeatureKind& RockLocked();
const FeatureKind& ShelfBox();
const FeatureKind& Flipper();
const FeatureKind& Box();
const FeatureKind& Spider();
const FeatureKind& Rope();
const FeatureKind& Curtain();
const FeatureKind& Flycatcher();
const FeatureKind& Ice();
const FeatureKind& Gift();
/// Every kind above, in that order.
const std::vector<const FeatureKind*>& All();
/// The kind of a view type name ("IceFeature") or of an interface name ("IIceFeature"); null when unknown.
const FeatureKind* FindByName(const std::string& name);
}  // namespace feature_kinds

}  // namespace qb
