/*
 * Decides at Init whether a shop row is shown. FindOffer picks a profile entity, ShopOfferRuns
 * checks it, and InitWith either hides the row or shows it and starts the row's OfferBehaviour
 * with the offer's id. The two rules share that path and differ in the lookup: a fixed offer id,
 * or a scan of the autoshow group.
 */
#include "monetization/shop/shop_offer_activators.h"

#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "monetization/offers/offer_views.h"
#include "platform/engine/game_object.h"

namespace qb {

bool ShopOfferRuns(const ProfileEntity* offer) {
    return offer && offer->isEnabled() && offer->isActive() && offer->hasOffer();
}

ProfileEntity* ShopItemOfferActivator::FindOffer() const {
    return Contexts::sharedInstance().profile().GetEntityWithOffer(_offerId);
}

void ShopItemOfferActivator::Init(Callback onActiveChanged) {
    ShopItemActivator::Init(std::move(onActiveChanged));
    InitWith(FindOffer());
}

void ShopItemOfferActivator::InitWith(ProfileEntity* offer) {
    OfferBehaviour* view = gameObject()->GetComponent<OfferBehaviour>();
    if (!view || !ShopOfferRuns(offer)) {
        gameObject()->SetActive(false);
        return;
    }
    // Shown quietly, as the owner asked; the view hides the row again (telling the owner) once
    // the offer ends or its goods have landed.
    gameObject()->SetActive(true);
    // The view holds this callback, so it goes through a Handle and does nothing if the activator
    // has gone by then.
    engine::Handle<ShopItemOfferActivator> self(this);
    view->Initialize(offer->offer().id, [self] {
        if (ShopItemOfferActivator* a = self.get()) a->SetActive(false);
    });
}

void ShopItemOfferActivator::Deinitialize() {
    if (OfferBehaviour* view = gameObject()->GetComponent<OfferBehaviour>()) view->Deinitialize();
}

ProfileEntity* ShopItemAutoshowActivator::FindOffer() const {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    // When several running offers share the autoshow id, the first in group order is shown.
    for (ProfileEntity* e : profile.GetGroup(ProfileMatcher::UIAutoshowID()).GetEntities())
        if (e && e->hasUIAutoshowID() && e->uIAutoshowID().id == _autoshowId && ShopOfferRuns(e)) return e;
    return nullptr;
}

}  // namespace qb
