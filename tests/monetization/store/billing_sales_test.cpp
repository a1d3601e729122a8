// Unit prices from the single-goods packs, the sale of packs and bundles with its rounding to
// steps of 5, catalogue-only products, and the catalogue file's broken entries.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "core/values/decimal.h"
#include "monetization/store/billing_product.h"
#include "monetization/store/store_catalogue.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

using Kind = WithGoodsItem::GoodsItemType;

// Builds products from short literal packs and checks the unit prices, sale percents and texts
// that come out of them. Priced makes the products, View lends them to BillingSales::Initialize,
// and the static price and sale calls then answer from what Initialize derived, so it has to run
// first. That state is shared between tests, which is why a test that reads prices initializes it
// with its own packs. The catalogue tests go through StoreCatalogue instead, once with broken
// entries and once with the shipped file.
struct Pack {
    std::string id;
    std::string price;
    std::vector<std::pair<std::string, double>> payouts;
};

// Products keep the order of the packs, so products[4] is the fifth pack. The price stays text
// until Decimal parses it, which spares the expected values a detour through binary floating
// point.
std::vector<std::unique_ptr<BillingProduct>> Priced(const std::vector<Pack>& packs) {
    std::vector<std::unique_ptr<BillingProduct>> out;
    for (const Pack& p : packs) {
        auto r = std::make_shared<PricedProductRecord>();
        r->definition.id = p.id;
        r->price = Decimal::Parse(p.price);
        r->priceString = "$" + p.price;
        for (auto& [subtype, quantity] : p.payouts) r->definition.payouts.push_back({"", subtype, quantity, ""});
        out.push_back(std::make_unique<BillingProduct>(r));
    }
    return out;
}

// The view holds bare pointers and owns nothing. The vector of products must stay alive while the
// view, or anything that kept its pointers, is in use.
std::vector<const IBillingProduct*> View(const std::vector<std::unique_ptr<BillingProduct>>& products) {
    std::vector<const IBillingProduct*> out;
    for (auto& p : products) out.push_back(p.get());
    return out;
}

ecs::Type Of(Kind kind) { return WithGoodsItem::ClassOf(kind); }

TEST(BillingSalesTest, TheDearestSingleGoodsPackSetsTheUnitPriceAndBundlesSaleAgainstIt) {
    auto products = Priced({{"d100", "1.99", {{"Diamonds", 100}}},
                            {"d500", "8.99", {{"Diamonds", 500}}},
                            {"free", "0", {{"Coins", 100}}},
                            {"empty", "0.99", {{"Coins", 0}}},
                            {"bundle", "4.99", {{"Diamonds", 500}, {"PowerupHint", 2}}}});
    BillingSales::Initialize(View(products));
    // The packs give 1.99 / 100 = 0.0199 and 8.99 / 500 = 0.01798 a diamond, and the higher one
    // wins.
    EXPECT_EQ(BillingSales::UnitPrice(Of(Kind::DiamondsComponent)), Decimal::Parse("0.0199"));
    // No pack sells hints alone, so the default in diamonds applies: 600 x 0.0199 = 11.94. Undo
    // comes to 400 x 0.0199 = 7.96.
    EXPECT_EQ(BillingSales::UnitPrice(Of(Kind::PowerupHintComponent)), Decimal::Parse("11.94"));
    EXPECT_EQ(BillingSales::UnitPrice(Of(Kind::PowerupUndoComponent)), Decimal::Parse("7.96"));
    // Neither a pack at price 0 nor a pack of nothing sets a unit price.
    EXPECT_FALSE(BillingSales::UnitPrice(Of(Kind::CoinsComponent)));
    // 500 diamonds at 0.0199 are 9.95 and two hints at 11.94 are 23.88, together 33.83.
    EXPECT_EQ(BillingSales::CalcPriceFor(products[4]->payouts()), Decimal::Parse("33.83"));
    EXPECT_NEAR(BillingSales::CalcSaleFor(*products[4]), 1.0 - 4.99 / 33.83, 1e-6);
    // The sale of about 0.8525 is 85.25 percent, and the nearest step of 5 is 85.
    EXPECT_EQ(products[4]->salePercents(), 85);
    EXPECT_EQ(products[0]->salePercents(), 0);   // the dearest pack
    EXPECT_EQ(products[1]->salePercents(), 10);  // 1 - 8.99 / 9.95 = 0.0965
}

