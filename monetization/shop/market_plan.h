#pragma once
// How a shop built at each showing lays out its entries: running timed offers and custom items
// first, in list order, each a full row; then the plain products, single-goods ones two to a
// row, an entry with several goods on a row of its own (closing a half-filled row before it
// with an empty place), and a last half-filled row closed the same way.
//
//   std::vector<MarketRowPlan> rows = PlanMarket(provider.items(), queries);
#include <functional>
#include <optional>
#include <vector>

#include "core/ids/flag_id.h"
#include "core/values/date_time.h"
#include "model/types/model_types.h"
#include "monetization/shop/market_provider.h"

namespace qb {

class IBillingProduct;

struct MarketItemPlan {
    /// The entry's index in the list; -1 for an empty place ("mock").
    int entry = -1;
    /// A timed offer's end.
    std::optional<DateTime> endTime;
};

struct MarketRowPlan {
    /// A row holder with room for two single-goods items.
    bool pair = false;
    std::vector<MarketItemPlan> items;
};

/// What the plan reads of the game.
struct MarketQueries {
    /// The catalogue's product, or null.
    std::function<const IBillingProduct*(const ProductID&)> product;
    /// A timed offer's state; nullopt without its entity.
    struct Offer {
        bool destroyed = false;
        bool active = false;
        ProductID product;
        std::optional<DateTime> endTime;
    };
    std::function<std::optional<Offer>(const OfferID&)> offer;
    std::function<bool(const FlagID&)> flagSet;
    /// The offer settings know this id (such products are sold only as timed offers).
    std::function<bool(const OfferID&)> isTimedOffer;
};

/// An entry of one good (or of a product the catalogue lacks) fills half a row.
bool IsSingleGoods(const IBillingProduct* product);

std::vector<MarketRowPlan> PlanMarket(const std::vector<SpecialOffer>& entries, const MarketQueries& queries);

}  // namespace qb
