/*
 * Names the cover grades and gives the uncached feature lookup over AsEnumerable, which TileModel
 * also falls back on when its cache has no answer.
 */
#include "board/tile/tile_interfaces.h"

#include <algorithm>

#include "core/base/errors.h"

namespace qb {

const char* CoverityName(ITileBase::Coverity c) {
    switch (c) {
        case ITileBase::Coverity::None: return "None";
        case ITileBase::Coverity::Distinguishable: return "Distinguishable";
        case ITileBase::Coverity::Detectible: return "Detectible";
        case ITileBase::Coverity::Full: return "Full";
    }
    // Reached only by a number outside the enum, such as 7 cast to Coverity.
    return "None";
}

std::size_t ITileFeatures::CopyFeatures(std::span<ITileFeature*> out) {
    const std::vector<ITileFeature*> all = AsEnumerable();
    if (all.size() <= out.size()) std::copy(all.begin(), all.end(), out.begin());
    return all.size();
}

ITileFeature* ITileFeatures::FindFeature(std::type_index, KindTest test, bool required) {
    ITileFeature* found = nullptr;
    for (ITileFeature* f : AsEnumerable()) {
        if (!test(f)) continue;
        // The scan goes on after a hit just to notice a second one, so several matches throw even
        // when required is false.
        if (found) throw InvalidOperationException("Sequence contains more than one matching element");
        found = f;
    }
    if (!found && required) throw InvalidOperationException("Sequence contains no matching element");
    return found;
}

}  // namespace qb
