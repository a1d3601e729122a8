// The weekly contest in the real game: it starts in its window, its board lists the bots, and a
// won level moves the player up the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/competition/competition.h"
#include "events/competition/competition_board.h"
#include "events/competition/short_competition_screens.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "ui/goods/open_present.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/scene_renderer.h"
#include "platform/engine/ui/graphic.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "tests/support/manual_clock.h"
#include "tests/support/output_dir.h"

namespace qb::testing {
namespace {

class CompetitionGameTest : public GameDataTest {
protected:
    CompetitionGameTest() : GameDataTest("qb_competition") {}
};

UICompetitionBoardController* BoardUp() {
    auto* board = engine::GameObject::FindObjectOfType<UICompetitionBoardController>();
    return board && board->IsVisible() && !board->IsAnimated() ? board : nullptr;
}

std::string RowText(UICompetitionBoardController* board, int row, const char* field) {
    engine::Transform* rows = CompetitionRows(board->gameObject());
    engine::Transform* t = rows ? rows->Find("Row" + std::to_string(row) + "/" + field) : nullptr;
    auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

// Wins levels from the first until the player is on `map` with the race there.
::testing::AssertionResult PlayUntilTheRaceIsOnTheMap(GameRun& run, const std::string& map, int& gifts) {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    for (int level = 1; level <= 10 && !(run.Scene() == map && Competition::ShortCompetitionEntity(profile)); ++level) {
        if (!run.PlaysLevelPressingGiftStart(level, gifts, 1500))
            return ::testing::AssertionFailure() << "level " << level << ", scene '" << run.Scene() << "'";
        if (!run.WinLevel(true)) return ::testing::AssertionFailure() << "level " << level << " not won";
        if (!run.StepUntil([&] { return run.Scene() == map || CoreFieldLevel() == level + 1; }, 1500))
            return ::testing::AssertionFailure() << "after level " << level;
    }
    if (run.Scene() != map) return ::testing::AssertionFailure() << "not on the map: " << run.Scene();
    return ::testing::AssertionSuccess();
}

TEST_F(CompetitionGameTest, TheBoardShowsTheBotsAndAWinMovesThePlayerUp) {
    ManualClock wall;
    wall.SetLocalNow(DateTime(2026, 1, 6, 10, 0, 0, DateTimeKind::Local));  // a Tuesday, in the window
    ScopedClock useWall(wall);
    GameRun run(dataDir);
    run.closeEventBoards = false;  // this test opens and reads the boards itself
    int gifts = 0;
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(1, gifts, 900));
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ASSERT_NE(Competition::LongCompetitionEntity(profile), nullptr) << "the week's contest started";
    ProfileEntity* me = Competition::CurPlayer(profile, eCompetitionType::Long);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->playerRank().value, 14) << "new, the player stands below the 14 bots";

    // The contest's button opens the board.
    ASSERT_TRUE(ShowCompetition::ShowWindowLong(nullptr));
    ASSERT_TRUE(run.StepUntil([] { return BoardUp() != nullptr; }, 300));
    UICompetitionBoardController* board = BoardUp();
    EXPECT_EQ(Competition::LongCompetitionEntity(profile)->competitionState().value,
              CompetitionStateComponent::eState::Active);
    for (int row = 0; row < 14; ++row) EXPECT_FALSE(RowText(board, row, "Name").empty()) << row;
    EXPECT_EQ(RowText(board, 14, "Name"), "You");
    EXPECT_EQ(RowText(board, 14, "Place"), "15");
    ASSERT_TRUE(run.ClickUI(board, "Frame/CloseButton"));
    ASSERT_TRUE(run.StepUntil([] { return BoardUp() == nullptr; }, 300));

    // Levels from the first star level on count their stars; after each win in a level the
    // board comes up by itself and gives way again.
    for (int level = 1; level <= 3; ++level) {
        if (level > 1) {
            ASSERT_TRUE(run.PlaysLevelPressingGiftStart(level, gifts, 1500)) << "level " << level;
        }
        me = Competition::CurPlayer(profile, eCompetitionType::Long);
        const int before = me->playerRank().value;
        ASSERT_TRUE(run.WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run.StepUntil([] { return BoardUp() != nullptr; }, 900)) << "level " << level << ", window '" << run.Window() << "'";
        me = Competition::CurPlayer(profile, eCompetitionType::Long);
        if (level == 3) {
            EXPECT_GT(me->playerScore().value, 0);
            EXPECT_LT(me->playerRank().value, before);
            EXPECT_EQ(RowText(BoardUp(), me->playerRank().value, "Name"), "You");
            EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "/competition_board.png"));
        }
        ASSERT_TRUE(run.StepUntil([] { return BoardUp() == nullptr; }, 600)) << "level " << level;
    }
}

