// The running offer bought by the pointer in the whole game, in its own window and in the shop's
// row for it: the buy button waits under its overlay while the store asks, the goods drop from
// the plates they stood on, the counter counts up as they land, and the profile is paid once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsMatcher.h"
#include "model/manage/services.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "monetization/offers/offer_views.h"
#include "monetization/store/buy_button_behaviour.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "tests/game/game_run.h"
#include "tests/support/output_dir.h"
#include "tests/ui/goods/goods_road.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

constexpr const char* kMap = "Builder-Map_01";
constexpr const char* kHotbarButton = "OfferHotbar/OffersAuto";
/// The shop's row of the offer that pops up by itself (the list's last entry).
constexpr const char* kOfferRow = "Frame/Row7";

// Runs the whole game and drives it by clicks. ReachTheWelcomePack brings a test to the map with
// the offer running; the small readers below then compare window, profile and purchase history
// before and after the purchase.
class ShopOfferPlayTest : public GameRunTest {
protected:
    ShopOfferPlayTest() : GameRunTest("qb_shop_offer_play") {}
    engine::Component* Canvas() {
        engine::GameObject* go = engine::GameObject::Find("Canvas");
        return go ? go->transform() : nullptr;
    }
    /// The object at `path` under the canvas is the top-most target under its centre.
    bool OnTop(const std::string& path) { return OnTopOfCanvas(path, true); }
    /// Levels are won until the welcome pack runs on the map; its own popup has been closed.
    ::testing::AssertionResult ReachTheWelcomePack() {
        // The stop condition is tested before each level, so play ends as soon as the map is up at
        // level 3 or later. The limit of 10 makes a game that does not get there fail instead of
        // running on.
        for (int level = 1; level <= 10 && !(run->Scene() == kMap && run->Level() >= 3); ++level) {
            int gifts = 0;
            if (!run->PlaysLevelPressingGiftStart(level, gifts)) return ::testing::AssertionFailure() << "level " << level;
            if (!run->WinLevel(true)) return ::testing::AssertionFailure() << "won " << level;
            // A win leads either back to the map or straight into the next level. After level 1,
            // for example, a field playing level 2 ends the wait as well.
            if (!run->StepUntil([&] { return run->Scene() == kMap || CoreFieldLevel() == level + 1; }, 1500))
                return ::testing::AssertionFailure() << "after " << level;
        }
        // The map alone is not enough: a window or another target over the hotbar button would
        // swallow the click the test makes next.
        if (!run->StepUntil([&] { return run->Scene() == kMap && run->Window().empty() && OnTop(kHotbarButton); }, 1500))
            return ::testing::AssertionFailure() << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
        // Changed only now, after the popups on the way have been dealt with, because the test
        // goes on to open and buy the offer itself.
        run->declineOffers = false;
        return ::testing::AssertionSuccess();
    }
    template <class T>
    T* Up(const std::string& id) {
        T* w = nullptr;
        // The pointer is fetched anew on each poll and cleared when another window is current, so
        // a window that has gone is not returned.
        run->StepUntil([&] {
            w = run->Window() == id ? engine::GameObject::FindObjectOfType<T>() : nullptr;
            return w && w->IsVisible() && !w->IsAnimated();
        }, 240);
        // The wait's own result is not used, so the conditions are checked again: after 240 steps
        // a window that is still animating gives null.
        return w && w->IsVisible() && !w->IsAnimated() ? w : nullptr;
    }
    static bool Active(engine::Component* screen, const std::string& path) {
        engine::Transform* t = screen ? screen->transform()->Find(path) : nullptr;
        // Looks at the parents too: a plate inside a hidden group counts as not shown. A missing
        // screen or path gives false.
        return t && t->gameObject()->activeInHierarchy();
    }
    static bool Waits(engine::Component* screen, const std::string& button) {
        engine::Transform* t = screen ? screen->transform()->Find(button) : nullptr;
        auto* buy = t ? t->gameObject()->GetComponent<BuyButtonBehaviour>() : nullptr;
        return buy && buy->waiting();
    }
    static int History() {
        // Counts the purchase records in the live-ops context, so a purchase booked twice would
        // show as 2 even if the goods were right.
        return Contexts::sharedInstance().liveops().GetGroup(LiveopsMatcher::PurchaseHistory()).count();
    }
    static bool GoodsPanelUp() {
        auto* got = engine::GameObject::FindObjectOfType<UIGetResourcesScreen>();
        return got && got->IsVisible();
    }
    int Diamonds() { return run->Current()->diamonds().amount; }
    // A profile without the hint component counts as zero hints, so the comparison after the
    // purchase works for a first hint as well.
    int Hints() { return run->Current()->hasPowerupHint() ? run->Current()->powerupHint().amount : 0; }
};

