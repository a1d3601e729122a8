// The cheat panel's weekly-competition buttons, pressed at their place on the screen, with the
// shipped competition settings and the competition systems running on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "cheats/cheat_panel.h"
#include "core/base/json_reader.h"
#include "core/random/rand.h"
#include "core/systems/feature.h"
#include "core/time/time_service.h"
#include "events/competition/competition.h"
#include "events/competition/competition_control.h"
#include "events/competition/competition_scores.h"
#include "events/competition/competition_settings.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEventSystems.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/ui/event_system.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/support/manual_clock.h"

namespace qb::testing {
namespace {

using State = CompetitionStateComponent::eState;

// 2026-01-04 is a Sunday; the shipped week opens on Monday for three days.
DateTime At(int day, int hour) { return DateTime(2026, 1, day, hour, 0, 0, DateTimeKind::Local); }

// Each test gets its own Contexts, settings, UI frame and systems, all reading one hand-set clock.
// Time passes for the competition only when a test moves that clock, and the systems react only
// inside Frame, so a test sets the time, presses through Click and then reads the entities.
class CompetitionCheatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tuesday 6 January, 15:00: one day after the Monday opening, so the week's window is
        // open.
        clock.SetLocalNow(At(6, 15));
        // A fixed seed makes the draws taken from Rand repeat from run to run.
        Rand::InitState(7);
        // The shared instance is replaced before its address is taken; a pointer from before this
        // line would belong to the previous test's data.
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
        auto settings = engine::AssetStore::Current().LoadText("settings/events/competitions.json");
        ASSERT_NE(settings, nullptr);
        CompetitionSettingsStore::Install(CompetitionAssets::FromJson(
            JsonReader::ParseOrdered(settings->text(), "competitions.json"), "competitions.json"));
        contexts->manage().SetTimeService(&time);
        current = profile().CreateEntity();
        current->isCurrent(true);
        current->AddPermLevel(5);
        RegisterCheatScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        auto en = engine::AssetStore::Current().LoadText("i18n/en.json");
        ASSERT_NE(en, nullptr);
        UseEnglish(strings, en->text());
        systems.Emplace<PlayerScoreSystem>(*contexts, nullptr);
        systems.Emplace<PlayerRankSystem>(*contexts);
        systems.Emplace<CompetitionStateControlSystem>(*contexts, nullptr);
        systems.Emplace<ProfileEventSystems>(*contexts);
        systems.Initialize();
        // Once this frame is done the week's competition exists: the tests fetch it with Long()
        // without pressing anything first.
        Frame();
    }
    // The systems go first, while the contexts they work on still stand. The strings, settings and
    // random state are shared by the whole process and would otherwise carry over into the next
    // test.
    void TearDown() override {
        systems.TearDown();
        ui::Strings(nullptr);
        CompetitionSettingsStore::Reset();
        Rand::ResetGlobal();
    }
    ProfileContext& profile() { return contexts->profile(); }
    ProfileEntity* Long() { return Competition::LongCompetitionEntity(profile()); }
    ProfileEntity* Me() { return Competition::CurPlayer(profile(), eCompetitionType::Long); }
    // Timers are brought up to date before the systems run, so a timer that has just come due is
    // seen in the same frame. Cleanup comes last, after every system has had its turn.
    void Frame() {
        time.UpdateTimers();
        systems.Execute();
        systems.Cleanup();
    }
    // Opens the panel only when it is not already showing and gives it 0.6 s to appear before the
    // button is pressed. The Frame at the end lets the competition systems act on the press, so a
    // caller can check the result straight away.
    void Click(const std::string& button) {
        IUIScreenController* p = ui->GetPanel("CheatPanel");
        if (!p || !p->IsVisible()) {
            p = ui->ShowPanel("CheatPanel", std::make_shared<UICheatPanelProperties>());
            bed.Run(0.6f);
        }
        ClickOn(bed, p, button);
        Frame();
    }
    /// Closes and deletes the running competition, as after the player saw its result.
    void EndAndDelete() {
        Long()->ReplaceCompetitionState(State::Closed);
        Frame();
        // The deletion is not complete with the frame that sees the Closed state; the clock has to
        // move on a little and a second frame has to run before the entity is gone.
        clock.AdvanceWall(TimeSpan::FromMilliseconds(60));
        Frame();
        ASSERT_EQ(Long(), nullptr);
    }
    /// Each bot's planned wins that fall within `hours` from now.
    std::vector<std::size_t> DueWithin(int hours) {
        // One count for each player that has a plan, in the order Players gives, which is also the
        // order of Planned, so index i means the same bot in both lists. A win exactly at the
        // limit counts as due.
        std::vector<std::size_t> due;
        const DateTime until = DateTime::Now().AddHours(hours);
        for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Long)) {
            if (!p->hasBotScoreTimestamps()) continue;
            const auto& wins = p->botScoreTimestamps().values;
            due.push_back(static_cast<std::size_t>(std::count_if(wins.begin(), wins.end(), [&](DateTime t) { return t <= until; })));
        }
        return due;
    }
    // Total wins still planned for each bot. Players without timestamps are skipped here just as
    // in DueWithin; the two filters must stay alike or the lists no longer line up.
    std::vector<std::size_t> Planned() {
        std::vector<std::size_t> planned;
        for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Long))
            if (p->hasBotScoreTimestamps()) planned.push_back(p->botScoreTimestamps().values.size());
        return planned;
    }

    ManualClock clock;
    // Declared after clock because it refers to it: members are built in this order and destroyed
    // in reverse, so the clock outlives its use.
    ScopedClock useClock{clock};
    EngineTimeService time;
    Contexts* contexts = nullptr;
    ProfileEntity* current = nullptr;
    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    Feature systems;
};

