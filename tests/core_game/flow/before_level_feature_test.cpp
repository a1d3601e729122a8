/*
 * Walks the steps before a level by hand and checks where the chain stops and resumes. A test
 * places a start intent and runs Execute(); the chain withdraws the intent while it waits for an
 * outside answer. The test gives that answer through a callback kept by the host or by a spend
 * request, and where the start may go on it expects the intent back with the passed steps marked.
 * The next Execute() then continues behind those marks, so the order of start, Execute() and
 * answer matters.
 */
#include "core_game/flow/before_level_feature.h"

#include <gtest/gtest.h>

#include "core_game/flow/manage_context_extension.h"
#include "core_game/settings/devovariz_settings.h"
#include "model/manage/level_flow.h"
#include "tests/core_game/flow/flow_fixture.h"

namespace qb {
namespace {

class BeforeLevelTest : public ::testing::Test, public testing::FlowFixture {
protected:
    ManageContext& manage() { return contexts.manage(); }
    ManageEntity* Start(std::optional<int> level = 12) {
        return ManageContextExtension::StartLevelIntent(manage(), host, std::string("Levels"), level);
    }
    // Counts the steps marked as passed on the intent. It gives 0 without an intent as well as for
    // a fresh one, so a test that expects 0 has to show separately that an intent exists.
    std::size_t Marks() {
        ManageEntity* e = manage().levelStartIntentEntity();
        return e && e->hasSkipSystem() ? e->skipSystem().value.size() : 0;
    }
    // The null settings let the popup step pass at once. contexts and host belong to a base class
    // and are therefore built before this member takes them.
    BeforeLevelFeature chain{contexts, host, nullptr};
};

// Follows the marks through one full start: 2 after the triggers, 4 after the heart is paid, 5
// after the scene switch.
TEST_F(BeforeLevelTest, ResumesAtTheStepAfterEachWait) {
    Start();
    chain.Execute();
    // Step 1 passed, step 2 waits on the trigger sequence: no intent meanwhile.
    EXPECT_FALSE(manage().isLevelStartIntent());
    ASSERT_EQ(host.reasons.size(), 1u);
    EXPECT_EQ(host.reasons[0], "Запущена последовательность старта уровня Levels 12");

    host.FinishTriggers();
    ASSERT_TRUE(manage().isLevelStartIntent());
    EXPECT_EQ(Marks(), 2u) << "the heart check and the trigger step";
    EXPECT_EQ(manage().levelStartIntentEntity()->level().value, 12) << "the level survives the wait";

    chain.Execute();
    // Step 3 goes on at once (no settings), step 4 waits on the heart spend.
    EXPECT_FALSE(manage().isLevelStartIntent());
    EXPECT_TRUE(host.reasons.size() == 1u) << "the trigger step is not run again";
    auto spends = Spends();
    ASSERT_EQ(spends.size(), 1u);
    EXPECT_EQ(spends[0]->hearts().amount, 1);
    AnswerSpend(spends[0], true);
    EXPECT_TRUE(contexts.profile().isHeartsBorrow());
    ASSERT_TRUE(manage().isLevelStartIntent());
    EXPECT_EQ(Marks(), 4u);

    chain.Execute();
    EXPECT_EQ(host.switches, (std::vector<std::string>{kCoreSceneName}));
    EXPECT_TRUE(manage().isLevelStartIntent()) << "the intent goes on into the core scene";
    EXPECT_EQ(Marks(), 5u);
    EXPECT_FALSE(host.input);
    EXPECT_FALSE(host.raycasting);
    ASSERT_EQ(host.sceneReady.size(), 1u);
    host.sceneReady[0]();
    EXPECT_TRUE(host.input);
    EXPECT_TRUE(host.raycasting);

    chain.Execute();
    EXPECT_EQ(host.switches.size(), 1u) << "a finished start is not taken again";
}

TEST_F(BeforeLevelTest, WithoutHeartsTheLivesPopupHoldsTheStart) {
    host.hearts = false;
    Start();
    chain.Execute();
    EXPECT_FALSE(manage().isLevelStartIntent());
    EXPECT_EQ(host.opened, (std::vector<std::string>{"MoreLivesPopup"}));
    EXPECT_TRUE(host.reasons.empty());

    host.livesPopup.onHeartAvailable();
    ASSERT_TRUE(manage().isLevelStartIntent());
    // host.hearts is still false here, so a single popup shows that the mark skips the check, not
    // that hearts have come back.
    chain.Execute();
    EXPECT_EQ(host.opened.size(), 1u) << "the heart check does not ask again";
    EXPECT_EQ(host.reasons.size(), 1u) << "the next step runs";
}

TEST_F(BeforeLevelTest, LivesPopupAlreadyOpenIsNotOpenedTwiceButTheStartIsCancelled) {
    host.hearts = false;
    host.currentWindow = "MoreLivesPopup";
    Start();
    chain.Execute();
    EXPECT_TRUE(host.opened.empty());
    EXPECT_FALSE(manage().isLevelStartIntent());
}

TEST_F(BeforeLevelTest, DecliningTheLivesPopupInTheCoreSceneGoesToTheMap) {
    host.hearts = false;
    host.scene = kCoreSceneName;
    contexts.profile().SetCurrentMetaScene("Meta1");
    Start();
    chain.Execute();
    host.livesPopup.onCancel();
    EXPECT_EQ(host.switches, (std::vector<std::string>{"Meta1"}));
    EXPECT_FALSE(manage().isLevelStartIntent());
}

// Immortality makes IsHeartsAvailable() true although hearts is false, so no popup opens, and the
// second Execute() runs past the heart step to the scene switch without a spend to wait for.
TEST_F(BeforeLevelTest, TheImmortalPayNoHeart) {
    host.hearts = false;
    host.immortal = true;
    Start();
    chain.Execute();
    host.FinishTriggers();
    chain.Execute();
    EXPECT_TRUE(Spends().empty());
    EXPECT_FALSE(contexts.profile().isHeartsBorrow());
    EXPECT_EQ(host.switches, (std::vector<std::string>{kCoreSceneName}));
}

TEST_F(BeforeLevelTest, AFailedHeartSpendAbandonsTheStart) {
    Start();
    chain.Execute();
    host.FinishTriggers();
    chain.Execute();
    AnswerSpend(Spends().at(0), false);
    EXPECT_FALSE(manage().isLevelStartIntent());
    EXPECT_FALSE(contexts.profile().isHeartsBorrow());
    chain.Execute();
    EXPECT_TRUE(host.switches.empty());
}

// The continuation queued for level 12 is still pending when level 3 is started. Running it must
// neither replace the new intent nor mark it, or level 3 would skip steps it has not passed.
TEST_F(BeforeLevelTest, AResumeRefusedOnTheMapMarksNothing) {
    Start();
    chain.Execute();
    Start(3);  // the player pressed play again meanwhile: a fresh start from the first step
    host.FinishTriggers();  // refused: an intent is pending outside the core scene
    EXPECT_EQ(manage().levelStartIntentEntity()->level().value, 3);
    EXPECT_EQ(Marks(), 0u);
}

// Cancelling without an intent yields an empty memento. With one, it hands back what was named:
// level 7, and a pack that stays unset. An empty memento starts nothing and returns null.
TEST(CancelLevelStart, KeepsWhatTheIntentNamed) {
    testing::FlowFixture f;
    EXPECT_FALSE(ManageContextExtension::CancelLevelStart(f.contexts.manage()).has_value());
    ManageContextExtension::StartLevelIntent(f.contexts.manage(), f.host, std::nullopt, 7);
    auto memento = ManageContextExtension::CancelLevelStart(f.contexts.manage());
    ASSERT_TRUE(memento.has_value());
    EXPECT_EQ(memento->levelIndex, 7);
    EXPECT_FALSE(memento->levelPack.has_value());
    EXPECT_FALSE(f.contexts.manage().isLevelStartIntent());
    EXPECT_EQ(ManageContextExtension::StartLevelIntent(f.contexts.manage(), f.host, std::optional<LevelStartIntentMemento>()),
              nullptr);
}

// The level-start popup: from level 3, with the streak gift or after an earlier try.
class LevelStartPopupTest : public ::testing::Test, public testing::FlowFixture {
protected:
    LevelStartPopupTest() {
        settings._minLevelForAddSlot = 3;
        settings._winStreakForGift = 2;
    }
    std::vector<std::string> Opened(int permLevel, int streak, bool tried) {
        current->ReplacePermLevel(permLevel);
        current->ReplaceWinStreak(streak);
        host.triedBefore = tried;
        host.opened.clear();
        ManageContextExtension::StartLevelIntent(contexts.manage(), host);
        chain.Execute();
        host.FinishTriggers();
        chain.Execute();
        return host.opened;
    }
    DevoVarizSettingsSO settings;
    BeforeLevelFeature chain{contexts, host, &settings};
};

TEST_F(LevelStartPopupTest, WhichPopupTheStartShows) {
    struct Case {
        int permLevel, streak;
        bool tried;
        std::vector<std::string> opened;
    };
    // The limits are level 3 and streak 2. Streak 5 at level 2 shows nothing, as the level is too
    // low; streak 2 at level 3 meets both limits; streak 1 at level 9 misses the gift and gets the
    // plain popup because of the earlier try.
    const std::vector<Case> cases{
        {2, 5, true, {}},                        // below the add-slot level
        {3, 0, false, {}},                       // first try, no gift
        {3, 0, true, {"LevelStartPopup"}},       // the level counts as reached at 3
        {3, 2, false, {"LevelStartCatsGift"}},   // the gift even on a first try
        {9, 1, true, {"LevelStartPopup"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Opened(c.permLevel, c.streak, c.tried), c.opened)
            << "level " << c.permLevel << " streak " << c.streak << " tried " << c.tried;
        contexts.manage().isLevelStartIntent(false);
        // Rows without a popup run on to the heart step and leave a request behind. It is
        // destroyed unanswered, so no callback revives the old intent in the next row.
        for (ProfileEntity* s : Spends()) s->Destroy();
    }
}

TEST_F(LevelStartPopupTest, StartingFromThePopupGoesOnWithTheLevelItNamed) {
    ManageContextExtension::StartLevelIntent(contexts.manage(), host, std::string("Levels"), 8);
    // The profile's level 5 differs from the named level 8, so the 8 found in the popup has to
    // come from the intent.
    current->ReplacePermLevel(5);
    host.triedBefore = true;
    chain.Execute();
    host.FinishTriggers();
    chain.Execute();
    ASSERT_EQ(host.opened, (std::vector<std::string>{"LevelStartPopup"}));
    ASSERT_TRUE(host.levelStartPopup.overrideLevel.has_value());
    EXPECT_EQ(host.levelStartPopup.overrideLevel->levelIndex, 8);
    EXPECT_FALSE(contexts.manage().isLevelStartIntent());
    // OnStart puts the intent back with the popup step passed; otherwise the next Execute() would
    // open the popup again rather than ask for the heart.
    host.levelStartPopup.OnStart();
    chain.Execute();
    EXPECT_EQ(Spends().size(), 1u) << "on to the heart";
}

}  // namespace
}  // namespace qb
