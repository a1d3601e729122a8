// The competitions' rules on the manual clock: settings in stored order, start windows and ids,
// the life of both kinds, the bots' plans, ranks and the kept days.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/base/errors.h"
#include "core/random/rand.h"
#include "core/systems/feature.h"
#include "core/time/time_service.h"
#include "events/competition/bot_schedules.h"
#include "events/competition/competition.h"
#include "core_game/scene/tile_palette.h"
#include "events/competition/competition_control.h"
#include "events/competition/competition_scores.h"
#include "events/competition/competition_settings.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/profile/ProfileMatcher.h"
#include "model/root/Contexts.h"
#include "model/types/analytics_service.h"
#include "model/types/tracker.h"
#include "tests/support/manual_clock.h"

namespace qb {
namespace {

using State = CompetitionStateComponent::eState;
using ojson = nlohmann::ordered_json;

// Long: Monday + 2 days, 5 players, 7 days; short: Tuesdays, 30 minutes, 4 players.
ojson SettingsJson() {
    // One variant serves both kinds of contest. Chest_3 holds two alternative rewards, 300 or 200
    // coins, which lets a test see whether the pick changes; the other chests have no rewards
    // here.
    ojson variant = {{"SettingId", 7}, {"ItemType", "Stars"}, {"LevelsPerTimeUnitInit", 5}, {"LevelsPerTimeUnitMin", 2},
                     {"LevelsPerTimeUnitMax", 30}, {"StepPercent", 0.2}, {"AverageShiftPercent", 1.0},
                     {"Rewards", {{"Chest_3", {{{{"type", "Coins"}, {"amount", 300}}}, {{{"type", "Coins"}, {"amount", 200}}}}}}}};
    // Eight bots are enough for the largest table made in these tests, which has seven players
    // including the real one.
    ojson players = ojson::array();
    for (int i = 1; i <= 8; ++i) players.push_back({{"Id", "bot_" + std::to_string(i)}, {"First", "Bot"}, {"Icon", i}});
    // The object is an ordered_json because the order of the ChestsByRank keys matters; a plain
    // json object would sort them. The coefficient lists hold one value per bot: four for five
    // players, three for four.
    return {{"CompetitionSettings",
             {{"StartDay", "Monday"}, {"LengthInDays", 7}, {"StartPeriodInDays", 2}, {"PlayersCount", 5},
              {"MinLevelToStart", 3}, {"PlayersScoreCoefficients", {1.0, 1.0, 0.5, 0.5}}, {"Competitions", {variant}},
              {"ChestsByRank", {{"3", "Chest_1"}, {"1", "Chest_3"}, {"2", "Chest_2"}}}, {"NeedShowGetItemsAfterWin", false}}},
            {"ShortCompetitionSettings",
             {{"StartDays", {"Tuesday"}}, {"LengthInMinutes", 30}, {"PlayersCount", 4}, {"MinLevelToStart", 3},
              {"PlayersScoreCoefficients", {1.0, 1.0, 1.0}}, {"Competitions", {variant}},
              {"ChestsByRank", {{"1", "Chest_2"}}}}},
            {"PlayersInfoSettings", {{"Players", players}, {"PlayersIcons", {"a", "b"}}}},
            {"BotLevelGainSettings", {{"GainByItemType", {{"Stars", {{"Min", 1}, {"Max", 4}}}}}}}};
}

// Hears the quest reports the router passes on.
class QuestSpy final : public Tracker, public IAnalyticsService {
public:
    struct Report {
        std::string id, type;
        AnalyticsValueMap data;
    };
    // Quest ends in the order they arrive, so a test can check their number as well as their
    // contents.
    std::vector<Report> ends;
    void Init(const IAnalyticsSettings&) override {}
    void SendEvent(const std::string&, const AnalyticsTextMap*, bool) override {}
    void SendEvent(const std::string&, const AnalyticsValueMap*, bool) override {}
    // The data comes as a borrowed pointer, so it is copied for checks made after the call. A null
    // pointer is stored as an empty map.
    void TrackQuestEnd(const std::string& id, const std::string& type, const AnalyticsValueMap* data) override {
        ends.push_back({id, type, data ? *data : AnalyticsValueMap{}});
    }
    // The spy is its own router, so a report sent through the analytics service it is installed as
    // ends up in the same list.
    ITracker* Router() override { return this; }
    void SendEvent(const std::string&, const std::map<std::string, std::string>&) override {}
    void OnPause(bool) override {}
    void OnSceneLoad(const std::string&) override {}
    void OnSceneChanged(const std::string&) override {}
    void OnScreenChanged(const std::string&) override {}
};

class CompetitionTest : public ::testing::Test {
protected:
    // Builds a repeatable world: manual clock, fixed random seeds, settings from the JSON above
    // and a current profile at level 5, above the required 3. The systems are left out on purpose,
    // since the tests first set the date, the level or broken settings and then call Start.
    CompetitionTest() : scoped_(clock) {
        Rand::InitState(42);
        Rand::SetSeedSource([] { return 5; });
        CompetitionSettingsStore::Install(CompetitionAssets::FromJson(SettingsJson(), "test"));
        contexts->manage().SetTimeService(&time);
        contexts->manage().ReplaceAnalyticsService(&analytics);
        current = profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(5);
    }
    // The systems are torn down first, while the contexts and settings they work with still exist.
    // The settings store and the random state are global, so both are reset to keep one test from
    // affecting the next.
    ~CompetitionTest() override {
        if (systems) systems->TearDown();
        systems.reset();
        CompetitionSettingsStore::Reset();
        Rand::ResetGlobal();
        Rand::SetSeedSource(nullptr);
    }
    ProfileContext& profile() { return contexts->profile(); }

