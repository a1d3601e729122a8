#pragma once
// Hand-over of a completed purchase to the game: a one-frame `Bought` notice with the product
// and its payouts, an optional per-product override of the delivery, and `ResourcesDelivered`
// once the goods are delivered.
#include <functional>
#include <memory>
#include <unordered_map>

#include "model/types/model_types.h"

namespace qb {

class ManageContext;

/// Reports a completed purchase: a new entity with `Bought` and, when given, `FxOrigin`, the
/// screen point the goods fly from.
ManageEntity* ReportPurchase(ManageContext& manage, const ProductID& productId, const GoodsItemList& payouts,
                             std::shared_ptr<IUIFollower> origin = nullptr);

/// The purchase rules' part of the hand-over, run on each `Bought` notice of the frame after
/// the temporary-offer rules and before the purchase analytics.
class PurchaseHandOver {
public:
    /// Marks a product bought in the player's records.
    using MarkBought = std::function<void(const ProductID&)>;
    /// Pays the notice's goods out the standard way (rewards, the "GetResourcesScreen" panel).
    using Deliver = std::function<void(ManageEntity&)>;

    /// Holds the override a buy request brought along, until its product's purchase completes;
    /// a later request for the same product replaces it. An empty function holds nothing.
    void HoldOverride(const ProductID& productId, BoughtOverrideFn tryOverride);
    bool HasOverride(const ProductID& productId) const;

    /// Step 2: when an override is held for the product, drops it and calls it with the product,
    /// the payouts and true; when it answers true the product is marked bought and the notice
    /// gets `ResourcesDelivered`. An override that throws is logged and counts as not delivered,
    /// so the standard delivery still pays the goods. Returns whether the override delivered.
    bool RunOverride(ManageEntity& bought, const MarkBought& markBought);

    /// Step 3: for a notice without `ResourcesDelivered`, marks the product bought, delivers
    /// and sets `ResourcesDelivered`. Returns whether it delivered.
    bool RunStandardDelivery(ManageEntity& bought, const MarkBought& markBought, const Deliver& deliver);

    /// Steps 2 and 3 on one notice.
    void HandOver(ManageEntity& bought, const MarkBought& markBought, const Deliver& deliver);

private:
    std::unordered_map<ProductID, BoughtOverrideFn> overrides_;
};

}  // namespace qb
