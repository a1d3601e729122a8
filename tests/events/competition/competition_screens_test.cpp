// The race's start popup, its board and the weekly board's opening steps on the UI test bed,
// pressed through the queued pointer input.
#include "tests/events/competition/competition_screens_fixture.h"

namespace qb {
namespace {

// Runs the race's start three times on one fixture, with its own settings and a cleanup in each
// pass. The order checked is popup, rules on a first start, then gift window and board when there
// is a gift. The callback count shows when the chain lets the queue go on: at once without a gift,
// after the board has closed with one.
TEST_F(CompetitionScreensTest, StartingTheRaceShowsTheRulesOnceThenTheGiftThenTheBoardAndWaitsWithoutAGift) {
    struct Case {
        const char* name;
        bool gift;
        // True when the case takes a detour through the rules from the popup before it presses
        // start. The detour must neither start the race nor release the queue.
        bool rulesSeenBefore;
    } cases[] = {{"with a start gift", true, false}, {"without a gift", false, false}, {"rules seen from the popup before", true, true}};
    const CompetitionAssets shipped = CompetitionSettingsStore::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompetitionAssets assets = shipped;
        // Copying the assets copies just the pointer to the short settings, so the object behind
        // it is copied too. Otherwise clearing the presents for the second case would empty the
        // shipped settings, and the third case would have no gift left.
        assets.shortSettings = std::make_shared<ShortCompetitionSettingsSO>(*shipped.shortSettings);
        if (!c.gift) assets.shortSettings->_startPresents.clear();
        CompetitionSettingsStore::Install(assets);
        ProfileEntity* race = Make(eCompetitionType::Short, State::ShowFirst, 0);
        int continued = 0;
        // A counter rather than a flag, so that a chain which released the queue twice would fail
        // the checks for exactly 1.
        ASSERT_TRUE(ShowShortCompetition::ShowWindowShort([&continued] { ++continued; }));
        bed.Run(0.6f);
        EXPECT_EQ(ui->CurrentWindow().value_or(""), "ShortCompetitionStartPopup");
        // Opening the popup has already moved the race from ShowFirst to NotActive. It takes the
        // start button and a gift to get on to Activate.
        EXPECT_EQ(race->competitionState().value, State::NotActive);
        if (c.gift && !c.rulesSeenBefore) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_start.png"));
        }
        if (c.rulesSeenBefore) {
            // The rules from the popup's "?" bring the popup back when they close.
            ClickOn(Shown<UIShortCompetitionStartController>(), "Frame/InfoButton");
            bed.Run(0.6f);
            ASSERT_NE(Shown<UICompetitionInfoController>(), nullptr);
            ClickOn(Shown<UICompetitionInfoController>(), "Frame/OkButton");
            bed.Run(0.6f);
            ASSERT_EQ(ui->CurrentWindow().value_or(""), "ShortCompetitionStartPopup");
            EXPECT_EQ(continued, 0);
        }
        // The popup shows the rules on its first start only, however it was reached.
        const bool rulesFirst = !engine::GameObject::FindObjectOfType<UIShortCompetitionStartController>()->infoShowed();
        // The flag is read before this press because it decides what the press does: it brings up
        // the rules if they have not been shown yet, and goes straight on with the start
        // otherwise.
        ClickOn(Shown<UIShortCompetitionStartController>(), "Frame/StartButton");
        bed.Run(0.6f);
        if (rulesFirst) {
            // The first start shows the rules, with the endless-hearts tip of the race.
            auto* info = Shown<UICompetitionInfoController>();
            ASSERT_NE(info, nullptr);
            engine::Transform* tip = info->screenObject()->transform()->Find("Frame/EndlessHearts");
            ASSERT_NE(tip, nullptr);
            EXPECT_TRUE(tip->gameObject()->activeSelf());
            EXPECT_EQ(race->competitionState().value, State::NotActive) << "not before the rules are read";
            ClickOn(info, "Frame/OkButton");
            bed.Run(0.6f);
        }
        EXPECT_EQ(Shown<UICompetitionInfoController>(), nullptr) << "the rules show once";
        // With the present list empty the chain ends here: the popup hands control back once,
        // gives no rewards and leaves the race in NotActive, so it can still be started later.
        if (!c.gift) {
            EXPECT_EQ(race->competitionState().value, State::NotActive) << "no gift, no race";
            EXPECT_EQ(continued, 1);
            EXPECT_TRUE(RewardSources().empty());
        } else {
            EXPECT_EQ(race->competitionState().value, State::Activate);
            EXPECT_EQ(RewardSources().size(), 2u) << "a power-up and the race's endless hearts";
            for (const std::string& source : RewardSources()) EXPECT_EQ(source, "short_comp_start");
            auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            ASSERT_NE(present, nullptr);
            ASSERT_TRUE(present->IsVisible());
            EXPECT_EQ(continued, 0) << "the queue waits for the board";
            // Time passes before the press on the chest window and again after it, because the
            // board is opened by the end of the gift and not by the start button.
            bed.Run(2.f);
            ClickOn(present, "Hint");
            bed.Run(3.f);
            IUIScreenController* board = Shown<UIShortCompetitionBoardController>();
            ASSERT_NE(board, nullptr) << "the gift leads to the board";
            EXPECT_EQ(continued, 0);
            ClickOn(board, "Frame/CloseButton");
            bed.Run(0.6f);
            EXPECT_EQ(continued, 1) << "the queue goes on when the board has closed";
        }
        ui->CloseAllWindows(false);
        bed.Run(0.6f);
        // Rewards are entities in the shared profile and outlive the windows. Left in place, the
        // first case's two would break the next case's check that nothing was handed out.
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) e->Destroy();
        // OnFinished takes the race by reference, so it has to run before the entity is destroyed.
        Competition::OnFinished(profile(), *race);
        race->Destroy();
    }
}

