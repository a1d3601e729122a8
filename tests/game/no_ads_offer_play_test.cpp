// The no-ads offer in the whole game, by the pointer alone: it stays away while the player's
// level is at its minimum or below, comes up by itself in the trigger queue once past it, and after
// its ✕ the next level still starts through the start popup's button. Its buy button is the
// store's: it waits while the store asks, and a purchase removes the ads once, for good.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsMatcher.h"
#include "monetization/store/buy_button_behaviour.h"
#include "monetization/store/local_store.h"
#include "monetization/store/store_billing_service.h"
#include "monetization/store/store_windows.h"
#include "platform/engine/ui/button.h"

#include "core_game/popups/level_popups.h"
#include "core_game/popups/popup_kit.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/services.h"
#include "monetization/ads/interstitial_ads.h"
#include "monetization/ads/no_ads_icon.h"
#include "monetization/ads/no_interstitials.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/render/scene_renderer.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/output_dir.h"
#include "ui/framework/ui_frame.h"
#include "ui/framework/ui_service.h"

namespace qb::testing {
namespace {

template <class C>
C* Up() {
    C* c = engine::GameObject::FindObjectOfType<C>();
    return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
}

class NoAdsOfferPlayTest : public GameRunTest {
protected:
    NoAdsOfferPlayTest() : GameRunTest("qb_no_ads_offer") {}