// The percent is divided by 5, rounded and multiplied back. 875 gives 12.5, or 2.5 steps, which
// goes to the even 2 and so 10; 625 gives 37.5, or 7.5 steps, which goes to 8 and so 40. 576 gives
// 42.4, or 8.48 steps, and ends at 40. A price above the reference, like 1200, gives 0 and not a
// negative sale.
TEST(BillingSalesTest, TheSalePercentSnapsToFivesWithHalvesToEven) {
    // One diamond for 1.00, so a pack of 1000 diamonds at price p has the sale 1 - p / 1000.
    const struct {
        const char* price;
        int percent;
    } cases[] = {{"875", 10}, {"625", 40}, {"570", 45}, {"576", 40}, {"1000", 0}, {"1200", 0}, {"25", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        // The single coin makes the second pack a bundle, so it sets no unit price. Without it the
        // pack at 1200 would raise the diamond to 1.20 and become its own reference. Coins have no
        // unit price here and add nothing to the sum.
        auto products = Priced({{"one", "1.00", {{"Diamonds", 1}}}, {"pack", c.price, {{"Diamonds", 1000}, {"Coins", 1}}}});
        BillingSales::Initialize(View(products));
        EXPECT_EQ(products[1]->salePercents(), c.percent);
        EXPECT_EQ(products[1]->salePercents(), c.percent);  // cached, the first call included
    }
}

// The hint pack alone would give 2.00 / 2 = 1.00 a hint. With no diamond pack the default is 600 x
// 0 = 0, and the smaller of the two is taken.
TEST(BillingSalesTest, PowerUpsWithoutADiamondPackAreWorthNothingAndKindsWithoutPriceAddNothing) {
    auto products = Priced({{"hint", "2.00", {{"PowerupHint", 2}}}, {"lives", "3.00", {{"Hearts", 5}, {"Coins", 10}}}});
    BillingSales::Initialize(View(products));
    // The computed unit price of hints gives way to the smaller default of 600 unpriced diamonds.
    EXPECT_EQ(BillingSales::UnitPrice(Of(Kind::PowerupHintComponent)), Decimal::Zero);
    EXPECT_EQ(BillingSales::UnitPrice(Of(Kind::PowerupDrop3Component)), Decimal::Zero);
    // Hearts and coins are sold together here, so neither gets a unit price and the sum stays
    // zero.
    EXPECT_EQ(BillingSales::CalcPriceFor(products[1]->payouts()), Decimal::Zero);
    // A reference price of zero gives a sale of 0, so there is no division by it to worry about.
    EXPECT_EQ(products[1]->salePercents(), 0);
}

TEST(BillingSalesTest, ProductsReadTheirRecordsAndCatalogueOnlyOnesHaveNoPrice) {
    auto products = Priced({{"rub", "99", {{"Diamonds", 10}, {"NoInterstitials", 1}}}});
    auto record = std::make_shared<PricedProductRecord>();
    record->definition.id = "rub";
    record->priceString = "99 ₽";
    BillingProduct rub(record);
    // The rouble sign is swapped for a sprite tag while the rest of the store's text stays as it
    // was.
    EXPECT_EQ(rub.localizedPriceString(), "99 <sprite name=\"rub\">");
    // A product without a record still answers: it shows the undefined price and cannot be bought.
    EXPECT_EQ(BillingProduct(ProductID("none"), nullptr).localizedPriceString(), CatalogProduct::UndefinedPrice);
    EXPECT_FALSE(BillingProduct(ProductID("none"), nullptr).availableToPurchase());
    // The lookup goes by component type and returns null for goods the pack does not hold, as for
    // coins below.
    ASSERT_NE(products[0]->getPayoutAmount(Of(Kind::NoInterstitialsComponent)), nullptr);
    EXPECT_EQ(products[0]->getPayoutAmount(Of(Kind::DiamondsComponent))->Amount(), 10);
    EXPECT_EQ(products[0]->getPayoutAmount(Of(Kind::CoinsComponent)), nullptr);

    auto item = std::make_shared<CatalogueItem>();
    item->id = "pack";
    // The locales are spelled unevenly on purpose of the lookup: "pt-BR" has to find "PT_br",
    // whatever the case or separator. An unmatched or empty locale takes the first entry, "Paket",
    // as long as there is no default description.
    item->descriptions = {{"de_DE", "Paket", ""}, {"PT_br", "Pacote", ""}};
    item->payouts = {{"", "Diamonds", 50.9, ""}};
    const struct {
        const char* locale;
        const char* title;
    } titles[] = {{"pt-BR", "Pacote"}, {"de_DE", "Paket"}, {"fr-FR", "Paket"}, {"", "Paket"}};
    for (const auto& t : titles) EXPECT_EQ(CatalogProduct(item, t.locale).localizedTitle(), std::optional<std::string>(t.title)) << t.locale;
    // Once a default description exists it comes before the first listed one, so "fr-FR" now gives
    // "Pack".
    item->defaultDescription = ProductDescription{"", "Pack", ""};
    EXPECT_EQ(CatalogProduct(item, "fr-FR").localizedTitle(), std::optional<std::string>("Pack"));
    CatalogProduct pack(item, "");
    EXPECT_EQ(pack.localizedPriceString(), CatalogProduct::UndefinedPrice);
    EXPECT_EQ(pack.salePercents(), 0);
    EXPECT_TRUE(pack.availableToPurchase());
    ASSERT_EQ(pack.payouts().size(), 1u);
    // The quantity 50.9 is cut to 50, not rounded to 51.
    EXPECT_EQ(pack.payouts().front()->Amount(), 50);
}

// Of the eight entries two survive. The others fall to a repeated id, an empty id, a lacking id, a
// negative price, a price that is no number, and a payout of unknown goods. Leaving the price out
// is allowed, so "unpriced" stays.
TEST(StoreCatalogueTest, BrokenEntriesAreLeftOutAndTheRestSell) {
    const auto json = nlohmann::json::parse(R"({"products": [
      {"id": "ok", "price": "1.99", "defaultPriceUSD": 2, "payouts": [{"subtype": "Diamonds", "quantity": 10}]},
      {"id": "ok", "price": "0.99", "payouts": []},
      {"id": "", "price": "1"},
      {"price": "1"},
      {"id": "negative", "price": "-1"},
      {"id": "text", "price": "cheap"},
      {"id": "goods", "price": "1", "payouts": [{"subtype": "Gold", "quantity": 1}]},
      {"id": "unpriced", "payouts": [{"subtype": "Coins", "quantity": 5}]}
    ]})");
    StoreCatalogue c = StoreCatalogue::FromJson(json, "test");
    ASSERT_EQ(c.products.size(), 2u);
    // For a repeated id the first entry wins: 1.99, not 0.99.
    EXPECT_EQ(c.products[0].record.price, Decimal::Parse("1.99"));
    EXPECT_EQ(c.products[1].record.definition.id, "unpriced");
    EXPECT_EQ(c.Settings()->GetProductByID(ProductID("ok"))->DefaultPriceUSD(), 2.f);
    EXPECT_EQ(c.Settings()->GetProductByID(ProductID("missing")), nullptr);
    // A root that is not an object with products gives an empty catalogue.
    EXPECT_TRUE(StoreCatalogue::FromJson(nlohmann::json::array(), "test").products.empty());
}

