/*
 * Announces a completed purchase as a notice entity and settles that notice by one of two routes.
 * HandOver tries the held override first, then the standard delivery; the two share the notice's
 * ResourcesDelivered flag, and a route that finds it set does nothing. Overrides wait in a map
 * keyed by product, at most one for each, and an attempt uses one up whatever its outcome.
 */
#include "model/manage/purchase.h"

#include <exception>
#include <utility>

#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"

namespace qb {

ManageEntity* ReportPurchase(ManageContext& manage, const ProductID& productId, const GoodsItemList& payouts,
                             std::shared_ptr<IUIFollower> origin) {
    ManageEntity* notice = manage.CreateEntity();
    notice->AddBought(productId, payouts);
    if (origin) notice->AddFxOrigin(origin);
    return notice;
}

void PurchaseHandOver::HoldOverride(const ProductID& productId, BoughtOverrideFn tryOverride) {
    if (!tryOverride) {
        overrides_.erase(productId);
        return;
    }
    overrides_[productId] = std::move(tryOverride);
}

bool PurchaseHandOver::HasOverride(const ProductID& productId) const { return overrides_.count(productId) != 0; }

bool PurchaseHandOver::RunOverride(ManageEntity& bought, const MarkBought& markBought) {
    if (bought.isResourcesDelivered()) return false;
    const ProductID productId = bought.bought().productId;
    auto it = overrides_.find(productId);
    if (it == overrides_.end()) return false;
    // Moved out and erased before the call, so the override may hold a new one for the same
    // product without losing it to the erase.
    BoughtOverrideFn tryOverride = std::move(it->second);
    overrides_.erase(it);
    bool delivered = false;
    try {
        delivered = tryOverride(productId, bought.bought().payouts, true);
    } catch (const std::exception& e) {
        Log::Error("Purchase", std::string("override of a purchase failed, delivering it the standard way: ") + e.what());
        return false;
    }
    if (!delivered) return false;
    if (markBought) markBought(productId);
    bought.isResourcesDelivered(true);
    return true;
}

bool PurchaseHandOver::RunStandardDelivery(ManageEntity& bought, const MarkBought& markBought, const Deliver& deliver) {
    if (bought.isResourcesDelivered()) return false;
    if (markBought) markBought(bought.bought().productId);
    if (deliver) deliver(bought);
    bought.isResourcesDelivered(true);
    return true;
}

void PurchaseHandOver::HandOver(ManageEntity& bought, const MarkBought& markBought, const Deliver& deliver) {
    // The result can be dropped: success leaves the flag set, which stops the next call at its
    // first check, while a false answer or a caught exception leaves it unset.
    RunOverride(bought, markBought);
    RunStandardDelivery(bought, markBought, deliver);
}

}  // namespace qb