    // Creates the systems in the order they run: bot scores, then ranks, then the two state
    // controls, with the event systems last. Call it after the clock and settings are in place,
    // because initialising already works with them.
    void Start() {
        systems = std::make_unique<Feature>();
        systems->Emplace<PlayerScoreSystem>(*contexts, nullptr);
        systems->Emplace<PlayerRankSystem>(*contexts);
        // Emplace returns a reference to a system that the feature owns; the pointers kept here
        // are for calling SetupTimer directly.
        longControl = &systems->Emplace<CompetitionStateControlSystem>(*contexts, nullptr);
        shortControl = &systems->Emplace<ShortCompetitionStateControlSystem>(*contexts, nullptr);
        systems->Emplace<ProfileEventSystems>(*contexts);
        systems->Initialize();
    }
    // One turn of the game loop. Timers go first so that what they change is seen by the systems
    // in the same frame, and cleanup comes last. No time passes here: the tests move the clock
    // themselves.
    void Frame() {
        time.UpdateTimers();
        systems->Execute();
        systems->Cleanup();
    }
    // Looks the contest up afresh on each call, so it gives null after deletion, when a pointer
    // kept from earlier must no longer be used.
    ProfileEntity* Long() { return Competition::LongCompetitionEntity(profile()); }
    ProfileEntity* Short() { return Competition::ShortCompetitionEntity(profile()); }

