// The offer panel "OfferPanel", pressed through the pointer: it shows the running offer, buys it
// through the store's confirm dialog and pays its goods, and goes when closed or when the offer
// stops.
#include "monetization/offers/offer_views.h"

#include "tests/monetization/offers/offer_screen_fixture.h"
#include "tests/ui/goods/goods_road.h"

namespace qb {
namespace {

class OfferPanelTest : public testing::OfferScreenFixture {
protected:
    // Opens the panel for one offer and gives it 30 frames to settle. The controller comes from
    // ShowPanel itself, so it says nothing about whether the panel is still open afterwards;
    // Shown() answers that.
    IUIScreenController* Show(const std::string& offer) {
        auto props = std::make_shared<UIOfferPanelProperties>();
        props->offerId = OfferID(offer);
        IUIScreenController* p = frame->ShowPanel(UIOfferPanel::kId, props);
        Frames(30);
        return p;
    }
    bool Shown() { return frame->IsPanelOpen(UIOfferPanel::kId, true); }
};

TEST_F(OfferPanelTest, ThePanelSellsTheRunningOfferAndPaysItsGoods) {
    IUIScreenController* panel = Show("offer_starter");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextOf(panel, "Frame/Product"), "Welcome pack");
    EXPECT_EQ(TextOf(panel, "Frame/BuyButton/Label"), "$1.99");
    // The full 24 hours are still there after 30 frames, because frames don't move the wall clock;
    // just AdvanceWall does.
    EXPECT_EQ(TextOf(panel, "Frame/TimeLeft"), "Ends in 24:00:00");
    EXPECT_EQ(TextOf(panel, "Frame/CloseButton/Label"), "Not now");
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "offer_panel.png"));

    ClickOn(panel, "Frame/CloseButton");
    Frames(30);
    EXPECT_FALSE(Shown());
    // Closing the panel is no purchase: nothing is paid, and the offer keeps running, so the panel
    // can be opened again below.
    EXPECT_EQ(run->diamonds(), 0);

    panel = Show("offer_starter");
    ClickOn(panel, "Frame/BuyButton");
    Frames(30);
    // The panel's buy button opens the confirm dialog first; the goods come after the dialog's own
    // button is pressed.
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "offer_panel_confirm.png"));
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    Frames(40);
    EXPECT_EQ(run->diamonds(), 300);
    EXPECT_EQ(run->current->powerupHint().amount, 1);
    EXPECT_EQ(run->history(), 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(run->contexts->profile().GetEntityWithOffer(OfferID("offer_starter")), nullptr);  // once only
}

TEST_F(OfferPanelTest, TheBoughtGoodsFlyFromTheOfferToTheCountersAndArePaidOnce) {
    run->Flights();
    // The counter that the goods fly to sits on this panel, so it has to be open before the
    // purchase.
    ASSERT_NE(frame->ShowPanel("TopPanel"), nullptr);
    IUIScreenController* panel = Show("offer_starter");
    ASSERT_NE(panel, nullptr);
    engine::Text* counter =
        frame->GetPanel("TopPanel")->screenObject()->transform()->Find("Band/Diamonds")->gameObject()->GetComponent<engine::Text>();
    ASSERT_EQ(testing::ShownNumber(counter), 0);
    ClickOn(panel, "Frame/BuyButton");
    Frames(30);
    ASSERT_EQ(Window(), UIStoreConfirmWindow::kId);
    ClickOn(frame->windowLayerComponent()->CurrentWindow(), "Frame/BuyButton");
    testing::FlightLog log;
    // Samples before stepping, so the counter's value right after the click is in the log too. The
    // 240 frames leave room for the whole flight, and the log can then check the climb from 0 to
    // 300, not just its end.
    for (int f = 0; f < 4 * 60; ++f) {
        log.Sample(counter, frame->transform());
        Frames(1);
    }
    log.ExpectCountedUp(0, 300);
    EXPECT_EQ(run->diamonds(), 300) << "paid once";
    EXPECT_EQ(run->current->powerupHint().amount, 1);
    EXPECT_FALSE(Shown());
}

TEST_F(OfferPanelTest, ThePanelGoesWhenItsOfferStopsOrIsMissing) {
    run->current->ReplacePermLevel(8);  // the weekend deal runs twelve hours
    Frames(2);
    Show("offer_weekend");
    ASSERT_TRUE(Shown());
    // The offer started when the level rose and the clock has stood still since, so twelve hours
    // reach its end exactly.
    clock.AdvanceWall(TimeSpan::FromHours(12));
    Frames(40);
    EXPECT_FALSE(Shown());

    // No offer has this id. The panel may be asked for all the same and closes by itself within
    // the frames that follow.
    Show("offer_none");
    Frames(30);
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace qb
