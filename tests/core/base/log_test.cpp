/*
 * Checks that log lines reach an in-memory LogCapture at every level, and that the log file gets
 * timestamps and rotates by size. Log is driven through static calls, so its file, limit and quiet
 * flag are shared by the whole process. The fixture therefore gives each file test its own
 * directory and puts those settings back afterwards.
 */
#include "core/base/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/manual_clock.h"

namespace qb {

TEST(LogTest, CaptureSeesLinesAtEveryLevelAndRestoresOnExit) {
    {
        LogCapture capture;
        Log::Debug("t", "quiet detail");
        Log::Warning("t", "careful");
        Log::Error("t", "broken");
        EXPECT_TRUE(capture.Contains("careful"));
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_EQ(capture.lines().size(), 3u);
    }
    // The inner capture has gone out of scope, so this one starts empty and holds just the one
    // line logged after it.
    LogCapture outer;
    Log::Info("t", "after");
    EXPECT_EQ(outer.lines().size(), 1u);
}

class LogFileTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and test name keep parallel runs and sibling tests apart; remove_all then
        // clears what an earlier run with the same id may have left.
        dir = std::filesystem::temp_directory_path() /
              ("qb_log_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Log::SetFile("");
        Log::SetFileLimit(Log::kDefaultFileLimit);
        Log::SetQuiet(false);
        std::filesystem::remove_all(dir);
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(LogFileTest, LinesCarryTheLocalTimeOfTheClock) {
    ManualClock clock;
    // The 89 milliseconds must come out padded to three digits, as .089.
    clock.SetLocalNow(DateTime(2026, 3, 4, 5, 6, 7, 89));
    ScopedClock scoped(clock);
    Log::SetFile((dir / "quillbay.log").string());
    Log::Warning("t", "careful");
    EXPECT_EQ(Read(dir / "quillbay.log"), "2026-03-04 05:06:07.089 [warning] t: careful\n");
}

TEST_F(LogFileTest, AFullFileMovesToOneOldCopyAndANewOneStarts) {
    const auto log = dir / "quillbay.log";
    {
        std::ofstream old(log.string() + ".1");
        old << "the oldest run\n";
    }
    Log::SetFileLimit(200);
    Log::SetFile(log.string());
    for (int i = 0; i < 20; ++i) Log::Info("t", "line " + std::to_string(i));
    const std::string current = Read(log), previous = Read(log.string() + ".1");
    // The 64 spare bytes allow for a line of about 40 bytes that carries the file past the limit.
    EXPECT_LE(current.size(), 200u + 64u);
    EXPECT_NE(current.find("line 19"), std::string::npos);
    EXPECT_EQ(previous.find("the oldest run"), std::string::npos);
    EXPECT_EQ(std::filesystem::exists(log.string() + ".2"), false);
    // A file over the limit at start is rotated before the first line.
    Log::SetFile("");
    Log::SetFileLimit(10);
    Log::SetFile(log.string());
    Log::Info("t", "fresh");
    EXPECT_EQ(Read(log).find("line"), std::string::npos);
    EXPECT_NE(Read(log.string() + ".1").find("line 19"), std::string::npos);
}

}  // namespace qb
