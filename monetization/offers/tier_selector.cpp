/*
 * Keeps the tiered offer's place on a price ladder and works out the pause before the next offer.
 * Init sorts the sellable candidates and picks the starting rung; the shifting methods then move
 * the index, and SelectOfferByIndex brings the current offer into line with it. The position lives
 * on one liveops entity that holds both index and price, so a later Init can tell whether the
 * ladder has changed. Moves are kept in memory until Save is called.
 */
#include "monetization/offers/tier_selector.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/LiveopsMatcher.h"
#include "monetization/store/billing_product.h"

namespace qb {
namespace {

constexpr const char* kTag = "Offers";

// The first entity carrying a selection index is the saved ladder; null means nothing has been
// saved yet.
LiveopsEntity* LadderEntity(LiveopsContext& liveops) {
    for (LiveopsEntity* e : liveops.GetGroup(LiveopsMatcher::OfferSelectionIndex()).GetEntities()) return e;
    return nullptr;
}

}  // namespace

bool TierSelector::HasSaved() const { return LadderEntity(_liveops) != nullptr; }

void TierSelector::Init(const std::vector<OfferID>& candidates, const OfferID& firstOffer, const ProductLookup& products) {
    _infos.clear();
    _curIndex = 0;
    _curOffer = OfferID();
    for (const OfferID& id : candidates) {
        // Offer and product share the same id text. An empty lookup function counts as no product,
        // which leaves the ladder empty.
        const IBillingProduct* product = products ? products(ProductID(id.ToString())) : nullptr;
        if (!product) {
            Log::Warning(kTag, "tiered offer " + id.ToString() + " has no product; it is left off the ladder");
            continue;
        }
        _infos.push_back({id, product->localizedPrice(), static_cast<float>(product->salePercents())});
    }
    // Prices 10/20%, 5/20%, 5/50% become 5/50%, 5/20%, 10/20%. Within a price the last rung
    // therefore has the smallest discount, which SetMinDiscount and ShiftTier rely on. Full ties
    // keep the candidates' order.
    std::stable_sort(_infos.begin(), _infos.end(), [](const OfferInfo& a, const OfferInfo& b) {
        if (a.price != b.price) return a.price < b.price;
        return a.discount > b.discount;
    });
    if (LiveopsEntity* ladder = LadderEntity(_liveops)) {
        const int i = ladder->offerSelectionIndex().value;
        const Decimal p = ladder->hasRFMMonetary() ? ladder->rFMMonetary().value : Decimal::Zero;
        // The index alone is not enough: if products were added or repriced, the same index may
        // now mean another price. In that case the saved price is searched for instead, and the
        // corrected position is saved.
        if (i >= 0 && i < static_cast<int>(_infos.size()) && _infos[static_cast<std::size_t>(i)].price == p) {
            SelectOfferByIndex(i);
            return;
        }
        SetIndexToMonetary(p);
        SelectOfferByIndex(_curIndex);
        Save();
        return;
    }
    if (!_liveops.hasRFMResults()) {
        // The first offer is taken directly, even if it is not on the ladder. Nothing is saved on
        // this path, so SelectNext has no effect until something calls Save.
        _curOffer = firstOffer;
        const IBillingProduct* first = products ? products(ProductID(firstOffer.ToString())) : nullptr;
        SetIndexToMonetary(first ? first->localizedPrice() : Decimal::Zero);
        return;
    }
    LiveopsEntity* rfm = _liveops.rFMResultsEntity();
    SetIndexToMonetary(rfm && rfm->hasRFMMonetary() ? rfm->rFMMonetary().value : Decimal::Zero);
    ShiftTier(+2);
    Save();
}

void TierSelector::SelectNext() {
    // On the lowest rung the index would be -1, which SelectOfferByIndex ignores, so the offer
    // stays there.
    if (HasSaved()) SelectOfferByIndex(_curIndex - 1);
}

void TierSelector::SelectOfferByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(_infos.size())) return;
    _curIndex = index;
    _curOffer = _infos[static_cast<std::size_t>(index)].id;
}

// Moves the index alone; callers follow with SelectOfferByIndex to update the current offer.
void TierSelector::SetMinDiscount() {
    const int n = static_cast<int>(_infos.size());
    while (_curIndex + 1 < n && _infos[static_cast<std::size_t>(_curIndex + 1)].price == _infos[static_cast<std::size_t>(_curIndex)].price)
        ++_curIndex;
}

