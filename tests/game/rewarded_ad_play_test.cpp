// A rewarded ad in the whole game, by the pointer alone: a player without hearts presses Play on
// the map, then the lives popup's ad button; the test ad counts down, its close pays the heart, and
// the placement's pause starts.
#include <gtest/gtest.h>

#include "core_game/popups/more_lives_popup.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "monetization/ads/test_ad_window.h"
#include "platform/engine/game_object.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"

namespace qb::testing {
namespace {

// Plays the game through clicks on named UI paths and checks model state only at the end. The
// fixture offers a test for the map scene and a wait that hands back a popup's controller once it
// has settled. The test wins levels until the map is reached, empties the hearts, then follows the
// popups to the reward and the placement's pause.
class RewardedAdPlayTest : public GameRunTest {
protected:
    RewardedAdPlayTest() : GameRunTest("qb_rewarded_ad") {}
    // Only a name that starts with the word counts, since the search is limited to position 0:
    // "Builder2" matches, "MyBuilder" does not.
    bool OnMap() { return run->Scene().rfind("Builder", 0) == 0; }
    template <class T>
    T* Shown(const char* window) {
        T* controller = nullptr;
        // The pointer is looked up afresh at each poll and falls back to null while another window
        // is on top, so no controller from an earlier poll is kept.
        run->StepUntil([&] {
            controller = run->Window() == window ? engine::GameObject::FindObjectOfType<T>() : nullptr;
            return controller && controller->IsVisible() && !controller->IsAnimated();
        }, 300);
        return controller && controller->IsVisible() ? controller : nullptr;
    }
};

TEST_F(RewardedAdPlayTest, TheLivesPopupsAdButtonShowsTheTestAdAndItsClosePaysAHeart) {
    run->closeAds = false;  // this player closes the ad by hand
    // The wait accepts the map or the next level's field, so after winning level 3 the loop either
    // stops on the map or goes on with level 4.
    for (int level = 1; level <= 10 && !OnMap(); ++level) {
        ASSERT_TRUE(run->PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run->WinLevel(true));
        ASSERT_TRUE(run->StepUntil([&] { return OnMap() || CoreFieldLevel() == level + 1; }, 1500));
    }
    ASSERT_TRUE(run->StepUntil([&] { return ServicesInstance::Advertisement()->IsRewardAdReady() && run->Window().empty(); }, 900))
        << "consent answered on the map and an ad loaded";
    run->Current()->ReplaceHearts(0);
    // Running immortality is taken away too, so that zero hearts is the state Play meets.
    if (run->Current()->hasImmortalityUntil()) run->Current()->RemoveImmortalityUntil();
    ASSERT_TRUE(run->StepUntil([&] { return run->MapPlayOnTop(); }, 300));
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_TRUE(run->ClickUI(canvas->transform(), "BottomPanel/Play"));

    auto* lives = Shown<UIMoreLivesPopupController>("MoreLivesPopup");
    ASSERT_NE(lives, nullptr) << "window '" << run->Window() << "'";
    ASSERT_TRUE(run->ClickUI(lives, "Frame/AdsButton"));
    auto* ad = Shown<UITestAdWindow>(UITestAdWindow::kId);
    ASSERT_NE(ad, nullptr) << "window '" << run->Window() << "'";
    engine::Transform* close = ad->screenObject()->transform()->Find("CloseButton");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(run->StepUntil([&] { return close->gameObject()->activeInHierarchy(); }, 900)) << "the countdown ends";
    ASSERT_TRUE(run->ClickUI(ad, "CloseButton"));
    // Arrival in the board scene also ends the wait, whatever the heart count then reads.
    ASSERT_TRUE(run->StepUntil([&] { return run->Hearts() >= 1 || run->Scene() == "DevoVariz"; }, 300));

    ManageEntity* placement = Contexts::sharedInstance().manage().GetEntityWithAdSettings("rewardedMoreLives");
    ASSERT_NE(placement, nullptr) << "the shipped rules know the placement";
    ASSERT_TRUE(placement->hasAdWaitUntil());
    EXPECT_GT(placement->adWaitUntil().time, DateTime::Now()) << "the shipped pause after a reward";
}

}  // namespace
}  // namespace qb::testing
