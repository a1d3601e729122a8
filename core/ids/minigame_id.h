#pragma once
// A mini game. FromString of an absent name gives no identifier.
#include "core/ids/typed_id.h"

namespace qb {

QB_TYPED_ID_CLASS(MinigameID, QB_TYPED_ID_FROM_STRING_NULL_ON_ABSENT)

}  // namespace qb

QB_TYPED_ID_HASH(MinigameID)