// Keeps the board open while the race's state changes beneath it, and checks that the same window
// swaps the running table for the result. A score of 50 beats the bots' 5 and gives place 1 with a
// chest; a score of 0 gives place 5, the last, with the cat and a plain continue button.
TEST_F(CompetitionScreensTest, AFinishedRaceShowsItsPlaceWithTheChestOrTheCatAndAnOpenBoardTurnsIntoTheResult) {
    struct Case {
        int score;  // the bots have 5
        // The text on the screen, which counts from 1, while the ranks kept on the players count
        // from 0.
        const char* place;
        bool chest;
        const char* label;
    } cases[] = {{50, "1", true, "Claim"}, {0, "5", false, "Continue"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ProfileEntity* race = MakeSeen(eCompetitionType::Short, State::Active, c.score);
        ASSERT_TRUE(ShowShortCompetition::ShowWindowShort(nullptr));
        bed.Run(0.6f);
        IUIScreenController* board = Shown<UIShortCompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        // A node that does not exist counts as not shown, and activeInHierarchy also asks for its
        // parents to be active. A child of a hidden panel is therefore reported as hidden even if
        // its own flag is on.
        auto shown = [&](const std::string& path) {
            engine::Transform* t = board->screenObject()->transform()->Find(path);
            return t && t->gameObject()->activeInHierarchy();
        };
        EXPECT_TRUE(shown("Frame/Main"));
        EXPECT_FALSE(shown("Frame/Stats"));
        EXPECT_FALSE(shown("Frame/ClaimButton"));
        // Nothing reopens the window here: the board has to notice the new state by itself while
        // frames run.
        race->ReplaceCompetitionState(State::Finished);
        Run(0.3f);
        EXPECT_FALSE(shown("Frame/Main"));
        EXPECT_FALSE(shown("Frame/InfoButton"));
        EXPECT_TRUE(shown("Frame/Stats"));
        EXPECT_TRUE(shown("Frame/ClaimButton"));
        EXPECT_EQ(popup_kit::FindText(board->screenObject(), "Frame/Stats/Place/Number")->text(), c.place);
        EXPECT_EQ(shown("Frame/Stats/Chest"), c.chest);
        EXPECT_EQ(shown("Frame/Stats/Cat"), !c.chest);
        EXPECT_EQ(popup_kit::FindText(board->screenObject(), "Frame/ClaimButton/Label")->text(), c.label);
        if (c.chest) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_result.png"));
        }
        // The press closes the race at once, in both cases. The windows need longer, so visibility
        // is checked once now and again after a second.
        ClickOn(board, "Frame/ClaimButton");
        EXPECT_EQ(race->competitionState().value, State::Closed);
        if (c.chest) {
            EXPECT_TRUE(board->IsVisible()) << "the board stays a moment behind the chest";
            EXPECT_FALSE(RewardSources().empty());
            // The short race's result chest carries the same source as the weekly contest's,
            // unlike its start gift, which is booked as short_comp_start.
            for (const std::string& source : RewardSources()) EXPECT_EQ(source, "big_competition");
        }
        Run(1.f);
        EXPECT_EQ(Shown<UIShortCompetitionBoardController>(), nullptr);
        if (c.chest) {
            auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            EXPECT_TRUE(present && present->IsVisible()) << "the chest window stays";
        }
        ui->CloseAllWindows(false);
        // The chest window is hidden by its panel name in addition to closing the windows. In the
        // winning case it is still up at this point and would otherwise reach into the next pass.
        ui->HidePanel("OpenPresent");
        bed.Run(0.6f);
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) e->Destroy();
        Competition::OnFinished(profile(), *race);
        race->Destroy();
    }
}