    /// Presses play on the map and then the start popup's start, each at its place, until `level`
    /// is played.
    ::testing::AssertionResult StartByPointer(int level) {
        bool playPressed = false;
        int playPressedAt = 0;
        int startPressedAt = -1000;
        const bool started = run->StepUntil([&] {
            if (run->Scene().rfind("Builder", 0) == 0 && !run->PlayPressStands(playPressed, playPressedAt) &&
                run->Window().empty() && run->MapPlayOnTop()) {
                playPressed = run->ClickUI(engine::GameObject::Find("Canvas")->transform(), "BottomPanel/Play");
                playPressedAt = run->steps;
            }
            // One press, then time for it to land.
            if (run->steps >= startPressedAt + 30) {
                if (auto* gift = Up<UILevelStartCatsGiftInfoPopup>(); gift && run->ClickUI(gift, "Frame/StartButton"))
                    startPressedAt = run->steps;
                else if (auto* start = Up<UILevelStartPopupController>(); start && run->ClickUI(start, "Frame/StartButton"))
                    startPressedAt = run->steps;
            }
            return run->Scene() == "DevoVariz" && CoreFieldLevel() == level && !CoreFieldWon();
        }, 1500);
        if (started) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "level " << level << " never started (scene '" << run->Scene()
                                             << "', window '" << run->Window() << "')";
    }
};

TEST_F(NoAdsOfferPlayTest, TheOfferComesOncePastItsLevelAndAfterItsCloseTheStartPopupStillStartsTheLevel) {
    std::vector<int> shownAtLevel;
    // Leaves the frame's event before the list goes, whichever way the test ends.
    struct Watch {
        IUIFrame* frame = nullptr;
        Event<IUIWindowController*, bool>::Token token = 0;
        ~Watch() {
            if (frame && RootController::HasInstance()) frame->WindowChange().Unsubscribe(token);
        }
    } watch;
    int giftStarts = 0;
    for (int level = 1; level <= 10; ++level) {
        ASSERT_TRUE(run->PlaysLevelPressingGiftStart(level, giftStarts)) << "level " << level;
        if (level == 1) {
            ASSERT_EQ(NoInterstitialsExtentions::NoInterstitialsMinLevel(), 10) << "the shipped minimum";
            watch.frame = ServicesInstance::UI()->ui();
            ASSERT_NE(watch.frame, nullptr);
            watch.token = watch.frame->WindowChange().Subscribe([&](IUIWindowController* w, bool shown) {
                if (shown && w && w->ScreenId() == UIOfferNoInterstitialsController::kId) shownAtLevel.push_back(run->Level());
            });
        }
        ASSERT_TRUE(run->WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run->StepUntil([&] { return run->Level() == level + 1; }, 900)) << "after level " << level;
        if (run->Hearts() < 2) run->Current()->ReplaceHearts(5);
    }
    EXPECT_TRUE(shownAtLevel.empty()) << "shown at level " << shownAtLevel.front() << ", the minimum is not passed";

    // Past the minimum: the queue brings the offer up after the win, before the next start.
    run->declineOffers = false;
    UIOfferNoInterstitialsController* offer = nullptr;
    ASSERT_TRUE(run->StepUntil([&] { return (offer = Up<UIOfferNoInterstitialsController>()) != nullptr; }, 1500))
        << "scene '" << run->Scene() << "', window '" << run->Window() << "'";
    ASSERT_EQ(shownAtLevel, std::vector<int>{11});
    EXPECT_EQ(run->Window(), UIOfferNoInterstitialsController::kId);
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/no_ads_offer.png"));
    // The title says it once; under it the picture, what the purchase gives and its price.
    int titles = 0;
    for (engine::Text* t : offer->screenObject()->GetComponentsInChildren<engine::Text>(true))
        if (t->text().find("No more ads") != std::string::npos) ++titles;
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(popup_kit::FindText(offer->screenObject(), "Frame/TitleBand/Title")->text(), "No more ads");
    EXPECT_EQ(popup_kit::FindText(offer->screenObject(), "Frame/Goods")->text(), "No ads between levels");
    EXPECT_NE(popup_kit::FindText(offer->screenObject(), "Frame/BuyButton/Label")->text(), " ") << "the price";

    ASSERT_TRUE(run->ClickUI(offer, "Frame/CloseButton"));
    ASSERT_TRUE(run->StepUntil([&] { return !offer->IsVisible(); }, 300)) << "its ✕ closes it";
    EXPECT_EQ(shownAtLevel.size(), 1u) << "once between two levels";

    // On the map, once the queue's other popups are done, the no-ads icon opens it again.
    run->declineOffers = true;
    if (run->Scene().rfind("Builder", 0) == 0) {
        NoInterstitialsIconBehavior* icon = nullptr;
        ManageContext& manage = Contexts::sharedInstance().manage();
        ASSERT_TRUE(run->StepUntil([&] {
            icon = engine::GameObject::FindObjectOfType<NoInterstitialsIconBehavior>();
            return icon && run->Window().empty() && !run->RewardScreenUp() &&
                   manage.GetGroup(ManageMatcher::UITriggerQueue()).count() == 0;
        }, 900)) << "the icon shows while the offer is on (window '" << run->Window() << "')";
        EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/no_ads_icon.png"));
        ASSERT_TRUE(run->ClickUI(icon->transform()->parent(), "NoAdsButton"));
        ASSERT_TRUE(run->StepUntil([&] { return (offer = Up<UIOfferNoInterstitialsController>()) != nullptr; }, 300))
            << "window '" << run->Window() << "'";
        ASSERT_TRUE(run->ClickUI(offer, "Frame/CloseButton"));
        ASSERT_TRUE(run->StepUntil([&] { return !offer->IsVisible(); }, 300));
    }
    EXPECT_TRUE(StartByPointer(11));
}

TEST_F(NoAdsOfferPlayTest, ItsBuyButtonIsTheStoresWaitsWhileTheStoreAsksAndABuyRemovesTheAdsOnce) {
    ASSERT_TRUE(run->PlaysLevel(1));
    run->engine.Step(120);  // the level's splash has gone
    run->declineOffers = false;
    ServicesInstance::UI()->ShowScreen(UIOfferNoInterstitialsController::kId);
    UIOfferNoInterstitialsController* offer = nullptr;
    ASSERT_TRUE(run->StepUntil([&] { return (offer = Up<UIOfferNoInterstitialsController>()) != nullptr; }, 300))
        << "window '" << run->Window() << "'";
    engine::Transform* buyButton = offer->transform()->Find("Frame/BuyButton");
    auto* buy = buyButton->gameObject()->GetComponent<BuyButtonBehaviour>();
    ASSERT_NE(buy, nullptr) << "the store's button";
    EXPECT_EQ(buy->ProductId().ToString(), NoInterstitialsExtentions::NoInterstitialsProductId());
    EXPECT_EQ(popup_kit::FindText(offer->screenObject(), "Frame/BuyButton/Label")->text(), "$2.99");
    EXPECT_EQ(popup_kit::FindText(offer->screenObject(), "Frame/Goods")->text(), "No ads between levels");
    EXPECT_FALSE(offer->transform()->Find("Frame/SaleBadge")->gameObject()->activeSelf()) << "no sale on it";
    auto* button = buyButton->gameObject()->GetComponent<engine::Button>();
    StoreBillingService* billing = StoreBillingService::Started();
    ASSERT_NE(billing, nullptr);
    auto confirmUp = [&]() -> UIStoreConfirmWindow* {
        UIStoreConfirmWindow* c = nullptr;
        run->StepUntil([&] {
            c = run->Window() == UIStoreConfirmWindow::kId ? engine::GameObject::FindObjectOfType<UIStoreConfirmWindow>() : nullptr;
            return c && c->IsVisible() && !c->IsAnimated();
        }, 240);
        return c && c->IsVisible() ? c : nullptr;
    };

    // The store asks; meanwhile the button waits under its overlay and sells nothing more.
    ASSERT_TRUE(run->ClickUI(offer, "Frame/BuyButton"));
    UIStoreConfirmWindow* confirm = confirmUp();
    ASSERT_NE(confirm, nullptr) << "window '" << run->Window() << "'";
    EXPECT_TRUE(billing->asking());
    EXPECT_TRUE(buy->waiting());
    EXPECT_FALSE(button->interactable());
    // Declined: nothing bought, the window stays and its button sells again.
    ASSERT_TRUE(run->ClickUI(confirm, "Frame/CancelButton"));
    ASSERT_TRUE(run->StepUntil([&] { return run->Window() == UIOfferNoInterstitialsController::kId && !buy->waiting(); }, 240))
        << "window '" << run->Window() << "'";
    EXPECT_TRUE(button->interactable());
    EXPECT_FALSE(NoInterstitialsExtentions::IsBought());

    // Bought: the window goes without a goods panel, the ads are gone, and one purchase is kept.
    ASSERT_TRUE(run->ClickUI(offer, "Frame/BuyButton"));
    confirm = confirmUp();
    ASSERT_NE(confirm, nullptr) << "window '" << run->Window() << "'";
    ASSERT_TRUE(run->ClickUI(confirm, "Frame/BuyButton"));
    bool goodsPanel = false;
    ASSERT_TRUE(run->StepUntil([&] {
        auto* got = engine::GameObject::FindObjectOfType<UIGetResourcesScreen>();
        goodsPanel = goodsPanel || (got && got->IsVisible());
        return !offer->IsVisible() && run->Window().empty();
    }, 300)) << "window '" << run->Window() << "'";
    run->engine.Step(30);
    EXPECT_FALSE(goodsPanel) << "the window's own purchase shows no goods panel";
    EXPECT_TRUE(NoInterstitialsExtentions::IsBought());
    EXPECT_EQ(run->Current()->noInterstitials().amount, 1);
    EXPECT_FALSE(NoInterstitialsExtentions::IsActive()) << "no longer on offer";
    EXPECT_EQ(Contexts::sharedInstance().liveops().GetGroup(LiveopsMatcher::PurchaseHistory()).count(), 1u);

    // The next start lets the kept purchase go without delivering it again.
    const std::string kept = dataDir + "/store_purchases.json";
    run.reset();
    run.emplace(dataDir);
    ASSERT_TRUE(run->StepUntil([&] { return run->Current() && LocalStore(kept).Load().empty(); }, 600));
    run->engine.Step(10);
    EXPECT_EQ(run->Current()->noInterstitials().amount, 1);
}

}  // namespace
}  // namespace qb::testing
