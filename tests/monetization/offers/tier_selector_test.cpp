// The tiered offer's ladder: its order with equal prices, the tier shifts, the anchoring on a
// saved or a monetary position, and the pause before the next offer.
#include "monetization/offers/tier_selector.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/root/Contexts.h"
#include "monetization/store/billing_product.h"

namespace qb {
namespace {

// Runs TierSelector over a hand-made catalogue and checks which rung it picks, when it saves that
// rung to the liveops context and how it takes up a saved one. Catalogue fills the products and
// candidate ids, Lookup lets the selector reach the products, and Init sorts them into the ladder
// that later calls move along. Metrics supplies the monetary value, and Ladder reads back what was
// saved. The last test checks OfferPause, a plain function of four values.
class FixedProduct final : public IBillingProduct {
public:
    FixedProduct(std::string id, Decimal price, int sale) : _id(std::move(id)), _price(price), _sale(sale) {}
    ProductID productId() const override { return ProductID(_id); }
    int salePercents() const override { return _sale; }
    std::optional<std::string> localizedTitle() const override { return std::nullopt; }
    Decimal localizedPrice() const override { return _price; }
    std::string localizedPriceString() const override { return _price.ToString(); }
    bool availableToPurchase() const override { return true; }
    GoodsItemList payouts() const override { return {}; }

private:
    std::string _id;
    Decimal _price;
    int _sale;
};

class TierSelectorTest : public ::testing::Test {
protected:
    /// Offers "o0".."oN" priced and discounted as given.
    void Catalogue(const std::vector<std::pair<int, int>>& entries) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string id = "o" + std::to_string(i);
            products[id] = std::make_unique<FixedProduct>(id, Decimal(entries[i].first), entries[i].second);
            candidates.push_back(OfferID(id));
        }
    }
    // The pointers belong to products and stay good while the fixture keeps the entry. An id
    // without an entry gives null, which is how "no-product" stays out of the ladder.
    TierSelector::ProductLookup Lookup() {
        return [this](const ProductID& id) -> const IBillingProduct* {
            auto it = products.find(id.ToString());
            return it == products.end() ? nullptr : it->second.get();
        };
    }
    std::vector<std::string> Order(const TierSelector& t) {
        std::vector<std::string> out;
        for (auto& i : t.infos()) out.push_back(i.id.ToString());
        return out;
    }
    void Metrics(int monetary) {
        // The flag comes first because the value is set on the entity that carries it. Replace
        // lets a loop call this again with a new value.
        contexts.liveops().hasRFMResults(true);
        contexts.liveops().rFMResultsEntity()->ReplaceRFMMonetary(Decimal(monetary));
    }
    LiveopsEntity* Ladder() {
        for (LiveopsEntity* e : contexts.liveops().GetGroup(LiveopsMatcher::OfferSelectionIndex()).GetEntities()) return e;
        return nullptr;
    }

    Contexts contexts;
    std::map<std::string, std::unique_ptr<FixedProduct>> products;
    std::vector<OfferID> candidates;
};

TEST_F(TierSelectorTest, TheLadderOrdersByPriceThenDiscountAndShiftsByWholeTiers) {
    Catalogue({{2, 20}, {1, 10}, {3, 0}, {1, 30}, {1, 10}});
    TierSelector t(contexts.liveops());
    // Init anchors by the metrics, so they must stand before it; without them o0, the first offer,
    // would lead.
    Metrics(1);
    t.Init(candidates, OfferID("o0"), Lookup());
    // Equal keys keep the candidates' order (o1 before o4).
    EXPECT_EQ(Order(t), (std::vector<std::string>{"o3", "o1", "o4", "o0", "o2"}));
    // Anchored on the highest index priced 1, then two tiers up: tier 2, then tier 3.
    EXPECT_EQ(t.currentIndex(), 4);
    EXPECT_EQ(t.currentOffer(), OfferID("o2"));
    ASSERT_NE(Ladder(), nullptr);
    EXPECT_EQ(Ladder()->offerSelectionIndex().value, 4);
    // The price of the chosen rung is saved, not the metric's value of 1.
    EXPECT_EQ(Ladder()->rFMMonetary().value, Decimal(3));

    // The ladder's prices are 1, 1, 1, 2, 3. One tier up from index 0 passes the other rungs of
    // price 1 and lands on 3; one tier down from 3 lands on 2, the highest index of price 1. Past
    // either end the shift stops at 4 or 0.
    const struct {
        int from;
        int delta;
        int to;
    } shifts[] = {{0, 2, 4}, {4, 2, 4}, {3, 1, 4}, {0, 1, 3}, {4, -1, 3}, {3, -1, 2}, {1, -2, 0}, {0, -1, 0}};
    for (const auto& s : shifts) {
        t.SelectOfferByIndex(s.from);
        t.ShiftTier(s.delta);
        EXPECT_EQ(t.currentIndex(), s.to) << s.from << " by " << s.delta;
    }
    t.SelectOfferByIndex(0);
    t.SetMinDiscount();
    EXPECT_EQ(t.currentIndex(), 2);  // the smallest discount of price 1
}

