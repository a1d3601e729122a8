#include "board/tile/tile_interfaces.h"

#include "core/base/errors.h"

namespace qb {

const char* CoverityName(ITileBase::Coverity c) {
    switch (c) {
        case ITileBase::Coverity::None: return "None";
        case ITileBase::Coverity::Distinguishable: return "Distinguishable";
        case ITileBase::Coverity::Detectible: return "Detectible";
        case ITileBase::Coverity::Full: return "Full";
    }
    return "None";
}

ITileFeature* ITileFeatures::FindFeature(std::type_index, KindTest test, bool required) {
    ITileFeature* found = nullptr;
    for (ITileFeature* f : AsEnumerable()) {
        if (!test(f)) continue;
        if (found) throw InvalidOperationException("Sequence contains more than one matching element");
        found = f;
    }
    if (!found && required) throw InvalidOperationException("Sequence contains no matching element");
    return found;
}

}  // namespace qb
