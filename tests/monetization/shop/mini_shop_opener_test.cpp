// The mini-shop strip brought by the opener its popup carries, on the UI test bed with the
// shipped screens: it comes with the goods bar as the popup shows, lifts the popup on a short
// display, and goes as the popup is closed by the player's press; the cleanup popup refused
// leaves both up for the level that goes on.
#include "monetization/shop/mini_shop_opener.h"

#include "core_game/popups/core_popups.h"
#include "monetization/shop/mini_shop_panel.h"
#include "tests/monetization/offers/offer_screen_fixture.h"
#include "tests/support/output_dir.h"

namespace qb {
namespace {

using Panels = mini_shop::AvailableOfferPanels;

class MiniShopOpenerTest : public testing::OfferScreenFixture {
protected:
    void SetUp() override {
        testing::OfferScreenFixture::SetUp();
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        const MiniShopStripSettings strip = MiniShopStripSettings::FromJson(nlohmann::json::parse(R"({"strip": {
            "spendingTier": ["diamonds_100", "diamonds_500"],
            "openers": {"LevelLostPopup": ["ShopItemRFM"], "LevelCleanupPopup": ["ShopItemRFM"]}}})"), "test");
        RegisterMiniShopPanel(ScreenFactoryRegistry::Default(), strip);
        PlaceMiniShopOpeners(ScreenFactoryRegistry::Default(), strip);
    }
    void TearDown() override {
        PlaceMiniShopOpeners(ScreenFactoryRegistry::Default(), {});
        testing::OfferScreenFixture::TearDown();
    }
    bool StripUp() {
        IUIPanelController* strip = frame->GetPanel(UIMiniShopPanel::kId);
        return strip != nullptr && strip->IsVisible();
    }
    bool TopUp() { return frame->IsPanelOpen("TopPanel", true); }
    static float Lift(IUIScreenController* w) {
        return static_cast<engine::RectTransform*>(w->screenObject()->transform())->anchoredPosition().y;
    }
};

TEST_F(MiniShopOpenerTest, ThePopupBringsTheStripAndTheGoodsBarLiftedOnAShortDisplayAndItsCloseTakesWhatItBrought) {
    // The bed's 540 x 960 is short (1.78): the popup rises by 0.3 of the strip's 250 high band.
    ASSERT_TRUE(Vellmark::BottomPanelOnScreenOpener::IsShortDisplay(540, 960));
    const struct {
        bool topBefore;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topBefore);
        if (c.topBefore) {
            ASSERT_NE(frame->ShowPanel("TopPanel"), nullptr);
        }
        Frames(20);
        IUIScreenController* lost = frame->OpenWindow("LevelLostPopup", std::make_shared<UILevelLostPopupProperties>());
        ASSERT_NE(lost, nullptr);
        Frames(40);
        ASSERT_NE(lost->screenObject()->GetComponent<MiniShopOpenerBehaviour>(), nullptr);
        EXPECT_TRUE(StripUp());
        EXPECT_TRUE(TopUp());
        EXPECT_NEAR(Lift(lost), 75.f, 0.01f);
        if (!c.topBefore) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "lost_popup_strip.png"));
        }

        ClickOn(lost, "Frame/HomeButton");
        Frames(40);
        EXPECT_EQ(Window(), "");
        EXPECT_FALSE(StripUp());
        EXPECT_EQ(TopUp(), c.topBefore) << "the goods bar is left as it was found";
        EXPECT_NEAR(Lift(lost), 0.f, 0.01f) << "down again once gone";
        if (c.topBefore) frame->HidePanel("TopPanel");
        Frames(20);
    }
}

TEST_F(MiniShopOpenerTest, ARefusedCleanupLeavesTheStripUpAndItsClosingAfterAPaymentTakesItAndTheGoodsBar) {
    ASSERT_NE(frame->ShowPanel("TopPanel"), nullptr);
    Frames(20);
    auto props = std::make_shared<UILevelCleanupPopupProperties>();
    UseSpendActionProtocol(nullptr, *props);
    auto* cleanup = dynamic_cast<UILevelCleanupPopupController*>(frame->OpenWindow("LevelCleanupPopup", props));
    ASSERT_NE(cleanup, nullptr);
    Frames(40);
    ASSERT_TRUE(StripUp());
    ClickOn(cleanup, "Frame/CloseButton");
    Frames(40);
    EXPECT_FALSE(cleanup->IsVisible());
    EXPECT_TRUE(StripUp()) << "refused: the level goes on with the strip";
    EXPECT_TRUE(TopUp());

    // Shown again and closed as after a payment: the strip goes, and the goods bar with it,
    // though it was up before the popup came.
    frame->OpenWindow("LevelCleanupPopup", props);
    Frames(40);
    cleanup->ForceClose();
    Frames(40);
    EXPECT_FALSE(cleanup->IsVisible());
    EXPECT_FALSE(StripUp());
    EXPECT_FALSE(TopUp());
}

}  // namespace
}  // namespace qb