    // Members are built from top to bottom and destroyed in reverse. The clock must therefore
    // stand above the scope object that takes it, and the contexts above the systems built on
    // them.
    ManualClock clock;
    ScopedClock scoped_;
    std::unique_ptr<Contexts> contexts = std::make_unique<Contexts>();
    EngineTimeService time;
    QuestSpy analytics;
    std::unique_ptr<Feature> systems;
    // Not owning, and null until Start has run; the objects live inside the feature.
    CompetitionControlSystem* longControl = nullptr;
    CompetitionControlSystem* shortControl = nullptr;
    ProfileEntity* current = nullptr;
};

// 2026-01-04 is a Sunday.
DateTime At(int day, int hour, int minute = 0) { return DateTime(2026, 1, day, hour, minute, 0, DateTimeKind::Local); }

// A chest is found by walking the keys in stored order and taking the first one greater than the
// rank. For rank 0 that is key 3 and so Chest_1, although key 1 would fit more closely.
TEST(CompetitionSettingsTest, ChestsFollowTheStoredOrderOfTheirKeys) {
    const CompetitionAssets a = CompetitionAssets::FromJson(SettingsJson(), "test");
    // Keys stored as 3, 1, 2: the first key above the rank wins, not the smallest.
    for (int rank : {0, 1, 2}) EXPECT_EQ(a.longSettings->GetChestByRank(rank), PresentType::Chest_1) << rank;
    // Ranks count from 0, so rank 3 is the fourth place. No key is greater than 3, and the answer
    // is None rather than the last chest.
    EXPECT_EQ(a.longSettings->GetChestByRank(3), PresentType::None);
    EXPECT_EQ(a.shortSettings->GetChestByRank(0), PresentType::Chest_2);
    // The real player is not among the players in the JSON, yet the lookup answers for the id
    // user_self with a name and icon of its own.
    EXPECT_EQ(a.players->GetPlayerInfo("user_self")->First, "You");
    EXPECT_EQ(a.players->GetPlayerInfo("user_self")->Icon, 12);
}

TEST(CompetitionSettingsTest, BrokenSettingsAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        // Spoils one thing in a fresh copy of the valid settings, so a refusal can be put down to
        // that change. The first case, for example, sets the maximum to 1 while the minimum stays
        // 2.
        std::function<void(ojson&)> breakIt;
    };
    const Case cases[] = {
        {"bounds the wrong way round",
         [](ojson& j) { j["CompetitionSettings"]["Competitions"][0]["LevelsPerTimeUnitMax"] = 1; }},
        {"too few coefficients", [](ojson& j) { j["CompetitionSettings"]["PlayersScoreCoefficients"] = {1.0}; }},
        {"no variant", [](ojson& j) { j["ShortCompetitionSettings"]["Competitions"] = ojson::array(); }},
        {"bad chest", [](ojson& j) { j["CompetitionSettings"]["ChestsByRank"]["4"] = "Chest_9"; }},
    };
    for (const Case& c : cases) {
        ojson j = SettingsJson();
        c.breakIt(j);
        EXPECT_THROW(CompetitionAssets::FromJson(j, "test"), FormatException) << c.what;
    }
    // A file that cannot be found is no exception, unlike broken content: the result has null
    // settings, which a caller has to check for.
    const CompetitionAssets missing = CompetitionAssets::Load("/nonexistent/competitions.json");
    EXPECT_EQ(missing.longSettings, nullptr);
}

// Checks the start window against a week that begins on Sunday, and the ids built from the date.
// The saturday case shows why last week must be looked at too: from Saturday the 10th, three days
// reach to the 13th, so Monday the 12th is inside, while this week's own window starts on the
// 17th.
TEST(CompetitionClockTest, StartWindowsAndIdsFollowTheWeekAndTheDay) {
    CompetitionSettingsSO monday;
    monday._startDay = DayOfWeek::Monday;
    monday._startPeriodInDays = 2;
    CompetitionSettingsSO saturday;
    saturday._startDay = DayOfWeek::Saturday;
    saturday._startPeriodInDays = 3;
    struct Case {
        const CompetitionSettingsSO* settings;
        DateTime now;
        // How many weeks to step back from the current Sunday before the window is tested.
        int weeksBack;
        bool inWindow;
    };
    const Case cases[] = {
        {&monday, At(6, 15), 0, true},    // Tuesday 15:00
        {&monday, At(8, 15), 0, false},   // Thursday
        {&monday, At(7, 0), 0, true},     // Wednesday 00:00 exactly
        {&saturday, At(12, 10), 0, false},  // Monday: this week's window has not begun
        {&saturday, At(12, 10), 1, true},   // ... but last week's reaches into it
    };
    for (const Case& c : cases) {
        const DateTime week = CompetitionControlSystem::WeekStart(c.now).AddDays(-7 * c.weeksBack);
        EXPECT_EQ(week.DayOfWeek(), DayOfWeek::Sunday);
        EXPECT_EQ(CompetitionControlSystem::InStartWindow(*c.settings, week, c.now), c.inWindow) << c.now.ToString();
    }
    int week = 0;
    // The weekly id counts weeks: 1 November 2022 lies in week 0 and the 15th, two weeks later, in
    // week 2. The number also comes back through the pointer.
    EXPECT_EQ(CompetitionControlSystem::LongCompetitionId(DateTime(2022, 11, 1), &week), "competition_0");
    EXPECT_EQ(CompetitionControlSystem::LongCompetitionId(DateTime(2022, 11, 15), &week), "competition_2");
    EXPECT_EQ(week, 2);
    // The short id carries the date with the month first, so a day has one id and the stored id
    // can rule out a second race on the same day.
    EXPECT_EQ(CompetitionControlSystem::ShortCompetitionId(DateTime(2026, 1, 6)), "short_competition_01/06/2026");
}

// Follows a weekly contest through its whole life: created in the start window, finished by the
// clock, closed as the player would do it, reported, deleted, and not started again.
TEST_F(CompetitionTest, AWeekCompetitionStartsOnceWithItsBotsAndEndsOnTheClock) {
    clock.SetLocalNow(At(6, 15));  // Tuesday, in the window
    Start();
    Frame();
    ProfileEntity* c = Long();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->competitionState().value, State::ShowFirst);
    // The length is counted from the moment of creation and not from the start of the window:
    // Tuesday the 6th at 15:00 plus seven days is the 13th at 15:00.
    EXPECT_EQ(c->endTime().value, At(13, 15));
    const auto players = Competition::Players(profile(), eCompetitionType::Long);
    ASSERT_EQ(players.size(), 5u);
    // Right after creation the bots rank in creation order and the real player is last.
    ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Long);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->playerRank().value, 4);
    for (ProfileEntity* p : players)
        if (!p->isPlayer()) {
            // Up to five levels a day for seven days, less the wins already due at creation.
            ASSERT_TRUE(p->hasBotScoreTimestamps());
            const auto& wins = p->botScoreTimestamps().values;
            EXPECT_FALSE(wins.empty());
            EXPECT_TRUE(std::is_sorted(wins.begin(), wins.end()));
            EXPECT_LE(p->botScoreTimestamps().values.size(), 35u);
        }

    // The end time passes: Finished; closed by the player: reported, then deleted 50 ms later.
    clock.SetLocalNow(At(13, 15));
    // The clock stands exactly on the end time, which already counts as over.
    Frame();
    EXPECT_EQ(c->competitionState().value, State::Finished);
    // Takes the part of the board, which closes a finished contest; the control does not go from
    // Finished to Closed by itself.
    c->ReplaceCompetitionState(State::Closed);
    Frame();
    EXPECT_EQ(c->competitionState().value, State::ToDelete);
    // Deletion runs on a timer, so the wall clock has to pass the delay and a frame has to run
    // before the entity is gone. From here on `c` must not be used, which is why the check looks
    // the contest up again.
    clock.AdvanceWall(TimeSpan::FromMilliseconds(60));
    Frame();
    EXPECT_EQ(Long(), nullptr);
    EXPECT_TRUE(Competition::Players(profile(), eCompetitionType::Long).empty());

    // Same window, same week: the id is stored, nothing starts again.
    clock.SetLocalNow(At(7, 10));
    // Asks the control to look at the date again right away, without waiting for a timer to fire.
    longControl->SetupTimer();
    EXPECT_EQ(Long(), nullptr);
}

