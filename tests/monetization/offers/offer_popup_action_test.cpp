// The trigger queue's offer action: it opens the offer's window only while the offer runs, the
// map's panels step aside for it, and the queue goes on once the player closes it.
#include "monetization/offers/offer_popup_action.h"

#include "tests/monetization/offers/offer_screen_fixture.h"

namespace qb {
namespace {

using ShowOfferPopupTest = testing::OfferScreenFixture;

TEST_F(ShowOfferPopupTest, TheRunningOfferOpensAndTheQueueGoesOnWhenItCloses) {
    int next = 0;
    ShowOfferPopup weekend(run->contexts, OfferID("offer_weekend"), UIOfferFirstDealController::kId);
    EXPECT_FALSE(weekend.HandleAction(nullptr, [&] { ++next; })) << "not open below level 8";
    ShowOfferPopup missing(run->contexts, OfferID("offer_starter"), "NoSuchWindow");
    EXPECT_FALSE(missing.HandleAction(nullptr, [&] { ++next; }));

    frame->ShowPanel("TopRightPanel");
    Frames(30);
    ShowOfferPopup starter(run->contexts, OfferID("offer_starter"), UIOfferFirstDealController::kId);
    ASSERT_TRUE(starter.HandleAction(nullptr, [&] { ++next; }));
    Frames(30);
    ASSERT_EQ(Window(), UIOfferFirstDealController::kId);
    EXPECT_FALSE(frame->IsPanelOpen("TopRightPanel", true)) << "the map's panels step aside";
    IUIScreenController* w = frame->windowLayerComponent()->CurrentWindow();
    EXPECT_EQ(TextOf(w, "Frame/Product"), "Welcome pack");
    EXPECT_EQ(next, 0);
    ClickOn(w, "Frame/CloseButton");
    Frames(30);
    EXPECT_EQ(Window(), "");
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(frame->IsPanelOpen("TopRightPanel", true));
    EXPECT_FALSE(frame->IsPanelOpen("BottomPanel", true)) << "only what it hid comes back";
}

}  // namespace
}  // namespace qb
