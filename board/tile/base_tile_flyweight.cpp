/*
 * Builds a tile's tag set from its current features and refuses the calls that would change
 * features or reach listeners and related tiles.
 */
#include "board/tile/base_tile_flyweight.h"

#include "board/framework/feature_kind.h"
#include "core/base/errors.h"

namespace qb {
namespace {

[[noreturn]] void NotImplemented() { throw NotImplementedException("The method or operation is not implemented."); }

}  // namespace

std::vector<FeatureTag> BaseTileModelFlyweight::TagsOf(const std::vector<ITileFeature*>& features) {
    std::vector<FeatureTag> tags;
    std::vector<FeatureTag> interfaces;
    for (ITileFeature* f : features) {
        if (!f) continue;
        const FeatureKind& kind = f->Kind();
        tags.insert(tags.end(), kind.tags.begin(), kind.tags.end());
        interfaces.emplace_back(kind.interfaceName);
    }
    // Interface names follow the tags of all kinds: two kinds with tags a and b and interfaces X
    // and Y give a, b, X, Y.
    tags.insert(tags.end(), interfaces.begin(), interfaces.end());
    return tags;
}

IFeatureTags& BaseTileModelFlyweight::Tags() {
    // Rebuilt on each call into the one member, so a reference kept from an earlier call sees the
    // new tags.
    tags_ = FeatureTags(TagsOf(AsEnumerable()));
    return tags_;
}

ITileFeature* BaseTileModelFlyweight::AttachFeature(std::unique_ptr<ITileFeature>) { NotImplemented(); }
void BaseTileModelFlyweight::RemoveFeature(ITileFeature*) { NotImplemented(); }
ITileFeatureListeners& BaseTileModelFlyweight::Listeners() { NotImplemented(); }
std::vector<ITileModel*> BaseTileModelFlyweight::Neighbours() { NotImplemented(); }
std::vector<ITileModel*> BaseTileModelFlyweight::Parents() { NotImplemented(); }
std::vector<ITileModel*> BaseTileModelFlyweight::Childs() { NotImplemented(); }

}  // namespace qb
