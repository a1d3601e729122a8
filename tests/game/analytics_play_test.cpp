// The reports a played level sends through the analytics router, in the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core_game/popups/core_popups.h"
#include "analytics/notifications/notification_system.h"
#include "core_game/popups/notifications_popup.h"
#include "model/root/ContextsExtensions.h"
#include "meta/popups/meta_popups.h"
#include "platform/sdk/local_notifications.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/sdk/analytics_sdks.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"

namespace qb::testing {
namespace {

class AnalyticsPlayTest : public GameDataTest {
protected:
    static std::string Param(const sdk::AppAnalyticsSdk::Logged& e, const std::string& key) {
        for (const auto& p : e.parameters)
            if (p.name == key) {
                if (const auto* s = std::get_if<std::string>(&p.value)) return *s;
                if (const auto* i = std::get_if<std::int64_t>(&p.value)) return std::to_string(*i);
            }
        return "<none>";
    }
};

// A new player is asked for consent on the first map scene: the levels before it reach the event
// analytics only once it is given, the ones after it at once, with their start, finish and result
// window.
TEST_F(AnalyticsPlayTest, AWonLevelReportsItsStartItsFinishAndItsResultWindowOnceConsentIsGiven) {
    sdk::AppAnalyticsSdk::ClearForTest();
    GameRun run(dataDir);
    // Reads the list afresh at each call and keeps its order. Dropping the other events lets the
    // test compare positions without caring what is logged in between.
    const auto levelReports = [] {
        std::vector<std::string> level;
        for (const auto& e : sdk::AppAnalyticsSdk::events())
            if (e.name == "level_start" || e.name == "level_finish" || e.name == "result_window") level.push_back(e.name);
        return level;
    };
    int level = 1;
    // rfind with position 0 is a prefix test, so any scene whose name starts with "Builder" counts
    // as the map. The increment runs after the last win too, so level ends as the next one to
    // play: with the map reached after level 2, it is 3.
    for (; level <= 10 && run.Scene().rfind("Builder", 0) != 0; ++level) {
        ASSERT_TRUE(run.PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run.WinLevel(true));
        // A win leads either to the map or straight into the next level, and both are accepted
        // because the loop does not know beforehand which level brings the map.
        ASSERT_TRUE(run.StepUntil(
            [&] { return run.Scene().rfind("Builder", 0) == 0 || CoreFieldLevel() == level + 1; }, 1500));
        EXPECT_TRUE(levelReports().empty()) << "level " << level << " was reported before consent";
    }
    ASSERT_TRUE(run.StepUntil([&] { return UserConsentManager::Instance().DataCollectionAllowed(); }, 900))
        << "the consent window was answered on the map";
    // The app opening is made before any level, so it must still come first once the held reports
    // are let through.
    EXPECT_EQ(sdk::AppAnalyticsSdk::events().front().name, "app_open");

    int giftStarts = 0;
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(level, giftStarts, 1200));
    ASSERT_TRUE(run.WinLevel(true));
    ASSERT_TRUE(run.StepUntil([&] { return levelReports().size() >= 3; }, 900));
    // These point at entries of the SDK's own list, so no step is run between finding them and the
    // checks below, as new events could move the entries.
    const sdk::AppAnalyticsSdk::Logged* finish = nullptr;
    const sdk::AppAnalyticsSdk::Logged* window = nullptr;
    for (const auto& e : sdk::AppAnalyticsSdk::events()) {
        // The null checks keep the earliest finish and window; without them a later level's report
        // would replace the first.
        if (e.name == "level_finish" && !finish) finish = &e;
        if (e.name == "result_window" && !window) window = &e;
    }
    const std::vector<std::string> reports = levelReports();
    // Only the first three reports are compared, since more may follow. Taking begin() + 3 is
    // valid because the wait above asserted at least three.
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + 3),
              (std::vector<std::string>{"level_start", "level_finish", "result_window"}));
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(Param(*finish, "result"), "win");
    EXPECT_EQ(Param(*finish, "level_count"), "1") << "the first try of that level";
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Param(*window, "level_result"), "win");
    EXPECT_EQ(Param(*window, "result"), "get_reward");
    EXPECT_EQ(Param(*window, "level_count"), Param(*finish, "level_count"));

    // The same reports stand in the data folder, one JSON line per call.
    std::ifstream file(dataDir + "/analytics_sdks.jsonl");
    std::vector<std::string> logged;
    for (std::string line; std::getline(file, line);) {
        const auto call = nlohmann::json::parse(line);
        // The file mixes calls of several SDKs and kinds, so both fields are checked before the
        // event name is read from args.
        if (call.at("sdk") == "analytics" && call.at("call") == "LogEvent") logged.push_back(call.at("args").at("name"));
    }
    EXPECT_NE(std::find(logged.begin(), logged.end(), "level_start"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "level_finish"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "result_window"), logged.end());
}