TEST_F(CompetitionGameTest, TheMapsContestButtonsShowTheTimeAndOpenTheirScreens) {
    ManualClock wall;
    wall.SetLocalNow(DateTime(2026, 1, 6, 10, 0, 0, DateTimeKind::Local));  // a Tuesday: both run
    ScopedClock useWall(wall);
    GameRun run(dataDir);
    const std::string map = "Builder-Map_01";
    // The new contest is introduced on the map after the first win; the player closes its board,
    // plays on, and comes back to the map with the race there too.
    int gifts = 0;
    ASSERT_TRUE(PlayUntilTheRaceIsOnTheMap(run, map, gifts));
    ASSERT_EQ(run.Scene(), map);
    // Pressable once nothing covers the map any more, as the play button.
    ASSERT_TRUE(run.StepUntil([&] { return run.Scene() == map && run.Window().empty() && run.MapPlayOnTop(); }, 900))
        << run.Window();
    run.engine.Step(5);
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    auto text = [&](const std::string& path) {
        engine::Transform* t = canvas->transform()->Find(path);
        auto* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return label && t->gameObject()->activeInHierarchy() ? label->text() : std::string("(hidden)");
    };
    EXPECT_EQ(text("CompetitionButtons/Weekly/Body/Label"), "(hidden)") << "a trophy, never a word";
    EXPECT_EQ(text("CompetitionButtons/Weekly/Body/Time"), "5d 0h");
    // A new race, not yet offered, shows the time left to join it; the start hint waits for the
    // race the player has seen but not started.
    EXPECT_EQ(text("CompetitionButtons/Race/Body/Start"), "(hidden)");
    EXPECT_NE(text("CompetitionButtons/Race/Body/Time"), "(hidden)");
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "/competition_map_buttons.png"));

    // The race's button opens its start popup; the weekly one its board. Whatever the map
    // brings up by itself has come and gone first.
    int quiet = 0;
    ASSERT_TRUE(run.StepUntil([&] { return (quiet = run.Window().empty() ? quiet + 1 : 0) >= 90; }, 1500)) << run.Window();
    run.closeEventBoards = false;  // from here the test opens and reads the boards itself
    ASSERT_TRUE(run.ClickUI(canvas->transform(), "CompetitionButtons/Race/Body"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Window() == "ShortCompetitionStartPopup"; }, 300)) << run.Window();
    auto* start = engine::GameObject::FindObjectOfType<UIShortCompetitionStartController>();
    ASSERT_TRUE(run.StepUntil([&] { return start->IsVisible() && !start->IsAnimated(); }, 300));
    ASSERT_TRUE(run.ClickUI(start, "Frame/StartButton"));
    // The first start reads the rules, then takes the start gift, which leads to the race's board.
    ASSERT_TRUE(run.StepUntil([&] { return run.Window() == "CompetitionInfo"; }, 300)) << run.Window();
    auto* info = engine::GameObject::FindObjectOfType<UICompetitionInfoController>();
    ASSERT_TRUE(run.StepUntil([&] { return info->IsVisible() && !info->IsAnimated(); }, 300));
    ASSERT_TRUE(run.ClickUI(info, "Frame/OkButton"));
    UIOpenPresentWindow* gift = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        gift = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
        return gift && gift->IsVisible() && !gift->IsAnimated();
    }, 300));
    run.engine.Step(120);
    ASSERT_TRUE(run.ClickUI(gift, "Hint"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Window() == "ShortCompetitionBoard"; }, 600)) << run.Window();
    auto* board = engine::GameObject::FindObjectOfType<UIShortCompetitionBoardController>();
    ASSERT_TRUE(run.StepUntil([&] { return board->IsVisible() && !board->IsAnimated(); }, 300));
    ASSERT_TRUE(run.ClickUI(board, "Frame/CloseButton"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Window().empty(); }, 300)) << run.Window();
    run.engine.Step(5);
    ProfileEntity* race = Competition::ShortCompetitionEntity(Contexts::sharedInstance().profile());
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->competitionState().value, CompetitionStateComponent::eState::Active);
    EXPECT_EQ(text("CompetitionButtons/Race/Body/Time"), "30m 0s");
    EXPECT_NE(text("CompetitionButtons/Race/Body/Place"), "(hidden)") << "the running race shows the place";
    // The place follows the player's entry when its rank is told; a rank written in place tells
    // nobody and changes nothing on the button.
    ProfileEntity* me = Competition::CurPlayer(Contexts::sharedInstance().profile(), eCompetitionType::Short);
    ASSERT_NE(me, nullptr);
    me->ReplacePlayerRank(6);
    run.engine.Step();
    EXPECT_EQ(text("CompetitionButtons/Race/Body/Place"), "7");
    me->playerRank().value = 2;
    run.engine.Step(3);
    EXPECT_EQ(text("CompetitionButtons/Race/Body/Place"), "7");
    me->ReplacePlayerRank(2);
    run.engine.Step();
    EXPECT_EQ(text("CompetitionButtons/Race/Body/Place"), "3");
    ASSERT_TRUE(run.ClickUI(canvas->transform(), "CompetitionButtons/Weekly/Body"));
    EXPECT_TRUE(run.StepUntil([&] { return run.Window() == "CompetitionBoard"; }, 300)) << run.Window();
}

