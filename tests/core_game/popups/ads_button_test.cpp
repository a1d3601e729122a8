// The watch-an-ad button follows its placement: hidden while not on offer, a countdown and no
// presses while it pauses, the views owed on its label, and how the ad went.
#include "core_game/popups/ads_button.h"

#include <gtest/gtest.h>

#include "core_game/popups/core_popups.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"

namespace qb {
namespace {

// Builds the button by hand and puts fakes behind the two global ad hooks. Both lambdas read the
// fixture's state and pays when they are called, so a test changes the placement by writing to
// those members and then stepping a frame or calling the button.
class AdsButtonTest : public ::testing::Test {
protected:
    AdsButtonTest() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        engine::GameObject* go = engine::GameObject::Create("AdsButton");
        go->AddComponent<engine::Button>();
        label = engine::GameObject::Create("Label", go->transform())->AddComponent<engine::TextMeshProUGUI>();
        engine::GameObject* timer = engine::GameObject::Create("Timer", go->transform());
        engine::GameObject::Create("Text", timer->transform())->AddComponent<engine::TextMeshProUGUI>();
        button = go->AddComponent<AdsButtonBehaviour>();
        // The id, caption, label and timer panel are set before the first ShowIfAvailable, which
        // is what the tests call to bring the button up.
        button->_rewardedId = "rewardedWof";
        button->_caption = "Spin";
        button->_buttonText = label;
        button->_timePanel = timer->AddComponent<TimePanel>();
        SetCoreRewardedAdState([this](const std::string&) { return state; });
        // The count wraps at the number needed: with 3 views it goes 0, 1, 2 and back to 0. When
        // viewsNeeded is 0 the step is skipped, which also avoids a division by zero.
        SetCoreRewardedAds([this](const std::string&, std::function<void(bool)> done) {
            // The rules count the view before the request hears of it.
            if (state.viewsNeeded) state.views = (state.views + 1) % state.viewsNeeded;
            done(pays);
        });
    }
    ~AdsButtonTest() override {
        button->Hide();  // its listener lives in these contexts
        // The hooks are global and their lambdas capture this fixture, so they must be emptied
        // before it goes.
        SetCoreRewardedAdState({});
        SetCoreRewardedAds({});
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }
    bool Interactable() { return button->Button()->interactable(); }

    engine::HeadlessFixture fx;
    AdsButtonBehaviour* button = nullptr;
    engine::TextMeshProUGUI* label = nullptr;
    CoreRewardedAdState state;
    bool pays = true;
};

TEST_F(AdsButtonTest, ThreeViewsForARewardReportPartlyPartlyCompletedWithTheViewsOnTheLabel) {
    state.ready = true;
    state.viewsNeeded = 3;
    button->ShowIfAvailable();
    EXPECT_EQ(label->text(), "▶ Spin 0/3");
    std::vector<AdButtonResult> results;
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        // The fake ad calls done inside this call, so the result is already recorded when it
        // returns; the frame stepped after it lets the label catch up.
        button->TryShowRewarded([&](AdButtonResult r) { results.push_back(r); });
        fx.Step(1);
        labels.push_back(label->text());
    }
    EXPECT_EQ(results, (std::vector<AdButtonResult>{AdButtonResult::PartiallyCompleted, AdButtonResult::PartiallyCompleted,
                                                     AdButtonResult::Completed}));
    // The third view completes the reward, and the wrapped count puts the label back at 0/3.
    EXPECT_EQ(labels, (std::vector<std::string>{"▶ Spin 1/3", "▶ Spin 2/3", "▶ Spin 0/3"}));
    // The fake still counts this view, but done(false) makes the answer Failed whatever the count
    // says.
    pays = false;
    button->TryShowRewarded([&](AdButtonResult r) { results.push_back(r); });
    EXPECT_EQ(results.back(), AdButtonResult::Failed);
}

TEST_F(AdsButtonTest, APausingPlacementCountsDownThenWakesEvenWithoutALoadedAdAndAnOffPlacementHides) {
    state.ready = false;
    state.pausedUntil = DateTime::Now().AddSeconds(60);
    button->ShowIfAvailable();
    EXPECT_TRUE(button->gameObject()->activeSelf()) << "a pausing placement stays on offer";
    EXPECT_TRUE(button->_timePanel->gameObject()->activeSelf());
    EXPECT_FALSE(Interactable());
    EXPECT_EQ(label->text(), "▷ Spin") << "no ad loaded";
    // Only the pause end changes here; ready stays false, so the button's waking cannot come from
    // a loaded ad.
    state.pausedUntil = DateTime::Now().AddSeconds(-1);
    fx.Step(1);
    EXPECT_FALSE(button->_timePanel->gameObject()->activeSelf());
    EXPECT_TRUE(Interactable()) << "the pause is over";

    state.offered = false;
    // Asks for the refresh directly instead of waiting for a frame.
    button->UpdateButton();
    EXPECT_FALSE(button->gameObject()->activeSelf());
    button->Hide();
}

}  // namespace
}  // namespace qb