TEST_F(ShopOfferPlayTest, TheWelcomePackBoughtInItsWindowDropsItsGoodsFromThePlatesAndPaysOnce) {
    ASSERT_TRUE(ReachTheWelcomePack());
    IUIFrame* frame = ServicesInstance::UI()->ui();
    IUIScreenController* top = frame->GetPanel("TopPanel");
    // The diamond counter sits on this panel, so it must be up before the purchase for the
    // count-up to be seen.
    if (!top || !top->IsVisible()) top = frame->ShowPanel("TopPanel");
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(run->ClickUI(Canvas(), kHotbarButton));
    auto* offer = Up<UIOfferFirstDealController>(UIOfferFirstDealController::kId);
    ASSERT_NE(offer, nullptr) << "window '" << run->Window() << "'";
    run->engine.Step(30);
    // 300 diamonds and three power-ups: the diamonds' plate and one plate each.
    EXPECT_TRUE(Active(offer, "Frame/Plates/Diamonds"));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Active(offer, "Frame/Plates/Rewards/Reward" + std::to_string(k))) << k;
    EXPECT_FALSE(Active(offer, "Frame/Goods"));
    engine::Text* counter = top->screenObject()->transform()->Find("Band/Diamonds")->gameObject()->GetComponent<engine::Text>();
    const int diamonds = Diamonds(), hints = Hints();
    // Counter and profile must agree at the start, as the log is later checked from this number to
    // 300 more.
    ASSERT_EQ(ShownNumber(counter), diamonds);
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "shop_offer_window.png"));

    ASSERT_TRUE(run->ClickUI(offer, "Frame/BuyButton"));
    auto* confirm = Up<UIStoreConfirmWindow>(UIStoreConfirmWindow::kId);
    ASSERT_NE(confirm, nullptr) << "window '" << run->Window() << "'";
    EXPECT_TRUE(Waits(offer, "Frame/BuyButton")) << "the button waits while the store asks";
    // Asking is not paying: the balance may not move until the dialog is confirmed.
    EXPECT_EQ(Diamonds(), diamonds);
    ASSERT_TRUE(run->ClickUI(confirm, "Frame/BuyButton"));
    FlightLog log;
    bool goodsPanel = false, pressedAgain = false, askedAgain = false;
    // All 240 steps are run even if the goods land early, so a late second payment or a late goods
    // panel would still be caught.
    for (int f = 0; f < 4 * 60; ++f) {
        log.Sample(counter, dynamic_cast<engine::Component*>(frame)->transform());
        goodsPanel = goodsPanel || GoodsPanelUp();
        // Looked at before this round's press is made, so the first confirm dialog, which may
        // still be closing, is not taken for a second question.
        askedAgain = askedAgain || (pressedAgain && run->Window() == UIStoreConfirmWindow::kId);
        // A second press while the goods are handed out buys nothing.
        if (!pressedAgain && run->Window() == UIOfferFirstDealController::kId) pressedAgain = run->ClickUI(offer, "Frame/BuyButton");
        run->engine.Step(1);
    }
    // Shows that the second press really reached the button; without it, the next expectation
    // would hold for no reason.
    EXPECT_TRUE(pressedAgain);
    EXPECT_FALSE(askedAgain);
    log.ExpectCountedUp(diamonds, diamonds + 300);
    // A second payment would leave 600 more instead of 300.
    EXPECT_EQ(Diamonds(), diamonds + 300) << "paid once";
    EXPECT_EQ(Hints(), hints + 1);
    EXPECT_EQ(History(), 1);
    EXPECT_FALSE(goodsPanel) << "the window pays its goods itself";
    EXPECT_NE(run->Window(), UIOfferFirstDealController::kId) << "it closes once they have landed";
}

