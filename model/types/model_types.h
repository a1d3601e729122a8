#pragma once
// Everything the component declarations of the contexts name in their field types.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/ids/ids.h"
#include "core/values/date_time.h"
#include "core/values/decimal.h"
#include "core/values/limits.h"
#include "core/values/time_span.h"
#include "core/values/vec.h"
#include "model/types/cvar_value.h"
#include "model/types/enums.h"
#include "model/types/forward.h"
#include "model/types/options.h"
#include "model/types/service.h"
#include "foundation/ecs/types.h"

namespace qb {

/// An engine object (a transform, a fly effect) held by a component; the model never looks inside.
using SceneObjectRef = std::any;

/// Goods paid out by a purchase.
using GoodsItemList = std::vector<std::shared_ptr<IWithGoodsItem>>;

/// Delivers a purchase itself: (product id, payouts, completed) -> whether it delivered the goods.
using BoughtOverrideFn = std::function<bool(const ProductID&, const GoodsItemList&, bool)>;

/// Continuation of a trigger-queue item: (the item's entity, its group id) -> keep it as a trigger.
using NextInQueueFn = std::function<bool(ManageEntity*, int)>;

}  // namespace qb
