// The season's life on the manual clock: its window, double keys, the end, the close, the keys a
// win earns and the gold pass's hearts.
#include "tests/events/battlepass/battle_pass_fixture.h"

#include "app/config/cvars.h"
#include "economy/goods/profile_context_extension.h"
#include "model/profile/profile_flags.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;

// Adds nothing to its fixture. The cases move the manual clock and then let a frame or an added
// scene make the season look at the time again.
class BattlePassSeasonTest : public BattlePassFixture {};

// Walks one season from before its start to after its close. The window is 1 March 10:00 plus 14
// days, so it ends on 15 March 10:00 and double keys begin two days earlier, on 13 March 10:00.
TEST_F(BattlePassSeasonTest, StartsAtItsMinuteEndsFromTheConfiguredStartAndDoublesKeysTwoDaysBefore) {
    clock.SetLocalNow(DateTime(2024, 3, 1, 9, 59, 0));
    Start();
    Frame();
    EXPECT_EQ(Season(), nullptr);
    // No timer waits for the start, so it is a later check, here the added scene, that opens the
    // season.
    EXPECT_EQ(control->pendingTimer(), nullptr);

    // Started late (a scene added at 10:30), it still ends 14 days after 10:00.
    At(DateTime(2024, 3, 1, 10, 30, 0));
    control->OnSceneAdded("Builder-Map_01");
    ASSERT_NE(Season(), nullptr);
    EXPECT_EQ(StateOf(), State::ShowFirst);
    EXPECT_EQ(Season()->endTime().value, DateTime(2024, 3, 15, 10, 0, 0));
    EXPECT_EQ(Season()->product().id.ToString(), "bp_gold");
    ASSERT_EQ(tracker.reports.size(), 1u);
    EXPECT_EQ(tracker.reports[0].what, "start");
    EXPECT_EQ(tracker.reports[0].id, "season-1");
    EXPECT_EQ(tracker.reports[0].type, "battlepass");
    EXPECT_EQ(current->battlePassKey().amount, 0);
    EXPECT_EQ(current->battlePassTicket().amount, 0);

    WinLevel();
    EXPECT_EQ(BattlePass::Keys(profile()), 1);

    At(DateTime(2024, 3, 13, 9, 59, 0));
    // The limit is inclusive: a minute earlier the flag is still off, at 10:00 sharp it is on.
    EXPECT_FALSE(Season()->battlePass()._x2Started);
    At(DateTime(2024, 3, 13, 10, 0, 0));
    EXPECT_TRUE(Season()->battlePass()._x2Started);
    auto dialogues = manage().GetGroup(ManageMatcher::StartDialogueIntent()).GetEntities();
    ASSERT_EQ(dialogues.size(), 1u);
    EXPECT_EQ(dialogues[0]->startDialogueIntent().dialogueId.ToString(), "battlepass_x2");
    control->OnSceneAdded("DevoVariz");
    EXPECT_EQ(manage().GetGroup(ManageMatcher::StartDialogueIntent()).GetEntities().size(), 1u) << "announced once";

    WinLevel();
    EXPECT_EQ(BattlePass::Keys(profile()), 3);

    At(DateTime(2024, 3, 15, 10, 0, 0));
    EXPECT_EQ(StateOf(), State::Finished);
    // A finished season still counts keys until the screen closes it.
    WinLevel();
    EXPECT_EQ(BattlePass::Keys(profile()), 5);
    // The state is set by hand in place of the screen. The frame after it removes the counters,
    // and the next win must not create them again.
    Season()->ReplaceCompetitionState(State::Closed);
    Frame();
    WinLevel();
    EXPECT_FALSE(current->hasBattlePassKey()) << "a closed season's counters stay gone";
}

// Covers a player who was away for the end: the season begun on 2 March ends on 15 March, and the
// next launch is on the 20th.
TEST_F(BattlePassSeasonTest, AGameStartedAfterTheEndFinishesTheSeasonAtOnceWithoutTheDoubleKeysDialogue) {
    clock.SetLocalNow(DateTime(2024, 3, 2, 12, 0, 0));
    Start();
    Frame();
    ASSERT_NE(Season(), nullptr);
    // Only the systems are torn down and rebuilt. The contexts stay, so the second Start finds the
    // season entity of the first launch, much as a saved profile would hand it over.
    systems->TearDown();
    systems.reset();

    clock.SetLocalNow(DateTime(2024, 3, 20, 12, 0, 0));
    Start();
    Frame();
    EXPECT_EQ(StateOf(), State::Finished);
    EXPECT_FALSE(Season()->battlePass()._x2Started);
    EXPECT_TRUE(manage().GetGroup(ManageMatcher::StartDialogueIntent()).GetEntities().empty());
}

