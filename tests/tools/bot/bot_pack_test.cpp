// The solver bot wins every level of the shipped pack, as the command line plays it.
#include <gtest/gtest.h>

#include <sstream>

#include "core/base/log.h"
#include "levels/balance/level_design_mode.h"
#include "levels/balance/level_tuning.h"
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
    const int status = RunBotPackCommand("Levels", out);
    Log::SetMinLevel(before);
    const std::string text = out.str();
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text.find(" lost "), std::string::npos) << text;
    EXPECT_NE(text.find("level 1 won moves "), std::string::npos) << text;
    EXPECT_NE(text.find("pack Levels: won 45 of 45 levels"), std::string::npos) << text;
}

TEST(BotPackTest, UnknownPackFails) {
    std::ostringstream out;
    EXPECT_EQ(RunBotPackCommand("NoSuchPack", out), 1);
    EXPECT_NE(out.str().find("no level pack named 'NoSuchPack'"), std::string::npos);
}

}  // namespace
}  // namespace qb::bot
