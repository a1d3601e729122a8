#pragma once
// The tiered offer's price ladder: the candidates ordered by price, equal prices by the larger
// discount first; each start steps one rung down, frequent buyers are pushed two price tiers
// up, and the position is saved in the liveops context.
#include <functional>
#include <string>
#include <vector>

#include "core/ids/ids.h"
#include "core/values/decimal.h"
#include "core/values/time_span.h"

namespace qb {

class IBillingProduct;
class LiveopsContext;

class TierSelector {
public:
    struct OfferInfo {
        OfferID id;
        Decimal price;
        float discount = 0.f;
    };
    using ProductLookup = std::function<const IBillingProduct*(const ProductID&)>;

    explicit TierSelector(LiveopsContext& liveops) : _liveops(liveops) {}

    /// Builds the ladder from the candidates' products and anchors it: on the saved position
    /// while its price still matches, else on the saved price; without a saved position, on
    /// the first offer for a player without metrics, else two tiers above the player's value.
    /// A candidate without a product is logged and left off the ladder.
    void Init(const std::vector<OfferID>& candidates, const OfferID& firstOffer, const ProductLookup& products);
    /// One rung down, once a position is saved.
    void SelectNext();
    void SelectOfferByIndex(int index);
    /// Moves over whole price tiers; a positive shift ends on the tier's smallest discount.
    void ShiftTier(int delta);
    void SetMinDiscount();
    /// The highest index priced exactly m, or 0.
    void SetIndexToMonetary(const Decimal& m);
    /// The first price not below m; a value above every price gives the last (dearest) one.
    Decimal FindPriceForMonetary(const Decimal& m) const;
    /// To the tier of the player's monetary value (the dearest tier when it is above them all).
    void ResetTierToRFM();
    Decimal CurrentMonetary() const;
    void Save();

    int currentIndex() const { return _curIndex; }
    const OfferID& currentOffer() const { return _curOffer; }
    const std::vector<OfferInfo>& infos() const { return _infos; }
    bool HasSaved() const;

private:
    /// The first index whose price is not below m; the last index when none is.
    int FirstNotBelow(const Decimal& m) const;

    LiveopsContext& _liveops;
    int _curIndex = 0;
    OfferID _curOffer;
    std::vector<OfferInfo> _infos;
};

/// The pause before the next tiered offer: the mean time between purchases times the factor,
/// held within [minPause, maxPause]. No mean (TimeSpan::MaxValue) or a product beyond the
/// largest time span saturates there, and so gives maxPause.
TimeSpan OfferPause(TimeSpan averageBetweenPurchases, float factor, TimeSpan minPause, TimeSpan maxPause);

}  // namespace qb
