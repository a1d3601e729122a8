#include "core/base/log.h"

#include <gtest/gtest.h>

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
    LogCapture outer;
    Log::Info("t", "after");
    EXPECT_EQ(outer.lines().size(), 1u);
}

}  // namespace qb
