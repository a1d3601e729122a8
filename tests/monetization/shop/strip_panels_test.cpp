// The strip's panels that follow the game's state: the piggy bank on sale, the gold pass while a
// season runs without it, and the running offer, on the UI test bed with the shipped store and
// offers (the welcome pack runs at level 3).
#include "monetization/shop/strip_panels.h"

#include <algorithm>

#include "monetization/piggy/piggy_settings.h"
#include "monetization/shop/mini_shop_panel.h"
#include "tests/monetization/offers/offer_screen_fixture.h"

namespace qb {
namespace {

using Panels = mini_shop::AvailableOfferPanels;

// Drives the mini shop strip through three pieces of state: the active flags on the starter and
// piggy entities, and goldOnSale, which the battle pass rule reads through its capture. SetUp
// registers the panel and the rule, ShowStrip opens the strip with a list of wanted panels, and
// Shown and Current read back what is visible and what leads. One test walks a table of states and
// orders; the other taps the panels and then lets the offer run out under an open strip.
class StripPanelsTest : public testing::OfferScreenFixture {
protected:
    void SetUp() override {
        testing::OfferScreenFixture::SetUp();
        RegisterMiniShopPanel(ScreenFactoryRegistry::Default(), MiniShopStripSettings::FromJson(nlohmann::json::parse(R"({"strip": {
            "autoSwipePeriod": 4, "swipeDuration": 0.4, "spendingTier": ["diamonds_100", "diamonds_500"]}})"), "test"));
        MiniShopBattlePassRule rule;
        rule.shows = [this] { return goldOnSale; };
        rule.open = [this] { ++goldOpened; };
        // Both lambdas capture this, so the registered rule must not outlive the fixture. TearDown
        // puts an empty rule in its place.
        SetMiniShopBattlePassRule(std::move(rule));
        starter = run->contexts->profile().GetEntityWithOffer(OfferID("offer_starter"));
        ASSERT_NE(starter, nullptr);
        ASSERT_TRUE(starter->isActive());
        piggy = run->contexts->profile().GetEntityWithOffer(MoneyboxSettingsSO::MoneyboxOfferId());
        // The profile may hold no piggy entity yet. One that carries the offer id is made here, so
        // the cases have a flag to switch.
        if (!piggy) {
            piggy = run->contexts->profile().CreateEntity();
            piggy->AddOffer(MoneyboxSettingsSO::MoneyboxOfferId());
        }
    }
    void TearDown() override {
        // The strip is hidden while the rule is still set and before the base fixture tears down.
        // The check lets teardown run when there is no frame.
        if (frame) frame->HidePanel(UIMiniShopPanel::kId);
        SetMiniShopBattlePassRule({});
        testing::OfferScreenFixture::TearDown();
    }
    MiniShopBehaviour* ShowStrip(std::vector<Panels> panels) {
        auto props = std::make_shared<UIMiniShopProperties>();
        props->visibleOffers = std::move(panels);
        // The cast gives null when the panel did not open or is of another class, and the tests
        // assert on that. The frames run before miniShop is read, so the strip has had time to
        // settle.
        auto* strip = dynamic_cast<UIMiniShopPanel*>(frame->ShowPanel(UIMiniShopPanel::kId, props));
        Frames(30);
        return strip ? strip->miniShop.get() : nullptr;
    }
    /// The names of the shown panels, in the strip's order.
    static std::string Shown(MiniShopBehaviour* shop) {
        std::string names;
        engine::Transform* content = shop->_content.get();
        // Walks the direct children in sibling order and skips the inactive ones, so one string
        // checks both visibility and order. With no active child it is empty.
        for (int i = 0; i < content->childCount(); ++i)
            if (content->GetChild(i)->gameObject()->activeSelf()) names += (names.empty() ? "" : " ") + content->GetChild(i)->gameObject()->name();
        return names;
    }
    static std::string Current(MiniShopBehaviour* shop) { return shop->current() ? shop->current()->gameObject()->name() : "none"; }