// Each row breaks one rule and keeps the others, and the clock stands on 5 March, inside the
// window, so the date cannot be what holds the season back.
TEST_F(BattlePassSeasonTest, NoSeasonOutsideItsRules) {
    struct Case {
        const char* name;
        std::string start;
        int level;
        int index;
    };
    const Case cases[] = {
        {"a level below the minimum", "01.03.2024-10:00", 4, 0},
        {"an index outside the layouts", "01.03.2024-10:00", 10, 1},
        {"a negative index", "01.03.2024-10:00", 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New contexts for each row drop the previous player and any season. The time service and
        // the current player were set on the old ones, so both are set again.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        manage().SetTimeService(&time);
        current = profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(c.level);
        settings->_startTime = c.start;
        settings->_currentIndex = c.index;
        clock.SetLocalNow(DateTime(2024, 3, 5, 12, 0, 0));
        BattlePassServices services;
        services.settings = [this] { return settings.get(); };
        BattlePassStateControlSystem system(contexts(), services);
        system.Initialize();
        EXPECT_EQ(BattlePass::Entity(profile()), nullptr);
        EXPECT_FALSE(current->hasBattlePassKey());
        system.TearDown();
    }
}

// The first text lacks the dd.mm.yyyy-hh:mm form and the second names a day February does not
// have. Neither may block the season: the moment of the check takes the place of the start.
TEST_F(BattlePassSeasonTest, AnUnreadableStartTimeStartsTheSeasonAtOnceForItsLengthAndOnlyOnce) {
    for (const char* text : {"1.3.2024 10:00", "31.02.2024-10:00", ""}) {
        SCOPED_TRACE(text);
        Contexts::sharedInstance(std::make_unique<Contexts>());
        manage().SetTimeService(&time);
        current = profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(10);
        settings->_startTime = text;
        clock.SetLocalNow(DateTime(2024, 3, 5, 12, 0, 0));
        Start();
        Frame();
        ASSERT_NE(Season(), nullptr);
        EXPECT_EQ(Season()->endTime().value, DateTime(2024, 3, 19, 12, 0, 0)) << "the length counts from now";
        // Closed and deleted, a later check reads "now" again but the id is used.
        Season()->ReplaceCompetitionState(State::Closed);
        Frame();
        // Two steps give the closed season time to be deleted. With no readable start the window
        // looks open at each check, so the remembered id has to prevent a second season.
        At(DateTime(2024, 3, 5, 12, 0, 1));
        At(DateTime(2024, 3, 5, 12, 0, 3));
        control->OnSceneAdded("Builder-Map_01");
        EXPECT_EQ(Season(), nullptr);
        systems->TearDown();
        systems.reset();
    }
}

TEST_F(BattlePassSeasonTest, ASeasonIdIsStartedOnceAlsoAfterItWasDeleted) {
    clock.SetLocalNow(DateTime(2024, 3, 2, 12, 0, 0));
    Start();
    Frame();
    ASSERT_NE(Season(), nullptr);
    Season()->ReplaceCompetitionState(State::Closed);
    Frame();
    At(DateTime(2024, 3, 2, 12, 0, 1));
    EXPECT_EQ(Season(), nullptr);
    EXPECT_FALSE(current->hasBattlePassKey());
    At(DateTime(2024, 3, 2, 12, 0, 5));
    // Here the start time is readable and the window still open, so the used id alone keeps the
    // season from coming back.
    control->OnSceneAdded("Builder-Map_01");
    EXPECT_EQ(Season(), nullptr);
    // The last id is kept on a profile entity apart from the season's, so it outlives the
    // deletion.
    EXPECT_EQ(ProfileFlags::GetOrCreate(profile(), ProfileFlags::LastBattlePassData())->competitionId().value, "season-1");

    // A new id in the same window starts a fresh season; old counters are replaced, not added.
    current->ReplaceBattlePassKey(40);
    current->ReplaceBattlePassTicket(1);
    settings->_id = "season-2";
    At(DateTime(2024, 3, 2, 12, 0, 7));
    ASSERT_NE(Season(), nullptr);
    EXPECT_EQ(Season()->competitionId().value, "season-2");
    EXPECT_EQ(current->battlePassKey().amount, 0);
    EXPECT_EQ(current->battlePassTicket().amount, 0);
}

TEST_F(BattlePassSeasonTest, RemoteValuesOverrideTheAsset) {
    CVars::battlepass_id().SetRemote(CVarValue(std::string("remote-season")));
    CVars::battlepass_length_in_days().SetRemote(CVarValue(std::int32_t{3}));
    CVars::battlepass_start_time().SetRemote(CVarValue(std::string("05.03.2024-08:00")));
    CVars::battlepass_min_level().SetRemote(CVarValue(std::int32_t{11}));
    CVars::battlepass_product_id().SetRemote(CVarValue(std::string("remote_gold")));
    CVars::battlepass_current_index().SetRemote(CVarValue(std::int32_t{1}));
    EXPECT_EQ(settings->Id(), "remote-season");
    EXPECT_EQ(settings->LengthInDays(), 3);
    EXPECT_EQ(settings->StartTime(), "05.03.2024-08:00");
    EXPECT_EQ(settings->MinLevelToStart(), 11);
    EXPECT_EQ(settings->ProductId(), "remote_gold");
    EXPECT_EQ(settings->CurrentIndex(), 1);
    EXPECT_EQ(settings->GoldExtraHearts(), 3) << "no remote value of its own";

    // Index 1 is outside the one layout: no season.
    current->ReplacePermLevel(11);
    clock.SetLocalNow(DateTime(2024, 3, 5, 9, 0, 0));
    Start();
    Frame();
    EXPECT_EQ(Season(), nullptr);
    CVars::battlepass_current_index().SetRemote(CVarValue(std::int32_t{0}));
    control->OnSceneAdded("Builder-Map_01");
    ASSERT_NE(Season(), nullptr);
    EXPECT_EQ(Season()->competitionId().value, "remote-season");
    // Three remote days from the remote start: 5 March 08:00 gives 8 March 08:00, not three days
    // from the check at 09:00.
    EXPECT_EQ(Season()->endTime().value, DateTime(2024, 3, 8, 8, 0, 0));
}

TEST_F(BattlePassSeasonTest, TheCloseReportsTheKeysUsedAndTakesTheCountersAway) {
    struct Case {
        int keysShown;
        bool bankCollected;
        int used;
    };
    // Stages at 0, 10, 25; the bank holds 3 x 5 keys.
    const Case cases[] = {{0, false, 0}, {9, false, 0}, {10, false, 10}, {40, false, 25}, {40, true, 40}};
    // Used keys are those of the highest stage reached, not the keys held: 9 gives 0, 10 gives 10,
    // and 40 gives 25, the last stage. A collected bank adds its 15, so 25 + 15 = 40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysShown);
        // An id can start just once, so each row needs its own; the "b" keeps the two rows with 40
        // keys apart.
        settings->_id = "season-" + std::to_string(c.keysShown) + (c.bankCollected ? "b" : "");
        clock.SetLocalNow(DateTime(2024, 3, 2, 12, 0, 0));
        if (!systems) Start();
        control->OnSceneAdded("Builder-Map_01");
        ASSERT_NE(Season(), nullptr);
        tracker.reports.clear();
        Season()->battlePass()._keysShown = c.keysShown;
        Season()->battlePass()._bankCollected = c.bankCollected;
        Season()->ReplaceCompetitionState(State::Closed);
        Frame();
        ASSERT_EQ(tracker.reports.size(), 1u);
        EXPECT_EQ(tracker.reports[0].what, "end");
        EXPECT_EQ(tracker.reports[0].keysUsed, c.used);
        EXPECT_FALSE(current->hasBattlePassKey());
        EXPECT_FALSE(current->hasBattlePassTicket());
        EXPECT_EQ(StateOf(), State::ToDelete);
        At(DateTime(2024, 3, 2, 12, 0, 1));
        EXPECT_EQ(Season(), nullptr);
    }
}