// Closes a finished board of either kind and follows what comes next. With a chest, the contest is
// closed, the chest window takes over and the queue waits for that window. Without one, the lose
// dialogue plays first, and the contest is closed and the queue released after it.
TEST_F(CompetitionScreensTest, ClosingAFinishedBoardHandsOverThePlacesChest) {
    struct Case {
        eCompetitionType type;
        int score;  // the bots have 5
        // Expected source of the rewards; null means that the place wins no chest and also selects
        // the path with the lose dialogue.
        const char* source;
    } cases[] = {
        {eCompetitionType::Short, 50, "big_competition"},
        {eCompetitionType::Long, 50, "big_competition"},
        {eCompetitionType::Long, 0, nullptr},  // last place wins nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source ? c.source : "no chest");
        ProfileEntity* competition = Make(c.type, State::Finished, c.score);
        // Ranks do not follow the scores by themselves, so they are computed here, before the
        // current rank is copied into the previous one below.
        PlayerRankSystem::UpdateAllRanks(profile());
        // Seen at this place already: no move holds the close button.
        ProfileEntity* me = Competition::CurPlayer(profile(), c.type);
        me->ReplacePlayerPrevRank(me->playerRank().value);
        int continued = 0;
        auto next = [&continued] { ++continued; };
        const bool shown = c.type == eCompetitionType::Long ? ShowCompetition::ShowWindowLong(next)
                                                            : ShowShortCompetition::ShowWindowShort(next);
        ASSERT_TRUE(shown);
        bed.Run(0.6f);
        IUIScreenController* board = c.type == eCompetitionType::Long ? Shown<UICompetitionBoardController>()
                                                                      : Shown<UIShortCompetitionBoardController>();
        ASSERT_NE(board, nullptr);
        // Each place shows its chest on its shadow; a place without one shows none.
        std::vector<ChestWithShadow*> chests;
        // Inactive rows are skipped in the loop, so front() is the chest of the first place shown
        // and back() that of the last. With a score of 50 the front row is the player's own.
        engine::Transform* rows = CompetitionRows(board->screenObject());
        for (int i = 0; i < rows->childCount(); ++i)
            if (rows->GetChild(i)->gameObject()->activeSelf())
                chests.push_back(rows->GetChild(i)->Find("Chest")->gameObject()->GetComponent<ChestWithShadow>());
        // With two rows or more, front and back are different places, which the comparison of a
        // winning and an empty place needs.
        ASSERT_GE(chests.size(), 2u);
        ASSERT_NE(chests.front(), nullptr);
        EXPECT_NE(chests.front()->type(), PresentType::None);
        EXPECT_TRUE(chests.front()->gameObject()->activeInHierarchy());
        if (!c.source) {
            // A place that wins nothing keeps its chest component, with type None and its object
            // switched off.
            EXPECT_EQ(chests.back()->type(), PresentType::None);
            EXPECT_FALSE(chests.back()->gameObject()->activeSelf());
        }
        if (c.type == eCompetitionType::Short) {
            EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/short_competition_board.png"));
        }
        ClickOn(board, "Frame/CloseButton");
        if (!c.source && c.type == eCompetitionType::Long) {
            // Nothing won: once the board has gone the lose dialogue plays, and only after it the
            // contest is closed and the queue goes on.
            EXPECT_EQ(competition->competitionState().value, State::Finished);
            Run(0.6f);
            EXPECT_EQ(continued, 0);
            ReadDialogue("competition-lose", "competition_lose_dialogue.png");
        }
        // Both paths meet here: with a chest the contest is closed by the press itself, without
        // one by the end of the dialogue that has just been read.
        EXPECT_EQ(competition->competitionState().value, State::Closed);
        // Taken before the wait, so the list holds what closing the board handed over and can be
        // compared later with the contents of the chest window.
        const auto sources = RewardSources();
        Run(2.f);
        EXPECT_EQ(Shown<UICompetitionBoardController>(), nullptr);
        EXPECT_EQ(Shown<UIShortCompetitionBoardController>(), nullptr);
        if (c.source) {
            ASSERT_FALSE(sources.empty());
            for (const std::string& s : sources) EXPECT_EQ(s, c.source);
            // The chest opens in the chest window; the queue waits for it, not for the board.
            auto* present = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
            ASSERT_NE(present, nullptr);
            ASSERT_TRUE(present->IsVisible());
            // The rewards travel together as one present: however many there are, the window gets
            // a single chest whose reward count matches the number of sources.
            ASSERT_EQ(present->Props()->Presents.size(), 1u);
            EXPECT_EQ(present->Props()->Presents[0].Rewards.size(), sources.size());
            // It flies out of the player's place, which stands empty.
            ASSERT_NE(chests.front()->chest(), nullptr);
            EXPECT_FALSE(chests.front()->chest()->gameObject()->activeSelf()) << "the row's chest has gone";
            EXPECT_EQ(continued, 0);
            if (c.type == eCompetitionType::Long) {
                EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_chest.png"));
            }
            ClickOn(present, "Hint");
            bed.Run(3.f);
            EXPECT_FALSE(present->IsVisible());
        } else {
            EXPECT_TRUE(sources.empty());
        }
        // Exactly one call on either path, whether the chest window or the dialogue released the
        // queue.
        EXPECT_EQ(continued, 1);
        bed.Run(0.6f);
        for (ProfileEntity* e : profile().GetGroup(ProfileMatcher::Reward()).GetEntities()) e->Destroy();
        Competition::OnFinished(profile(), *competition);
        competition->Destroy();
    }
}