TEST(StoreCatalogueTest, TheShippedCatalogueSellsEveryProductWithATitleAndAPrice) {
    StoreCatalogue c = StoreCatalogue::LoadDefault();
    ASSERT_GE(c.products.size(), 3u);
    auto en = engine::AssetStore::Current().LoadJson("i18n/en.json");
    ASSERT_TRUE(en);
    int shop = 0;
    for (const auto& p : c.products) {
        SCOPED_TRACE(p.record.definition.id);
        // Offers and the battle pass sell their products themselves; the shop window has room for six.
        const std::string& id = p.record.definition.id;
        // The piggy's products are named by their diamonds ("1000 diamonds") in the confirm dialog.
        const bool piggy = id.rfind("piggy_", 0) == 0;
        // The check works both ways: a product with one of these ids must stay out of the shop and
        // any other must be in it. rfind with position 0 can match only at the start, so it tests
        // a prefix.
        EXPECT_EQ(p.inShop, id.rfind("offer_", 0) != 0 && !piggy && id != "battlepass_gold");
        shop += p.inShop ? 1 : 0;
        if (!piggy) {
            EXPECT_TRUE((*en)["store"].contains("store.product." + p.record.definition.id));
        }
        EXPECT_FALSE(p.record.price.IsZero());
        EXPECT_TRUE(p.record.priceString.has_value());
        EXPECT_GT(p.defaultPriceUSD, 0.f);
        // A payout's subtype plus "Component" is the key of its goods text, so new goods in the
        // catalogue need an English string too.
        for (const auto& payout : p.record.definition.payouts)
            EXPECT_TRUE((*en)["store"].contains("store.goods." + payout.subtype + "Component")) << payout.subtype;
    }
    EXPECT_LE(shop, 6);
}

}  // namespace
}  // namespace qb