TEST_F(CompetitionTest, NoCompetitionBelowTheStartLevelOrOutsideTheWindow) {
    // Tests the two obstacles one after the other: first a level that is too low on a good day,
    // then a sufficient level on a day outside the window.
    current->ReplacePermLevel(2);
    clock.SetLocalNow(At(6, 15));
    Start();
    Frame();
    EXPECT_EQ(Long(), nullptr);
    current->ReplacePermLevel(3);
    clock.SetLocalNow(At(8, 15));  // Thursday
    longControl->SetupTimer();
    EXPECT_EQ(Long(), nullptr);
}

TEST_F(CompetitionTest, SettingsThatCannotMakeACompetitionLeaveNoHalfOfOne) {
    // Read past the loader's checks (a remote or hand-made asset): refused before anything exists.
    CompetitionAssets assets = CompetitionSettingsStore::Get();
    // The copied assets still share this object with the store, so the edit is seen there as well.
    // The fixture installs freshly parsed settings for each test, so it goes no further.
    assets.longSettings->_playersScoreCoefficients.clear();
    // Spoils a copy of the variant: a maximum of 1 lies below the minimum of 2. As it then becomes
    // the short contest's sole variant, there is no good one to fall back on.
    auto bad = std::make_shared<CompetitionSettings>(*assets.shortSettings->_settings.front());
    bad->_levelsPerTimeUnitMax = 1;
    assets.shortSettings->_settings = {bad};
    CompetitionSettingsStore::Install(assets);
    clock.SetLocalNow(At(6, 15));  // both would start
    Start();
    Frame();
    EXPECT_EQ(Long(), nullptr);
    EXPECT_EQ(Short(), nullptr);
    // Checking for a missing contest is not enough: an entity with an id but no state would be
    // left over if the settings were refused halfway. The counts show that neither contests nor
    // players were created.
    EXPECT_EQ(profile().GetGroup(ProfileMatcher::CompetitionId()).count(), 0) << "no entity without its state";
    EXPECT_EQ(profile().GetGroup(ProfileMatcher::PlayerInfo()).count(), 0);
}

TEST_F(CompetitionTest, AShortCompetitionRunsFromItsStartAcrossMidnight) {
    clock.SetLocalNow(At(6, 23, 50));  // Tuesday 23:50
    Start();
    Frame();
    ProfileEntity* c = Short();
    ASSERT_NE(c, nullptr);
    // Until the player starts it, the race ends with its day, at midnight, and not thirty minutes
    // after creation.
    EXPECT_EQ(c->endTime().value, At(7, 0));
    EXPECT_EQ(Competition::Players(profile(), eCompetitionType::Short).size(), 4u);
    // The player starts it at 23:55: thirty minutes from then, past midnight, with the bots' plans.
    clock.SetLocalNow(At(6, 23, 55));
    // Activate is a request, set by the start popup in the game. The control answers it in the
    // next frame: it makes the race Active and moves the end to 23:55 plus 30 minutes, which is
    // 00:25 on the 7th.
    c->ReplaceCompetitionState(State::Activate);
    Frame();
    EXPECT_EQ(c->competitionState().value, State::Active);
    EXPECT_EQ(c->endTime().value, At(7, 0, 25));
    for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Short))
        if (!p->isPlayer()) {
            ASSERT_TRUE(p->hasBotScoreTimestamps());
            EXPECT_EQ(p->botScoreTimestamps().values.size(), 5u) << "coefficient 1 times the start value";
        }
    clock.SetLocalNow(At(7, 0, 25));
    Frame();
    EXPECT_EQ(c->competitionState().value, State::Finished);
}