// Goes through the states in which the map's queue may ask for the weekly board. A new or finished
// contest brings it, a running one does so just when the player has been overtaken, and a closed
// one does not.
TEST_F(CompetitionScreensTest, OnTheMapTheWeeklyBoardComesWhenItHasSomethingToShow) {
    struct Case {
        State state;
        bool overtaken;
        bool shows;
    } cases[] = {
        {State::ShowFirst, false, true}, {State::Active, false, false}, {State::Active, true, true},
        {State::Finished, false, true},  {State::Closed, false, false},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure message: the last digit is 1 for an
        // overtaken player, the digits before it are the state.
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.overtaken);
        ProfileEntity* competition = Make(eCompetitionType::Long, c.state, 10);
        PlayerRankSystem::UpdateAllRanks(profile());
        ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Long);
        // Lower ranks are better, so a previous rank one below the current one means that the
        // player has lost a place since the board was last seen. Equal ranks mean nothing has
        // changed.
        me->ReplacePlayerPrevRank(me->playerRank().value - (c.overtaken ? 1 : 0));
        bool continued = false;
        ShowCompetition action;
        // The result tells the queue whether this action has something to show. When it is true,
        // the callback comes later, after the board has closed.
        EXPECT_EQ(action.HandleAction(nullptr, [&] { continued = true; }), c.shows);
        // A new contest is introduced by its dialogue before the board comes.
        if (c.state == State::ShowFirst) {
            Run(0.3f);
            EXPECT_EQ(Shown<UICompetitionBoardController>(), nullptr);
            EXPECT_EQ(competition->competitionState().value, State::ShowFirst);
            ReadDialogue("competition-start");
        }
        bed.Run(0.6f);
        if (c.shows) {
            ASSERT_NE(Shown<UICompetitionBoardController>(), nullptr);
            // Showing the board turns a new contest into a running one. The other states stay as
            // they are; a finished contest still waits for its board to be closed by the player.
            EXPECT_EQ(competition->competitionState().value, c.state == State::ShowFirst ? State::Active : c.state);
            ui->CloseAllWindows(false);
            bed.Run(0.6f);
            EXPECT_TRUE(continued) << "the queue goes on once the board has closed";
        }
        Competition::OnFinished(profile(), *competition);
        competition->Destroy();
    }
}

