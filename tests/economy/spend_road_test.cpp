// The spend road: all or nothing, the shortfall notice, callbacks and completion actions.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/goods/profile_context_extension.h"
#include "model/manage/ManageMatcher.h"
#include "model/manage/fx.h"
#include "model/profile/ProfileMatcher.h"
#include "tests/economy/economy_fixture.h"

namespace qb {
namespace {

using Kind = WithGoodsItem::GoodsItemType;

// Sends spend entities through the spend systems and checks that a purchase takes all of its goods
// or none. The current profile starts with 100 coins and 3 diamonds, and the amounts in the tests
// are chosen around that balance. The outcome shows in the buyer's callback, in a completed copy
// or a shortfall notice, and in the completion action. Copies, notices and fly requests last until
// the cleanup, so tests that inspect them run ProfileSystemsOnly() first and call the cleanup
// themselves.
class SpendRoadTest : public EconomyFixture {
protected:
    SpendRoadTest() {
        current->AddHearts(kMaxHearts);
        current->AddCoins(100);
        current->AddDiamonds(3);
        Start();
    }
    ProfileEntity* Spend(int coins, int diamonds, std::optional<bool>* result) {
        ProfileEntity* e = profile().CreateEntity();
        // A zero amount adds no component, so Spend(0, 0, ...) makes a spend without goods.
        if (coins) e->AddCoins(coins);
        if (diamonds) e->AddDiamonds(diamonds);
        e->AddSpendSource("cleanup");
        // The optional separates three outcomes: true, false, and empty when the callback did not
        // run. The callback keeps the pointer, so the variable must outlive the frame that handles
        // the spend.
        e->AddSpendIntent([result](bool ok) { *result = ok; });
        return e;
    }
    std::vector<ProfileEntity*> Notices() {
        auto all = profile().GetGroup(ProfileMatcher::Insufficient()).GetEntities();
        return std::vector<ProfileEntity*>(all.begin(), all.end());
    }
};

TEST_F(SpendRoadTest, AShortKindRefusesTheWholeSpendWithANegativeNotice) {
    std::optional<bool> result;
    Spend(30, 5, &result);
    ProfileSystemsOnly();
    EXPECT_EQ(result, false);
    EXPECT_EQ(current->coins().amount, 100);
    EXPECT_EQ(current->diamonds().amount, 3);
    auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    // The notice holds the balance minus the price, 3 - 5 = -2. Coins would have sufficed (100
    // against 30), so they are missing from the notice and also remain untouched.
    EXPECT_EQ(notices[0]->diamonds().amount, -2);
    EXPECT_FALSE(notices[0]->hasCoins());
    EXPECT_EQ(profile().GetGroup(ProfileMatcher::SpendIntentCompleted()).GetEntities().size(), 0u);
    systems->Cleanup();
    EXPECT_TRUE(Notices().empty());
}

TEST_F(SpendRoadTest, EnoughOfEveryKindTakesAllAtOnceAndLeavesACopy) {
    current->ReplaceDiamonds(5);
    std::optional<bool> result;
    int coinsSeen = -1, diamondsSeen = -1;
    ProfileEntity* e = Spend(30, 5, &result);
    // The buyer is called back after the goods are taken, so it sees the new balance.
    e->ReplaceSpendIntent([&](bool ok) {
        result = ok;
        coinsSeen = current->coins().amount;
        diamondsSeen = current->diamonds().amount;
    });
    ProfileSystemsOnly();
    EXPECT_EQ(result, true);
    EXPECT_EQ(coinsSeen, 70);
    EXPECT_EQ(diamondsSeen, 0);
    EXPECT_EQ(current->coins().amount, 70);
    EXPECT_EQ(current->diamonds().amount, 0);
    auto copies = profile().GetGroup(ProfileMatcher::SpendIntentCompleted()).GetEntities();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->coins().amount, 30);
    EXPECT_EQ(copies[0]->diamonds().amount, 5);
    EXPECT_EQ(copies[0]->spendSource().value, "cleanup");
    // The completed copy keeps goods and source but not the intent. With the intent it would count
    // as a new spend and be charged again.
    EXPECT_FALSE(copies[0]->hasSpendIntent());
    systems->Cleanup();
    EXPECT_TRUE(profile().GetGroup(ProfileMatcher::SpendIntentCompleted()).GetEntities().empty());
}

TEST_F(SpendRoadTest, SpendsOfOneFrameRunAgainstWhatTheEarlierOnesLeft) {
    std::optional<bool> first, second;
    Spend(60, 0, &first);
    Spend(60, 0, &second);
    ProfileSystemsOnly();
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, false);
    // Both spends would fit the opening 100 coins. The second is measured against the 40 left by
    // the first and is refused, short by 40 - 60 = -20.
    EXPECT_EQ(current->coins().amount, 40);
    auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->coins().amount, -20);
}