TEST_F(CompetitionTest, AShortCompetitionNeverOpenedClosesAtMidnightAndGoes) {
    clock.SetLocalNow(At(6, 12));
    Start();
    Frame();
    ASSERT_NE(Short(), nullptr);
    // At midnight the race is still unopened. It goes to Closed and skips Finished, since there is
    // no result to show the player.
    clock.SetLocalNow(At(7, 0));
    Frame();  // Closed at the end, reported and marked for deletion
    Frame();
    // Reported like any other: nothing collected, the player in last place.
    ASSERT_EQ(analytics.ends.size(), 1u);
    EXPECT_EQ(analytics.ends[0].id, "short_competition_01/06/2026");
    EXPECT_EQ(analytics.ends[0].type, "short_competition");
    // The report holds strings throughout: the variant's SettingId, the rank counted from 1, so
    // last of four is 4, and the item type in lower case.
    const AnalyticsValueMap expected{{"decl_id", std::string("7")}, {"rank", std::string("4")},
                                     {"collected", std::string("0")}, {"collected_type", std::string("stars")}};
    EXPECT_EQ(analytics.ends[0].data, expected);
    clock.AdvanceWall(TimeSpan::FromMilliseconds(60));
    Frame();
    EXPECT_EQ(Short(), nullptr);
    // The same day's competition does not come back.
    clock.SetLocalNow(At(6, 20));
    // The clock is back on the 6th, a valid Tuesday, so it is the stored id of that day that keeps
    // a second race from starting.
    shortControl->SetupTimer();
    EXPECT_EQ(Short(), nullptr);
}

TEST(BotScheduleTest, PlansHaveTheirCountsAndStayAscending) {
    Rand rand(7);
    const DateTime start(2026, 1, 6, 10, 0, 0);
    const auto week = ScheduleLongBotWins(rand, 3, 7, start);
    // Three levels a day for seven days give 21 wins.
    EXPECT_EQ(week.size(), 21u);
    EXPECT_TRUE(std::is_sorted(week.begin(), week.end()));
    EXPECT_TRUE(ScheduleLongBotWins(rand, 0, 7, start).empty());
    // More levels than the half hour holds at 30 s each: clamped, no failure, still ascending.
    for (int levels : {10, 80, 200}) {
        // Half an hour has 1800 seconds, room for 60 wins at 30 seconds each. So 10 fits, while 80
        // and 200 are squeezed in; the number asked for is kept and the spacing gives way.
        const auto wins = ScheduleShortBotWins(rand, levels, 30, start);
        EXPECT_EQ(wins.size(), static_cast<std::size_t>(levels));
        EXPECT_TRUE(std::is_sorted(wins.begin(), wins.end())) << levels;
        // The first win lies strictly after the start, so no bot has points at the very moment the
        // race begins.
        EXPECT_GT(wins.front(), start);
    }
    // A very busy long day: idle blocks never step back in time.
    const auto busy = ScheduleLongBotWins(rand, 400, 2, start);
    // 400 levels a day for two days leave hardly any room for idle time. The order has to hold
    // even then, because due wins are taken from an ascending list.
    EXPECT_TRUE(std::is_sorted(busy.begin(), busy.end()));
}

TEST_F(CompetitionTest, RanksKeepCreationOrderOnTiesAndThePlayerAtZeroIsLast) {
    // Makes a table of four, the real player included, without a contest entity; ranking needs the
    // players alone.
    Competition::CreatePlayers(profile(), *CompetitionSettingsStore::Players(), 4, "g", eCompetitionType::Long, true, nullptr);
    PlayerRankSystem::UpdateAllRanks(profile());
    auto players = Competition::Players(profile(), eCompetitionType::Long);
    ASSERT_EQ(players.size(), 4u);
    ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Long);
    EXPECT_EQ(me->playerRank().value, 3);
    // Players come back in creation order, so the first entry was made before the real player and
    // wins the tie.
    ProfileEntity* first = players[0];
    // A tie at 12: the bot made earlier keeps the better place.
    first->ReplacePlayerScore(12);
    me->ReplacePlayerScore(12);
    PlayerRankSystem::UpdateAllRanks(profile());
    EXPECT_EQ(first->playerRank().value, 0);
    EXPECT_EQ(me->playerRank().value, 1);
    // One more point breaks the tie, and the player passes the bot once the ranks are computed
    // again.
    me->ReplacePlayerScore(13);
    PlayerRankSystem::UpdateAllRanks(profile());
    EXPECT_EQ(me->playerRank().value, 0);
}