// The calls one SDK stand-in wrote to the data folder's call file, as (call, event or property).
std::vector<nlohmann::json> CallFile(const std::string& dataDir) {
    std::ifstream file(dataDir + "/analytics_sdks.jsonl");
    std::vector<nlohmann::json> calls;
    // The whole file is read from its start at each call, so the result holds everything written
    // so far. A missing file gives an empty list; a line that is not valid JSON, an empty one
    // included, throws.
    for (std::string line; std::getline(file, line);) calls.push_back(nlohmann::json::parse(line));
    return calls;
}

// A new player's first start: the app opening, the technical step and each level's start are
// made before the consent window is answered on the map; they reach the analytics stand-in once
// it is, each once.
TEST_F(AnalyticsPlayTest, ANewPlayersFirstStartReachesTheAnalyticsOnceConsentIsGiven) {
    sdk::AppAnalyticsSdk::ClearForTest();
    GameRun run(dataDir);
    int played = 0;
    // played goes up only after a level's whole body has run, so it counts won levels: when the
    // map follows level 2, level is 3 and played is 2.
    for (int level = 1; level <= 10 && run.Scene().rfind("Builder", 0) != 0; ++level, ++played) {
        ASSERT_TRUE(run.PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run.WinLevel(true));
        ASSERT_TRUE(run.StepUntil(
            [&] { return run.Scene().rfind("Builder", 0) == 0 || CoreFieldLevel() == level + 1; }, 1500));
    }
    // With two or more levels, the comparison of the starts at the end checks their order as well
    // as their presence.
    ASSERT_GE(played, 2) << "two levels come before the map";
    const auto events = [&] {
        std::vector<nlohmann::json> out;
        for (const auto& call : CallFile(dataDir))
            if (call.at("sdk") == "analytics" && call.at("call") == "LogEvent") out.push_back(call.at("args"));
        return out;
    };
    EXPECT_TRUE(events().empty()) << "nothing leaves before the answer";
    ASSERT_TRUE(run.StepUntil([&] { return UserConsentManager::Instance().DataCollectionAllowed(); }, 900))
        << "the consent window was answered on the map";
    // The condition is never true, so this is a plain wait of five steps before the file is read,
    // and the false result is ignored on purpose.
    run.StepUntil([] { return false; }, 5);

    // Values stand as "<kind>:<text>"; the first start is a whole number 1.
    const auto text = [](const nlohmann::json& e, const char* key) {
        const std::string v = e.contains(key) ? e.at(key).get<std::string>() : std::string();
        // Cuts through the first colon only, so "s:a:b" gives "a:b". Without a colon, find returns
        // npos, and npos + 1 wraps to 0, which keeps the whole text. A missing key gives an empty
        // string.
        return v.substr(v.find(':') + 1);
    };
    int appOpen = 0;
    std::vector<std::string> technical, starts;
    for (const auto& e : events()) {
        const std::string name = e.at("name");
        appOpen += name == "app_open";
        if (name == "technical") technical.push_back(text(e, "first_start"));
        if (name == "level_start") starts.push_back(text(e, "level_number"));
    }
    EXPECT_EQ(appOpen, 1);
    EXPECT_EQ(technical, std::vector<std::string>{"1"}) << "once, as a first start";
    std::vector<std::string> expected;
    // For two played levels this is {"1", "2"}. The lists are compared whole, so a start that is
    // missing, doubled or out of order fails.
    for (int level = 1; level <= played; ++level) expected.push_back(std::to_string(level));
    EXPECT_EQ(starts, expected) << "each level's start once, in order";
    EXPECT_EQ(events().front().at("name"), "app_open");
}