// Three situations for one button: a competition is running, it was deleted inside the window, and
// it was deleted with the window over.
TEST_F(CompetitionCheatsTest, StartBringsBackTheWeeksCompetitionInItsWindowOnly) {
    ProfileEntity* first = Long();
    ASSERT_NE(first, nullptr);
    Click("StartCompetition");
    EXPECT_EQ(Long(), first);  // one running: nothing changes

    EndAndDelete();
    Frame();
    EXPECT_EQ(Long(), nullptr);  // the week's id is kept: no second one by itself
    Click("StartCompetition");
    ASSERT_NE(Long(), nullptr);
    EXPECT_EQ(Long()->competitionState().value, State::ShowFirst);
    // Deleting the competition also removed its players, so these 15 belong to the new one and are
    // not left over from the first.
    EXPECT_EQ(Competition::Players(profile(), eCompetitionType::Long).size(), 15u);
    EXPECT_EQ(current->permLevel().value, 5);

    // Out of the window the press starts nothing.
    EndAndDelete();
    // Friday 9 January: the three days that began on Monday the 5th are over.
    clock.SetLocalNow(At(9, 15));
    Click("StartCompetition");
    EXPECT_EQ(Long(), nullptr);
}

TEST_F(CompetitionCheatsTest, WinPutsThePlayerFirstAndFinishesTwoDaysEarly) {
    ProfileEntity* c = Long();
    ASSERT_NE(c, nullptr);
    // Set by hand: a new competition begins in ShowFirst, and this test is about one already being
    // played.
    c->ReplaceCompetitionState(State::Active);
    const DateTime end = c->endTime().value;
    // Both lists are taken before the press, since wins that have been played leave the plan. The
    // 48 hours match the two days the button takes off.
    const std::vector<std::size_t> planned = Planned(), due = DueWithin(48);
    ASSERT_FALSE(planned.empty());
    std::size_t dueWins = 0;
    for (std::size_t n : due) dueWins += n;
    // Without a due win the comparison at the end would hold even if no bot had played.
    ASSERT_GT(dueWins, 0u);
    Click("WinCompetition");
    EXPECT_EQ(Me()->playerScore().value, 10000);
    // Ranks count from 0, so 0 is first place.
    EXPECT_EQ(Me()->playerRank().value, 0);
    EXPECT_EQ(c->endTime().value, end.AddHours(-48));
    EXPECT_EQ(c->competitionState().value, State::Finished);
    // The bots played the two days' wins and kept the rest.
    std::vector<std::size_t> left = Planned();
    ASSERT_EQ(left.size(), planned.size());
    // A bot with 9 planned wins, 4 of them within the 48 hours, must have 5 left.
    for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i], planned[i] - due[i]) << i;
}

TEST_F(CompetitionCheatsTest, AdvanceLetsTwoHoursPassAndEndsACompetitionWhoseEndHasCome) {
    ProfileEntity* c = Long();
    ASSERT_NE(c, nullptr);
    c->ReplaceCompetitionState(State::Active);
    const DateTime end = c->endTime().value;
    // Counted before the press and over the same two hours that the button lets pass.
    const std::vector<std::size_t> planned = Planned(), due = DueWithin(2);
    Click("AdvanceCompetition");
    EXPECT_EQ(c->endTime().value, end.AddHours(-2));
    // Two hours off the end still leaves time to play, so the state must not change here.
    EXPECT_EQ(c->competitionState().value, State::Active);
    std::vector<std::size_t> left = Planned();
    for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i], planned[i] - due[i]) << i;
    std::vector<int> ranks;
    for (ProfileEntity* p : Competition::Players(profile(), eCompetitionType::Long)) ranks.push_back(p->playerRank().value);
    std::sort(ranks.begin(), ranks.end());
    // Sorted, the ranks must read 0, 1, 2 and so on, which rules out ties and gaps after the bots'
    // new scores. With 15 players the last one is 14.
    for (std::size_t i = 0; i < ranks.size(); ++i) EXPECT_EQ(ranks[i], static_cast<int>(i));

    // With less than two hours left the press ends it at once.
    clock.SetLocalNow(c->endTime().value.AddHours(-1));
    // One hour is left and the press takes two, so the end lands an hour in the past and the
    // competition finishes within the same frame.
    Click("AdvanceCompetition");
    EXPECT_EQ(c->competitionState().value, State::Finished);
}

TEST_F(CompetitionCheatsTest, WithoutACompetitionWinAndAdvanceChangeNothing) {
    EndAndDelete();
    // Neither button may create a competition or players as a side effect; the button's name is
    // printed with a failure because both share these checks.
    for (const char* button : {"WinCompetition", "AdvanceCompetition"}) {
        Click(button);
        EXPECT_EQ(Long(), nullptr) << button;
        EXPECT_TRUE(Competition::Players(profile(), eCompetitionType::Long).empty()) << button;
    }
}

}  // namespace
}  // namespace qb::testing