TEST_F(CompetitionTest, StarsCountWhileCollectingAndTheBoardOrderReplaysTheMove) {
    clock.SetLocalNow(At(6, 15));
    Start();
    Frame();
    ProfileEntity* c = Long();
    ASSERT_NE(c, nullptr);
    Frame();
    ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Long);
    ASSERT_EQ(me->playerRank().value, 4);
    // Pretends that the board was last seen with the player in the fifth and last place, so that
    // the coming jump to rank 0 is a move still to be shown.
    me->ReplacePlayerPrevRank(4);
    // A star reward while still ShowFirst counts.
    Competition::OnCollectedOnLevel(*c, profile(), eCompetitionItemType::Stars, 50, "");
    Frame();
    // Stars go into the score straight away, without waiting for the level to be won as tiles do.
    // The same 50 are also put aside for the notice of collected items.
    EXPECT_EQ(me->playerScore().value, 50);
    EXPECT_EQ(c->competitionShowItems().value, 50);
    EXPECT_EQ(me->playerRank().value, 0);
    // The board's order before the move: the player still at its old place.
    const auto sorted = Competition::PlayersSorted(profile(), eCompetitionType::Long);
    // The sorted list is built from the previous rank, so the player is still last in it although
    // the current rank is 0.
    EXPECT_EQ(sorted.back(), me);
    // Tiles do not count for a star competition.
    Competition::OnCollectedOnLevel(*c, profile(), eCompetitionItemType::Tiles, 3, "red");
    EXPECT_EQ(c->competitionShowItems().value, 50);
}

TEST_F(CompetitionTest, BotsScoreTheirDueWinsInOneStepAndKeepTheRest) {
    clock.SetLocalNow(At(6, 15));
    Start();
    Frame();
    std::vector<ProfileEntity*> bots;
    for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Long))
        if (!p->isPlayer()) bots.push_back(p);
    ASSERT_FALSE(bots.empty());
    ProfileEntity* bot = bots.front();
    // The bot may already have points from wins due when the contest was created, so the checks
    // below measure the gain and not the total.
    const int before = bot->playerScore().value;
    const DateTime now = clock.LocalNow();
    // Two wins in the past, one exactly now and one in five minutes. The one stamped now counts as
    // due, which makes three.
    bot->ReplaceBotScoreTimestamps({now.AddMinutes(-30), now.AddMinutes(-20), now, now.AddMinutes(5)});
    // A separate instance of the system is called directly, so that nothing but the scoring step
    // runs and no other system changes the contest in between.
    PlayerScoreSystem step(*contexts, nullptr);
    EXPECT_TRUE(step.UpdateBotsScores());
    // Three due wins of 1 to 3 stars each, the future one kept.
    EXPECT_GE(bot->playerScore().value, before + 3);
    // The Max of 4 in the settings is exclusive, so a win brings 3 stars at most and three wins 9.
    EXPECT_LE(bot->playerScore().value, before + 9);
    ASSERT_EQ(bot->botScoreTimestamps().values.size(), 1u);
    EXPECT_EQ(bot->botScoreTimestamps().values.front(), now.AddMinutes(5));
    // A competition that no longer collects leaves its bots alone.
    Long()->ReplaceCompetitionState(State::Finished);
    // Ten minutes take the clock past the remaining win. It is due now, but the contest is
    // Finished and must not change its scores any more.
    clock.AdvanceWall(TimeSpan::FromMinutes(10));
    const int finished = bot->playerScore().value;
    step.UpdateBotsScores();
    EXPECT_EQ(bot->playerScore().value, finished);
}