TEST_F(CompetitionScreensTest, TheCollectedItemsNoticeShowsTheCountAndTakesIt) {
    ProfileEntity* competition = Make(eCompetitionType::Long, State::Active, 6);
    competition->AddCompetitionShowItems(6);
    ASSERT_TRUE(ShowCompetition::ShowGetItems(nullptr));
    bed.Run(0.6f);
    auto* notice = engine::GameObject::FindObjectOfType<UICompetitionGetItemsController>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->shown(), 6);
    // Opening the notice takes the waiting count off the contest, so the same items are not
    // announced twice. The window keeps its own copy, which is why shown() still answers 6.
    EXPECT_FALSE(competition->hasCompetitionShowItems());
    engine::Transform* count = notice->transform()->Find("Frame/Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->gameObject()->GetComponent<engine::Text>()->text(), "+6 ★");
}

TEST_F(CompetitionScreensTest, TheInfoButtonOpensTheContestsRules) {
    Make(eCompetitionType::Short, State::ShowFirst, 0);
    ASSERT_TRUE(ShowShortCompetition::ShowWindowShort(nullptr));
    bed.Run(0.6f);
    ClickOn(Shown<UIShortCompetitionStartController>(), "Frame/InfoButton");
    UICompetitionInfoController* opening = nullptr;
    // Steps one frame at a time, 100 at most, to catch the window in the first frame it is active.
    // A fixed wait could run past the entrance and miss the moment when the tips still have scale
    // 0.
    for (int f = 0; f < 100 && !(opening && opening->gameObject()->activeInHierarchy()); ++f) {
        bed.Step(1);
        opening = engine::GameObject::FindObjectOfType<UICompetitionInfoController>();
    }
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->transform()->Find("Frame/Tip2")->localScale().x, 0.f) << "hidden while the window comes in";
    bed.Run(1.2f);
    EXPECT_EQ(ui->CurrentWindow().value_or(""), "CompetitionInfo");
    IUIScreenController* info = Shown<UICompetitionInfoController>();
    ASSERT_NE(info, nullptr);
    // A missing node gives an empty string, so a wrong path fails the comparison instead of
    // crashing the test.
    auto text = [&](const std::string& path) {
        engine::Transform* t = info->screenObject()->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<engine::Text>()->text() : std::string();
    };
    EXPECT_EQ(text("Frame/TitleBand/Title"), "Star race");
    // rfind with position 0 can match just at the beginning, so a result of 0 means that the text
    // starts with these words.
    EXPECT_EQ(text("Frame/Tip1").rfind("Start the race", 0), 0u);
    EXPECT_EQ(text("Frame/Picture/Item"), "★") << "the cup holds the race's item";
    // The rules pop in one part after another once the window is in.
    for (const char* part : {"Frame/Picture", "Frame/Tip1", "Frame/Tip2", "Frame/EndlessHearts"})
        EXPECT_NEAR(info->screenObject()->transform()->Find(part)->localScale().x, 1.f, 0.001f) << part;
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "/competition_info.png"));
    ClickOn(info, "Frame/OkButton");
    bed.Run(0.6f);
    EXPECT_EQ(ui->CurrentWindow().value_or(""), "ShortCompetitionStartPopup") << "back to the popup it came from";
}

}  // namespace
}  // namespace qb
