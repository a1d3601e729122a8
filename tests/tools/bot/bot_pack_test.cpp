// The solver bot wins every level of the shipped pack, as the command line plays it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "core/base/log.h"
#include "levels/balance/level_design_mode.h"
#include "levels/balance/level_tuning.h"
#include "tests/support/deadline.h"
#include "tests/support/manual_clock.h"
#include "tools/bot/bot_pack.h"

namespace qb::bot {
namespace {

TEST(BotPackTest, SolverWinsEveryShippedLevel) {
    ManualClock clock;
    ScopedClock clockScope(clock);
    ScopedLevelDesignMode play(false);
    ScopedLevelTuning noTuning(nullptr);
    const LogLevel before = Log::MinLevel();
    Log::SetMinLevel(LogLevel::Warning);
    std::ostringstream out;
    // The step limit decides what is won; a slow machine (sanitisers, a loaded host) gets the time.
    const int status = RunBotPackCommand("Levels", out, testing::Stretched(std::chrono::minutes(2)));
    Log::SetMinLevel(before);
    const std::string text = out.str();
    // Every level, boxes, curtains, the generator and the glued pair included, is won, each in
    // its turn.
    std::istringstream lines(text);
    std::set<int> won;
    int levels = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("level ", 0) != 0) continue;
        ++levels;
        EXPECT_NE(line.find(" won moves "), std::string::npos) << line;
        if (line.find(" won moves ") != std::string::npos) won.insert(std::stoi(line.substr(6)));
    }
    EXPECT_EQ(levels, 45);
    EXPECT_EQ(won.size(), 45u);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("pack Levels: won 45 of 45 levels"), std::string::npos) << text;
}

TEST(BotPackTest, UnknownPackFails) {
    std::ostringstream out;
    EXPECT_EQ(RunBotPackCommand("NoSuchPack", out), 1);
    EXPECT_NE(out.str().find("no level pack named 'NoSuchPack'"), std::string::npos);
}

}  // namespace
}  // namespace qb::bot