TEST_F(CompetitionTest, TheBoardsOldOrderPutsThePlayerBackWhereItWasSeen) {
    // Six bots at ranks 0..6 around the player; the player moved from `prev` to `cur`.
    struct Case {
        // Both count from 0: `prev` is the place the board last showed, `cur` the real one.
        int prev, cur;
        std::vector<int> botRanksBefore;  // current ranks of the bots, in the old order
    } cases[] = {
        {5, 2, {0, 1, 3, 4, 5, 6}},  // moved up: bots now at 3, 4, 5 were at 2, 3, 4
        {2, 5, {0, 1, 2, 3, 4, 6}},  // dropped: bots now at 2, 3, 4 were at 3, 4, 5
    };
    for (const Case& c : cases) {
        Competition::CreatePlayers(profile(), *CompetitionSettingsStore::Players(), 7, "g", eCompetitionType::Short, true,
                                   nullptr);
        ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Short);
        int rank = 0;
        for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Short)) {
            if (p->isPlayer()) continue;
            // Leaves out the rank that belongs to the player. With `cur` at 2 the six bots get 0,
            // 1, 3, 4, 5 and 6.
            if (rank == c.cur) ++rank;
            p->ReplacePlayerRank(rank++);
        }
        me->ReplacePlayerRank(c.cur);
        me->ReplacePlayerPrevRank(c.prev);
        const auto sorted = Competition::PlayersSorted(profile(), eCompetitionType::Short);
        ASSERT_EQ(sorted.size(), 7u);
        // The player stands at its old place and the bots fill the rest in their current order.
        // Moving from 5 to 2 gives the bots 0, 1, 3, 4, 5, then the player, then 6.
        EXPECT_EQ(sorted[static_cast<std::size_t>(c.prev)], me);
        std::vector<int> bots;
        for (ProfileEntity* p : sorted)
            if (!p->isPlayer()) bots.push_back(p->playerRank().value);
        EXPECT_EQ(bots, c.botRanksBefore);
        // There is no contest entity to clean up after, so the players are destroyed by hand;
        // otherwise the second case would find fourteen of them.
        for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Short)) p->Destroy();
    }
}

TEST_F(CompetitionTest, TheChestVariantStaysTheSameForOneCompetition) {
    clock.SetLocalNow(At(6, 15));
    Start();
    Frame();
    ProfileEntity* c = Long();
    ASSERT_NE(c, nullptr);
    // Chest_3 has two alternatives with different amounts. The choice must stay the same for one
    // contest, or the chest shown on the board could differ from the one handed over.
    const auto once = Competition::GetRewardByChestType(*c, PresentType::Chest_3);
    ASSERT_TRUE(once.has_value());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Competition::GetRewardByChestType(*c, PresentType::Chest_3)->front().Amount(),
                  once->front().Amount());
    }
    // The board may give out this chest, but the variant lists no rewards for it, so the answer is
    // empty and callers have to check for that.
    EXPECT_FALSE(Competition::GetRewardByChestType(*c, PresentType::Chest_1).has_value());
}

