// The reports a played level sends through the analytics router, in the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// A new player is asked for consent on the first map scene: the levels before it send nothing to
// the event analytics, the ones after it their start, finish and result window.
TEST_F(AnalyticsPlayTest, AWonLevelReportsItsStartItsFinishAndItsResultWindowOnceConsentIsGiven) {
    sdk::AppAnalyticsSdk::ClearForTest();
    GameRun run(dataDir);
    const auto levelReports = [] {
        std::vector<std::string> level;
        for (const auto& e : sdk::AppAnalyticsSdk::events())
            if (e.name == "level_start" || e.name == "level_finish" || e.name == "result_window") level.push_back(e.name);
        return level;
    };
    int level = 1;
    for (; level <= 10 && run.Scene().rfind("Builder", 0) != 0; ++level) {
        ASSERT_TRUE(run.PlaysLevel(level)) << "level " << level;
        ASSERT_TRUE(run.WinLevel(true));
        ASSERT_TRUE(run.StepUntil(
            [&] { return run.Scene().rfind("Builder", 0) == 0 || CoreFieldLevel() == level + 1; }, 1500));
        EXPECT_TRUE(levelReports().empty()) << "level " << level << " was reported before consent";
    }
    ASSERT_TRUE(run.StepUntil([&] { return UserConsentManager::Instance().DataCollectionAllowed(); }, 900))
        << "the consent window was answered on the map";
    EXPECT_EQ(sdk::AppAnalyticsSdk::events().front().name, "app_open");

    int giftStarts = 0;
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(level, giftStarts, 1200));
    ASSERT_TRUE(run.WinLevel(true));
    ASSERT_TRUE(run.StepUntil([&] { return levelReports().size() >= 3; }, 900));
    const sdk::AppAnalyticsSdk::Logged* finish = nullptr;
    const sdk::AppAnalyticsSdk::Logged* window = nullptr;
    for (const auto& e : sdk::AppAnalyticsSdk::events()) {
        if (e.name == "level_finish" && !finish) finish = &e;
        if (e.name == "result_window" && !window) window = &e;
    }
    const std::vector<std::string> reports = levelReports();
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
        if (call.at("sdk") == "analytics" && call.at("call") == "LogEvent") logged.push_back(call.at("args").at("name"));
    }
    EXPECT_NE(std::find(logged.begin(), logged.end(), "level_start"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "level_finish"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "result_window"), logged.end());
}

}  // namespace
}  // namespace qb::testing
