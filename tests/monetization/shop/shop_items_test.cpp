// The shop items' visibility rules: the spending-tier item picks the product that matches the
// player's recent spending, and a candidate that hides itself takes the tier item along.
#include "monetization/shop/shop_items.h"

#include <gtest/gtest.h>

#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "tests/monetization/store/store_fixture.h"

namespace qb {
namespace {

// Runs the items against a started store, whose prices decide the order of the tiers, and a
// liveops context that supplies the player's spending.
class ShopItemsTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        testing::StoreFixture::SetUp();
        run = std::make_unique<testing::StoreRun>(file, BoughtSystem::ShowRewards{}, true);
        // The store is started before any item is built, because choosing a tier needs the
        // products' prices.
        run->service->EnsureStarted();
    }
    void TearDown() override {
        run.reset();
        testing::StoreFixture::TearDown();
    }
    /// A tier item over candidates listed dearest first, so that the order comes from the prices.
    ShopItemRFM* Tier() {
        auto* tier = engine::GameObject::Create("Tier")->AddComponent<ShopItemRFM>();
        for (const char* id : {"d500", "d100", "bundle"}) {
            auto* go = engine::GameObject::Create(id, tier->transform());
            // The ShopItem is the candidate's view; without one on the same object the activator
            // would stay hidden.
            go->AddComponent<ShopItem>();
            tier->_products.emplace_back(go->AddComponent<ShopItemSimpleActivator>(ProductID(id)));
        }
        return tier;
    }
    // The flag is raised first, because the spending is written to the entity that carries it.
    // Replacing the value lets the test call this again for each row.
    void Monetary(const char* value) {
        LiveopsContext& liveops = run->contexts->liveops();
        liveops.hasRFMResults(true);
        liveops.rFMResultsEntity()->ReplaceRFMMonetary(Decimal::Parse(value));
    }
    // Joins the ids of all candidates that are switched on, so two shown at once would appear as
    // "d100,bundle" and fail.
    std::string Shown(ShopItemRFM* tier) {
        std::string shown;
        for (auto& c : tier->_products)
            if (c->gameObject()->activeSelf()) shown += (shown.empty() ? "" : ",") + c->ProductId().ToString();
        return shown;
    }

    engine::HeadlessFixture fx;
    std::unique_ptr<testing::StoreRun> run;
};

TEST_F(ShopItemsTest, TheTierItemShowsTheCheapestProductNotBelowTheMeanSpendingElseTheDearest) {
    ShopItemRFM* tier = Tier();
    tier->Init({});
    EXPECT_EQ(Shown(tier), "d100") << "no purchases yet";
    struct Row {
        const char* monetary;
        const char* shown;
    };
    // 4.99 still picks the bundle, as a price equal to the spending is enough; 5 is just above it
    // and moves on to d500. 20 exceeds every price, so the dearest is shown.
    for (const Row& r : {Row{"0", "d100"}, Row{"1.99", "d100"}, Row{"4.99", "bundle"}, Row{"5", "d500"}, Row{"20", "d500"}}) {
        Monetary(r.monetary);
        // The choice is made in Init, so it is repeated after each change of the spending.
        tier->Init({});
        EXPECT_EQ(Shown(tier), r.shown) << "monetary " << r.monetary;
        EXPECT_TRUE(tier->gameObject()->activeSelf());
        ASSERT_NE(tier->chosen(), nullptr);
    }
}

TEST_F(ShopItemsTest, ACandidateThatHidesItselfHidesTheTierItemAndTellsItsOwner) {
    ShopItemRFM* tier = Tier();
    std::vector<bool> told;
    // Set after the choice is made at Init, told holds only changes: the first hiding adds one
    // false, and hiding again adds nothing.
    tier->Init([&told](ShopItemActivator*, bool v) { told.push_back(v); });
    ASSERT_NE(tier->chosen(), nullptr);
    tier->chosen()->SetActive(false);
    EXPECT_FALSE(tier->gameObject()->activeSelf());
    EXPECT_EQ(told, (std::vector<bool>{false}));
    tier->chosen()->SetActive(false);
    EXPECT_EQ(told.size(), 1u) << "no change, no word";

    // A candidate without a view never shows; with none left the tier item stays hidden.
    auto* empty = engine::GameObject::Create("Empty")->AddComponent<ShopItemRFM>();
    // There are no candidates to choose from, so Init must hide the item instead of picking one.
    empty->Init({});
    EXPECT_FALSE(empty->gameObject()->activeSelf());
    // d100 is a product the store knows, so it is the missing ShopItem that keeps this one hidden.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<ShopItemSimpleActivator>(ProductID("d100"));
    bare->Init({});
    EXPECT_FALSE(bare->gameObject()->activeSelf());
}

}  // namespace
}  // namespace qb
