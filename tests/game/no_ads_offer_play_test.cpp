// The no-ads offer in the whole game, by the pointer alone: it stays away while the player's
// level is at its minimum or below, comes up by itself in the trigger queue once past it, and after
// its ✕ the next level still starts through the start popup's button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace qb::testing
