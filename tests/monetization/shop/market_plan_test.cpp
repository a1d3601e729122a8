// The shop's layout at each showing: which entries show, in which rows, and the empty places
// that close half-filled rows.
#include "monetization/shop/market_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/base/log.h"
#include "economy/goods/with_goods_item.h"
#include "monetization/store/billing_product.h"

namespace qb {
namespace {

/// A product of `goods` payouts.
class Pack final : public IBillingProduct {
public:
    // Only the id and the number of payouts matter to these tests; the other answers are fixed.
    Pack(std::string id, int goods) : _id(std::move(id)), _goods(goods) {}
    ProductID productId() const override { return ProductID(_id); }
    int salePercents() const override { return 0; }
    std::optional<std::string> localizedTitle() const override { return std::nullopt; }
    Decimal localizedPrice() const override { return Decimal::Zero; }
    std::string localizedPriceString() const override { return {}; }
    bool availableToPurchase() const override { return true; }
    // The kind and amount of the goods are the same throughout, since the row an entry gets
    // depends on how many there are: one takes half a row, several a full one.
    GoodsItemList payouts() const override {
        GoodsItemList out;
        for (int i = 0; i < _goods; ++i) out.push_back(std::make_shared<WithGoodsItem>(WithGoodsItem::GoodsItemType::DiamondsComponent, 10));
        return out;
    }

private:
    std::string _id;
    int _goods;
};

// The type keeps its default here, which makes the entry a plain one even when an offer id is
// given.
SpecialOffer Plain(const std::string& product, bool once = false, const std::string& offer = {}) {
    SpecialOffer e;
    e._productId = ProductID(product);
    e._offerId = OfferID(offer);
    e.onceTimeOffer = once;
    return e;
}

// The product is the one the entry expects; the offer's own current product comes from the offers
// map and may differ.
SpecialOffer Timed(const std::string& offer, const std::string& product) {
    SpecialOffer e = Plain(product, false, offer);
    e._type = SpecialOffer::OfferType::StandardOffer;
    return e;
}

class MarketPlanTest : public ::testing::Test {
protected:
    MarketPlanTest() {
        for (auto [id, goods] : std::vector<std::pair<std::string, int>>{{"s1", 1}, {"s2", 1}, {"s3", 1}, {"m1", 3}, {"m2", 2}})
            packs.emplace(id, std::make_unique<Pack>(id, goods));
        // The queries read the fixture's maps at the time of the call, so a test may fill them
        // after construction. An unknown product gives null, an unknown offer nullopt.
        q.product = [this](const ProductID& id) -> const IBillingProduct* {
            auto it = packs.find(id.ToString());
            return it == packs.end() ? nullptr : it->second.get();
        };
        q.offer = [this](const OfferID& id) -> std::optional<MarketQueries::Offer> {
            auto it = offers.find(id.ToString());
            return it == offers.end() ? std::nullopt : std::optional(it->second);
        };
        q.flagSet = [this](const FlagID& f) { return flags.count(f.ToString()) > 0; };
        q.isTimedOffer = [this](const OfferID& id) { return timed.count(id.ToString()) > 0; };
    }
    /// "[s1,s2] [m1] [s3,mock]": entries by product id, pairs and full rows alike in brackets.
    std::string Rows(const std::vector<SpecialOffer>& entries) {
        // Builds the text from the plan's indices into entries; a negative index is an empty place
        // and is written as mock.
        std::string out;
        for (const MarketRowPlan& row : PlanMarket(entries, q)) {
            out += out.empty() ? "[" : " [";
            for (std::size_t i = 0; i < row.items.size(); ++i) {
                const int e = row.items[i].entry;
                out += (i ? "," : "") + (e < 0 ? std::string("mock") : entries[static_cast<std::size_t>(e)].productId().ToString());
            }
            // The star after the bracket keeps a full row apart from a pair, which "[m1]" alone
            // would not do.
            out += row.pair ? "]" : "]*";
        }
        return out;
    }

