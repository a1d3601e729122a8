// The reports a played level sends through the analytics router, in the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/analytics_sdks.h"
#include "tests/game/game_run.h"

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

TEST_F(AnalyticsPlayTest, AWonLevelReportsItsStartItsFinishAndItsResultWindow) {
    sdk::AppAnalyticsSdk::ClearForTest();
    GameRun run(dataDir);
    int giftStarts = 0;
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(1, giftStarts));
    ASSERT_TRUE(run.WinLevel(true));
    ASSERT_TRUE(run.PlaysLevelPressingGiftStart(2, giftStarts, 1200));
    std::vector<std::string> level;
    const sdk::AppAnalyticsSdk::Logged* finish = nullptr;
    const sdk::AppAnalyticsSdk::Logged* window = nullptr;
    for (const auto& e : sdk::AppAnalyticsSdk::events()) {
        if (e.name == "level_start" || e.name == "level_finish" || e.name == "result_window") level.push_back(e.name);
        if (e.name == "level_finish" && !finish) finish = &e;
        if (e.name == "result_window" && !window) window = &e;
    }
    ASSERT_GE(level.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(level.begin(), level.begin() + 3),
              (std::vector<std::string>{"level_start", "level_finish", "result_window"}));
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(Param(*finish, "result"), "win");
    EXPECT_EQ(Param(*finish, "level_count"), "1");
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
