/*
 * Joins a feature's type name and its memento's text, with empty parentheses when stateless.
 */
#include "board/framework/tile_feature_listener.h"

#include "board/framework/feature_kind.h"

namespace qb {

std::string ITileFeature::ToString() {
    IFeatureMemento* data = Data();
    return Kind().typeName + "(" + (data ? data->ToString() : std::string()) + ")";
}

}  // namespace qb