TEST_F(BattlePassSeasonTest, TheGoldPassRaisesTheMaximumHeartsAndFillsThemUntilTheSeasonGoes) {
    clock.SetLocalNow(DateTime(2024, 3, 2, 12, 0, 0));
    current->ReplaceHearts(2);
    Start();
    Frame();
    ASSERT_NE(Season(), nullptr);
    EXPECT_EQ(current->hearts().amount, 2) << "the free pass changes nothing";

    // The ticket arrives as a separate entity marked as a reward. Two frames let it reach the
    // current player and let the extra hearts follow from it.
    ProfileEntity* ticket = profile().CreateEntity();
    ticket->AddBattlePassTicket(1);
    ticket->isReward(true);
    Frame();
    Frame();
    EXPECT_EQ(current->battlePassTicket().amount, 1);
    EXPECT_TRUE(BattlePass::IsGold(profile()));
    ASSERT_TRUE(Season()->hasExtraMaxHearts());
    EXPECT_EQ(Season()->extraMaxHearts().value, 3);
    // The hearts jump from 2 to the full raised maximum, not by the 3 extra alone, which would
    // give 5.
    EXPECT_EQ(current->hearts().amount, kMaxHearts + 3);

    Season()->ReplaceCompetitionState(State::Closed);
    Frame();
    At(DateTime(2024, 3, 2, 12, 0, 1));
    EXPECT_EQ(Season(), nullptr);
    // The raise sits on the season entity, so it goes when that is deleted; the whole profile is
    // searched for leftovers.
    EXPECT_TRUE(profile().GetGroup(ProfileMatcher::ExtraMaxHearts()).GetEntities().empty());
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// In the usual small layout the first stage needs 0 keys and so is always reached. Raised to 5, a
// season closed with 4 keys shown has reached no stage at all, and the report must still come,
// with 0.
TEST_F(BattlePassSeasonTest, ClosingBelowTheFirstStageReportsNoKeysUsed) {
    auto layout = SmallLayout();
    layout->stages[0].totalKeys = 5;  // the first stage needs keys
    settings->_settings = {layout};
    clock.SetLocalNow(DateTime(2024, 3, 2, 12, 0, 0));
    Start();
    Frame();
    ASSERT_NE(Season(), nullptr);
    Season()->battlePass()._keysShown = 4;
    Season()->ReplaceCompetitionState(State::Closed);
    Frame();
    ASSERT_FALSE(tracker.reports.empty());
    EXPECT_EQ(tracker.reports.back().what, "end");
    EXPECT_EQ(tracker.reports.back().keysUsed, 0);
}

}  // namespace
}  // namespace qb
