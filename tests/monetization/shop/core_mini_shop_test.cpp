// The core mini shop's bundle: its size at every border of the diamond balance, its price, and
// settings that cannot be read.
#include "monetization/shop/core_mini_shop.h"

#include <gtest/gtest.h>

#include "core/base/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb {
namespace {

TEST(CoreMiniShopTest, TheBundleGrowsAtEachBorderOfTheBalanceAndCostsItsPowerUpsAtTheUnitPrice) {
    engine::HeadlessFixture fx;
    auto* shop = engine::GameObject::Create("MiniShop")->AddComponent<MiniShop>();
    int balance = 0;
    // The source reads the local by reference, so a new balance takes effect at the next Init
    // without being set again.
    shop->diamondsSource = [&balance] { return balance; };
    struct Row {
        int diamonds;
        int each;
    };
    // Each border is tested from both sides: 3599 still gives 1 of each power-up, 3600 gives 3.
    const Row rows[] = {{0, 1},     {3599, 1},   {3600, 3},   {5999, 3},   {6000, 5},
                        {11999, 5}, {12000, 10}, {59999, 10}, {60000, 50}, {1000000, 50}};
    for (const Row& r : rows) {
        balance = r.diamonds;
        shop->Init();
        EXPECT_EQ(shop->numUndo(), r.each) << r.diamonds << " diamonds";
        // Three kinds of power-up at 400 each: with 3 of each the bundle costs 400 * 3 * 3 = 3600.
        EXPECT_EQ(shop->numDiamonds(), 400 * 3 * r.each) << r.diamonds << " diamonds";
    }
    shop->_priceForOne = 250;
    balance = 6000;
    shop->Init();
    EXPECT_EQ(shop->numDiamonds(), 250 * 3 * 5) << "the price follows the settings";
}

TEST(CoreMiniShopTest, SettingsThatCannotBeReadKeepTheirDefaults) {
    LogCapture log;
    const MiniShopSettings s = MiniShopSettings::FromJson(
        nlohmann::json::parse(R"({"timeToAppearance": -1, "appearSpeed": "fast", "priceForOne": 300, "position": [1]})"), "test");
    EXPECT_EQ(s.timeToAppearance, 1.f);
    EXPECT_EQ(s.appearSpeed, 1.f);
    EXPECT_EQ(s.priceForOne, 300);
    EXPECT_EQ(s.position.x, MiniShopSettings{}.position.x);
    // One error for each of the three bad values: the negative time, the speed given as text and
    // the position with a single number. The valid price beside them is still read.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    // A root that is not an object gives the defaults as a whole.
    EXPECT_EQ(MiniShopSettings::FromJson(nlohmann::json::array(), "test").priceForOne, 400);
}

}  // namespace
}  // namespace qb
