/*
 * Builds the flag name for a bought product or offer; a null identifier is refused, while one with
 * an absent name passes and yields "product::bought".
 */
#include "core/ids/flag_id.h"

#include "core/base/errors.h"

namespace qb {

FlagID FlagID::Bought(const ProductID& product) {
    if (product.IsNull()) throw ArgumentNullException("Value cannot be null. (Parameter 'product')");
    return FromString("product:" + product.ToString() + ":bought");
}

FlagID FlagID::Bought(const OfferID& offer) {
    if (offer.IsNull()) throw ArgumentNullException("Value cannot be null. (Parameter 'offer')");
    return FromString("offer:" + offer.ToString() + ":bought");
}

}  // namespace qb