/// The screen of type C once it is up and has come in, else null.
template <class C>
C* Up() {
    // Null covers three cases: no such object, a hidden one, and one still animating. Callers poll
    // this inside StepUntil and press nothing before it returns a pointer.
    C* c = engine::GameObject::FindObjectOfType<C>();
    return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
}

// Gathers every settings action in the order logged. Unlike Param, std::get throws if an action is
// not text.
std::vector<std::string> SettingsActions() {
    std::vector<std::string> out;
    for (const auto& e : sdk::AppAnalyticsSdk::events())
        if (e.name == "settings")
            for (const auto& p : e.parameters)
                if (p.name == "action") out.push_back(std::get<std::string>(p.value));
    return out;
}

// The sound switched off on the map is one action; at the next start the saved setting is
// reported once more, once.
TEST_F(AnalyticsPlayTest, ASavedSettingIsReportedOnceAtTheNextStart) {
    {
        // The enclosing block destroys the first run before the second is built on the same data
        // folder, which is what carries the saved setting over.
        sdk::AppAnalyticsSdk::ClearForTest();
        GameRun run(dataDir);
        for (int level = 1; level <= 10 && run.Scene().rfind("Builder", 0) != 0; ++level) {
            ASSERT_TRUE(run.PlaysLevel(level)) << "level " << level;
            ASSERT_TRUE(run.WinLevel(true));
            ASSERT_TRUE(run.StepUntil(
                [&] { return run.Scene().rfind("Builder", 0) == 0 || CoreFieldLevel() == level + 1; }, 1500));
        }
        // All three conditions are needed before pressing: consent given, no window open, and the
        // map's play button not covered.
        ASSERT_TRUE(run.StepUntil(
            [&] { return UserConsentManager::Instance().DataCollectionAllowed() && run.Window().empty() && run.MapPlayOnTop(); },
            1500));
        ASSERT_TRUE(run.ClickUI(engine::GameObject::Find("Canvas")->transform(), "BottomPanel/SettingsButton"));
        UIPauseMetaPopupController* settings = nullptr;
        // The condition stores the popup as a side effect, so settings is non-null once this
        // assertion has passed.
        ASSERT_TRUE(run.StepUntil([&] { return (settings = Up<UIPauseMetaPopupController>()) != nullptr; }, 600));
        ASSERT_TRUE(run.ClickUI(settings, "Frame/SoundToggle"));
        run.engine.Step(3);
        ASSERT_TRUE(run.ClickUI(settings, "Frame/ContinueButton"));
        ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty(); }, 600));
        EXPECT_EQ(SettingsActions(), (std::vector<std::string>{"sounds_off", "continue"}));
    }
    // Drops the first run's events; otherwise its "sounds_off" and "continue" would still be in
    // the list and the last comparison would fail.
    sdk::AppAnalyticsSdk::ClearForTest();
    GameRun again(dataDir);
    ASSERT_TRUE(again.StepUntil([] { return UserConsentManager::Instance().DataCollectionAllowed(); }, 900));
    // Waits on after consent so that a second, unwanted report has time to appear before the list
    // is compared.
    again.StepUntil([] { return false; }, 300);
    EXPECT_EQ(SettingsActions(), std::vector<std::string>{"sounds_off"});
}