TEST_F(ShopOfferPlayTest, TheShopShowsTheRunningOfferOnTopAndItsRowGoesOnceItsGoodsHaveLanded) {
    ASSERT_TRUE(ReachTheWelcomePack());
    // Opens the shop directly through the UI service; the clicks under test start with the row's
    // buy button.
    ServicesInstance::UI()->ShowScreen("MarketWindow");
    auto* market = Up<UIMarketWindow>("MarketWindow");
    ASSERT_NE(market, nullptr) << "window '" << run->Window() << "'";
    run->engine.Step(30);
    ASSERT_TRUE(Active(market, kOfferRow));
    // Rows are compared by anchored height, where a larger y stands higher in the list.
    auto y = [&](const std::string& row) {
        return static_cast<engine::RectTransform*>(market->transform()->Find(row))->anchoredPosition().y;
    };
    EXPECT_GT(y(kOfferRow), y("Frame/Row0")) << "the running offer stands first";
    auto* title = market->transform()->Find(std::string(kOfferRow) + "/Product")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(title->text(), "Welcome pack");
    EXPECT_TRUE(Active(market, std::string(kOfferRow) + "/Plates/Diamonds"));
    EXPECT_TRUE(Active(market, std::string(kOfferRow) + "/Plates/Rewards/Reward0"));
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "shop_offer_row.png"));
    // Taken before the purchase, as the move of the first product row is measured against it at
    // the end.
    const float row0 = y("Frame/Row0");
    const int diamonds = Diamonds(), hints = Hints();

    ASSERT_TRUE(run->ClickUI(market, std::string(kOfferRow) + "/BuyButton"));
    auto* confirm = Up<UIStoreConfirmWindow>(UIStoreConfirmWindow::kId);
    ASSERT_NE(confirm, nullptr) << "window '" << run->Window() << "'";
    EXPECT_TRUE(Waits(market, std::string(kOfferRow) + "/BuyButton"));
    // Row0 sells another product, yet its button waits too: one open question holds back the other
    // buy buttons checked here.
    EXPECT_TRUE(Waits(market, "Frame/Row0/BuyButton")) << "no second purchase while one is asked";
    ASSERT_TRUE(run->ClickUI(confirm, "Frame/BuyButton"));
    int pieces = 0;
    bool goodsPanel = false;
    for (int f = 0; f < 4 * 60; ++f) {
        // Pieces exist only while they fly, so the highest count over all frames is kept; a look
        // after the loop could find none.
        pieces = std::max(pieces, FlyingPieces(dynamic_cast<engine::Component*>(ServicesInstance::UI()->ui())->transform()));
        goodsPanel = goodsPanel || GoodsPanelUp();
        run->engine.Step(1);
    }
    EXPECT_GT(pieces, 0) << "the goods flew";
    EXPECT_FALSE(goodsPanel);
    EXPECT_EQ(Diamonds(), diamonds + 300) << "paid once";
    EXPECT_EQ(Hints(), hints + 1);
    // One record for one purchase, as in the offer's own window.
    EXPECT_EQ(History(), 1);
    EXPECT_EQ(run->Window(), "MarketWindow") << "the shop stays";
    EXPECT_FALSE(Active(market, kOfferRow)) << "the row goes once its goods have landed";
    // The other product's button must be released again, or the shop would stay open with nothing
    // to buy there.
    EXPECT_FALSE(Waits(market, "Frame/Row0/BuyButton"));
    // With the offer's row gone, the first product must stand higher than the position noted
    // before the purchase.
    EXPECT_GT(y("Frame/Row0"), row0) << "the products close up to the top";
}

}  // namespace
}  // namespace qb::testing