template <class C>
C* Up() {
    C* c = engine::GameObject::FindObjectOfType<C>();
    return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
}

// Both contests count on the level being played, each on its own entity: the loss offers the
// race's warning among the revive offers, then the lost popup, and home goes back to the map.
TEST_F(CompetitionGameTest, ALevelLostWhileBothContestsCollectShowsTheLostPopupAndGoesHome) {
    ManualClock wall;
    wall.SetLocalNow(DateTime(2026, 1, 6, 10, 0, 0, DateTimeKind::Local));  // a Tuesday: both run
    ScopedClock useWall(wall);
    GameRun run(dataDir);
    // The tutorial levels by the scripted player: from level 12 on no tutor holds the taps.
    constexpr int kLevel = 12;
    int gifts = 0;
    for (int level = 1; level < kLevel; ++level) {
        ASSERT_TRUE(run.PlaysLevelPressingGiftStart(level, gifts)) << "level " << level;
        ASSERT_TRUE(run.WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run.StepUntil([&] { return run.Level() == level + 1; }, 900)) << "after level " << level;
        if (run.Hearts() < 2) run.Current()->ReplaceHearts(5);
    }
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(kLevel, gifts, 2000)) << "window '" << run.Window() << "'";
    ProfileContext& profile = Contexts::sharedInstance().profile();
    ProfileEntity* weekly = Competition::LongCompetitionEntity(profile);
    ProfileEntity* race = Competition::ShortCompetitionEntity(profile);
    ASSERT_NE(weekly, nullptr);
    ASSERT_NE(race, nullptr);
    race->ReplaceCompetitionState(CompetitionStateComponent::eState::Activate);  // as its start button does
    run.engine.Step(2);
    ASSERT_EQ(race->competitionState().value, CompetitionStateComponent::eState::Active);
    for (ProfileEntity* c : {weekly, race}) {
        if (c->hasCompetitionCollectedOnLevel()) c->ReplaceCompetitionCollectedOnLevel(2);
        else c->AddCompetitionCollectedOnLevel(2);
    }

    // Tiles of new colours until the tray is full; every offer to keep playing refused by its ✕.
    std::vector<std::string> offers;
    int tapAt = 0;
    ASSERT_TRUE(run.StepUntil([&] {
        if (Up<UILevelCleanupPopupController>()) return true;
        float x = 0.f, y = 0.f;
        const int tile = run.steps >= tapAt ? TileMakingNoTriple() : -1;
        if (tile >= 0 && TilePoint(tile, x, y)) {
            run.engine.Click(x, y);
            tapAt = run.steps + 4;  // the press and the release land first
        }
        return false;
    }, 6000)) << "the full tray asks to keep playing (window '" << run.Window() << "')";
    UILevelLostPopupController* lost = nullptr;
    for (int guard = 0; guard < 8 && !(lost = Up<UILevelLostPopupController>()); ++guard) {
        auto* offer = Up<UILevelCleanupPopupController>();
        ASSERT_NE(offer, nullptr) << "an offer or the lost popup within a second (window '" << run.Window() << "')";
        offers.push_back(run.Window());
        if (run.Window() == "LevelCleanupLoseCompetitionProgress") {
            // The race's badge says how many of its stars giving up costs.
            engine::Transform* score = offer->screenObject()->transform()->Find("Frame/LoseProgress/Score");
            ASSERT_NE(score, nullptr);
            EXPECT_EQ(score->gameObject()->GetComponent<engine::Text>()->text(), "2");
            EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "/lose_competition_progress.png"));
        }
        ASSERT_TRUE(run.ClickUI(offer, "Frame/CloseButton"));
        run.StepUntil([] { return Up<UILevelCleanupPopupController>() == nullptr; }, 120);
        run.StepUntil([] { return Up<UILevelCleanupPopupController>() || Up<UILevelLostPopupController>(); }, 60);
    }
    ASSERT_NE(lost, nullptr) << "window '" << run.Window() << "'";
    EXPECT_NE(std::find(offers.begin(), offers.end(), "LevelCleanupLoseCompetitionProgress"), offers.end())
        << "the race's progress is among what the loss costs";
    ASSERT_TRUE(run.ClickUI(lost, "Frame/HomeButton"));
    EXPECT_TRUE(run.StepUntil([&] { return run.Scene().rfind("Builder", 0) == 0; }, 60))
        << "home within a second (scene '" << run.Scene() << "', window '" << run.Window() << "')";
}

}  // namespace
}  // namespace qb::testing