// The pause popup's continue, restart and home, and the map settings popup's continue, pressed
// by the pointer, are reported as settings actions in that order; a double tap on the map's
// settings button opens one popup.
TEST_F(AnalyticsPlayTest, TheSettingsPopupsButtonsAreReportedAsSettingsActions) {
    sdk::AppAnalyticsSdk::ClearForTest();
    // Past the first levels' guided moves, which hold the settings button.
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    ASSERT_TRUE(run.PlaysLevel(25));
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    // Opens the pause popup, presses one of its buttons and waits until the popup is hidden. The
    // failing stage is returned as text for the caller's assertion to print.
    const auto pressInPause = [&](const std::string& button) -> ::testing::AssertionResult {
        // The board takes no press while it comes in after a restart: the player presses again.
        UIPauseCorePopupController* pause = nullptr;
        // Up to ten presses with up to 90 steps of waiting after each, ending as soon as the popup
        // is up. When the button has no point to press yet, the attempt only waits.
        for (int attempt = 0; attempt < 10 && !pause; ++attempt) {
            float x = 0.f, y = 0.f;
            if (SettingsButtonPoint(x, y)) run.engine.Click(x, y);
            run.StepUntil([&] { return (pause = Up<UIPauseCorePopupController>()) != nullptr; }, 90);
        }
        if (!pause) return ::testing::AssertionFailure() << "no pause popup (window '" << run.Window() << "')";
        if (!run.ClickUI(pause, "Frame/" + button)) return ::testing::AssertionFailure() << button << " is not shown";
        if (!run.StepUntil([&] { return !pause->IsVisible(); }, 600))
            return ::testing::AssertionFailure() << button << " left the popup open";
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(pressInPause("ContinueButton"));
    ASSERT_TRUE(pressInPause("RestartButton"));
    // A restart keeps the level number at 25, so the number alone would not show that the board is
    // ready; the empty window and an available tile are required too.
    ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty() && CoreFieldLevel() == 25 && CarefulTile() >= 0; }, 900));
    run.StepUntil([] { return false; }, 30);
    ASSERT_TRUE(pressInPause("HomeButton"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Scene().rfind("Builder", 0) == 0; }, 1500));
    ASSERT_TRUE(run.StepUntil(
        [&] { return UserConsentManager::Instance().DataCollectionAllowed() && run.Window().empty() && run.MapPlayOnTop(); },
        1500))
        << "window '" << run.Window() << "'";

    // Two taps on the map's settings button before the popup has come in.
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* button = dynamic_cast<engine::RectTransform*>(canvas->transform()->Find("BottomPanel/SettingsButton"));
    ASSERT_NE(button, nullptr);
    // The layout is brought up to date first, because the button's rect is read directly on the
    // next line to work out where to click.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vector3 at = button->TransformPoint({button->rect().center().x, button->rect().center().y, 0.f});
    run.engine.Click(at.x, at.y);
    run.engine.Click(at.x, at.y);
    UIPauseMetaPopupController* settings = nullptr;
    ASSERT_TRUE(run.StepUntil([&] { return (settings = Up<UIPauseMetaPopupController>()) != nullptr; }, 600));
    ASSERT_TRUE(run.ClickUI(settings, "Frame/ContinueButton"));
    EXPECT_TRUE(run.StepUntil([&] { return run.Window().empty(); }, 600));
    // A second popup could come in only after the first has closed, so the check waits 120 steps
    // instead of looking at once.
    run.StepUntil([] { return false; }, 120);
    EXPECT_EQ(run.Window(), "") << "one popup for the double tap";

    std::vector<std::string> actions;
    for (const auto& e : sdk::AppAnalyticsSdk::events())
        if (e.name == "settings") {
            const std::string action = Param(e, "action");
            // Other settings actions are left out, so the comparison covers just the four button
            // presses: three in the pause popup and the last in the map's popup.
            if (action == "continue" || action == "restart" || action == "go_home") actions.push_back(action);
        }
    EXPECT_EQ(actions, (std::vector<std::string>{"continue", "restart", "go_home", "continue"}));
}