TEST_F(TierSelectorTest, AMonetaryValueFindsItsTierAndOneAboveTheLadderClampsToItsTop) {
    // The ladder becomes o0, o2, o1, o3: of the two offers at 3 the discounted one comes first. A
    // value of 2 has no tier of its own and takes the next price up, 3, at its highest index, 2.
    Catalogue({{1, 0}, {3, 0}, {3, 10}, {5, 0}});
    TierSelector t(contexts.liveops());
    t.Init(candidates, OfferID("o1"), Lookup());
    const struct {
        int monetary;
        int price;
        int tierIndex;
    } cases[] = {{0, 1, 0}, {1, 1, 0}, {2, 3, 2}, {4, 5, 3}, {5, 5, 3}, {99, 5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monetary);
        EXPECT_EQ(t.FindPriceForMonetary(Decimal(c.monetary)), Decimal(c.price));
        Metrics(c.monetary);
        // Unlike the anchoring in Init, this adds no tiers on top: a value of 1 stays at index 0.
        t.ResetTierToRFM();
        EXPECT_EQ(t.currentIndex(), c.tierIndex);
        EXPECT_LT(t.currentIndex(), static_cast<int>(t.infos().size()));
    }
}

TEST_F(TierSelectorTest, ASavedPositionIsKeptWhilePricesMatchAndReanchoredWhenTheyChange) {
    Catalogue({{1, 0}, {2, 0}, {2, 0}, {4, 0}});
    LiveopsEntity* saved = contexts.liveops().CreateEntity();
    // Index 1 is priced 2, not the saved 4, so the price decides and leads to 3. Index 9 is off
    // the ladder, yet its price 1 still finds rung 0. A price of 7 is on no rung and ends at 0.
    const struct {
        int index;
        int price;
        int expected;
        bool rewritten;
    } cases[] = {{3, 4, 3, false}, {1, 4, 3, true}, {0, 2, 2, true}, {9, 1, 0, true}, {2, 7, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.price));
        saved->ReplaceOfferSelectionIndex(c.index);
        saved->ReplaceRFMMonetary(Decimal(c.price));
        TierSelector t(contexts.liveops());
        t.Init(candidates, OfferID("o0"), Lookup());
        EXPECT_EQ(t.currentIndex(), c.expected);
        EXPECT_EQ(saved->offerSelectionIndex().value, c.rewritten ? c.expected : c.index);
        // A start steps one rung down; at the bottom it stays.
        t.SelectNext();
        EXPECT_EQ(t.currentIndex(), std::max(c.expected - 1, 0));
    }
}

TEST_F(TierSelectorTest, WithoutMetricsTheFirstOfferLeadsAndNothingIsSaved) {
    Catalogue({{1, 0}, {2, 0}, {3, 0}});
    candidates.push_back(OfferID("no-product"));
    TierSelector t(contexts.liveops());
    t.Init(candidates, OfferID("o1"), Lookup());
    EXPECT_EQ(t.infos().size(), 3u);
    EXPECT_EQ(t.currentOffer(), OfferID("o1"));
    EXPECT_EQ(t.currentIndex(), 1);
    EXPECT_EQ(Ladder(), nullptr);
    t.SelectNext();  // no saved ladder yet: the first offer stays
    EXPECT_EQ(t.currentOffer(), OfferID("o1"));

    // With no rungs, shifting and saving leave no ladder behind, and a monetary value comes back
    // as given, 7 for 7.
    TierSelector empty(contexts.liveops());
    empty.Init({}, OfferID("o1"), Lookup());
    empty.ShiftTier(2);
    empty.Save();
    EXPECT_EQ(Ladder(), nullptr);
    EXPECT_EQ(empty.CurrentMonetary(), Decimal::Zero);
    EXPECT_EQ(empty.FindPriceForMonetary(Decimal(7)), Decimal(7));
}

TEST(OfferPauseTest, ThePauseIsTheScaledMeanHeldWithinItsBoundsAndSaturates) {
    const TimeSpan min = TimeSpan::FromHours(2), max = TimeSpan::FromHours(48);
    // Half of 40 hours is 20 and lies within the bounds; half of 1 hour is raised to 2, and half
    // of 10 days, 120 hours, is cut to 48. Three times the largest span must end at the upper
    // bound and not wrap round to a negative one.
    const struct {
        TimeSpan average;
        float factor;
        TimeSpan pause;
    } cases[] = {
        {TimeSpan::FromDays(10), 0.5f, max},
        {TimeSpan::FromHours(40), 0.5f, TimeSpan::FromHours(20)},
        {TimeSpan::FromHours(1), 0.5f, min},
        {TimeSpan::MaxValue, 0.5f, max},
        {TimeSpan::MaxValue, 3.f, max},  // beyond the largest time span
        {TimeSpan::FromHours(10), -1.f, min},
    };
    for (const auto& c : cases) EXPECT_EQ(OfferPause(c.average, c.factor, min, max), c.pause) << c.average.Ticks() << " × " << c.factor;
}

}  // namespace
}  // namespace qb