namespace qb::testing {
namespace {

// The daily race as a player meets it on the map: its start popup, the rules, the start gift,
// the board, a few won levels, then its end: the board's result and the claimed chest, each good
// reported with the source it came from.
TEST_F(CompetitionGameTest, TheDailyRaceRunsFromItsStartPopupThroughLevelsToItsClaimedChest) {
    ManualClock wall;
    wall.SetLocalNow(DateTime(2026, 1, 6, 10, 0, 0, DateTimeKind::Local));  // a Tuesday: the race runs
    ScopedClock useWall(wall);
    GameRun run(dataDir);
    const std::string map = "Builder-Map_01";
    // The weekly contest is introduced on the map after the first win and its board closed; the
    // race comes with the third level.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    int gifts = 0;
    ASSERT_TRUE(PlayUntilTheRaceIsOnTheMap(run, map, gifts));
    auto onMapFree = [&] { return run.Scene() == map && run.Window().empty() && run.MapPlayOnTop(); };
    ASSERT_TRUE(run.StepUntil(onMapFree, 900)) << run.Window();
    // What the map's queue still shows by itself (the weekly board) comes and is closed first.
    run.engine.Step(240);
    ASSERT_TRUE(run.StepUntil(onMapFree, 900)) << run.Window();
    run.closeEventBoards = false;  // from here the test opens and closes the race's screens itself
    run.engine.Step(5);
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The weekly board the map's queue may still bring is closed by its cross first.
    for (int tries = 0; tries < 3 && run.Window() != "ShortCompetitionStartPopup"; ++tries) {
        if (UICompetitionBoardController* weekly = BoardUp()) {
            // The queue may bring the race's popup itself once the board has gone.
            ASSERT_TRUE(run.ClickUI(weekly, "Frame/CloseButton"));
            run.engine.Step(90);
            run.StepUntil([&] { return run.Window() == "ShortCompetitionStartPopup" || onMapFree(); }, 900);
            continue;
        }
        ASSERT_TRUE(run.ClickUI(canvas->transform(), "CompetitionButtons/Race/Body"));
        run.StepUntil([&] { return run.Window() == "ShortCompetitionStartPopup" || BoardUp() != nullptr; }, 300);
    }
    ASSERT_EQ(run.Window(), "ShortCompetitionStartPopup");
    auto* start = engine::GameObject::FindObjectOfType<UIShortCompetitionStartController>();
    ASSERT_TRUE(run.StepUntil([&] { return start->IsVisible() && !start->IsAnimated(); }, 300));
    ASSERT_TRUE(run.ClickUI(start, "Frame/StartButton"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Window() == "CompetitionInfo"; }, 300)) << run.Window();
    auto* info = engine::GameObject::FindObjectOfType<UICompetitionInfoController>();
    ASSERT_TRUE(run.StepUntil([&] { return info->IsVisible() && !info->IsAnimated(); }, 300));
    ASSERT_TRUE(run.ClickUI(info, "Frame/OkButton"));
    auto takeChest = [&] {
        UIOpenPresentWindow* chest = nullptr;
        if (!run.StepUntil([&] {
                chest = engine::GameObject::FindObjectOfType<UIOpenPresentWindow>();
                return chest && chest->IsVisible() && !chest->IsAnimated();
            }, 600))
            return false;
        run.engine.Step(150);
        if (!run.ClickUI(chest, "Hint")) return false;
        return run.StepUntil([&] { return !chest->IsVisible(); }, 600);
    };
    ASSERT_TRUE(takeChest()) << "the start gift";
    ASSERT_TRUE(run.StepUntil([&] { return run.Window() == "ShortCompetitionBoard"; }, 600)) << run.Window();
    auto* board = engine::GameObject::FindObjectOfType<UIShortCompetitionBoardController>();
    ASSERT_TRUE(run.StepUntil([&] { return board->IsVisible() && !board->IsAnimated(); }, 300));
    ASSERT_TRUE(run.ClickUI(board, "Frame/CloseButton"));
    ProfileEntity* race = Competition::ShortCompetitionEntity(profile);
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return race->competitionState().value == CompetitionStateComponent::eState::Active; }, 60));

    // Two won levels in the race lift the player's score; the weekly board that comes after a
    // win is closed as a player who only plays would.
    run.closeEventBoards = true;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run.StepUntil(onMapFree, 1500)) << run.Window();
        const int level = run.Level();
        ASSERT_TRUE(run.PlaysLevelPressingGiftStart(level, gifts, 2000)) << "level " << level << ", window '" << run.Window() << "'";
        ASSERT_TRUE(run.WinLevel(true)) << "level " << level;
        ASSERT_TRUE(run.StepUntil([&] { return run.Scene() == map; }, 2000)) << run.Window();
    }
    ProfileEntity* me = Competition::CurPlayer(profile, eCompetitionType::Short);
    ASSERT_NE(me, nullptr);
    EXPECT_GT(me->playerScore().value, 0);

    // Far ahead of the bots when the half hour is up, the player takes the first place's chest.
    me->ReplacePlayerScore(500);
    const int coins = run.Current()->hasCoins() ? run.Current()->coins().amount : 0;
    ASSERT_TRUE(run.StepUntil(onMapFree, 1500)) << run.Window();
    run.closeEventBoards = false;
    ASSERT_TRUE(race->hasEndTime());
    run.wall.AdvanceWall(race->endTime().value - DateTime::Now() + TimeSpan::FromMinutes(1));
    ASSERT_TRUE(run.StepUntil([&] { return race->competitionState().value == CompetitionStateComponent::eState::Finished; }, 300))
        << "state " << static_cast<int>(race->competitionState().value) << ", end " << race->endTime().value.ToString();
    // The map shows the finished race by itself, or its button does.
    ASSERT_TRUE(run.StepUntil([&] { return (board->IsVisible() && !board->IsAnimated()) || onMapFree(); }, 900)) << run.Window();
    if (!board->IsVisible()) {
        // The map was built again after the levels: its canvas is a new one.
        canvas = engine::GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(run.ClickUI(canvas->transform(), "CompetitionButtons/Race/Body"));
    }
    ASSERT_TRUE(run.StepUntil([&] { return board->IsVisible() && !board->IsAnimated(); }, 300)) << run.Window();
    engine::Transform* claim = board->transform()->Find("Frame/ClaimButton/Label");
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->gameObject()->GetComponent<engine::Text>()->text(), "Claim");
    EXPECT_TRUE(engine::SaveScreenshot(run.engine.world(), 540, 960, ScreensDir() + "/short_competition_claim.png"));
    ASSERT_TRUE(run.ClickUI(board, "Frame/ClaimButton"));
    ASSERT_TRUE(takeChest()) << "the first place's chest";
    EXPECT_GT(run.Current()->coins().amount, coins) << "the chest's coins were paid";
    ASSERT_NE(race->competitionState().value, CompetitionStateComponent::eState::Finished) << "the race is over";

    // The goods of the start gift and of the chest each reported with their source.
    std::ifstream file(dataDir + "/analytics_sdks.jsonl");
    std::vector<std::string> sources;
    for (std::string line; std::getline(file, line);) {
        const auto call = nlohmann::json::parse(line);
        if (!call.contains("args") || !call.at("args").is_object()) continue;
        const auto& args = call.at("args");
        if (args.contains("source") && args.at("source").is_string()) sources.push_back(args.at("source"));
    }
    // Text values carry their type: "s:<text>".
    auto reported = [&](const std::string& source) { return std::count(sources.begin(), sources.end(), "s:" + source) > 0; };
    EXPECT_TRUE(reported("short_comp_start"));
    EXPECT_TRUE(reported("big_competition"));
}

}  // namespace
}  // namespace qb::testing
