// The reward road: paying, the paid copy, fly requests and the completion action.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/log.h"
#include "economy/rewards/reward_systems.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/fx.h"
#include "model/profile/ProfileMatcher.h"
#include "tests/economy/economy_fixture.h"

namespace qb {
namespace {

// Follows rewards from the flagged entity to the balance of the current profile, the paid copy and
// the fly requests for the interface. Hearts start at the maximum so that regeneration adds none
// of its own. ProfileSystemsOnly() stops before the cleanup, which lets a test look at copies and
// requests that live for one frame; systems->Cleanup() then removes them and runs completion
// actions nobody has taken. Frame() is used where just the end result matters.
class RewardRoadTest : public EconomyFixture {
protected:
    RewardRoadTest() {
        current->AddHearts(kMaxHearts);
        Start();
    }
    int Count(const ecs::Matcher& m) { return static_cast<int>(profile().GetGroup(m).GetEntities().size()); }
    std::vector<ManageEntity*> FlyRequests() {
        auto all = manage().GetGroup(ManageMatcher::FxRewardOrigin()).GetEntities();
        return std::vector<ManageEntity*>(all.begin(), all.end());
    }
};

TEST_F(RewardRoadTest, PaysEveryGoodsAtOnceAndAddsMissingComponents) {
    current->AddCoins(5);
    ProfileEntity* reward = profile().CreateEntity();
    reward->AddCoins(10);
    // The profile has coins but no diamonds or stars. Coins add up to 5 + 10 = 15, while the
    // missing components are created with the reward's amounts.
    reward->AddDiamonds(2);
    reward->AddStars(4);
    reward->AddRewardSource("buy");
    reward->isReward(true);
    ProfileSystemsOnly();
    EXPECT_EQ(current->coins().amount, 15);
    EXPECT_EQ(current->diamonds().amount, 2);
    EXPECT_EQ(current->stars().amount, 4);
    EXPECT_FALSE(reward->isEnabled());
    // The paid reward is gone, but a copy with its goods and source remains until the cleanup for
    // systems that react to payments. It lacks the reward flag, otherwise it would be paid again.
    auto copies = profile().GetGroup(ProfileMatcher::RewardAwarded()).GetEntities();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->coins().amount, 10);
    EXPECT_EQ(copies[0]->rewardSource().value, "buy");
    EXPECT_FALSE(copies[0]->isReward());
    systems->Cleanup();
    EXPECT_EQ(Count(ProfileMatcher::RewardAwarded()), 0);
}

TEST_F(RewardRoadTest, TwoHeartRewardsInOneFrameGiveTwoHeartsAboveTheMaximum) {
    for (int i = 0; i < 2; ++i) {
        ProfileEntity* reward = profile().CreateEntity();
        reward->AddHearts(1);
        reward->isReward(true);
    }
    ProfileSystemsOnly();
    // Rewards are not cut off at the maximum as regeneration is, and both must count although they
    // arrive in the same frame: 5 + 1 + 1 = 7.
    EXPECT_EQ(current->hearts().amount, kMaxHearts + 2);
    EXPECT_EQ(Count(ProfileMatcher::RewardAwarded()), 2);
}

TEST_F(RewardRoadTest, ACountNeverWrapsAround) {
    current->AddCoins(INT_MAX - 1);
    ProfileEntity* reward = profile().CreateEntity();
    reward->AddCoins(10);
    reward->isReward(true);
    Frame();
    // The sum would pass the largest int by 9. It stops at that value, since an overflowing count
    // could turn negative.
    EXPECT_EQ(current->coins().amount, INT_MAX);
}

TEST_F(RewardRoadTest, CompletionActionTravelsWithTheFirstGoodsAndRunsOnce) {
    int runs = 0;
    ProfileEntity* reward = profile().CreateEntity();
    // Diamonds are added before coins on purpose: the requests come out with coins first, so their
    // order does not depend on the order of adding.
    reward->AddDiamonds(2);
    reward->AddCoins(10);
    reward->AddTransform(std::string("coins-button"));
    reward->AddFxGoodsItemOwner(77);
    reward->AddCallback([&runs] { ++runs; });
    reward->isReward(true);
    ProfileSystemsOnly();
    auto requests = FlyRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->fxGoodsItem().type, ecs::TypeOf<CoinsComponent>());
    EXPECT_EQ(requests[0]->fxGoodsItem().amount, 10);
    // Two kinds of goods make two requests, but the action goes with the first alone. On both it
    // would run twice.
    EXPECT_TRUE(requests[0]->hasCallback());
    EXPECT_FALSE(requests[1]->hasCallback());
    EXPECT_EQ(requests[1]->fxGoodsItemOwner().hashCode, 77);
    EXPECT_EQ(std::any_cast<std::string>(requests[1]->transform().value), "coins-button");
    EXPECT_EQ(runs, 0);
    // No counter took the action, so the cleanup runs it as it removes the requests. Later frames
    // must not run it again.
    systems->Cleanup();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(FlyRequests().empty());
    Frames(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(RewardRoadTest, ACounterThatTakesTheActionRunsItInsteadOfTheCleanup) {
    int runs = 0;
    ProfileEntity* reward = profile().CreateEntity();
    reward->AddCoins(1);
    reward->AddTranslation(Vec3{1, 2, 0});
    reward->AddCallback([&runs] { ++runs; });
    reward->isReward(true);
    ProfileSystemsOnly();
    auto requests = FlyRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Taking the action moves the duty to run it to the taker. The cleanup then finds none on the
    // request, so the action runs when the counter calls it and not a second time.
    std::function<void()> taken = TakeCallback(*requests[0]);
    systems->Cleanup();
    EXPECT_EQ(runs, 0);
    taken();
    EXPECT_EQ(runs, 1);
}

TEST_F(RewardRoadTest, WithoutOriginNothingFliesAndTheActionRunsInTheCleanup) {
    std::vector<std::string> order;
    ProfileEntity* reward = profile().CreateEntity();
    reward->AddCoins(3);
    reward->AddCallback([&order] { order.push_back("done"); });
    reward->isReward(true);
    // A reward without goods still has to finish its action, or whoever waits for it would wait
    // forever. Neither reward has a transform or translation, so there is no request to carry the
    // action.
    ProfileEntity* empty = profile().CreateEntity();
    empty->AddCallback([&order] { order.push_back("empty done"); });
    empty->isReward(true);
    ProfileSystemsOnly();
    EXPECT_TRUE(FlyRequests().empty());
    EXPECT_TRUE(order.empty());
    systems->Cleanup();
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(current->coins().amount, 3);
}

TEST_F(RewardRoadTest, ARewardWhoseFlagIsClearedIsNotPaidAndStays) {
    ProfileEntity* reward = profile().CreateEntity();
    reward->AddCoins(3);
    reward->isReward(true);
    // The flag is cleared before any system runs. Payment must look at the flag as it stands then,
    // not at the fact that it was once set.
    reward->isReward(false);
    Frame();
    EXPECT_FALSE(current->hasCoins());
    EXPECT_TRUE(reward->isEnabled());
    EXPECT_EQ(reward->coins().amount, 3);
}

TEST_F(RewardRoadTest, RewardsBeforeTheProfileWaitForIt) {
    current->isCurrent(false);
    ProfileEntity* reward = profile().CreateEntity();
    reward->AddCoins(3);
    reward->isReward(true);
    {
        LogCapture log;
        Frame();
        // With nobody to pay, the reward is reported and kept, not destroyed. It is paid in the
        // first frame that has a current profile again.
        EXPECT_TRUE(log.Contains("no current profile"));
    }
    EXPECT_TRUE(reward->isEnabled());
    current->isCurrent(true);
    Frame();
    EXPECT_EQ(current->coins().amount, 3);
    EXPECT_FALSE(reward->isEnabled());
}

}  // namespace
}  // namespace qb