    std::map<std::string, std::unique_ptr<Pack>> packs;
    std::map<std::string, MarketQueries::Offer> offers;
    std::set<std::string> flags, timed;
    MarketQueries q;
};

TEST_F(MarketPlanTest, SingleGoodsPairUpAndAnEntryOfSeveralGoodsTakesARowOfItsOwn) {
    struct Row {
        std::vector<SpecialOffer> entries;
        const char* rows;  // "*" marks a full row
    };
    // In the first row s1 and s2 pair up, m1 with its three goods takes a full row, and s3 is left
    // alone, so a mock closes its row. In the second, m1 arrives while s1 is still waiting, so the
    // mock goes in before it.
    const Row rows[] = {
        {{Plain("s1"), Plain("s2"), Plain("m1"), Plain("s3")}, "[s1,s2] [m1]* [s3,mock]"},
        {{Plain("s1"), Plain("m1")}, "[s1,mock] [m1]*"},
        {{Plain("m1"), Plain("m2")}, "[m1]* [m2]*"},
        {{Plain("s1"), Plain("s2"), Plain("s3")}, "[s1,s2] [s3,mock]"},
        {{Plain("unknown"), Plain("s1")}, "[unknown,s1]"},  // a product the catalogue lacks fills half a row
        {{}, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(Rows(r.entries), r.rows);
}

TEST_F(MarketPlanTest, OnlyARunningOfferOfTheEntrysProductShowsOnceAheadOfThePlainEntries) {
    // Only "week" qualifies. "idle" is not running, "other" runs m1 while its entry names m2,
    // "gone" is ruled out by its first flag, and "none" is absent from the map.
    offers["week"] = {false, true, ProductID("m1"), DateTime::Now().AddHours(2)};
    offers["idle"] = {false, false, ProductID("m2"), std::nullopt};
    offers["other"] = {false, true, ProductID("m1"), std::nullopt};
    offers["gone"] = {true, true, ProductID("m2"), std::nullopt};
    LogCapture log;
    const std::vector<SpecialOffer> entries{Plain("s1"),          Timed("week", "m1"),  Timed("week", "m1"), Timed("idle", "m2"),
                                            Timed("other", "m2"), Timed("gone", "m2"), Timed("none", "m2")};
    // "week" is listed twice but shown once, and it comes before s1 although s1 is first in the
    // list.
    EXPECT_EQ(Rows(entries), "[m1]* [s1,mock]");
    EXPECT_TRUE(log.Contains("Disabled offer"));
    // The first place of the first row is "week", the one offer here that was given an end time.
    ASSERT_TRUE(PlanMarket(entries, q)[0].items[0].endTime.has_value()) << "the countdown's end";
}

TEST_F(MarketPlanTest, OnceOnlyBoughtEntriesTimedOffersAndEntriesWithoutAnIdStayOut) {
    // A purchase can be remembered by product or by offer, and either flag must be enough to drop
    // a once-only entry.
    flags.insert(FlagID::Bought(ProductID("s1")).ToString());
    flags.insert(FlagID::Bought(OfferID("deal")).ToString());
    // The entry for s3 names no offer, so it can be matched here only through its product id.
    timed.insert("s3");
    LogCapture log;
    // s1 falls to the product flag, s2 to the offer flag, s3 to the timed set and the fourth for
    // lack of an id. m1 is once-only too, but has not been bought, so it stays.
    EXPECT_EQ(Rows({Plain("s1", true), Plain("s2", true, "deal"), Plain("s3"), Plain(""), Plain("m1", true)}), "[m1]*");
    EXPECT_TRUE(log.Contains("Обнаружен лот без идентификатора!"));
    EXPECT_EQ(Rows({Plain("s1")}), "[s1,mock]") << "bought, but not once-only: it stays";
}

}  // namespace
}  // namespace qb