// The player switches "Ping" off in the notifications popup, leaves the game three times, and
// switches it back on: one come-back reminder of each kind is scheduled, those of the last leave.
TEST_F(AnalyticsPlayTest, LeavingThreeTimesWithPingOffGivesOneReminderPerKindOnceItIsBackOn) {
    GameRun run(dataDir);
    for (int level = 1; level <= 10 && run.Scene().rfind("Builder", 0) != 0; ++level) {
        ASSERT_TRUE(run.PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run.WinLevel(true));
        ASSERT_TRUE(run.StepUntil(
            [&] { return run.Scene().rfind("Builder", 0) == 0 || CoreFieldLevel() == level + 1; }, 1500));
    }
    const auto mapFree = [&] {
        return UserConsentManager::Instance().DataCollectionAllowed() && run.Window().empty() && run.MapPlayOnTop();
    };
    // Pressing the row flips the channel, so the first call switches Ping off and the second
    // switches it on again. Some click results are not checked here; if such a press misses, the
    // wait after it fails and names the stage.
    const auto switchPing = [&]() -> ::testing::AssertionResult {
        if (!run.StepUntil(mapFree, 1500)) return ::testing::AssertionFailure() << "window '" << run.Window() << "'";
        run.ClickUI(engine::GameObject::Find("Canvas")->transform(), "BottomPanel/SettingsButton");
        UIPauseMetaPopupController* settings = nullptr;
        if (!run.StepUntil([&] { return (settings = Up<UIPauseMetaPopupController>()) != nullptr; }, 600))
            return ::testing::AssertionFailure() << "no settings popup";
        run.ClickUI(settings, "Frame/NotificationsButton");
        UINotificationsPopupController* popup = nullptr;
        if (!run.StepUntil([&] { return (popup = Up<UINotificationsPopupController>()) != nullptr; }, 600))
            return ::testing::AssertionFailure() << "no notifications popup";
        if (!run.ClickUI(popup, "Frame/Content/ChannelPing")) return ::testing::AssertionFailure() << "no Ping row";
        run.engine.Step(5);
        run.ClickUI(popup, "Frame/CloseButton");
        if (!run.StepUntil([&] { return run.Window().empty(); }, 600)) return ::testing::AssertionFailure() << "still open";
        return ::testing::AssertionSuccess();
    };
    const auto ping = [] {
        std::vector<std::int64_t> times;
        for (const auto& n : sdk::LocalNotifications::scheduled())
            if (n.channel == "Ping") times.push_back(n.fireTimeTicks);
        // Sorted by time, so that each entry lines up with the ascending days it is compared with
        // below, whatever order they were scheduled in.
        std::sort(times.begin(), times.end());
        return times;
    };
    ASSERT_TRUE(switchPing());
    // Confirms the starting state: if the press had left the channel on, the leaves below would
    // not test a switched-off one.
    ASSERT_FALSE(GetEntityWithNotificationChannel(Contexts::sharedInstance().profile(), NotificationChannel::Ping)->isActive());
    for (int leave = 0; leave < 3; ++leave) {
        run.engine.engine().SetPaused(true);
        run.engine.Step(2);
        run.engine.engine().SetPaused(false);
        run.engine.Step(2);
        // The clock moves an hour after each return, so leaves at t, t+1h and t+2h end with the
        // clock near t+3h.
        run.wall.AdvanceWall(TimeSpan::FromHours(1));
    }
    EXPECT_TRUE(ping().empty()) << "nothing on a switched-off channel";
    ASSERT_TRUE(switchPing());
    // One hour back from now is the third leave, t+2h in that example, because the clock was
    // advanced once more after it.
    const DateTime last = DateTime::Now().AddHours(-1);
    const std::vector<std::int64_t> times = ping();
    // Three leaves with three kinds each could pile up to nine reminders; exactly three shows that
    // only one set remains. It also guards the indexing below.
    ASSERT_EQ(times.size(), 3u);
    const int days[] = {1, 2, 5};
    // The wanted time is the delivery time for 1, 2 and 5 days after the last leave. Ten minutes
    // of slack are allowed because last is worked out from the present clock, not recorded at the
    // leave itself.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(static_cast<double>(times[i] - NotificationSystem::DeliveryTime(last.AddDays(days[i])).Ticks()), 0.0,
                    static_cast<double>(TimeSpan::FromMinutes(10).Ticks()))
            << "the reminder " << days[i] << " days after the last leave";
}

}  // namespace
}  // namespace qb::testing
