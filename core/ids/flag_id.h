#pragma once
// A named persistent flag of the player's profile. FromString of an absent name gives no identifier.
#include "core/ids/offer_id.h"
#include "core/ids/product_id.h"
#include "core/ids/typed_id.h"

namespace qb {

class FlagID : public TypedId<FlagID> {
public:
    using TypedId<FlagID>::TypedId;
    using TypedId<FlagID>::Equals;
    QB_TYPED_ID_FROM_STRING_NULL_ON_ABSENT(FlagID)

    /// "product:" + the product's name + ":bought" (an absent name adds nothing);
    /// ArgumentNullException for no product.
    static FlagID Bought(const ProductID& product);
    /// "offer:" + the offer's name + ":bought"; ArgumentNullException for no offer.
    static FlagID Bought(const OfferID& offer);
};

}  // namespace qb

QB_TYPED_ID_HASH(FlagID)
