// The clean-up offer's ad button in the whole game, by the pointer alone: a full tray asks to keep
// playing, the ad button shows the test ad, its close pays the clean-up (the level goes on), and
// the placement counts the view, which was its one view for this level.
#include <gtest/gtest.h>

#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "monetization/ads/test_ad_window.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/button.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

template <class C>
C* Up() {
    C* c = engine::GameObject::FindObjectOfType<C>();
    return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
}

class OfferAdPlayTest : public GameRunTest {
protected:
    OfferAdPlayTest() : GameRunTest("qb_offer_ad") {}
    bool OnMap() { return run->Scene().rfind("Builder", 0) == 0; }
};

TEST_F(OfferAdPlayTest, TheCleanupOffersAdButtonShowsTheTestAdAndItsClosePaysTheCleanup) {
    // The tutorial levels by the scripted player: from level 12 on no tutor holds the taps.
    constexpr int level = 12;
    int giftStarts = 0;
    for (int played = 1; played < level; ++played) {
        ASSERT_TRUE(run->PlaysLevelPressingGiftStart(played, giftStarts)) << "level " << played;
        ASSERT_TRUE(run->WinLevel(true)) << "level " << played;
        ASSERT_TRUE(run->StepUntil([&] { return run->Level() == played + 1; }, 900)) << "after level " << played;
        if (run->Hearts() < 2) run->Current()->ReplaceHearts(5);
    }
    ASSERT_TRUE(run->StepUntil([&] { return ServicesInstance::Advertisement()->IsRewardAdReady() && run->Window().empty(); }, 900))
        << "consent answered on the map and an ad loaded";

    // Play, and the start popup's start when one asks.
    int startPressedAt = -1000;
    ASSERT_TRUE(run->StepUntil([&] {
        if (run->steps < startPressedAt + 30) return false;
        if (OnMap() && run->Window().empty() && !run->RewardScreenUp() && run->MapPlayOnTop() &&
            run->ClickUI(engine::GameObject::Find("Canvas")->transform(), "BottomPanel/Play"))
            startPressedAt = run->steps;
        else if (auto* gift = Up<UILevelStartCatsGiftInfoPopup>(); gift && run->ClickUI(gift, "Frame/StartButton"))
            startPressedAt = run->steps;
        else if (auto* start = Up<UILevelStartPopupController>(); start && run->ClickUI(start, "Frame/StartButton"))
            startPressedAt = run->steps;
        return run->Scene() == "DevoVariz" && CoreFieldLevel() == level && !CoreFieldWon();
    }, 1500)) << "level " << level << " starts (window '" << run->Window() << "')";

    // Tiles of new colours until the tray is full.
    int tapAt = 0;
    ASSERT_TRUE(run->StepUntil([&] {
        if (Up<UILevelCleanupPopupController>()) return true;
        float x = 0.f, y = 0.f;
        const int tile = run->steps >= tapAt ? TileMakingNoTriple() : -1;
        if (tile >= 0 && TilePoint(tile, x, y)) {
            run->engine.Click(x, y);
            tapAt = run->steps + 4;  // the press and the release land first
        }
        return false;
    }, 6000)) << "the full tray asks to keep playing (window '" << run->Window() << "')";
    auto* cleanup = Up<UILevelCleanupPopupController>();
    engine::Transform* adsButton = cleanup->screenObject()->transform()->Find("Frame/AdsButton");
    ASSERT_NE(adsButton, nullptr);
    ASSERT_TRUE(run->StepUntil([&] {
        auto* b = adsButton->gameObject()->GetComponent<engine::Button>();
        return adsButton->gameObject()->activeInHierarchy() && b && b->interactable();
    }, 600)) << "the placement is on offer and an ad is loaded";
    EXPECT_TRUE(engine::SaveScreenshot(run->engine.world(), 540, 960, ScreensDir() + "/cleanup_ad_button.png"));
    // Until now interstitials were closed as they came (their pauses run on the wall clock, so a
    // slow run meets more of them); this player closes the rewarded ad by hand.
    run->closeAds = false;
    ASSERT_TRUE(run->ClickUI(cleanup, "Frame/AdsButton"));

    UITestAdWindow* ad = nullptr;
    ASSERT_TRUE(run->StepUntil([&] { return (ad = Up<UITestAdWindow>()) != nullptr; }, 300)) << "window '" << run->Window() << "'";
    engine::Transform* close = ad->screenObject()->transform()->Find("CloseButton");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(run->StepUntil([&] { return close->gameObject()->activeInHierarchy(); }, 900)) << "the countdown ends";
    ASSERT_TRUE(run->ClickUI(ad, "CloseButton"));

    ASSERT_TRUE(run->StepUntil([&] { return !cleanup->IsVisible() && !ad->IsVisible(); }, 300)) << "paid, the offer closes";
    run->engine.Step(30);
    EXPECT_EQ(Up<UILevelCleanupPopupController>(), nullptr) << "the paid offer does not come back from under the ad";
    EXPECT_EQ(Up<UILevelLostPopupController>(), nullptr) << "the level goes on";
    EXPECT_EQ(CoreFieldLevel(), level);
    EXPECT_FALSE(CoreFieldWon());
    ManageEntity* placement = Contexts::sharedInstance().manage().GetEntityWithAdSettings("rewardedCleanup");
    ASSERT_NE(placement, nullptr) << "the shipped rules know the placement";
    ASSERT_TRUE(placement->hasAdSettingsSkipCountALevel());
    EXPECT_EQ(placement->adSettingsSkipCountALevel().counter, 1) << "the view counted on the clean-up's placement";
    EXPECT_FALSE(placement->isAdActive()) << "one view a level";
}

}  // namespace
}  // namespace qb::testing