TEST_F(CompetitionTest, TheTenNewestDaysAreKeptAndTheAverageLeavesTodayOut) {
    // Eleven days, each with as many levels as its number, so that the average shows which days
    // were counted.
    for (int d = 1; d <= 11; ++d) profile().CreateEntity()->AddLevelsInDay(DateTime(2026, 1, d), d);
    CleanUpLevelsInDaySystem(*contexts).Initialize();
    EXPECT_EQ(profile().GetGroup(ProfileMatcher::LevelsInDay()).count(), 10);
    EXPECT_EQ(profile().GetEntityWithLevelsInDay(DateTime(2026, 1, 1)), nullptr);
    // Days 2..11 less today (the 11th): 2..10 average 6.
    clock.SetLocalNow(At(11, 9));
    // Days 2 to 10 add up to 54, and 54 over nine days is 6. Counting the 11th as well would give
    // 6.5, so today's unfinished day must stay out.
    EXPECT_EQ(Competition::GetAverageLevelsPerDay(profile(), clock.LocalNow()), 6);
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

// A tile contest: only its colour counts, and only once the level is won.
class TileCompetitionTest : public CompetitionTest {
protected:
    // Builds a weekly tile contest by hand, with three players and the colour pear. The variant is
    // copied before its item type is changed, because the installed settings must keep their star
    // variant. The systems are not started, so no control moves the state.
    ProfileEntity* MakeTiles(State state) {
        auto variant = std::make_shared<CompetitionSettings>(*CompetitionSettingsStore::Long()->Competitions().front());
        variant->_itemType = eCompetitionItemType::Tiles;
        ProfileEntity* c = profile().CreateEntity();
        c->AddCompetitionType(eCompetitionType::Long);
        c->AddCompetition(variant, eCompetitionType::Long, 0, 0);
        c->AddTileType("pear");
        c->AddCompetitionState(state);
        Competition::CreatePlayers(profile(), *CompetitionSettingsStore::Players(), 3, "tiles", eCompetitionType::Long,
                                   true, nullptr);
        return c;
    }
    // Reports one match of three tiles, the way a level does while it is being played.
    void Triple(const std::string& colour) {
        Competition::OnCollectedOnLevel(*Long(), profile(), eCompetitionItemType::Tiles, 3, colour);
    }
    void EndLevel(bool win) {
        // Plays the end of a level in two steps. The system has to run once before the intent
        // exists, so that it is already collecting when the win or loss arrives in the second run.
        CompetitionLevelScoreSystem levelScore(*contexts);
        levelScore.Execute();  // starts collecting
        ManageEntity* intent = contexts->manage().CreateEntity();
        if (win) intent->isLevelWinIntent(true);
        else intent->isLevelLostIntent(true);
        levelScore.Execute();
        // The intent stands for a single event; left alive, it would be seen again by the next
        // level's end.
        intent->Destroy();
    }
};

TEST_F(TileCompetitionTest, OnlyTheColourCountsAndOnlyAWonLevelScoresIt) {
    ProfileEntity* c = MakeTiles(State::Active);
    ProfileEntity* me = Competition::CurPlayer(profile(), eCompetitionType::Long);
    Triple("apple");
    Triple("pear");
    Triple("pear");
    // The apples are ignored and the two triples of pears add up to 6.
    EXPECT_EQ(c->competitionCollectedOnLevel().value, 6);
    EXPECT_EQ(me->playerScore().value, 0) << "the score waits for the end of the level";
    EndLevel(true);
    EXPECT_EQ(me->playerScore().value, 6);
    // The level's count is removed and not set to 0, so the component exists only while there are
    // tiles waiting for the result.
    EXPECT_FALSE(c->hasCompetitionCollectedOnLevel());
    EXPECT_EQ(c->competitionShowItems().value, 6);
    // A lost level drops its tiles and the items waiting to be shown.
    Triple("pear");
    EndLevel(false);
    EXPECT_EQ(me->playerScore().value, 6);
    // The 6 from the level won before are dropped as well: a loss clears what was waiting for the
    // notice, while the score keeps them.
    EXPECT_FALSE(c->hasCompetitionShowItems());
}

TEST_F(TileCompetitionTest, ANewLevelGetsTheColourOfARunningTileContest) {
    struct Case {
        State state;
        // `expected` shows that the contest's colour takes the place of the last one, so the
        // number of colours in the level does not change. An empty list stays empty.
        std::vector<std::string> colours, expected;
    } cases[] = {
        {State::Active, {"apple", "plum", "fig"}, {"apple", "plum", "pear"}},
        {State::Active, {"apple", "pear", "fig"}, {"apple", "pear", "fig"}},  // already there
        {State::Finished, {"apple", "plum", "fig"}, {"apple", "plum", "fig"}},  // no longer collecting
        {State::Active, {}, {}},
    };
    for (const Case& k : cases) {
        ProfileEntity* c = MakeTiles(k.state);
        // The colours are changed in place, so each case works on a copy and its input stays
        // readable.
        std::vector<std::string> colours = k.colours;
        Competition::InsertFieldItemIfNeeded(profile(), colours);
        EXPECT_EQ(colours, k.expected);
        // Finishes and destroys the contest before the next one is made, so that there is one
        // weekly contest at a time for the lookup to find.
        Competition::OnFinished(profile(), *c);
        c->Destroy();
    }
}

}  // namespace
}  // namespace qb

namespace qb {
namespace {

TEST_F(TileCompetitionTest, ATileContestShowsItsTilesFaceWhereAStarContestShowsTheStar) {
    // Without a contest the picture falls back to the star, so callers may pass null.
    EXPECT_EQ(Competition::ItemPicture(nullptr), "★");
    ProfileEntity* tiles = MakeTiles(State::Active);
    EXPECT_EQ(Competition::ItemPicture(tiles), TilePalette::EmojiFor("pear"));
    EXPECT_NE(Competition::ItemPicture(tiles), "★");
    tiles->ReplaceTileType("7");
    EXPECT_EQ(Competition::ItemPicture(tiles), TilePalette::EmojiFor("7"));
    ProfileEntity* stars = profile().CreateEntity();
    // Uses the installed variant, which collects stars. The colour added next would select a
    // tile's face if the item type were not checked first.
    stars->AddCompetition(CompetitionSettingsStore::Long()->Competitions().front(), eCompetitionType::Long, 0, 0);
    stars->AddTileType("7");
    EXPECT_EQ(Competition::ItemPicture(stars), "★") << "a star contest keeps the star whatever its colour";
}

}  // namespace
}  // namespace qb
