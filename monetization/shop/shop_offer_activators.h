#pragma once
// The shop's rows of running offers: each row carries an offer view (`OfferBehaviour`) and one
// of these rules, which shows the row while its offer runs and hides it once the offer ends or
// its bought goods have landed.
//
//   row->AddComponent<ShopItemAutoshowActivator>()->_autoshowId = "OffersAuto";
#include <string>

#include "core/ids/ids.h"
#include "monetization/shop/shop_items.h"

namespace qb {

class OfferBehaviour;
class ProfileEntity;

/// Shows the offer `_offerId` while it runs.
class ShopItemOfferActivator : public ShopItemActivator {
public:
    OfferID _offerId;
    void Init(Callback onActiveChanged) override;
    void Deinitialize() override;
    std::string TypeName() const override { return "ShopItemOfferActivator"; }

protected:
    /// The offer the row shows now, or null.
    virtual ProfileEntity* FindOffer() const;
    void InitWith(ProfileEntity* offer);
};

/// Shows the running offer that pops up by itself under `_autoshowId` ("OffersAuto").
class ShopItemAutoshowActivator : public ShopItemOfferActivator {
public:
    std::string _autoshowId;
    std::string TypeName() const override { return "ShopItemAutoshowActivator"; }

protected:
    ProfileEntity* FindOffer() const override;
};

/// Whether the offer entity can be shown: enabled, running, an offer.
bool ShopOfferRuns(const ProfileEntity* offer);

}  // namespace qb
