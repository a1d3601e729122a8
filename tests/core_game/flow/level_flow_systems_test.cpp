/*
 * Checks what follows once a level has started or ended: recovery of a level cut short, the main
 * level after a win, the starting powerups, and their use and purchase. The tests put intents or
 * flags into the contexts, run Initialize() and Execute() on the systems, and read the resulting
 * entities. Purchases take several rounds, in which the test refuses or grants a spend request or
 * an ad and looks at what the callback did.
 */
#include "core_game/flow/level_flow_systems.h"

#include <gtest/gtest.h>

#include "core_game/settings/devovariz_settings.h"
#include "model/game/GameContext.h"
#include "model/game/GameEntity.h"
#include "model/game/GameMatcher.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/manage/ManageMatcher.h"
#include "model/options/OptionsContext.h"
#include "tests/core_game/flow/flow_fixture.h"

namespace qb {
namespace {

using qb::ecs::TypeOf;

struct Options : IDevoVarizOptions {
    int start = 1, max = 10;
    int startLevel() const override { return start; }
    int maxLevel() const override { return max; }
};

class LevelFlowTest : public ::testing::Test, public testing::FlowFixture {
protected:
    LevelFlowTest() { contexts.options().ReplaceDevoVarizOptions(options); }
    ManageEntity* Win(const std::string& pack, int level) {
        ManageEntity* e = contexts.manage().CreateEntity();
        e->isLevelWinIntent(true);
        e->AddLevelPack(pack);
        e->AddLevel(level);
        return e;
    }
    std::shared_ptr<Options> options = std::make_shared<Options>();
};

TEST_F(LevelFlowTest, AnAppEndMidLevelCountsAsALossAtTheNextStart) {
    LevelAbortRecoverySystem recovery(contexts, host);
    recovery.Initialize();
    EXPECT_EQ(contexts.manage().GetGroup(ManageMatcher::LevelLostIntent()).count(), 0);

    // The flag stands for a level that was running when the application ended. The same
    // Initialize() that added nothing before now adds one loss and reports the abort to the host.
    contexts.profile().isLevelInProgress(true);
    recovery.Initialize();
    EXPECT_EQ(contexts.manage().GetGroup(ManageMatcher::LevelLostIntent()).count(), 1);
    EXPECT_EQ(host.aborted, 1);
}

TEST_F(LevelFlowTest, AWonLevelEndsTheLevelInProgressRecordSoAKillAfterItLosesNothing) {
    // Both kinds of pack are tried because a win in "Levels" moves the main level and one in
    // "Bakery" does not, as the tests below show. The rounds share their contexts, so a loss left
    // by the first would show in the second.
    for (const std::string pack : {"Levels", "Bakery"}) {
        GameCoreFeature core(contexts, host, shop);
        core.Initialize();
        contexts.profile().isLevelInProgress(true);
        contexts.profile().levelInProgressEntity()->ReplaceMoveCounter(7);
        Win(pack, 3);
        core.Execute();
        EXPECT_FALSE(contexts.profile().isLevelInProgress()) << pack;
        LevelAbortRecoverySystem recovery(contexts, host);
        recovery.Initialize();
        EXPECT_EQ(contexts.manage().GetGroup(ManageMatcher::LevelLostIntent()).count(), 0) << pack;
    }
}

TEST_F(LevelFlowTest, WinsAdvanceTheMainLevel) {
    struct Case {
        int before, after;
    };
    // With bounds 1 and 10 the expected value is before + 1, held between 1 and 11: -3 gives -2
    // and is raised to 1, 9 gives 10, and 11 would give 12 but stays at 11, one past the last
    // level.
    const std::vector<Case> cases{{-3, 1}, {0, 1}, {1, 2}, {9, 10}, {10, 11}, {11, 11}};
    for (const Case& c : cases) {
        GameCoreFeature core(contexts, host, shop);
        core.Initialize();
        current->ReplacePermLevel(c.before);
        ManageEntity* win = Win("Levels", 4);
        core.Execute();
        EXPECT_EQ(current->permLevel().value, c.after) << "from " << c.before;
        EXPECT_FALSE(win->isEnabled() && win->isLevelWinIntent()) << "the intent ends";
    }
}

TEST_F(LevelFlowTest, AMiniGameWinIsRecordedAndLeavesTheMainLevel) {
    GameCoreFeature core(contexts, host, shop);
    core.Initialize();
    current->ReplacePermLevel(6);
    Win("Bakery", 2);
    core.Execute();
    // The same win again must add a second record rather than merge with the first.
    Win("Bakery", 2);
    core.Execute();
    EXPECT_EQ(current->permLevel().value, 6);
    int records = 0;
    for (ProfileEntity* e : contexts.profile().GetEntities())
        if (e != current && e->hasPermLevelPack() && e->permLevelPack().value == "Bakery" && e->permLevel().value == 2)
            ++records;
    EXPECT_EQ(records, 2);
}

TEST_F(LevelFlowTest, CoreSceneStartFillsMissingCountsAsRewards) {
    DevoVarizSettingsSO settings;
    settings._powerupHintDefault = 2;
    settings._powerupUndoDefault = 3;
    // This powerup already has a count of 5, so it is kept and gets no reward, while the missing
    // hint and undo do.
    current->AddPowerupRand(5);
    DevoVarizProfileSystem start(contexts, &settings);
    start.Initialize();
    EXPECT_EQ(current->powerupHint().amount, 0) << "the reward brings the start amount";
    EXPECT_EQ(current->powerupRand().amount, 5);
    EXPECT_EQ(current->permLevel().value, 1);
    std::vector<std::pair<qb::ecs::Type, int>> rewards;
    for (ProfileEntity* r : Rewards()) {
        EXPECT_EQ(r->rewardSource().value, "Initital");
        // An amount of 0 otherwise means that the reward lacks the type. Drop3 is expected with
        // amount 0, so its component has to be asked for directly or that reward would go
        // uncounted.
        for (qb::ecs::Type t : PowerupGoods::Types())
            if (PowerupGoods::AmountOf(*r, t) || (t == TypeOf<PowerupDrop3Component>() && r->hasPowerupDrop3()))
                rewards.emplace_back(t, PowerupGoods::AmountOf(*r, t));
    }
    // The comparison is ordered and complete: an extra reward, such as one for the powerup already
    // owned, would fail it too.
    const std::vector<std::pair<qb::ecs::Type, int>> expected{
        {TypeOf<PowerupHintComponent>(), 2}, {TypeOf<PowerupUndoComponent>(), 3}, {TypeOf<PowerupDrop3Component>(), 0}};
    EXPECT_EQ(rewards, expected);
}

class PowerupUseTest : public LevelFlowTest {
protected:
    // The base constructor has stored the options by now, so Initialize() runs with them in place.
    // offers[0] gives 3 for 90 coins and offers[1] gives 1 for an ad; the tests pick them by
    // index.
    PowerupUseTest() {
        core.Initialize();
        PowerupOffer goods;
        goods.Amount = 3;
        goods.priceType = TypeOf<CoinsComponent>();
        goods.priceAmount = 90;
        PowerupOffer ad;
        ad.Amount = 1;
        ad.ForAd = true;
        ad.RewardedId = "rv_powerup";
        shop.offers = {goods, ad};
    }
    GameCoreFeature core{contexts, host, shop};
};

TEST_F(PowerupUseTest, AnOwnedPowerupIsSpentThroughTheIntent) {
    current->AddPowerupHint(2);
    EXPECT_TRUE(AttemptUsePowerUp(contexts, TypeOf<PowerupHintComponent>(), true));
    core.Execute();
    auto spends = Spends();
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0]->powerupHint().amount, 1);
    EXPECT_EQ(spends[0]->spendSource().value, "core_powerup_panel");
    AnswerSpend(spends[0], true);
    EXPECT_TRUE(shop.windows.empty());
}

