#pragma once
// One slot of the offer chain as the trackers and screens read it; the offers library fills it.
#include <memory>
#include <string>

#include "economy/goods/goods_ids.h"
#include "economy/goods/with_goods_item.h"

namespace qb {

enum class OfferCostType { Free = 0, Ads = 1, Diamonds = 2, Purchase = 3 };

/// "Free", "Ads", "Diamonds", "Purchase"; empty for a value outside the four.
inline const char* OfferCostTypeName(OfferCostType type) {
    switch (type) {
        case OfferCostType::Free: return "Free";
        case OfferCostType::Ads: return "Ads";
        case OfferCostType::Diamonds: return "Diamonds";
        case OfferCostType::Purchase: return "Purchase";
    }
    return "";
}

class IOfferChainSlot {
public:
    virtual ~IOfferChainSlot() = default;
    virtual OfferCostType CostType() const = 0;
    /// The slot's rewards; may be null for a slot without any.
    virtual std::shared_ptr<const IRewardsSetting> Rewards() const = 0;
    /// The product id of a purchase slot.
    virtual std::string PurchaseId() const = 0;
    /// None for plain goods, else the chest that holds them.
    virtual PresentType ChestType() const { return PresentType::None; }
    /// The diamonds a diamond slot costs.
    virtual int Price() const { return 0; }
};

}  // namespace qb
