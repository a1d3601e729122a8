/*
 * Reports an offer's start and end to the analytics router and tells whether a bought product of
 * the current frame matches an offer. Both reports fetch the router anew through the manage
 * context, and without a service or router they are dropped silently.
 */
#include "monetization/offers/offer_analytics.h"

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"

namespace qb::OfferAnalytics {
namespace {

ITracker* Router(Contexts& contexts) {
    ManageContext& manage = contexts.manage();
    IAnalyticsService* service = manage.hasAnalyticsService() ? manage.analyticsService().instance : nullptr;
    return service ? service->Router() : nullptr;
}

}  // namespace

void Started(Contexts& contexts, const OfferID& id, const std::string& type) {
    if (ITracker* router = Router(contexts)) router->TrackOfferStart(id.ToString(), type, nullptr);
}

void Finished(Contexts& contexts, const OfferID& id, const std::string& type, bool bought) {
    if (ITracker* router = Router(contexts)) router->TrackOfferEnd(id.ToString(), type, bought, nullptr);
}

// Offer and product ids are different types, so they are compared by their text; an offer whose id
// differs from its product's name does not match here.
bool BoughtThisFrame(Contexts& contexts, const OfferID& id) {
    for (ManageEntity* e : contexts.manage().GetGroup(ManageMatcher::Bought()).GetEntities())
        if (e->bought().productId.ToString() == id.ToString()) return true;
    return false;
}

}  // namespace qb::OfferAnalytics