TEST_F(PowerupUseTest, NoneOwnedOpensTheBuyWindowAndABuyAddsToTheCount) {
    EXPECT_FALSE(AttemptUsePowerUp(contexts, TypeOf<PowerupUndoComponent>(), false)) << "not forced: no intent";
    core.Execute();
    EXPECT_TRUE(Spends().empty());

    // When forced, the call still returns false with nothing owned, but it leaves an intent.
    // Execute() turns that into a spend request, and its refusal opens the buy window.
    EXPECT_FALSE(AttemptUsePowerUp(contexts, TypeOf<PowerupUndoComponent>(), true));
    core.Execute();
    AnswerSpend(Spends().at(0), false);
    ASSERT_EQ(shop.windows.size(), 1u);
    UIBuyPowerupWindowProperties& window = shop.windows[0];
    EXPECT_EQ(window.powerupType, TypeOf<PowerupUndoComponent>());
    ASSERT_EQ(window.offers.size(), 2u);

    int closed = 0;
    // The choice leads to a request for the price; the close action and the reward of 3 come with
    // its answer.
    EXPECT_FALSE(window.OnChoose(window.offers[0], [&] { ++closed; }));
    auto price = Spends();
    ASSERT_EQ(price.size(), 1u);
    EXPECT_EQ(price[0]->coins().amount, 90);
    EXPECT_EQ(price[0]->spendSource().value, "powerup_undo");
    AnswerSpend(price[0], true);
    EXPECT_EQ(closed, 1);
    auto rewards = Rewards();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]->powerupUndo().amount, 3);
    EXPECT_EQ(rewards[0]->rewardSource().value, "powerups_panel");
}

TEST_F(PowerupUseTest, TooFewGoodsOpenTheMarketAndKeepTheWindow) {
    AttemptUsePowerUp(contexts, TypeOf<PowerupUndoComponent>(), true);
    core.Execute();
    AnswerSpend(Spends().at(0), false);
    int closed = 0;
    shop.windows[0].OnChoose(shop.windows[0].offers[0], [&] { ++closed; });
    AnswerSpend(Spends().at(0), false);
    EXPECT_EQ(shop.market, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(Rewards().empty());
}

TEST_F(PowerupUseTest, OnlyAWatchedAdGrantsAndMarksTheLevel) {
    contexts.liveops().isLevelStarted(true);
    contexts.liveops().levelStartedEntity()->AddLevelInfo("Levels", 14, "L14", nullptr);
    const qb::ecs::Type hint = TypeOf<PowerupHintComponent>();
    AttemptUsePowerUp(contexts, hint, true);
    core.Execute();
    AnswerSpend(Spends().at(0), false);
    int closed = 0;
    shop.windows[0].OnChoose(shop.windows[0].offers[1], [&] { ++closed; });
    ASSERT_EQ(shop.ads.size(), 1u);
    // An unwatched ad leaves the window open and grants nothing, so the same offer can be chosen
    // again and asks for a new ad, ads[1].
    shop.ads[0](false);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(Rewards().empty());
    shop.windows[0].OnChoose(shop.windows[0].offers[1], [&] { ++closed; });
    shop.ads[1](true);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(Rewards().size(), 1u);
    EXPECT_EQ(Rewards()[0]->rewardAdSource().value, "powerups_panel");
    auto records = contexts.game().GetGroup(GameMatcher::PowerupForReward()).GetEntities();
    // One record for two requests: the failed ad left none.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->powerupForReward().levelIndex, 14);
}

}  // namespace
}  // namespace qb