TEST_F(SpendRoadTest, ExactAmountsAndEmptySpendsSucceed) {
    std::optional<bool> exact, empty;
    // A price equal to the balance is allowed and leaves 0. A spend without goods lacks nothing,
    // so it succeeds as well.
    Spend(100, 3, &exact);
    Spend(0, 0, &empty);
    Frame();
    EXPECT_EQ(exact, true);
    EXPECT_EQ(empty, true);
    EXPECT_EQ(current->coins().amount, 0);
    EXPECT_EQ(current->diamonds().amount, 0);
}

TEST_F(SpendRoadTest, ARefusedSpendRunsItsCompletionActionRightAfterTheCallback) {
    std::vector<std::string> order;
    ProfileEntity* e = profile().CreateEntity();
    e->AddDiamonds(50);
    e->AddCallback([&order] { order.push_back("done"); });
    e->AddSpendIntent([&order](bool ok) { order.push_back(ok ? "yes" : "no"); });
    ProfileSystemsOnly();
    // A refused spend has nothing to fly, so its completion action does not wait for the cleanup.
    // It runs after the callback, and the cleanup and frame that follow must not repeat it.
    EXPECT_EQ(order, (std::vector<std::string>{"no", "done"}));
    systems->Cleanup();
    Frame();
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(SpendRoadTest, ASucceededSpendFliesToItsTargetAndRunsItsActionOnce) {
    int runs = 0;
    ProfileEntity* e = profile().CreateEntity();
    e->AddCoins(10);
    e->AddTranslation(Vec3{3, 4, 0});
    e->AddCallback([&runs] { ++runs; });
    // The intent may hold an empty function. The spend is still carried out, and there is simply
    // nobody to call back.
    e->AddSpendIntent({});
    ProfileSystemsOnly();
    auto requests = manage().GetGroup(ManageMatcher::FxSpendOrigin()).GetEntities();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->fxGoodsItem().amount, 10);
    // The translation gives the spend a place to fly to, so the action travels on the request. As
    // no counter takes it, the cleanup runs it.
    EXPECT_TRUE(requests[0]->hasCallback());
    systems->Cleanup();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(manage().GetGroup(ManageMatcher::FxSpendOrigin()).GetEntities().empty());
}

TEST_F(SpendRoadTest, ACallbackThatThrowsDoesNotStopTheOtherSpends) {
    ProfileEntity* bad = profile().CreateEntity();
    bad->AddCoins(10);
    // The exception is caught and logged for this one spend. Its 10 coins are already taken and
    // stay taken, the entity is removed, and the next spend goes through: 100 - 10 - 10 = 80.
    bad->AddSpendIntent([](bool) { throw std::runtime_error("boom"); });
    std::optional<bool> later;
    Spend(10, 0, &later);
    LogCapture log;
    ProfileSystemsOnly();
    EXPECT_EQ(later, true);
    EXPECT_EQ(current->coins().amount, 80);
    EXPECT_FALSE(bad->isEnabled());
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(SpendRoadTest, ASpendWithoutItsIntentIsLeftToWhoeverTookIt) {
    std::optional<bool> result;
    ProfileEntity* e = Spend(10, 0, &result);
    // The intent marks a spend as open. Once another party removes it before the systems run, no
    // goods are taken and no callback is made.
    e->RemoveSpendIntent();
    Frame();
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(current->coins().amount, 100);
}

TEST_F(SpendRoadTest, BuyForRunsProcOnSuccessAndCancelThenTheShopOnRefusal) {
    std::vector<std::string> order;
    // The hook is set without naming a profile and stays in place after this test unless it is
    // cleared.
    ProfileContextExtension::SetOpenScreen([&order](const std::string& id) { order.push_back("open " + id); });
    ProfileEntity* buy = ProfileContextExtension::BuyFor(
        profile(), WithGoodsItem(Kind::CoinsComponent, 40), "levelstart_add_slot", [&order] { order.push_back("proc"); },
        [&order] { order.push_back("cancel"); }, std::string("slot-button"));
    EXPECT_EQ(buy->spendSource().value, "levelstart_add_slot");
    EXPECT_EQ(buy->coins().amount, 40);
    EXPECT_TRUE(buy->hasTransform());
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"proc"}));
    EXPECT_EQ(current->coins().amount, 60);

    ProfileEntity* refused = ProfileContextExtension::BuyFor(profile(), WithGoodsItem(Kind::DiamondsComponent, 100), "",
                                                             [&order] { order.push_back("proc"); },
                                                             [&order] { order.push_back("cancel"); });
    // An empty source still adds the component, so systems that read the source find one. The
    // transform is added just when a target was passed.
    EXPECT_TRUE(refused->hasSpendSource());
    EXPECT_FALSE(refused->hasTransform());
    Frame();
    // The 60 coins left do not help, as the price is 100 diamonds. The buyer's cancel action runs
    // before the shop opens, so it can finish its own work first.
    EXPECT_EQ(order, (std::vector<std::string>{"proc", "cancel", "open MarketWindow"}));
    // The hook refers to the local list above, so it must be cleared before that list goes out of
    // scope.
    ProfileContextExtension::SetOpenScreen({});
}

}  // namespace
}  // namespace qb
