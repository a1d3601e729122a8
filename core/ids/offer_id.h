#pragma once
// An offer. FromString of an absent name gives an identifier whose name is absent.
#include "core/ids/typed_id.h"

namespace qb {

QB_TYPED_ID_CLASS(OfferID, QB_TYPED_ID_FROM_STRING_KEEP_ABSENT)

}  // namespace qb

QB_TYPED_ID_HASH(OfferID)