    ProfileEntity* starter = nullptr;
    ProfileEntity* piggy = nullptr;
    bool goldOnSale = false;
    int goldOpened = 0;
};

// The expected strings hold two rules. A shown Piggy or CurrentOffer removes SpendingTier while
// BattlePass leaves it, and the order is that of the wanted list. A main offer that runs but was
// not asked for does not displace the spending tier.
TEST_F(StripPanelsTest, EachPanelShowsWhileItsRuleHoldsAndAMainOfferPutsTheSpendingTierAway) {
    // The offers' own steps would switch the offers back; the cases set them by hand.
    run->before.erase(std::remove(run->before.begin(), run->before.end(), offers.get()), run->before.end());
    const std::vector<Panels> all = {Panels::Piggy, Panels::BattlePass, Panels::CurrentOffer, Panels::ShopItemRFM};
    const struct {
        const char* name;
        bool piggyOnSale, goldOnSale, offerRuns;
        std::vector<Panels> wanted;
        const char* shown;
    } cases[] = {
        {"nothing runs", false, false, false, all, "SpendingTier"},
        {"piggy on sale", true, false, false, all, "Piggy"},
        {"season without gold", false, true, false, all, "BattlePass SpendingTier"},
        {"season with gold", false, false, false, all, "SpendingTier"},
        {"an offer runs", false, false, true, all, "CurrentOffer"},
        {"everything runs", true, true, true, all, "Piggy BattlePass CurrentOffer"},
        {"the popup's order stands", true, true, true, {Panels::CurrentOffer, Panels::BattlePass, Panels::Piggy}, "CurrentOffer BattlePass Piggy"},
        {"a panel not asked for stays away", true, false, true, {Panels::ShopItemRFM, Panels::BattlePass}, "SpendingTier"},
        {"the spending tier stays beside the pass", false, true, false, {Panels::ShopItemRFM, Panels::BattlePass}, "SpendingTier BattlePass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three states are set before the strip opens, so the opening itself has to pick the
        // panels.
        piggy->isActive(c.piggyOnSale);
        goldOnSale = c.goldOnSale;
        starter->isActive(c.offerRuns);
        MiniShopBehaviour* shop = ShowStrip(c.wanted);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(Shown(shop), c.shown);
        const std::string shown = c.shown;
        // The text up to the first space is the leader: "Piggy BattlePass CurrentOffer" gives
        // "Piggy". Without a space, find returns npos and substr keeps the whole name.
        EXPECT_EQ(Current(shop), shown.substr(0, shown.find(' '))) << "the first shown panel leads";
        // Hidden again so that the next case opens the strip with its own list.
        frame->HidePanel(UIMiniShopPanel::kId);
        Frames(30);
    }
}

TEST_F(StripPanelsTest, ThePressedOfferPanelOpensItsOfferAndAnOfferThatEndsTurnsTheStrip) {
    // Gold is on sale from the start, which leaves the strip a panel to turn to once the offer
    // ends.
    goldOnSale = true;
    MiniShopBehaviour* shop = ShowStrip({Panels::CurrentOffer, Panels::BattlePass});
    ASSERT_NE(shop, nullptr);
    IUIPanelController* strip = frame->GetPanel(UIMiniShopPanel::kId);
    ASSERT_EQ(Current(shop), "CurrentOffer");
    EXPECT_EQ(TextOf(strip, "Band/Content/CurrentOffer/Title"), "Welcome pack");
    EXPECT_EQ(TextOf(strip, "Band/Content/BattlePass/OpenButton/Label"), "Gold");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "strip_offer_panel.png"));

    ClickOn(strip, "Band/Content/CurrentOffer/OpenButton");
    Frames(30);
    // The offer's button opens a window, while the pass button runs rule.open, which here just
    // raises goldOpened.
    ASSERT_EQ(Window(), UIOfferFirstDealController::kId);
    IUIScreenController* w = frame->windowLayerComponent()->CurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w, "Frame/Product"), "Welcome pack");
    EXPECT_EQ(goldOpened, 0) << "the hidden pass panel under it took no tap";
    frame->CloseWindow(UIOfferFirstDealController::kId);
    Frames(30);

    // The welcome pack's day over, its panel goes and the strip turns to the pass.
    clock.AdvanceWall(TimeSpan::FromHours(25));
    Frames(30);
    // The strip was not shown again after the clock moved, so the open strip itself has to notice
    // the ended offer.
    EXPECT_EQ(Shown(shop), "BattlePass");
    EXPECT_EQ(Current(shop), "BattlePass");
    ClickOn(strip, "Band/Content/BattlePass/OpenButton");
    Frames(5);
    EXPECT_EQ(goldOpened, 1);
}

}  // namespace
}  // namespace qb