void TierSelector::ShiftTier(int delta) {
    if (_infos.empty()) return;
    const int n = static_cast<int>(_infos.size());
    const int dir = delta > 0 ? 1 : -1;
    for (int step = 0; step < std::abs(delta); ++step) {
        // The price is copied before moving, so the loop stops on the first rung with a different
        // one. With prices 1, 1, 2, 2, 5 and index 0, a shift of +1 reaches index 2 and
        // SetMinDiscount moves it to 3; a shift of +2 ends at 4. Going down from 4 by one lands on
        // 3. At either end the walk stops at the last rung in that direction.
        const Decimal price = _infos[static_cast<std::size_t>(_curIndex)].price;
        while (_infos[static_cast<std::size_t>(_curIndex)].price == price && _curIndex + dir >= 0 && _curIndex + dir < n)
            _curIndex += dir;
    }
    if (delta > 0) SetMinDiscount();
    SelectOfferByIndex(_curIndex);
}

void TierSelector::SetIndexToMonetary(const Decimal& m) {
    int i = static_cast<int>(_infos.size()) - 1;
    while (i >= 1 && _infos[static_cast<std::size_t>(i)].price != m) --i;
    // Index 0 is the fallback for no match, and for an empty ladder, where the search starts at
    // -1.
    _curIndex = std::max(i, 0);
}

// With prices 1, 2, 5, a value of 3 gives index 2, and so does 9. An empty ladder gives -1, so
// callers check for that first.
int TierSelector::FirstNotBelow(const Decimal& m) const {
    for (std::size_t i = 0; i < _infos.size(); ++i)
        if (!(_infos[i].price < m)) return static_cast<int>(i);
    // Above the dearest tier: the ladder ends there.
    return static_cast<int>(_infos.size()) - 1;
}

Decimal TierSelector::FindPriceForMonetary(const Decimal& m) const {
    if (_infos.empty()) return m;
    return _infos[static_cast<std::size_t>(FirstNotBelow(m))].price;
}

void TierSelector::ResetTierToRFM() {
    if (_infos.empty()) return;
    LiveopsEntity* rfm = _liveops.hasRFMResults() ? _liveops.rFMResultsEntity() : nullptr;
    // A player without metrics counts as zero.
    const Decimal m = rfm && rfm->hasRFMMonetary() ? rfm->rFMMonetary().value : Decimal::Zero;
    _curIndex = FirstNotBelow(m);
    SetMinDiscount();
    SelectOfferByIndex(_curIndex);
}

Decimal TierSelector::CurrentMonetary() const {
    return _infos.empty() ? Decimal::Zero : _infos[static_cast<std::size_t>(_curIndex)].price;
}

void TierSelector::Save() {
    // An empty ladder must not overwrite a position saved earlier.
    if (_infos.empty()) return;
    LiveopsEntity* ladder = LadderEntity(_liveops);
    if (!ladder) ladder = _liveops.CreateEntity();
    ladder->ReplaceOfferSelectionIndex(_curIndex);
    ladder->ReplaceRFMMonetary(CurrentMonetary());
}

TimeSpan OfferPause(TimeSpan averageBetweenPurchases, float factor, TimeSpan minPause, TimeSpan maxPause) {
    // The range is checked while the value is still a double, since casting one that does not fit
    // an integer is undefined. A mean of 10 days times 0.5 is 5 days; with a maximum of 3 days the
    // result is 3. NaN is treated as the largest span.
    const double ticks = std::nearbyint(static_cast<double>(averageBetweenPurchases.Ticks()) * static_cast<double>(factor));
    TimeSpan t;
    if (std::isnan(ticks) || ticks >= static_cast<double>(TimeSpan::MaxValue.Ticks())) t = TimeSpan::MaxValue;
    else if (ticks <= static_cast<double>(TimeSpan::MinValue.Ticks())) t = TimeSpan::MinValue;
    else t = TimeSpan::FromTicks(static_cast<std::int64_t>(ticks));
    if (t > maxPause) return maxPause;
    if (t < minPause) return minPause;
    return t;
}

}  // namespace qb
